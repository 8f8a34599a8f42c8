// The retry-safe action key: a caller's own Idempotency-Key goes out as given; a failed call
// says whether the request may have reached the server (a time-out, a connection dropped after
// sending) or certainly did not (a refused connection) or was answered; and which answers keep
// an action's keys for its next attempt.
#include "cli/apiCli/retrySafeKey.h"

#include "cli/apiCli/apiController.h"
#include "core/environment.h"
#include "core/secureStorage.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QTemporaryDir>
#include <QTest>

namespace tst_retrysafekey {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kRoot = QStringLiteral("/api/v1/korvane");
const QString kRuns = QStringLiteral("/companies/c1/backups/runs");

// api is declared last and so destroyed first, while the server, the storage and the folder it was
// built with still exist. Keep that order when adding members.
struct Fixture
{
    TestHttpServer server;
    InMemorySecureStorage storage;
    QTemporaryDir appData;
    std::unique_ptr<ApiController> api;

    Fixture()
    {
        // QVERIFY here would only leave the constructor and let the test run on with a half-built
        // fixture, so a failed start ends the process instead.
        if (!server.listen() || !appData.isValid())
            qFatal("test fixture did not start");
        const QHash<QString, QString> variables{{QStringLiteral("APPDATA"), appData.path()}};
        api = std::make_unique<ApiController>(storage, server.baseUrl() + kRoot,
                                              std::make_shared<FixedEnvironment>(variables));
        api->setAccessToken(QStringLiteral("acc-1"));
        // Short enough for the "late" case to end quickly: its answer is held back 1500 ms, so the
        // 400 ms run out first. Bringing the two numbers close together would make that row depend
        // on the machine's speed.
        api->setDefaultTimeoutMs(400);
    }
};

// Builds a result straight from envelope text, so the key rules can be tried on answers without a
// server or a client.
ApiResult result(const char *json) { return ApiResult(Json::parse(json)); }

} // namespace

class TestRetrySafeKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callerKeyGoesOutAsGiven();
    // Qt Test runs a _data slot first and then the slot of the same name once for each row. QFETCH
    // finds a column by name, so names and types must match addColumn exactly.
    void failureSaysWhetherItMayHaveArrived_data();
    void failureSaysWhetherItMayHaveArrived();
    void keptAfter_data();
    void keptAfter();
    void settleRenewsBothKeys();
};

// One given key has to come out in two headers, Idempotency-Key and the offline mutation id, with
// the same text. If either were made anew, the two would no longer name the same action.
void TestRetrySafeKey::callerKeyGoesOutAsGiven()
{
    Fixture f;
    f.server.on("POST", kRoot + kRuns, envelopeOk(Json{{"id", "r1"}}));
    ApiController::PostOptions options;
    options.body = Json{{"mode", "REAL"}};
    options.idempotencyKey = QStringLiteral("korvane-given-1");
    QVERIFY(awaitTask(f.api->post(kRuns, std::move(options))).success());
    // The post above succeeded, so at least one request is recorded and front() has something to
    // return.
    const RecordedRequest sent = f.server.requests().front();
    QCOMPARE(sent.header("Idempotency-Key"), QByteArray("korvane-given-1"));
    QCOMPARE(sent.header("X-Korvane-Offline-Mutation-Id"), QByteArray("korvane-given-1"));
    QCOMPARE(sent.header("X-Korvane-Client"), QByteArray("WINDOWS_DESKTOP"));
}

void TestRetrySafeKey::failureSaysWhetherItMayHaveArrived_data()
{
    // Picks the branch that prepares the server. A text the test does not recognise falls into its
    // last branch, which stops the server just as "stopped" does, so a misspelt value would pass
    // for a refused connection.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("mayHaveArrived");
    QTest::addColumn<bool>("withBody");
    // A change without a body is told apart by how the connection ended: the network layer says
    // nothing of a request sent without one.
    const QList<std::tuple<const char *, const char *, int, bool>> rows = {{"time-out", "late", 0, true},
                                                                           {"dropped after sending", "dropped", 0,
                                                                            true},
                                                                           {"connection refused", "stopped", 0, false},
                                                                           {"server error answered", "503", 503,
                                                                            false}};
    // Four endings, each with and without a body, give eight rows; the suffix keeps their names
    // apart, as in "time-out" and "time-out, no body".
    for (const bool withBody : {true, false})
        for (const auto &[name, how, status, mayHaveArrived] : rows)
            QTest::newRow(qPrintable(QLatin1String(name) + (withBody ? QString() : QStringLiteral(", no body"))))
                << QString::fromLatin1(how) << status << mayHaveArrived << withBody;
}

void TestRetrySafeKey::failureSaysWhetherItMayHaveArrived()
{
    QFETCH(QString, how);
    QFETCH(int, status);
    QFETCH(bool, mayHaveArrived);
    QFETCH(bool, withBody);
    Fixture f;
    // Starts from a good answer, so that in the late and dropped cases the failure can come only
    // from the connection.
    ScriptedAnswer answer = envelopeOk(Json{{"id", "r1"}});
    if (how == u"late")
        answer.delayMs = 1500;
    else if (how == u"dropped")
        answer.dropBeforeAnswer = true;
    else if (how == u"503")
        answer = envelopeFail(503, QStringLiteral("SERVICE_UNAVAILABLE"), QStringLiteral("Bakım."));
    else
        f.server.stopListening();
    f.server.on("POST", kRoot + kRuns, answer);

    ApiController::PostOptions options;
    // An empty object is still a body; a default-made Json is null and stands for no body.
    options.body = withBody ? Json::object() : Json();
    options.idempotency = true;
    const ApiResult failed = awaitTask(f.api->post(kRuns, std::move(options)));
    QVERIFY(!failed.success());
    // Status 0 means no answer was read. The 503 row has a real status and expects
    // mayHaveReachedServer() to be false: an answered request leaves nothing in doubt.
    QCOMPARE(failed.statusCode(), status);
    QCOMPARE(failed.mayHaveReachedServer(), mayHaveArrived);
    // A live-only path is never kept: the refusal is the same whether or not it arrived.
    if (status == 0)
        QCOMPARE(failed.codeText(), std::string("OFFLINE_ACTION_REQUIRES_ONLINE"));
}

// Keys stay where a repeat could still meet the first attempt or is worth sending unchanged: no
// answer, 502, 429, still in progress, unreadable answer. A success or a definite refusal
// (conflict, validation) ends the attempt, and the next one needs new keys.
void TestRetrySafeKey::keptAfter_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("kept");
    QTest::newRow("success") << R"({"success":true,"statusCode":201})" << false;
    QTest::newRow("no answer") << R"({"success":false,"statusCode":0,"code":"OFFLINE_ACTION_REQUIRES_ONLINE"})" << true;
    QTest::newRow("server error") << R"({"success":false,"statusCode":502,"code":"SERVER_ERROR"})" << true;
    QTest::newRow("too many requests") << R"({"success":false,"statusCode":429})" << true;
    // Has the same 409 as the "conflict" row below but the opposite outcome, so the status alone
    // cannot decide; the code has to be read.
    QTest::newRow("still in progress")
        << R"({"success":false,"statusCode":409,"code":"IDEMPOTENCY_REQUEST_IN_PROGRESS"})" << true;
    QTest::newRow("done, answer unreadable")
        << R"({"success":false,"statusCode":200,"code":"SERVER_ANSWER_UNREADABLE"})" << true;
    QTest::newRow("conflict") << R"({"success":false,"statusCode":409,"code":"CONFLICT"})" << false;
    QTest::newRow("validation") << R"({"success":false,"statusCode":422,"code":"VALIDATION_ERROR"})" << false;
}

void TestRetrySafeKey::keptAfter()
{
    QFETCH(QString, answer);
    QFETCH(bool, kept);
    // The UTF-8 bytes are a temporary that lives until the whole expression ends, long enough for
    // result() to parse them.
    QCOMPARE(retrySafeKeyKept(result(answer.toUtf8().constData())), kept);
}

// Settles one key object twice: first with a result that keeps the keys, then with one that ends
// the action. The two keys must stay or change together.
void TestRetrySafeKey::settleRenewsBothKeys()
{
    RetrySafeActionKey key;
    const QString idempotency = key.idempotencyKey();
    const QString action = key.actionKey();
    QVERIFY(idempotency.startsWith(QLatin1String("korvane-")));
    QCOMPARE(action.size(), 36);
    // Status 0 with no code at all is enough to keep both keys.
    key.settle(result(R"({"success":false,"statusCode":0})"));
    QCOMPARE(key.idempotencyKey(), idempotency);
    QCOMPARE(key.actionKey(), action);
    key.settle(result(R"({"success":true,"statusCode":200})"));
    QVERIFY(key.idempotencyKey() != idempotency);
    QVERIFY(key.actionKey() != action);
}

KORVANE_TEST_GUILESS_MAIN(TestRetrySafeKey)

} // namespace tst_retrysafekey
#include "tst_retrysafekey.moc"
