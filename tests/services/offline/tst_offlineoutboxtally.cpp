// The outbox's counts and its oldest waiting row, kept by the store's connection as it writes:
// they follow every write of the store, and are made again from the file when another program
// wrote to it.
#include "services/offline/offlineOutboxTally.h"

#include "offlineTestSupport.h"
#include "services/offline/offlineStore.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QTest>

namespace tst_offlineoutboxtally {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kAccounts = QStringLiteral("/companies/c1/accounts");
// 2025-03-04T05:06:07.123Z
const qint64 kT0 = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC).toMSecsSinceEpoch() * 1000;

enum class Step {
    Enqueue,        // the store keeps one more change
    Deliver,        // the store records the oldest change as delivered
    Conflict,       // the store records the oldest change as in conflict
    Discard,        // ... and the user discards it
    OtherAdds,      // another program writes a waiting row
    OtherDelivers,  // another program records the oldest change as delivered
    OtherMakesWait, // another program sets a delivered row waiting again
    OtherUsersRow,  // the store keeps a change of another user
};

Json accountBody(int n)
{
    Json body = Json::object();
    body["accountName"] = QStringLiteral("Cari %1").arg(n).toStdString();
    return body;
}

} // namespace

class TestOfflineOutboxTally : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsAndBatchFollowEveryWrite_data();
    void countsAndBatchFollowEveryWrite();
};

void TestOfflineOutboxTally::countsAndBatchFollowEveryWrite_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("pending");
    QTest::addColumn<int>("conflicts");
    QTest::addColumn<QString>("oldest"); // first row of the next pass's batch

    QTest::newRow("the store keeps a change") << QList<Step>{Step::Enqueue} << 4 << 0 << QStringLiteral("m0");
    QTest::newRow("the store delivers one") << QList<Step>{Step::Deliver} << 2 << 0 << QStringLiteral("m1");
    QTest::newRow("one in conflict") << QList<Step>{Step::Conflict} << 2 << 1 << QStringLiteral("m1");
    QTest::newRow("one in conflict, discarded")
        << QList<Step>{Step::Conflict, Step::Discard} << 2 << 0 << QStringLiteral("m1");
    QTest::newRow("another program adds one") << QList<Step>{Step::OtherAdds} << 4 << 0 << QStringLiteral("m0");
    QTest::newRow("another program delivers one") << QList<Step>{Step::OtherDelivers} << 2 << 0 << QStringLiteral("m1");
    QTest::newRow("delivered here, set waiting again by another program")
        << QList<Step>{Step::Deliver, Step::OtherMakesWait} << 3 << 0 << QStringLiteral("m0");
    QTest::newRow("another user's change is not counted")
        << QList<Step>{Step::OtherUsersRow} << 3 << 0 << QStringLiteral("m0");
}

// Three changes wait; the counts and the batch are read once (so that the connection keeps them),
// then the steps run, and they are read again.
void TestOfflineOutboxTally::countsAndBatchFollowEveryWrite()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, pending);
    QFETCH(int, conflicts);
    QFETCH(QString, oldest);

    StoreFixture f(kT0);
    f.store->setUserKey(QStringLiteral("u1"));
    for (int i = 0; i < 3; ++i) {
        const QString id = QStringLiteral("m%1").arg(i);
        QVERIFY(awaitTask(f.store->enqueueMutation(accountBody(i), id, "POST", id, kAccounts, {})).ok());
    }
    QCOMPARE(awaitTask(f.store->pendingCount()).value, 3);
    QCOMPARE(awaitTask(f.store->conflictCount()).value, 0);
    QCOMPARE(awaitTask(f.store->pendingMutations()).value.front().mutationId, QStringLiteral("m0"));

    RawDatabase other(f.file());
    for (const Step step : steps) {
        switch (step) {
        case Step::Enqueue:
            QVERIFY(awaitTask(f.store->enqueueMutation(accountBody(9), "m9", "POST", "m9", kAccounts, {})).ok());
            break;
        case Step::Deliver:
            QVERIFY(awaitTask(f.store->markMutationSynced("m0", ApiResult())).ok());
            break;
        case Step::Conflict:
            QVERIFY(awaitTask(f.store->markMutationConflict("m0", "Çakışma")).ok());
            break;
        case Step::Discard:
            QVERIFY(awaitTask(f.store->discardMutation("m0")).ok());
            break;
        case Step::OtherAdds:
            QVERIFY(other.run("INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, "
                              "idempotency_key, created_at, updated_at, user_key) VALUES ('x1', 'POST', "
                              "'/companies/c1/accounts', '{}', '{}', 'x1', '2025-03-04T06:00:00.000000Z', "
                              "'2025-03-04T06:00:00.000000Z', 'u1')"));
            break;
        case Step::OtherDelivers:
            QVERIFY(other.run("UPDATE offline_outbox SET status = 'SYNCED' WHERE mutation_id = 'm0'"));
            break;
        case Step::OtherMakesWait:
            QVERIFY(other.run("UPDATE offline_outbox SET status = 'PENDING' WHERE mutation_id = 'm0'"));
            break;
        case Step::OtherUsersRow:
            f.store->setUserKey(QStringLiteral("u2"));
            QVERIFY(awaitTask(f.store->enqueueMutation(accountBody(8), "m8", "POST", "m8", kAccounts, {})).ok());
            f.store->setUserKey(QStringLiteral("u1"));
            break;
        }
    }
    QCOMPARE(awaitTask(f.store->pendingCount()).value, pending);
    QCOMPARE(awaitTask(f.store->conflictCount()).value, conflicts);
    const StoreResult<std::vector<OfflineMutationRecord>> batch = awaitTask(f.store->pendingMutations());
    QVERIFY(batch.ok() && !batch.value.empty());
    QCOMPARE(batch.value.front().mutationId, oldest);
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineOutboxTally)

} // namespace tst_offlineoutboxtally
#include "tst_offlineoutboxtally.moc"
