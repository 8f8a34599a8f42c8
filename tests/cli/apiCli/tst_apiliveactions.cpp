// A change the outbox does not keep (a sending to the e-document provider) and the changes of its
// record still waiting here, against a real local HTTP server: the waiting change is delivered
// first, or the sending is refused with words that say so; it is never sent ahead of it. And a
// change kept while the server is there, behind an earlier change of its record, says that, not
// that there is no connection.
#include "cli/apiCli/apiController.h"

#include "core/secureStorage.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/offlineTestSupport.h"
#include "support/jsonCompare.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QTest>

namespace tst_apiliveactions {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kRoot = QStringLiteral("/api/v1/korvane");
const QString kDespatches = QStringLiteral("/companies/c1/despatches");

struct Fixture
{
    TestHttpServer server;
    InMemorySecureStorage storage;
    QTemporaryDir appData;
    std::unique_ptr<ApiController> api;

    Fixture()
    {
        if (!server.listen() || !appData.isValid())
            qFatal("test fixture did not start");
        api = std::make_unique<ApiController>(storage, server.baseUrl() + kRoot, appDataIn(appData.path()));
        api->setAccessToken(QStringLiteral("token"));
        api->setSyncIntervalMs(24 * 3600 * 1000);
    }
    QString route(const QString &path) const { return kRoot + path; }
    // Kept while the server refuses connections; then the server listens again and the client
    // takes it to be there (as the next successful answer would), before any pass has run.
    ApiResult keptWhileAway(const QByteArray &method, const QString &path, const Json &body)
    {
        server.stopListening();
        const ApiResult kept = method == "PATCH" ? awaitTask(api->patch(path, body))
                                                 : awaitTask(api->post(path, {.body = body}));
        server.resumeListening();
        api->isOffline.set(false);
        return kept;
    }
    // "PATCH /companies/c1/despatches/d1", every change in arrival order.
    QStringList changes() const
    {
        QStringList lines;
        for (const RecordedRequest &request : server.requests())
            if (request.method != "GET")
                lines << QString::fromLatin1(request.method) + u' '
                             + QString::fromLatin1(request.rawPath).mid(kRoot.size());
        return lines;
    }
};

// Runs `call` and notes its answer and its end, so that a test can act while it waits.
QCoro::Task<void> noted(QCoro::Task<ApiResult> call, ApiResult *answer, bool *ended)
{
    *answer = co_await std::move(call);
    *ended = true;
}

} // namespace

class TestApiLiveActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waitingChangeOfTheRecordGoesFirst_data();
    void waitingChangeOfTheRecordGoesFirst();
    void undeliverableChangeRefusesTheSending_data();
    void undeliverableChangeRefusesTheSending();
    void changeKeptBehindAnEarlierOneSaysSo();
    void closingEndsASendingThatWaits_data();
    void closingEndsASendingThatWaits();
};

void TestApiLiveActions::waitingChangeOfTheRecordGoesFirst_data()
{
    QTest::addColumn<QByteArray>("method"); // of the change kept while the server was away
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("live"); // the sending, "<id>" standing for the record's id
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("edit, then the preview")
        << QByteArray("PATCH") << kDespatches + QStringLiteral("/d1") << QStringLiteral("/d1/preview-send")
        << QStringList{"PATCH /companies/c1/despatches/d1", "POST /companies/c1/despatches/d1/preview-send"};
    QTest::newRow("stock posting, then the sending")
        << QByteArray("POST") << kDespatches + QStringLiteral("/d1/post-stock") << QStringLiteral("/d1/send")
        << QStringList{"POST /companies/c1/despatches/d1/post-stock", "POST /companies/c1/despatches/d1/send"};
    QTest::newRow("created here: made first, then sent by the server's id")
        << QByteArray("POST") << kDespatches << QStringLiteral("/<id>/send")
        << QStringList{"POST /companies/c1/despatches", "POST /companies/c1/despatches/d9/send"};
    QTest::newRow("another note's edit does not hold it")
        << QByteArray("PATCH") << kDespatches + QStringLiteral("/d2") << QStringLiteral("/d1/send")
        << QStringList{"POST /companies/c1/despatches/d1/send"};
}

void TestApiLiveActions::waitingChangeOfTheRecordGoesFirst()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, live);
    QFETCH(QStringList, expected);
    Fixture f;
    f.server.on("POST", f.route(kDespatches), envelopeOk(Json{{"id", "d9"}}, {}, 201));
    f.server.on("*", f.route(kDespatches + QStringLiteral("/**")), envelopeOk(Json{{"id", "d1"}}));
    const ApiResult kept = f.keptWhileAway(method, path, Json{{"note", "Sevk notu"}});
    QCOMPARE(kept.codeText(), std::string("OFFLINE_QUEUED"));
    const QString localId = QString::fromStdString(jsonText(jsonMember(kept.data(), "id")));
    live.replace(QStringLiteral("<id>"), localId);
    f.server.clearRequests();

    const ApiResult sent = awaitTask(f.api->post(kDespatches + live, {.body = Json{{"confirmProviderWrite", true}}}));
    QVERIFY2(sent.success(), sent.dump().c_str());
    // What waits for other records may follow in a pass of its own.
    QCOMPARE(f.changes().mid(0, expected.size()), expected);
}

void TestApiLiveActions::undeliverableChangeRefusesTheSending_data()
{
    QTest::addColumn<ScriptedAnswer>("editAnswer");
    QTest::addColumn<QString>("status"); // of the edit's row afterwards
    QTest::newRow("server busy: the edit is retried later")
        << envelopeFail(503, QStringLiteral("SERVER_ERROR"), QStringLiteral("Bakımda")) << QStringLiteral("RETRY");
    QTest::newRow("edit in conflict: the user decides on it")
        << envelopeFail(409, QStringLiteral("OFFLINE_SYNC_CONFLICT"), QStringLiteral("Çakışma"))
        << QStringLiteral("CONFLICT");
}

void TestApiLiveActions::undeliverableChangeRefusesTheSending()
{
    QFETCH(ScriptedAnswer, editAnswer);
    QFETCH(QString, status);
    Fixture f;
    f.server.on("PATCH", f.route(kDespatches + QStringLiteral("/d1")), editAnswer);
    f.server.on("POST", f.route(kDespatches + QStringLiteral("/d1/send")), envelopeOk());
    QCOMPARE(f.keptWhileAway("PATCH", kDespatches + QStringLiteral("/d1"), Json{{"note", "Sevk notu"}}).codeText(),
             std::string("OFFLINE_QUEUED"));

    const ApiResult refused =
        awaitTask(f.api->post(kDespatches + QStringLiteral("/d1/send"), {.body = Json::object()}));
    QVERIFY(!refused.success());
    QCOMPARE(refused.codeText(), std::string("OFFLINE_CHANGE_WAITING"));
    QVERIFY(QString::fromStdString(refused.message()).contains(QStringLiteral("bekleyen değişikliği")));
    QCOMPARE(f.server.countTo("POST", f.route(kDespatches + QStringLiteral("/d1/send"))), 0);
    const std::vector<Json> rows = awaitTask(f.api->offlineRecentMutations(10));
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(jsonText(jsonMember(rows.front(), "status"))), status);
}

// The server is there, but an edit of the record kept while it was away has not been delivered:
// the second edit goes behind it and says so; the first kept while away keeps its own words.
void TestApiLiveActions::changeKeptBehindAnEarlierOneSaysSo()
{
    Fixture f;
    f.server.on("PATCH", f.route(kDespatches + QStringLiteral("/d1")), envelopeOk(Json{{"id", "d1"}}));
    const ApiResult first = f.keptWhileAway("PATCH", kDespatches + QStringLiteral("/d1"), Json{{"note", "İlk"}});
    QCOMPARE(first.message(), offlineQueuedMessage().toStdString());
    QVERIFY(first.value(kQueuedBehindKey).is_null());

    const ApiResult second = awaitTask(f.api->patch(kDespatches + QStringLiteral("/d1"), Json{{"note", "İkinci"}}));
    QCOMPARE(second.codeText(), std::string("OFFLINE_QUEUED"));
    QCOMPARE(second.message(), offlineQueuedBehindMessage().toStdString());
    QVERIFY(second.value(kQueuedBehindKey) == Json(true));
    QVERIFY(QString::fromStdString(second.message())
                .contains(QStringLiteral("önceki değişikliği gönderildikten sonra gönderilecek")));
    // Both reach the server, in the order they were made.
    QVERIFY(waitUntil([&] { return f.api->pendingCount.get() == 0 && !f.api->syncing(); }));
    QCOMPARE(f.changes(), (QStringList{"PATCH /companies/c1/despatches/d1", "PATCH /companies/c1/despatches/d1"}));
    QCOMPARE_JSON(f.server.requests().back().json(), (Json{{"note", "İkinci"}}));
}

void TestApiLiveActions::closingEndsASendingThatWaits_data()
{
    QTest::addColumn<QString>("closing");
    QTest::newRow("sign-out") << QStringLiteral("sign-out");
    QTest::newRow("company switch") << QStringLiteral("company switch");
    QTest::newRow("shutdown") << QStringLiteral("shutdown");
}

// A sending waits while a pass delivers the edit of its note, and the server holds the edit's
// answer: the user signs out, switches company or closes the program. The sending ends at once
// as cut off, and never goes.
void TestApiLiveActions::closingEndsASendingThatWaits()
{
    QFETCH(QString, closing);
    Fixture f;
    // The held edit is not given up on while the test looks.
    f.api->setDefaultTimeoutMs(10 * 60 * 1000);
    ScriptedAnswer held = envelopeOk(Json{{"id", "d1"}});
    held.holdTag = QStringLiteral("edit");
    f.server.on("PATCH", f.route(kDespatches + QStringLiteral("/d1")), held);
    f.server.on("POST", f.route(kDespatches + QStringLiteral("/d1/send")), envelopeOk());
    f.server.on("POST", f.route(QStringLiteral("/auth/logout")), envelopeOk());
    awaitTask(f.api->saveCompanyId(QStringLiteral("c1")));
    QCOMPARE(f.keptWhileAway("PATCH", kDespatches + QStringLiteral("/d1"), Json{{"note", "Sevk notu"}}).codeText(),
             std::string("OFFLINE_QUEUED"));

    ApiResult sent;
    bool ended = false;
    QCoro::Task<void> sending =
        noted(f.api->post(kDespatches + QStringLiteral("/d1/send"), {.body = Json::object()}), &sent, &ended);
    QVERIFY(waitUntil([&] { return f.server.heldCount(QStringLiteral("edit")) == 1; }));
    QVERIFY(!ended);
    if (closing == QLatin1String("sign-out"))
        awaitTask(f.api->logout());
    else if (closing == QLatin1String("company switch"))
        awaitTask(f.api->saveCompanyId(QStringLiteral("c2")));
    else
        f.api->onClose();
    QVERIFY(waitUntil([&] { return ended; }));
    QCOMPARE(sent.codeText(), std::string("CLIENT_CLOSED"));
    QCOMPARE(f.server.countTo("POST", f.route(kDespatches + QStringLiteral("/d1/send"))), 0);
    f.server.releaseAll();
    awaitTask(std::move(sending));
}

KORVANE_TEST_GUILESS_MAIN(TestApiLiveActions)

} // namespace tst_apiliveactions
#include "tst_apiliveactions.moc"
