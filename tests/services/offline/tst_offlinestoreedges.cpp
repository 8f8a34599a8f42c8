// The offline store at its edges: which texts are local identifiers, a creation answered without
// its record's identifier, the characters of a stored query and of a cached answer, and a store
// that goes away while a call waits for it to open.
#include "services/offline/offlineStore.h"

#include "offlineTestSupport.h"
#include "services/offline/offlineSyncHelpers.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"
#include "support/testMetaTypes.h"

#include <QTest>

namespace tst_offlinestoreedges {

using namespace korvane;
using namespace korvane::test;

namespace {

// 2025-03-04T05:06:07.123Z
const qint64 kT0 = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 123), Qt::UTC).toMSecsSinceEpoch() * 1000;
const QString kAccounts = QStringLiteral("/companies/c1/accounts");
const QString kClosed = QStringLiteral("Korvane offline veritabanı kapatıldı.");
const QString kCreationLost = QStringLiteral(
    "Bu işlem, çevrimdışı oluşturulan ve sunucuya aktarılamayan bir kayda bağlı olduğu için gönderilmedi.");

struct Fixture : StoreFixture
{
    Fixture() : StoreFixture(kT0) {}

    void enqueue(const QString &id, const QString &path, Json body = Json::object(),
                 const QString &method = QStringLiteral("POST"), OfflineQuery query = {})
    {
        const StoreResult<QString> result = awaitTask(store->enqueueMutation(body, id, method, id, path, query));
        if (!result.ok())
            qFatal("enqueue failed: %s", qPrintable(result.error));
    }
    QString status(const QString &id) const
    {
        return RawDatabase(file()).scalar(QStringLiteral("SELECT status FROM offline_outbox WHERE mutation_id = ?"),
                                          {id});
    }
    QStringList pendingIds() const
    {
        QStringList ids;
        for (const OfflineMutationRecord &row : awaitTask(store->pendingMutations()).value)
            ids << row.mutationId;
        return ids;
    }
};

ApiResult answerWithData(Json data)
{
    Json map = Json::object();
    map["success"] = true;
    map["statusCode"] = 200;
    map["data"] = std::move(data);
    return ApiResult(map);
}

QString feff(const char *rest) { return QString(QChar(0xFEFF)) + QString::fromUtf8(rest); }

// What is there before a text is looked up.
enum class Made { Nothing, WaitingCreation, DeliveredCreation, EarlierVersionRows };

} // namespace

class TestOfflineStoreEdges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void localIdsAreOnlyThoseMade_data();
    void localIdsAreOnlyThoseMade();
    void userTextIsNoWaitingReference_data();
    void userTextIsNoWaitingReference();
    void creationAnsweredWithoutIdKeepsItsChanges_data();
    void creationAnsweredWithoutIdKeepsItsChanges();
    void queryKeepsEveryCharacter_data();
    void queryKeepsEveryCharacter();
    void cachedAnswerKeepsEveryCharacter_data();
    void cachedAnswerKeepsEveryCharacter();
    void storeGoneWhileACallWaitsForItsOpening_data();
    void storeGoneWhileACallWaitsForItsOpening();
};

void TestOfflineStoreEdges::localIdsAreOnlyThoseMade_data()
{
    QTest::addColumn<int>("made");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("resolved");

    QTest::newRow("the user's text") << int(Made::Nothing) << "offline:1234" << std::optional<QString>("offline:1234");
    QTest::newRow("a creation still waiting") << int(Made::WaitingCreation) << "offline:m1" << std::optional<QString>();
    QTest::newRow("a delivered creation")
        << int(Made::DeliveredCreation) << "offline:m1" << std::optional<QString>("srv-1");
    QTest::newRow("a text beside a waiting creation")
        << int(Made::WaitingCreation) << "offline:m10" << std::optional<QString>("offline:m10");
    // A file written by the version before: the same rows, nothing marked.
    QTest::newRow("delivered, in a file of the earlier version")
        << int(Made::EarlierVersionRows) << "offline:m2" << std::optional<QString>("srv-2");
    QTest::newRow("waiting, in a file of the earlier version")
        << int(Made::EarlierVersionRows) << "offline:m3" << std::optional<QString>();
    QTest::newRow("a server identifier") << int(Made::Nothing) << "srv-1" << std::optional<QString>("srv-1");
}

// Only the identifiers this program made stand for a record created offline; any other text
// that begins "offline:" comes back as it is.
void TestOfflineStoreEdges::localIdsAreOnlyThoseMade()
{
    QFETCH(int, made);
    QFETCH(QString, text);
    QFETCH(std::optional<QString>, resolved);
    Fixture f;
    switch (Made(made)) {
    case Made::Nothing:
        QVERIFY(awaitTask(f.store->initialize()).ok());
        break;
    case Made::WaitingCreation:
        f.enqueue(QStringLiteral("m1"), kAccounts, Json{{"name", "Yılmaz"}});
        break;
    case Made::DeliveredCreation:
        f.enqueue(QStringLiteral("m1"), kAccounts, Json{{"name", "Yılmaz"}});
        QVERIFY(awaitTask(f.store->saveEntityMapping("offline:m1", "m1", kAccounts, "srv-1")).ok());
        break;
    case Made::EarlierVersionRows: {
        QVERIFY(awaitTask(f.store->initialize()).ok());
        RawDatabase db(f.file());
        QVERIFY2(db.run(QStringLiteral(
                     "INSERT INTO offline_outbox (mutation_id, method, path, query_json, body_json, idempotency_key, "
                     "status, attempt_count, created_at, updated_at) VALUES "
                     "('m2', 'POST', '/companies/c1/accounts', '{}', '{\"name\":\"A\"}', 'm2', 'SYNCED', 1, "
                     "'2025-03-04T05:06:07.123Z', '2025-03-04T05:06:07.123Z'), "
                     "('m3', 'POST', '/companies/c1/accounts', '{}', '{\"name\":\"B\"}', 'm3', 'RETRY', 1, "
                     "'2025-03-04T05:06:07.123Z', '2025-03-04T05:06:07.123Z');"
                     "INSERT INTO offline_entity_map VALUES ('offline:m2', 'srv-2', 'm2', '/companies/c1/accounts', "
                     "'2025-03-04T05:06:07.123Z');")),
                 qPrintable(db.lastError()));
        break;
    }
    }
    const StoreResult<std::optional<QString>> found = awaitTask(f.store->resolveLocalEntityId(text));
    QVERIFY2(found.ok(), qPrintable(found.error));
    QCOMPARE(found.value, resolved);
}

void TestOfflineStoreEdges::userTextIsNoWaitingReference_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("field");

    QTest::newRow("an account named so") << "POST" << kAccounts << "name";
    QTest::newRow("an edit noting it") << "PATCH" << kAccounts + QStringLiteral("/a1") << "note";
}

// A waiting change whose text only reads like a local identifier names no record created here:
// a pass takes it, and nothing ends it for want of a creation.
void TestOfflineStoreEdges::userTextIsNoWaitingReference()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, field);
    Fixture f;
    f.enqueue(QStringLiteral("k1"), path, Json{{field.toStdString(), "offline:1234"}}, method);

    QCOMPARE(f.pendingIds(), QStringList{QStringLiteral("k1")});
    QCOMPARE(awaitTask(f.store->endOrphanedMutations()).value, 0);
    QCOMPARE(f.status(QStringLiteral("k1")), QStringLiteral("PENDING"));
}

void TestOfflineStoreEdges::creationAnsweredWithoutIdKeepsItsChanges_data()
{
    QTest::addColumn<bool>("answeredWithoutId"); // else the server refused the creation
    QTest::addColumn<QString>("changeBeforeRemoval");

    QTest::newRow("answered without an identifier: the change waits") << true << "PENDING";
    QTest::newRow("refused: the change ends with it") << false << "FAILED";
}

// A creation the server answered as done without naming the record waits for the user's look,
// and the change made to the record waits with it until the user removes the creation.
void TestOfflineStoreEdges::creationAnsweredWithoutIdKeepsItsChanges()
{
    QFETCH(bool, answeredWithoutId);
    QFETCH(QString, changeBeforeRemoval);
    Fixture f;
    f.enqueue(QStringLiteral("c1"), kAccounts, Json{{"name", "Yılmaz"}});
    f.enqueue(QStringLiteral("e1"), kAccounts + QStringLiteral("/offline:c1"), Json{{"phone", "0555"}},
              QStringLiteral("PATCH"));
    const ApiResult answer = answerWithData(Json::array());
    const StoreStatus marked =
        answeredWithoutId ? awaitTask(
            f.store->markCreationAnsweredWithoutId(QStringLiteral("c1"), QStringLiteral("kimliksiz"), answer))
                          : awaitTask(f.store->markMutationFailed(QStringLiteral("c1"), QStringLiteral("Eksik")));
    QVERIFY(marked.ok());
    QCOMPARE(f.status(QStringLiteral("c1")), QStringLiteral("FAILED"));

    QVERIFY(awaitTask(f.store->endOrphanedMutations()).ok());
    QCOMPARE(f.status(QStringLiteral("e1")), changeBeforeRemoval);
    QCOMPARE(awaitTask(f.store->conflictCount()).value, answeredWithoutId ? 1 : 2);
    // Held back while it waits: a pass sends nothing that names the record.
    QVERIFY(f.pendingIds().isEmpty());

    // The user removes the creation: the change that named its record ends with it.
    QVERIFY(awaitTask(f.store->discardMutation(QStringLiteral("c1"))).ok());
    QVERIFY(awaitTask(f.store->endOrphanedMutations()).ok());
    QCOMPARE(f.status(QStringLiteral("e1")), QStringLiteral("FAILED"));
    QCOMPARE(RawDatabase(f.file()).scalar(
                 QStringLiteral("SELECT last_error FROM offline_outbox WHERE mutation_id = 'e1'")),
             kCreationLost);
}

void TestOfflineStoreEdges::queryKeepsEveryCharacter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    QTest::newRow("a value beginning with U+FEFF") << "q" << feff("Acme");
    QTest::newRow("a value of two of them") << "q" << feff("") + feff("x");
    QTest::newRow("a name beginning with one") << feff("q") << "x";
    QTest::newRow("a value without one") << "q"
                                         << "Acme";
}

// The query of a kept change reads back as it was written, as the first attempt sent it.
void TestOfflineStoreEdges::queryKeepsEveryCharacter()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    Fixture f;
    f.enqueue(QStringLiteral("k1"), kAccounts, Json{{"name", "A"}}, QStringLiteral("POST"), {{name, value}});
    const std::vector<OfflineMutationRecord> rows = awaitTask(f.store->pendingMutations()).value;
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows.front().query, (OfflineQuery{{name, value}}));
}

void TestOfflineStoreEdges::cachedAnswerKeepsEveryCharacter_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("read");

    QTest::newRow("Turkish letters") << QByteArray("Şükrü Çağlar") << QByteArray("Şükrü Çağlar");
    QTest::newRow("a character beyond the basic plane")
        << QByteArray("\xF0\x9F\x98\x80") << QByteArray("\xF0\x9F\x98\x80");
    QTest::newRow("a byte order mark inside") << QByteArray("\xEF\xBB\xBF"
                                                            "Acme")
                                              << QByteArray("\xEF\xBB\xBF"
                                                            "Acme");
    // Written by another program: each bad sequence reads as a replacement character, as the
    // answer's text always read.
    QTest::newRow("a byte that is no UTF-8") << QByteArray("Caf\xE9") << QByteArray("Caf\xEF\xBF\xBD");
}

// The name of a record in a cached answer, its text's bytes as the file holds them, reads back as
// it was kept.
void TestOfflineStoreEdges::cachedAnswerKeepsEveryCharacter()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, read);
    Fixture f;
    QVERIFY(awaitTask(f.store->cacheResponse(kAccounts, kAccounts, answerWithData(Json::array()))).ok());
    const QByteArray text =
        QByteArray(R"({"success":true,"statusCode":200,"data":[{"id":"a1","name":")") + stored + QByteArray(R"("}]})");
    RawDatabase db(f.file());
    QVERIFY2(db.run(QStringLiteral("UPDATE offline_http_cache SET response_json = CAST(X'%1' AS TEXT)")
                        .arg(QString::fromLatin1(text.toHex()))),
             qPrintable(db.lastError()));
    const StoreResult<std::optional<ApiResult>> answer = awaitTask(f.store->readCachedResponse(kAccounts, kAccounts));
    QVERIFY2(answer.ok(), qPrintable(answer.error));
    QVERIFY(answer.value);
    QCOMPARE(QByteArray::fromStdString(answer.value->data()[0]["name"].get<std::string>()), read);
}

namespace {

enum class Call { CacheWrite, CacheRead, Count, OutboxWrite, LocalIds, StatusChange };

// Starts `call` on the store; its error text, "" when it succeeded.
QCoro::Task<QString> startCall(OfflineStore &store, Call call)
{
    switch (call) {
    case Call::CacheWrite:
        co_return (co_await store.cacheResponse(QStringLiteral("/a"), QStringLiteral("/a"), answerWithData(1))).error;
    case Call::CacheRead:
        co_return (co_await store.readCachedResponse(QStringLiteral("/a"), QStringLiteral("/a"))).error;
    case Call::Count:
        co_return (co_await store.pendingCount()).error;
    case Call::OutboxWrite:
        co_return (co_await store.enqueueMutation(Json::object(), QStringLiteral("k"), QStringLiteral("POST"),
                                                  QStringLiteral("k"), kAccounts, {}))
            .error;
    case Call::LocalIds: {
        const QStringList ids{QStringLiteral("offline:k")};
        co_return (co_await store.lookUpLocalIds(ids)).error;
    }
    case Call::StatusChange:
        co_return (co_await store.markMutationRetry(QStringLiteral("k"), QStringLiteral("x"))).error;
    }
    co_return QString();
}

} // namespace

void TestOfflineStoreEdges::storeGoneWhileACallWaitsForItsOpening_data()
{
    QTest::addColumn<int>("call");
    QTest::newRow("cache write") << int(Call::CacheWrite);
    QTest::newRow("cache read") << int(Call::CacheRead);
    QTest::newRow("count") << int(Call::Count);
    QTest::newRow("outbox write") << int(Call::OutboxWrite);
    QTest::newRow("local identifiers") << int(Call::LocalIds);
    QTest::newRow("status change") << int(Call::StatusChange);
}

// The opening wakes the calls that wait for it from the event loop, one after the other: one
// woken earlier may destroy the store (a client closed at the end of a run). The later calls
// then end with a failure that says so, and touch nothing of the store.
void TestOfflineStoreEdges::storeGoneWhileACallWaitsForItsOpening()
{
    QFETCH(int, call);
    QTemporaryDir appData;
    QVERIFY(appData.isValid());
    auto store = std::make_unique<OfflineStore>(appDataIn(appData.path()));
    QCoro::Task<void> closing = [](std::unique_ptr<OfflineStore> &owned) -> QCoro::Task<void> {
        co_await owned->initialize();
        owned.reset();
    }(store);
    QCoro::Task<QString> waiting = startCall(*store, Call(call));
    QCOMPARE(awaitTask(std::move(waiting)), kClosed);
    QVERIFY(!store);
    awaitTask(std::move(closing));
}

KORVANE_TEST_GUILESS_MAIN(TestOfflineStoreEdges)

} // namespace tst_offlinestoreedges
#include "tst_offlinestoreedges.moc"
