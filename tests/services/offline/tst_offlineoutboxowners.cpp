// Who wrote each waiting change: a store file of the earlier shape, which kept the owners in a
// table beside the outbox, opens with every row and every owner, and each user's reads and counts
// stay what they were.
#include "services/offline/offlineOutboxOwners.h"

#include "offlineTestSupport.h"
#include "services/offline/offlineStore.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace tst_offlineoutboxowners {

using namespace korvane;
using namespace korvane::test;

namespace {

// 2025-03-04T05:06:07.123Z
const qint64 kT0 = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC).toMSecsSinceEpoch() * 1000;

// The indexes an earlier version kept beside its owner table.
const char *const kEarlierIndexes[] = {
    "CREATE INDEX ix_offline_outbox_owner_user ON offline_outbox_owner(user_key)",
    "CREATE INDEX ix_offline_outbox_path ON offline_outbox(lower(path))",
};

// Waiting and refused changes of two users, one of the user not known yet, one another program
// wrote without an owner, and an owner whose row is gone.
void writeEarlierFile(const QString &file)
{
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    RawDatabase db(file);
    QVERIFY(db.ok());
    for (const char *statement : kEarlierStoreSchema)
        QVERIFY2(db.run(QString::fromLatin1(statement)), qPrintable(db.lastError()));
    for (const char *statement : kEarlierIndexes)
        QVERIFY2(db.run(QString::fromLatin1(statement)), qPrintable(db.lastError()));
    const QStringList rows[] = {
        {"a1", "PENDING", "ayse"}, {"a2", "CONFLICT", "ayse"}, {"m1", "PENDING", "mehmet"},
        {"e1", "PENDING", ""},     {"n1", "PENDING", {}},
    };
    for (const QStringList &row : rows) {
        db.query("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                 "status, created_at, updated_at) VALUES (?, 'POST', '/companies/c1/accounts', '{}', '{}', ?, ?, "
                 "'2025-03-04T06:00:00.000000Z', '2025-03-04T06:00:00.000000Z')",
                 {row[0], row[0], row[1]});
        if (!row[2].isNull())
            db.query("INSERT INTO offline_outbox_owner (mutation_id, user_key) VALUES (?, ?)", {row[0], row[2]});
    }
    db.query("INSERT INTO offline_outbox_owner (mutation_id, user_key) VALUES ('gone', 'ayse')");
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_outbox_owner"), QStringLiteral("5"));
}

QStringList idsOf(const std::vector<OfflineMutationRecord> &records)
{
    QStringList ids;
    for (const OfflineMutationRecord &record : records)
        ids << record.mutationId;
    return ids;
}

// Each row with its owner as the file now keeps it ("-" for none).
QStringList ownersIn(const QString &file)
{
    QStringList owners;
    for (const QStringList &row :
         RawDatabase(file).query("SELECT mutation_id, COALESCE(user_key, '-') FROM offline_outbox ORDER BY rowid"))
        owners << row.join(u'=');
    return owners;
}

} // namespace

class TestOfflineOutboxOwners : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void earlierFileKeepsEveryRowAndOwner_data();
    void earlierFileKeepsEveryRowAndOwner();
    void ownersWrittenByAnEarlierVersionAgainAreCarriedOver();
    void rowOfAnotherWriterBecomesTheUsers();
    void actionFoldsIntoTheUsersOwnRowAfterTheIndexesMerge_data();
    void actionFoldsIntoTheUsersOwnRowAfterTheIndexesMerge();
};

void TestOfflineOutboxOwners::earlierFileKeepsEveryRowAndOwner_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("waiting");
    QTest::addColumn<int>("pendingCount");
    QTest::addColumn<int>("conflictCount");
    // A row without an owner is listed as the user ""'s, and counted as the user's own by
    // everyone (only other users' rows are taken off a count).
    QTest::newRow("ayse") << "ayse" << QStringList{"a1"} << 2 << 1;
    QTest::newRow("mehmet") << "mehmet" << QStringList{"m1"} << 2 << 0;
    QTest::newRow("user not known yet") << "" << QStringList{"e1", "n1"} << 2 << 0;
}

void TestOfflineOutboxOwners::earlierFileKeepsEveryRowAndOwner()
{
    QFETCH(QString, user);
    QFETCH(QStringList, waiting);
    QFETCH(int, pendingCount);
    QFETCH(int, conflictCount);
    StoreFixture f(kT0);
    writeEarlierFile(f.file());
    if (QTest::currentTestFailed())
        return;

    // Opened twice: the second opening finds the file as the first one left it.
    for (int opening = 0; opening < 2; ++opening) {
        f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
        f.store->setUserKey(user);
        QVERIFY(awaitTask(f.store->initialize()).ok());
        QCOMPARE(idsOf(awaitTask(f.store->pendingMutations()).value), waiting);
        QCOMPARE(awaitTask(f.store->pendingCount()).value, pendingCount);
        QCOMPARE(awaitTask(f.store->conflictCount()).value, conflictCount);
        QCOMPARE(ownersIn(f.file()), QStringList({"a1=ayse", "a2=ayse", "m1=mehmet", "e1=", "n1=-"}));
    }
    RawDatabase db(f.file());
    QCOMPARE(db.scalar("SELECT group_concat(name) FROM sqlite_master WHERE name IN ('offline_outbox_owner', "
                       "'ix_offline_outbox_owner_user', 'ix_offline_outbox_path')"),
             QString());
}

// A file opened by an earlier version after this one: it makes its owner table again and writes
// its own rows' owners there. Opened here again, those owners go to their rows.
void TestOfflineOutboxOwners::ownersWrittenByAnEarlierVersionAgainAreCarriedOver()
{
    StoreFixture f(kT0);
    f.store->setUserKey(QStringLiteral("ayse"));
    QCOMPARE(awaitTask(f.store->enqueueMutation(Json::object(), "a1", "POST", "a1", "/companies/c1/accounts", {}))
                 .value,
             QStringLiteral("a1"));
    f.store.reset();
    {
        RawDatabase db(f.file());
        QVERIFY(db.run("CREATE TABLE offline_outbox_owner (mutation_id TEXT PRIMARY KEY, user_key TEXT NOT NULL) "
                       "WITHOUT ROWID"));
        QVERIFY(db.run("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                       "created_at, updated_at) VALUES ('m1', 'POST', '/companies/c1/accounts', '{}', '{}', 'm1', "
                       "'2025-03-04T06:00:00.000000Z', '2025-03-04T06:00:00.000000Z')"));
        QVERIFY(db.run("INSERT INTO offline_outbox_owner VALUES ('m1', 'mehmet'), ('a1', 'mehmet')"));
    }
    f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
    f.store->setUserKey(QStringLiteral("mehmet"));
    QVERIFY(awaitTask(f.store->initialize()).ok());
    // A row that names its owner keeps it.
    QCOMPARE(ownersIn(f.file()), QStringList({"a1=ayse", "m1=mehmet"}));
    QCOMPARE(idsOf(awaitTask(f.store->pendingMutations()).value), QStringList({"m1"}));
}

// A row another program wrote without an owner, written again by the store under the same
// identifier, is the user's from then on.
void TestOfflineOutboxOwners::rowOfAnotherWriterBecomesTheUsers()
{
    StoreFixture f(kT0);
    QVERIFY(awaitTask(f.store->initialize()).ok());
    QVERIFY(RawDatabase(f.file()).run(
        "INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, created_at, "
        "updated_at) VALUES ('x1', 'POST', '/companies/c1/accounts', '{}', '{}', 'x1', "
        "'2025-03-04T06:00:00.000000Z', '2025-03-04T06:00:00.000000Z')"));
    f.store->setUserKey(QStringLiteral("ayse"));
    QVERIFY(awaitTask(f.store->pendingMutations()).value.empty());
    QCOMPARE(awaitTask(f.store->enqueueMutation(Json::object(), "x1", "POST", "x1", "/companies/c1/accounts", {}))
                 .value,
             QStringLiteral("x1"));
    QCOMPARE(idsOf(awaitTask(f.store->pendingMutations()).value), QStringList({"x1"}));
}

void TestOfflineOutboxOwners::actionFoldsIntoTheUsersOwnRowAfterTheIndexesMerge_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("writer"); // null: a row another program wrote without an owner
    QTest::addColumn<bool>("folds");
    QTest::newRow("the user's own") << "ayse"
                                    << "ayse" << true;
    QTest::newRow("another user's") << "ayse"
                                    << "mehmet" << false;
    QTest::newRow("ownerless, for a known user") << "ayse" << QString() << false;
    QTest::newRow("ownerless, user not known yet") << "" << QString() << true;
    QTest::newRow("user not known yet, own") << ""
                                             << "" << true;
    QTest::newRow("another user's, user not known yet") << ""
                                                        << "mehmet" << false;
}

// A file of the version that kept the status and the owner and path in two indexes: opened, it
// keeps the one that holds all three, and the folding check finds through it the waiting action
// a user may fold into, and no other user's.
void TestOfflineOutboxOwners::actionFoldsIntoTheUsersOwnRowAfterTheIndexesMerge()
{
    QFETCH(QString, user);
    QFETCH(QString, writer);
    QFETCH(bool, folds);
    const QString receive = QStringLiteral("/companies/c1/subcontracts/s1/receive");
    StoreFixture f(kT0);
    QVERIFY(awaitTask(f.store->initialize()).ok());
    f.store.reset();
    {
        RawDatabase db(f.file());
        QVERIFY(db.run("DROP INDEX ix_offline_outbox_status_user_path"));
        QVERIFY(db.run("CREATE INDEX ix_offline_outbox_status_date ON offline_outbox(status, created_at)"));
        QVERIFY(db.run("CREATE INDEX ix_offline_outbox_user_path ON offline_outbox(user_key, lower(path))"));
        // Two seconds before now: inside the action's window.
        db.query("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                 "created_at, updated_at, user_key) VALUES ('w1', 'POST', ?, '{}', "
                 "'{\"quantity\":5,\"receiptKey\":\"r1\"}', "
                 "'w1', '2025-03-04T05:06:05.000000Z', '2025-03-04T05:06:05.000000Z', NULLIF(?, '-'))",
                 {receive, writer.isNull() ? QStringLiteral("-") : writer});
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_outbox"), QStringLiteral("1"));
    }
    f.store = std::make_unique<OfflineStore>(appDataIn(f.appData.path()));
    f.store->setUserKey(user);
    QVERIFY(awaitTask(f.store->initialize()).ok());
    QCOMPARE(RawDatabase(f.file()).scalar("SELECT group_concat(name) FROM sqlite_master WHERE type = 'index' "
                                          "AND tbl_name = 'offline_outbox' AND sql IS NOT NULL"),
             QStringLiteral("ix_offline_outbox_status_user_path"));
    Json body = Json::object();
    body["quantity"] = 5;
    body["receiptKey"] = "r1";
    QCOMPARE(awaitTask(f.store->enqueueMutation(body, "w2", "POST", "w2", receive, {})).value,
             QString::fromLatin1(folds ? "w1" : "w2"));
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineOutboxOwners)

} // namespace tst_offlineoutboxowners
#include "tst_offlineoutboxowners.moc"
