// The request pipeline with the offline store against a real local HTTP server: the outbox
// before sending, queued answers, the cache while offline, outcomes, owners of rows, and a
// process killed right after a change was kept.
#include "cli/apiCli/apiController.h"

#include "cli/apiCli/apiErrorTexts.h"
#include "cli/apiCli/serverBusy.h"
#include "core/secureStorage.h"
#include "services/offline/offlineStore.h"
#include "services/offline/offlineSyncHelpers.h"
#include "services/offline/offlineTestSupport.h"
#include "support/clientIdle.h"
#include "support/jsonCompare.h"
#include "support/testHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Drives the client through its offline pipeline and compares what the caller is told, what a
// local server received and what the outbox row in the database file says. Fixture supplies the
// server, the client and raw access to that file. Stopping and resuming the server switches
// between unreachable and reachable, while held answers freeze a request so that the state in
// between can be read. For the test of a killed process this executable starts itself again in
// child mode, and main chooses between that mode and the normal test run.
const QString kRoot = QStringLiteral("/api/v1/korvane");
const QString kAccounts = QStringLiteral("/companies/c1/accounts");
const QString kReceive = QStringLiteral("/companies/c1/subcontracts/s1/receive");
// Compared word for word, so a change to the texts shown to users has to be made here too. The
// network text is expected in the row's last_error as well as the queued text in the answer.
const char *const kQueuedMessage = "İnternet bağlantısı yok. İşlem bu bilgisayarda güvenle saklandı ve bağlantı "
                                   "geldiğinde Korvane ile senkronize edilecek.";
const char *const kNetworkMessage = "Sunucuya bağlanılamadı. İnternet bağlantınızı kontrol edin.";

// Builds an equal body on each call, so tests can post one copy and compare the stored body_json
// with the dump of another.
Json accountBody()
{
    Json body = Json::object();
    body["name"] = "Yılmaz Ticaret";
    body["balance"] = 5;
    return body;
}

// Makes the server keep the answer back until the tag is released. A test can wait for heldCount
// to know the request has arrived, look at the client and the outbox, and then let the answer go,
// without guessing at sleep times.
ScriptedAnswer held(ScriptedAnswer answer, const char *tag)
{
    answer.holdTag = QString::fromLatin1(tag);
    return answer;
}

// A sign-in answer naming its user.
Json signedIn(const char *userId, const char *accessToken)
{
    Json authentication = Json::object();
    authentication["accessToken"] = accessToken;
    // Derived from the user, so "ayse" gets "refresh-ayse" and two users never share a refresh
    // token.
    authentication["refreshToken"] = std::string("refresh-") + userId;
    Json data = Json::object();
    data["user"] = Json{{"id", userId}};
    data["authentication"] = std::move(authentication);
    return data;
}

// `api` comes last so that it is destroyed first, while the server, storage and folder it was
// built on still exist.
struct Fixture
{
    TestHttpServer server;
    InMemorySecureStorage storage;
    QTemporaryDir appData;
    std::unique_ptr<ApiController> api;

    // `appDataOverride` points the offline folder somewhere else (a file, to break the store).
    explicit Fixture(const QString &appDataOverride = {})
    {
        // A QVERIFY would only return from the constructor and let the test run on a broken
        // fixture; ending the process makes the cause plain.
        if (!server.listen() || !appData.isValid())
            qFatal("test fixture did not start");
        // With an override the client works in that folder, while file() and rows() still look
        // under `appData`. A test that passes one has to open the database by its own path.
        api = std::make_unique<ApiController>(storage, server.baseUrl() + kRoot,
                                              appDataIn(appDataOverride.isEmpty() ? appData.path() : appDataOverride));
    }
    QString path(const QString &p) const { return kRoot + p; }
    QString file() const { return databaseFileIn(appData.path()); }

    // Fails one call so that the client takes the server to be unreachable, then lets the
    // server listen again: what is sent from now on would reach it.
    void goOfflineButKeepServerUp()
    {
        server.stopListening();
        // The answer itself is dropped; what counts is the offline state this failed call leaves
        // in the client, which is checked next.
        awaitTask(api->get(QStringLiteral("/companies")));
        if (!api->isOffline.get())
            qFatal("client did not go offline");
        server.resumeListening();
        // From here on an empty request list proves that the client sent nothing although the
        // server would have answered.
        server.clearRequests();
    }
    // Reads the outbox straight from the database file, not through the client, so a test sees
    // what was really written. `columns` goes into the SQL as it stands and may hold expressions;
    // rowid order gives the rows in the order they were added.
    std::vector<QStringList> rows(const QString &columns) const
    {
        return RawDatabase(file()).query(QStringLiteral("SELECT %1 FROM offline_outbox ORDER BY rowid").arg(columns));
    }
};

// Child mode: post one change through the pipeline, print the queued identifier and die at once.
int runChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // argv[1] is the mode switch. main enters here only with at least four arguments, so both of
    // these exist.
    const QString appData = QString::fromLocal8Bit(argv[2]);
    const QString apiRoot = QString::fromLocal8Bit(argv[3]);
    InMemorySecureStorage storage;
    ApiController api(storage, apiRoot, appDataIn(appData));
    // Nothing prepares offline support beforehand: a client just constructed has to keep the
    // change by itself.
    const ApiResult answer = awaitTask(api.post(kAccounts, {.body = accountBody()}));
    // The parent splits this line at the space: the answer's code first, then the identifier it
    // looks for in the database.
    std::printf("%s %s\n", answer.codeText().c_str(), jsonText(answer.data()["localMutationId"]).c_str());
    // stdout is a pipe to the parent here and therefore buffered. Without the flush the kill below
    // would take the line with it.
    std::fflush(stdout);
    ::kill(::getpid(), SIGKILL); // no destructors, no flushing by the library: as abrupt as it gets
    return 0;
}

} // namespace

// Each slot sets up its own server and data folder, so they can run alone or in any order. A slot
// ending in `_data` supplies the rows for the slot of the same name, which then runs once per row.
class TestApiControllerOffline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlineChangeWaitsInTheOutboxWhileSent();
    void unreachableServerQueuesTheChange_data();
    void unreachableServerQueuesTheChange();
    void timedOutChangeIsQueued();
    void answerCutShortIsNoAnswer();
    void providerSensitiveChangeNeedsTheServer();
    void cachedReadWhileOfflineRefreshesInBackground();
    void outcomesOfTheFirstAttempt_data();
    void outcomesOfTheFirstAttempt();
    void refusedEditIsNotShownOffline_data();
    void refusedEditIsNotShownOffline();
    void sameChangeTwiceIsSentOnce();
    void newReceiptWhileTheFirstIsUnansweredIsSentToo();
    void storeFailureIsNeverReportedAsQueued_data();
    void storeFailureIsNeverReportedAsQueued();
    void unreadableSuccessIsAServerFault_data();
    void unreadableSuccessIsAServerFault();
    void lockedStoreIsToldOnceAndOfflineSupportFollows();
    void otherUsersRowsAndAnswersAreHeld();
    void signOutHandsNothingToTheNextUser();
    void unknownUserKeepsNoIdentityAnswers_data();
    void unknownUserKeepsNoIdentityAnswers();
    void offlineReadOfAnotherFilter_data();
    void offlineReadOfAnotherFilter();
    void killedProcessKeepsTheChange_data();
    void killedProcessKeepsTheChange();
    void readOfADeliveredLocalRecordUsesItsServerId_data();
    void readOfADeliveredLocalRecordUsesItsServerId();
};

// Reads the same outbox row twice, once while the server holds the request and once after the
// answer: PENDING with 0 attempts becomes SYNCED with 1.
void TestApiControllerOffline::onlineChangeWaitsInTheOutboxWhileSent()
{
    Fixture f;
    Json created = Json::object();
    created["id"] = "a1";
    f.server.on("POST", f.path(kAccounts), held(envelopeOk(created, {}, 201), "send"));

    // The task is kept and not awaited, since the answer is released only further down and waiting
    // here would never end well.
    auto call = f.api->post(kAccounts, {.body = accountBody()});
    QVERIFY(waitUntil([&] { return f.server.heldCount("send") == 1; }));
    const QByteArray key = f.server.requests().front().header("Idempotency-Key");
    // The Idempotency-Key on the wire is the row's mutation_id, which ties a later resend to this
    // same change. The attempt is not counted yet: that happens once its outcome is known.
    QCOMPARE(f.rows("mutation_id, status, attempt_count, body_json"),
             (std::vector<QStringList>{
                 {QString::fromLatin1(key), "PENDING", "0", QString::fromStdString(accountBody().dump())}}));
    QCOMPARE(f.api->pendingCount.get(), 1);

    f.server.release("send");
    const ApiResult answer = awaitTask(std::move(call));
    QVERIFY(answer.success());
    QCOMPARE(answer.statusCode(), 201);
    // `synced_at IS NOT NULL` yields 1 or 0, so the test need not know the time that was stored.
    const auto row = f.rows("status, attempt_count, last_error, synced_at IS NOT NULL, response_json");
    QCOMPARE(row.size(), size_t(1));
    QCOMPARE(row[0].mid(0, 4), QStringList({"SYNCED", "1", QString(), "1"}));
    // The fifth column is left out of the text comparison above and compared as JSON, so
    // formatting plays no part.
    QCOMPARE_JSON(Json::parse(row[0][4].toStdString()), answer.toJson());
    QCOMPARE(f.api->pendingCount.get(), 0);
}

void TestApiControllerOffline::unreachableServerQueuesTheChange_data()
{
    QTest::addColumn<bool>("alreadyOffline");
    QTest::addColumn<QStringList>("row"); // status, attempt_count, last_error
    // A refused connection is an attempt with an outcome, so the row counts 1 and keeps the
    // reason. A client that already knows it is offline keeps the change untried: 0 attempts and
    // no error.
    QTest::newRow("connection refused: retried later") << false << QStringList{"RETRY", "1", kNetworkMessage};
    QTest::newRow("known to be offline: not even tried") << true << QStringList{"PENDING", "0", QString()};
}

void TestApiControllerOffline::unreachableServerQueuesTheChange()
{
    QFETCH(bool, alreadyOffline);
    QFETCH(QStringList, row);
    Fixture f;
    // Answers any request with success. Should the client send the change after all in the already
    // offline case, the checks for a queued answer and for zero requests would both fail.
    f.server.on("*", "**", envelopeOk());
    if (alreadyOffline)
        f.goOfflineButKeepServerUp();
    else
        f.server.stopListening();

    const ApiResult answer = awaitTask(f.api->post(kAccounts, {.body = accountBody()}));
    // A kept change counts as a success for the caller; 202 and the code are what tell it from one
    // the server has carried out.
    QVERIFY(answer.success());
    QCOMPARE(answer.statusCode(), 202);
    QCOMPARE(answer.codeText(), std::string("OFFLINE_QUEUED"));
    QCOMPARE(answer.message(), std::string(kQueuedMessage));
    QVERIFY(answer.offline());
    const QString mutationId = QString::fromStdString(jsonText(answer.data()["localMutationId"]));
    QVERIFY(mutationId.startsWith(QLatin1String("korvane-")));
    // The record has no server identifier yet, so it gets "offline:" followed by the mutation
    // identifier, and the posted fields are handed back with it so that a screen can show it.
    QCOMPARE_JSON(answer.data()["id"], Json(("offline:" + mutationId).toStdString()));
    QCOMPARE_JSON(answer.data()["name"], Json("Yılmaz Ticaret"));
    QCOMPARE(f.server.requests().size(), 0);

    const auto stored = f.rows("mutation_id, status, attempt_count, last_error");
    QCOMPARE(stored.size(), size_t(1));
    // Puts the identifier in front of the three expected columns, which gives the four that were
    // selected.
    QCOMPARE(stored[0], QStringList({mutationId}) + row);
    QCOMPARE(f.api->pendingCount.get(), 1);
    QVERIFY(f.api->isOffline.get());
}

void TestApiControllerOffline::timedOutChangeIsQueued()
{
    Fixture f;
    ScriptedAnswer slow = envelopeOk();
    slow.delayMs = 2000;
    f.server.on("POST", f.path(kAccounts), slow);
    // The client gives up after 200 ms while the server waits 2000 ms. The request did arrive, so
    // its outcome is unknown and the change has to stay, to go again under the same key.
    const ApiResult answer = awaitTask(f.api->post(kAccounts, {.body = accountBody(), .timeoutMs = 200}));
    QCOMPARE(answer.codeText(), std::string("OFFLINE_QUEUED"));
    // A timeout is recorded with its own text, not with the one for a server that could not be
    // reached.
    QCOMPARE(f.rows("status, last_error"),
             (std::vector<QStringList>{{"RETRY", "Sunucudan zamanında yanıt alınamadı. Lütfen tekrar deneyin."}}));
}

// A success whose connection closed before the length its head stated: no answer came, so the
// change was neither told done nor ended, and waits to go again under its key. Qt takes such an
// answer for a whole one only now and then, so it is tried a few times.
void TestApiControllerOffline::answerCutShortIsNoAnswer()
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A new fixture for each round: after a cut answer the client is offline and would keep
        // the next change without sending it, so a shared one would test the case only once.
        Fixture f;
        // The cut answer carries a message of success. The check on the message below makes sure
        // the user is not shown it.
        ScriptedAnswer cut = envelopeOk(Json{{"id", "srv-1"}}, QStringLiteral("Tahsilat kaydedildi."));
        cut.closeMidAnswer = true;
        f.server.on("POST", f.path(kAccounts), cut);
        const ApiResult answer = awaitTask(f.api->post(kAccounts, {.body = accountBody()}));
        QCOMPARE(answer.codeText(), std::string("OFFLINE_QUEUED"));
        QCOMPARE(answer.message(), std::string(kQueuedMessage));
        // The request did reach the server, and it is not repeated on the spot; the resend is left
        // to the waiting row.
        QCOMPARE(f.server.countTo("POST", f.path(kAccounts)), 1);
        QCOMPARE(f.rows("status, last_error"), (std::vector<QStringList>{{"RETRY", kNetworkMessage}}));
        QVERIFY(f.api->isOffline.get());
    }
}

// Sending an invoice is turned down at once while offline. No request goes out although the server
// would answer, and no row is kept, so nothing is sent behind the user's back when the connection
// returns.
void TestApiControllerOffline::providerSensitiveChangeNeedsTheServer()
{
    Fixture f;
    f.server.on("*", "**", envelopeOk());
    f.goOfflineButKeepServerUp();
    const ApiResult answer =
        awaitTask(f.api->post(QStringLiteral("/companies/c1/invoices/i1/send"), {.body = Json::object()}));
    QVERIFY(!answer.success());
    QCOMPARE(answer.codeText(), std::string("OFFLINE_ACTION_REQUIRES_ONLINE"));
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(awaitTask(f.api->offlineStore().recentMutations(10)).value.empty());
}

// Takes one list through four reads: online, which fills the cache; refused, which falls back to
// it; known to be offline, which serves the old copy and refreshes behind it; and online again
// with the new content.
void TestApiControllerOffline::cachedReadWhileOfflineRefreshesInBackground()
{
    Fixture f;
    // The same page is asked for throughout, so that each read and the direct look into the cache
    // meet the same entry.
    const QueryMap page{{"limit", "100"}, {"offset", "0"}};
    Json old = Json::object();
    old["items"] = Json::array({Json::object({{"id", "a1"}, {"name", "old"}})});
    f.server.on("GET", f.path(kAccounts), envelopeOk(old));
    QVERIFY(awaitTask(f.api->get(kAccounts, page)).success());

    // Refused while the answer is cached: the cached answer, and the client is offline.
    f.server.stopListening();
    // The client still believes it is online here, so it tries the server first and turns to the
    // cache only after the refusal.
    const ApiResult fallback = awaitTask(f.api->get(kAccounts, page));
    QVERIFY(fallback.offline());
    QVERIFY(f.api->isOffline.get());

    Json fresh = Json::object();
    fresh["items"] = Json::array({Json::object({{"id", "a1"}, {"name", "fresh"}})});
    // Removes the route with the old list, so that whatever reaches the server from now on can
    // only be answered with the new one.
    f.server.clearRoutes();
    f.server.on("GET", f.path(kAccounts), envelopeOk(fresh));
    f.server.resumeListening();
    f.server.clearRequests();

    const ApiResult served = awaitTask(f.api->get(kAccounts, page));
    QVERIFY(served.success());
    QVERIFY(served.offline());
    // The server is up and has "fresh", yet the caller gets "old": a client that is offline
    // answers from its copy without waiting for the server.
    QCOMPARE_JSON(served.data()["items"][0]["name"], Json("old"));
    QVERIFY(served.offlineCacheUpdatedAt().has_value());
    QCOMPARE(served.message(), std::string("Çevrimdışı mod: Bu veri bilgisayardaki son Korvane kopyasından ve "
                                           "bekleyen yerel işlemlerden gösteriliyor."));

    // Exactly one refresh goes out behind the answer; its success brings the client online.
    QVERIFY(waitUntil([&] { return !f.api->isOffline.get(); }));
    // Going online is seen before all the work behind it need be over. Waiting for the client to
    // be idle makes sure the refresh is stored before the cache is read, and that a second request
    // would have been counted.
    QVERIFY(waitForClientIdle(*f.api));
    QCOMPARE(f.server.countTo("GET", f.path(kAccounts)), 1);
    // Only changes carry a key; a read can be repeated without one.
    QVERIFY(!f.server.requests().front().hasHeader("Idempotency-Key"));
    const QUrl url = f.api->buildUri(kAccounts, page);
    // Looks the entry up directly, by the normalised address, to show that the refresh replaced
    // the stored copy and did not merely change the client's state.
    const auto cached = awaitTask(f.api->offlineStore().readCachedResponse(normalizeOfflineCacheKey(url), kAccounts));
    QCOMPARE_JSON(cached.value->data()["items"][0]["name"], Json("fresh"));

    const ApiResult online = awaitTask(f.api->get(kAccounts, page));
    // An answer from the server lacks the field altogether; it is not there with the value false.
    QVERIFY(!online.has("offline"));
    QCOMPARE_JSON(online.data()["items"][0]["name"], Json("fresh"));
}

void TestApiControllerOffline::outcomesOfTheFirstAttempt_data()
{
    // Each row scripts one server reply and gives the status the outbox row must end in, whether
    // the caller is told it was queued, whether the client goes offline, and how many problems the
    // badge shows.
    QTest::addColumn<ScriptedAnswer>("reply");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<int>("problems"); // what the badge counts as "işlemde sorun var"
    // A busy server answered: it waits with the busy text, and the client stays online.
    QTest::newRow("503: retried, answered as queued")
        << rawAnswer(503, "<html>down</html>", "text/html") << "RETRY" << true << false << 0;
    QTest::newRow("429: retried") << envelopeFail(429, "RATE_LIMITED", "Yavaş") << "RETRY" << true << false << 0;
    // A 500 takes the client offline, while the 503 and 429 above leave it online; the change
    // waits in all three cases.
    QTest::newRow("500: retried, offline") << envelopeFail(500, "", "Hata") << "RETRY" << true << true << 0;
    // The server answered: it is there, only still busy with the same key.
    QTest::newRow("idempotency in progress: retried, still online")
        << envelopeFail(409, "IDEMPOTENCY_REQUEST_IN_PROGRESS", "Sürüyor") << "RETRY" << true << false << 0;
    // Refused while online: the form shows it, nothing replays it, no problem row is left.
    QTest::newRow("409: shown by the form, not a sync problem")
        << envelopeFail(409, "STALE_RECORD", "Kayıt değişti") << "DISCARDED" << false << false << 0;
    // The code decides here, not the status: this 400 becomes a CONFLICT that is kept, while the
    // 409 STALE_RECORD above is discarded.
    QTest::newRow("conflict code") << envelopeFail(400, "OFFLINE_SYNC_CONFLICT", "Çakışma") << "CONFLICT" << false
                                   << false << 1;
    // The record changed meanwhile: the form tells it, and the centre keeps it until removed.
    QTest::newRow("409 record changed: kept as a conflict")
        << envelopeFail(409, "RECORD_VERSION_CONFLICT", "Kayıt değişmiş") << "CONFLICT" << false << false << 1;
    // The form showed the refusal; nothing is left for the synchronisation centre.
    QTest::newRow("422: shown by the form, not a sync problem")
        << envelopeFail(422, "VALIDATION_ERROR", "Ad zorunlu") << "DISCARDED" << false << false << 0;
    QTest::newRow("403: shown by the form, not a sync problem")
        << envelopeFail(403, "COMPANY_ACCESS_DENIED", "Yetki yok") << "DISCARDED" << false << false << 0;
}

void TestApiControllerOffline::outcomesOfTheFirstAttempt()
{
    QFETCH(ScriptedAnswer, reply);
    QFETCH(QString, status);
    QFETCH(bool, queued);
    QFETCH(bool, offline);
    QFETCH(int, problems);
    Fixture f;
    f.server.on("POST", f.path(kAccounts), reply);
    const ApiResult answer = awaitTask(f.api->post(kAccounts, {.body = accountBody()}));

    // The expected values are worked out from the scripted reply itself, so its content type has
    // to be picked out of the headers first.
    QByteArray contentType;
    for (const auto &[name, value] : reply.headers)
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            contentType = value;
    // Runs the scripted reply through the client's own parser. The text expected in last_error is
    // then the busy text for a busy server and the ordinary user message for the rest.
    const ApiResult serverAnswer = ApiController::parseResponse(reply.status, contentType, reply.body);
    const QString userText = isServerBusy(serverAnswer) ? serverBusyQueuedText(serverAnswer)
                                                        : QString::fromStdString(userMessage(serverAnswer));
    // Guards the comparison below, which would otherwise also pass if both texts were empty.
    QVERIFY(!userText.isEmpty());

    // A queued change hides the server's reply behind OFFLINE_QUEUED and 202; any other outcome
    // hands the server's own code and status through to the form.
    QCOMPARE(answer.codeText(), queued ? std::string("OFFLINE_QUEUED") : serverAnswer.codeText());
    QCOMPARE(answer.statusCode(), queued ? 202 : reply.status);
    QCOMPARE(f.api->isOffline.get(), offline);
    QCOMPARE(f.rows("status, attempt_count, last_error"), (std::vector<QStringList>{{status, "1", userText}}));
    // Only a change that will be sent again is pending. Discarded ones and conflicts are not, and
    // of those only the conflicts count as problems.
    QCOMPARE(f.api->pendingCount.get(), queued ? 1 : 0);
    QCOMPARE(f.api->conflictCount.get(), problems);
}

void TestApiControllerOffline::refusedEditIsNotShownOffline_data()
{
    QTest::addColumn<ScriptedAnswer>("reply");
    QTest::addColumn<QString>("shownName"); // in the cached list read afterwards, offline
    // Only the 503 leaves an edit that will be sent again, so only there does the list show the
    // new name.
    QTest::newRow("503: waits, shown") << rawAnswer(503, "<html>down</html>", "text/html") << "Yeni";
    QTest::newRow("409: conflict") << envelopeFail(409, "STALE_RECORD", "Kayıt değişti") << "Eski";
    QTest::newRow("conflict code") << envelopeFail(400, "OFFLINE_SYNC_CONFLICT", "Çakışma") << "Eski";
    QTest::newRow("422: refused") << envelopeFail(422, "VALIDATION_ERROR", "Ad zorunlu") << "Eski";
}

// An edit the server refused stays in the outbox only for the synchronisation centre: it will
// never be replayed, so the list read from the cache must not show it as made.
void TestApiControllerOffline::refusedEditIsNotShownOffline()
{
    QFETCH(ScriptedAnswer, reply);
    QFETCH(QString, shownName);
    Fixture f;
    Json list = Json::object();
    list["items"] = Json::array({Json::object({{"id", "a1"}, {"name", "Eski"}})});
    f.server.on("GET", f.path(kAccounts), envelopeOk(list));
    f.server.on("PATCH", f.path(kAccounts + "/a1"), reply);
    // The list has to be read before the edit, since the offline read below can only lay changes
    // over a copy that is in the cache.
    QVERIFY(awaitTask(f.api->get(kAccounts)).success());
    // The answer differs from row to row and is not checked here; outcomesOfTheFirstAttempt covers
    // it.
    awaitTask(f.api->patch(kAccounts + "/a1", Json{{"name", "Yeni"}}));

    // A refused edit, like the 503, leaves the client online. Stopping the server is what makes
    // the next read fall back to the cache.
    f.server.stopListening();
    const ApiResult offline = awaitTask(f.api->get(kAccounts));
    QVERIFY(offline.offline());
    QCOMPARE(QString::fromStdString(jsonText(offline.data()["items"][0]["name"])), shownName);
}

// A repeated press while the first request is unanswered must not receive the goods twice. The
// bodies are equal down to the receipt key, so the second call joins the first change.
void TestApiControllerOffline::sameChangeTwiceIsSentOnce()
{
    Fixture f;
    f.server.on("POST", f.path(kReceive), held(envelopeOk(), "receive"));
    Json body = Json::object();
    body["quantity"] = 3;
    body["receiptKey"] = "first";
    auto first = f.api->post(kReceive, {.body = body});
    QVERIFY(waitUntil([&] { return f.server.heldCount("receive") == 1; }));
    const QString firstKey = QString::fromLatin1(f.server.requests().front().header("Idempotency-Key"));

    // The same attempt sent again (its receipt key unchanged) while the first is unanswered.
    const ApiResult second = awaitTask(f.api->post(kReceive, {.body = body}));
    QCOMPARE(second.statusCode(), 202);
    // The second caller gets the identifier of the first change, not one of its own, and so
    // follows the row that is already there.
    QCOMPARE_JSON(second.data()["localMutationId"], Json(firstKey.toStdString()));
    QVERIFY(!second.data().contains("id")); // an action creates nothing

    f.server.release("receive");
    QVERIFY(awaitTask(std::move(first)).success());
    // One request and one row for two calls: the second call neither sent nor stored anything.
    QCOMPARE(f.server.countTo("POST", f.path(kReceive)), 1);
    QCOMPARE(f.rows("status").size(), size_t(1));
}

// The counterpart of sameChangeTwiceIsSentOnce: the quantity is the same and only the receipt key
// differs, which is enough to make it a change of its own.
void TestApiControllerOffline::newReceiptWhileTheFirstIsUnansweredIsSentToo()
{
    Fixture f;
    f.server.on("POST", f.path(kReceive), held(envelopeOk(), "receive"));
    Json body = Json::object();
    body["quantity"] = 3;
    body["receiptKey"] = "first";
    auto first = f.api->post(kReceive, {.body = body});
    QVERIFY(waitUntil([&] { return f.server.heldCount("receive") == 1; }));

    // An equal receipt confirmed again carries a key of its own: a second receipt, never lost.
    body["receiptKey"] = "second";
    auto second = f.api->post(kReceive, {.body = body});
    // Both requests are on the server at once, so the second neither joined the first nor waited
    // for it to finish.
    QVERIFY(waitUntil([&] { return f.server.heldCount("receive") == 2; }));
    f.server.releaseAll();
    QVERIFY(awaitTask(std::move(first)).success());
    QVERIFY(awaitTask(std::move(second)).success());
    const QList<RecordedRequest> sent = f.server.requestsTo("POST", f.path(kReceive));
    QCOMPARE(sent.size(), 2);
    // With equal keys the server could take the second receipt for a repeat of the first.
    QVERIFY(sent[0].header("Idempotency-Key") != sent[1].header("Idempotency-Key"));
    QCOMPARE(f.rows("status").size(), size_t(2));
}

void TestApiControllerOffline::storeFailureIsNeverReportedAsQueued_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("told"); // what the failure says after its lead; %1: the store's folder
    const QString notWritable = QStringLiteral("Çevrimdışı veri klasörüne yazılamıyor (%1). Klasörün yazma iznini "
                                               "kontrol edip tekrar deneyin.");
    // No text is expected here: with the server up the test returns before it looks at `told`.
    QTest::newRow("server reachable: delivered as a keyed call") << "no folder" << true << QString();
    QTest::newRow("no folder can be made, server unreachable") << "no folder" << false << notWritable;
    QTest::newRow("read-only folder, server unreachable") << "read-only folder" << false << notWritable;
    QTest::newRow("disk full, server unreachable")
        << "disk full" << false << QStringLiteral("Diskte yer kalmadı (%1). Diskte yer açıp tekrar deneyin.");
    QTest::newRow("file locked by another program, server unreachable")
        << "locked" << false
        << QStringLiteral("Çevrimdışı veritabanı başka bir program tarafından kullanılıyor (%1). Dosyayı kullanan "
                          "programı kapatıp tekrar deneyin.");
    QTest::newRow("a link in the file's place, server unreachable")
        << "link" << false
        << QStringLiteral("Çevrimdışı veritabanının yerinde başka bir dosyaya giden bir bağlantı var; Korvane "
                          "bağlantıyı izlemez ve onun üzerinden hiçbir şey yazmaz (%1). Bağlantıyı kaldırıp programı "
                          "yeniden başlatın.");
}

// A change the outbox cannot keep is never told as kept: delivered when the server answers, and
// otherwise refused with the cause the file system gave, naming the folder.
void TestApiControllerOffline::storeFailureIsNeverReportedAsQueued()
{
    QFETCH(QString, cause);
    QFETCH(bool, serverUp);
    QFETCH(QString, told);
    QTemporaryDir dir;
    // An ordinary file where a folder is expected. The store's folder would have to be made
    // beneath it, which no file system allows.
    const QString blocker = dir.filePath("not-a-folder");
    if (cause == QLatin1String("no folder")) {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString appData = cause == QLatin1String("no folder") ? blocker : dir.path();
    const QString folder = appData + QStringLiteral("/Korvane/ERP");
    // Before anything starts a thread: the store's thread meets the folder's permissions too.
    OrdinaryUserFiles asAnOrdinaryUser;
    if (cause == QLatin1String("read-only folder")) {
        QVERIFY(QDir().mkpath(folder));
        // Made first and then stripped of its write permission. A process running as root would
        // not be stopped by this, which is why the guard above has to be in force by now.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // A user's document the link points at: nothing is written through the link.
    const QString document = dir.filePath("notes.txt");
    if (cause == QLatin1String("link")) {
        QFile notes(document);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("liste\n");
        notes.close();
        QVERIFY(QDir().mkpath(folder));
        // The link has to be in place before the client is constructed, so that the store meets it
        // the first time it opens its file.
        QVERIFY(QFile::link(document, databaseFileIn(appData)));
    }
    // Set up before the client exists but switched to full only later, since the store must first
    // open on a disk that has room.
    std::optional<FullDisk> disk;
    if (cause == QLatin1String("disk full"))
        disk.emplace();
    // Held in an optional so that the client can be destroyed in the middle of the test, before
    // the folder gets its permissions back.
    std::optional<Fixture> f(std::in_place, appData);
    std::unique_ptr<RawDatabase> holder;
    // For these two causes the store has to open properly first. The failure then strikes while
    // the change is being written and not when the file is opened.
    if (cause == QLatin1String("disk full") || cause == QLatin1String("locked"))
        QVERIFY(awaitTask(f->api->initializeOfflineSupport()).ok());
    if (disk)
        disk->setFull(true);
    if (cause == QLatin1String("locked")) {
        // Another program in the middle of a long write.
        holder = std::make_unique<RawDatabase>(databaseFileIn(appData));
        // BEGIN IMMEDIATE takes SQLite's write lock, and with no COMMIT it stays taken for as long
        // as `holder` lives. The inserted row is dropped when the connection closes.
        QVERIFY(holder->run("BEGIN IMMEDIATE; INSERT INTO offline_meta VALUES ('held', '1', 'now');"));
    }
    f->server.on("POST", f->path(kAccounts), envelopeOk(Json::object({{"id", "a1"}})));
    if (!serverUp)
        f->server.stopListening();

    const ApiResult answer = awaitTask(f->api->post(kAccounts, {.body = accountBody()}));
    QVERIFY(answer.codeText() != "OFFLINE_QUEUED");
    // The change went to the server without a row behind it. It still carries a key, and the
    // caller gets the server's own 200 and not a queued answer.
    if (serverUp) {
        QVERIFY(answer.success());
        QCOMPARE(answer.statusCode(), 200);
        QVERIFY(!f->server.requests().front().header("Idempotency-Key").isEmpty());
        return;
    }
    QVERIFY(!answer.success());
    QCOMPARE(answer.codeText(), std::string("OFFLINE_STORE_UNAVAILABLE"));
    // The message has two parts: a fixed lead saying that the change was not recorded, and the
    // cause with the store's folder in place of %1.
    QCOMPARE(QString::fromStdString(answer.message()),
             QStringLiteral("İşlem bu bilgisayarda saklanamadı ve sunucuya da bağlanılamadı; işlem kaydedilmedi. ")
                 + told.arg(QDir::toNativeSeparators(folder)));
    QCOMPARE(QString::fromStdString(errorTitle(answer)), QStringLiteral("İşlem Kaydedilemedi"));
    // The connection was refused, so the change cannot have been carried out and the user may
    // enter it again without making it twice.
    QVERIFY(!answer.mayHaveReachedServer());
    // The lock and the full disk are lifted before the database is opened below; otherwise that
    // check could fail for the same cause as the change.
    holder.reset();
    if (disk)
        disk->setFull(false);
    // Both must be as they were: the link still a link, not replaced by a database, and the
    // document behind it unchanged to the byte.
    if (cause == QLatin1String("link")) {
        QVERIFY(QFileInfo(databaseFileIn(appData)).isSymLink());
        QFile notes(document);
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), QByteArray("liste\n"));
        f.reset();
        return;
    }
    // Nothing of it stays behind to be sent later.
    if (QFileInfo::exists(databaseFileIn(appData)))
        QCOMPARE(RawDatabase(databaseFileIn(appData)).scalar(QStringLiteral("SELECT COUNT(*) FROM offline_outbox")),
                 QStringLiteral("0"));
    f.reset();
    // Given back after the client is gone, so that the temporary directory can remove the folder.
    // Where no folder was ever made the call fails, and its result is ignored on purpose.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestApiControllerOffline::unreadableSuccessIsAServerFault_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("replayed"); // queued offline first, then replayed by a pass
    QTest::newRow("first attempt, answer over the size limit") << "large" << false;
    QTest::newRow("first attempt, answer nested too deep") << "deep" << false;
    QTest::newRow("first attempt, answer not JSON") << "broken" << false;
    QTest::newRow("replayed by a pass, answer nested too deep") << "deep" << true;
}

// A success status whose answer cannot be read comes from a server that is there and did the
// change: told as the server's fault, the client stays online and nothing waits to be sent again.
void TestApiControllerOffline::unreadableSuccessIsAServerFault()
{
    QFETCH(QString, body);
    QFETCH(bool, replayed);
    Fixture f;
    // "deep" is complete JSON, 100,000 brackets opened and closed again; "broken" stops in the
    // middle of an object; "large" has a string as long as the limit, so the envelope around it
    // takes the answer past the limit.
    const QByteArray unreadable =
        body == QLatin1String("deep") ? QByteArray(100'000, '[') + QByteArray(100'000, ']')
        : body == QLatin1String("broken")
            ? QByteArray(R"({"success":)")
            : R"({"success":true,"data":")" + QByteArray(ApiController::kMaxAnswerBytes, 'x') + R"("})";
    // The replayed case edits an existing record and the first attempt creates one, so both
    // methods are covered.
    const QString path = replayed ? QStringLiteral("/companies/c1/accounts/a1") : kAccounts;
    f.server.on(replayed ? "PATCH" : "POST", f.path(path), rawAnswer(200, unreadable, "application/json"));
    f.server.on("GET", f.path("/companies"), envelopeOk(Json::array()));
    QVERIFY(awaitTask(f.api->initializeOfflineSupport()).ok());
    f.api->setAccessToken(QStringLiteral("token"));

    ApiResult answer;
    if (replayed) {
        f.goOfflineButKeepServerUp();
        QCOMPARE(awaitTask(f.api->patch(path, accountBody())).codeText(), std::string("OFFLINE_QUEUED"));
        // The pass as a whole reports success: the unreadable answer ends this change but is no
        // failure of the pass.
        QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
        QCOMPARE(f.server.countTo("PATCH", f.path(path)), 1);
    } else {
        answer = awaitTask(f.api->post(path, {.body = accountBody()}));
        QVERIFY(!answer.success());
        // The status stays 200, as the server sent it; that the answer could not be used shows in
        // success() and the code.
        QCOMPARE(answer.statusCode(), 200);
        QCOMPARE(answer.codeText(), std::string(kServerAnswerUnreadable));
        QVERIFY(QString::fromStdString(answer.message()).contains(QStringLiteral("(sunucu hatası)")));
        QCOMPARE(QString::fromStdString(errorTitle(answer)), QStringLiteral("Sunucu Yanıtı Okunamadı"));
    }
    QVERIFY(!f.api->isOffline.get());
    // SYNCED on both ways in. A row left in RETRY would send a change again that the server has
    // already made.
    QCOMPARE(f.rows("status"), (std::vector<QStringList>{{"SYNCED"}}));
    QCOMPARE(f.api->pendingCount.get(), 0);
}

// A file another program holds at start: the client works online meanwhile, tells the user once,
// and starts its offline support by itself once a check finds the file free.
void TestApiControllerOffline::lockedStoreIsToldOnceAndOfflineSupportFollows()
{
    Fixture f;
    {
        // Creates the database with its tables and closes it again, so that `holder` finds a table
        // to write to and the client meets an existing file.
        OfflineStore earlier(appDataIn(f.appData.path()));
        QVERIFY(awaitTask(earlier.initialize()).ok());
    }
    auto holder = std::make_unique<RawDatabase>(f.file());
    // In exclusive locking mode SQLite keeps its file lock after the COMMIT until the connection
    // closes, so the file stays shut to others with no transaction open.
    QVERIFY(holder->run("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                        "INSERT INTO offline_meta VALUES ('held', '1', 'now'); COMMIT;"));
    // Connected before offline support starts, so that the very first signal is counted.
    QSignalSpy told(f.api.get(), &ApiController::offlineDatabaseUnusable);
    // Shortens the pause between checks of the locked file, so that the wait at the end of the
    // test is brief.
    f.api->offlineStore().setLockRecheckMs(50);
    f.server.on("GET", f.path(kAccounts), envelopeOk(Json::object({{"items", Json::array()}})));

    QVERIFY(!awaitTask(f.api->initializeOfflineSupport()).ok());
    QVERIFY(!f.api->offlineReady());
    // Several reads in a row, each a chance to tell the user again; the count below has to stay at
    // 1.
    for (int i = 0; i < 3; ++i)
        QVERIFY(awaitTask(f.api->get(kAccounts)).success());
    QVERIFY(!f.api->isOffline.get());
    QCOMPARE(told.count(), 1);
    // Taking the notice also clears it, which is why the second take at the end finds nothing.
    const std::optional<UnusableStoreFile> notice = f.api->takeUnusableOfflineDatabase();
    QVERIFY(notice);
    QCOMPARE(notice->fault, StoreFault::InUse);

    // Closing the connection frees the file. Nothing calls initializeOfflineSupport again: the
    // client's own check has to notice and finish the start.
    holder.reset();
    QVERIFY(waitUntil([&] { return f.api->offlineReady() && !f.api->deviceId().isEmpty(); }));
    QCOMPARE(told.count(), 1);
    QCOMPARE(f.api->takeUnusableOfflineDatabase(), std::nullopt);
}

// Switches the user key back and forth on one client. Rows and cached answers of the other user
// are held back, not deleted, so they are there again when the first user returns.
void TestApiControllerOffline::otherUsersRowsAndAnswersAreHeld()
{
    Fixture f;
    f.server.on("GET", f.path(kAccounts), envelopeOk(Json::object({{"items", Json::array()}})));
    f.api->setOfflineUserKey(QStringLiteral("ayse"));
    QVERIFY(awaitTask(f.api->get(kAccounts)).success());
    f.server.stopListening();
    QCOMPARE(awaitTask(f.api->post(kAccounts, {.body = accountBody()})).statusCode(), 202);
    QCOMPARE(f.api->pendingCount.get(), 1);

    f.api->setOfflineUserKey(QStringLiteral("mehmet"));
    // The count is brought up to date some time after the switch, so it is waited for and not read
    // at once.
    QVERIFY(waitUntil([&] { return f.api->pendingCount.get() == 0; }));
    const ApiResult read = awaitTask(f.api->get(kAccounts));
    QCOMPARE(read.codeText(), std::string("NETWORK_ERROR")); // ayse's cached list is not shown

    f.api->setOfflineUserKey(QStringLiteral("ayse"));
    QVERIFY(waitUntil([&] { return f.api->pendingCount.get() == 1; }));
    QVERIFY(awaitTask(f.api->get(kAccounts)).offline());
}

// Follows one waiting change through two users: Ayşe makes it, a pass during Mehmet's session must
// leave it alone, and it goes out only under her second session.
void TestApiControllerOffline::signOutHandsNothingToTheNextUser()
{
    Fixture f;
    QVERIFY(awaitTask(f.api->initializeOfflineSupport()).ok());
    // The answers of one route are handed out in the order they were added: Ayşe, Mehmet, then
    // Ayşe again. Her second token differs from the first, so the test can tell which session sent
    // the change.
    f.server.on("POST", f.path("/auth/login"), envelopeOk(signedIn("ayse", "token-ayse")));
    f.server.on("POST", f.path("/auth/login"), envelopeOk(signedIn("mehmet", "token-mehmet")));
    f.server.on("POST", f.path("/auth/login"), envelopeOk(signedIn("ayse", "token-ayse-2")));
    f.server.on("POST", f.path("/auth/logout"), envelopeOk());
    f.server.on("GET", f.path("/auth/me"), envelopeOk(Json{{"user", Json{{"id", "ayse"}, {"firstName", "Ayşe"}}}}));
    // The second read of the profile, Mehmet's, gets this 503. A client that then turned to the
    // cache regardless of the user would show him Ayşe's profile.
    f.server.on("GET", f.path("/auth/me"), envelopeFail(503, "", "x"));
    f.server.on("POST", f.path(kAccounts), envelopeOk(Json{{"id", "a1"}}, {}, 201));

    // Ayşe reads her profile and keeps a change on this computer, then signs out.
    QVERIFY(awaitTask(f.api->login("ayse@firma.com", "parola-ayse-123")).success());
    QVERIFY(awaitTask(f.api->get(QStringLiteral("/auth/me"))).success());
    f.server.stopListening();
    QCOMPARE(awaitTask(f.api->post(kAccounts, {.body = accountBody()})).statusCode(), 202);
    f.server.resumeListening();
    awaitTask(f.api->logout());

    // Mehmet signs in; his profile cannot be read.
    QVERIFY(awaitTask(f.api->login("mehmet@firma.com", "parola-mehmet-123")).success());
    const ApiResult me = awaitTask(f.api->get(QStringLiteral("/auth/me")));
    QVERIFY(!me.success());
    QVERIFY(!me.offline()); // not Ayşe's profile from the cache
    QVERIFY(waitUntil([&] { return f.api->pendingCount.get() == 0; }));
    // Runs a pass as Mehmet with the server reachable, so only the ownership of the row can keep
    // it from being sent.
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.server.countTo("POST", f.path(kAccounts)), 0);
    // Still as her failed first attempt left it: his pass neither sent it nor ended it.
    QCOMPARE(f.rows("status")[0][0], QStringLiteral("RETRY"));

    // Her change waited for her.
    awaitTask(f.api->logout());
    QVERIFY(awaitTask(f.api->login("ayse@firma.com", "parola-ayse-123")).success());
    QVERIFY(waitUntil([&] { return f.api->pendingCount.get() == 1; }));
    // Her sign-in starts a pass of its own; a pass asked for meanwhile returns at once.
    QVERIFY(waitUntil([&] { return !f.api->syncing(); }));
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    const QList<RecordedRequest> sent = f.server.requestsTo("POST", f.path(kAccounts));
    // Two passes ran in her new session, and the change still went out only once.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.front().header("Authorization"), QByteArray("Bearer token-ayse-2"));
    QCOMPARE(f.rows("status")[0][0], QStringLiteral("SYNCED"));
}

void TestApiControllerOffline::unknownUserKeepsNoIdentityAnswers_data()
{
    // The first three paths give answers that depend on who is asking, so they are not kept while
    // the user is unknown. The company's list is kept all the same.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("kept");
    QTest::newRow("profile") << "/auth/me" << false;
    QTest::newRow("companies") << "/companies" << false;
    QTest::newRow("access") << "/companies/c1/access" << false;
    QTest::newRow("a list of the company") << "/companies/c1/accounts" << true;
}

void TestApiControllerOffline::unknownUserKeepsNoIdentityAnswers()
{
    QFETCH(QString, path);
    QFETCH(bool, kept);
    Fixture f;
    QVERIFY(awaitTask(f.api->initializeOfflineSupport()).ok());
    // Signed in by an answer that does not say who the user is.
    f.server.on("POST", f.path("/auth/login"), envelopeOk(Json{{"authentication", Json{{"accessToken", "t"}}}}));
    QVERIFY(awaitTask(f.api->login("x@firma.com", "parola-xyz-1234")).success());
    QCOMPARE(f.api->offlineUserKey(), QString());

    // The body is the same for all four paths, so the path alone decides whether the answer is
    // kept.
    f.server.on("GET", f.path(path), envelopeOk(Json{{"user", Json{{"id", "u1"}}}}));
    QVERIFY(awaitTask(f.api->get(path)).success());
    RawDatabase db(f.file());
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM offline_http_cache WHERE request_path = ?", {path}),
             kept ? QStringLiteral("1") : QStringLiteral("0"));

    // Nor is one left by an earlier version of the program served.
    QVERIFY(db.run(
        QStringLiteral("INSERT OR REPLACE INTO offline_http_cache VALUES ('%1', '%2', "
                       "'{\"success\":true,\"data\":{\"user\":{\"id\":\"eski\"}}}', '2026-03-01T10:00:00.000000Z')")
            .arg(f.api->buildUri(path).path(), path)));
    f.server.stopListening();
    const ApiResult offline = awaitTask(f.api->get(path));
    // For the identity paths the planted row is in the table and is still not used, so the read
    // fails. For the list the read succeeds and is marked as offline.
    QCOMPARE(offline.success(), kept);
    QCOMPARE(offline.offline(), kept);
}

void TestApiControllerOffline::offlineReadOfAnotherFilter_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("served");
    // A copy read with another page size or sort order still holds the right records and may stand
    // in. A different warehouse, none at all or a search asks for other records, and showing the
    // W1 list for them would mislead.
    QTest::newRow("same warehouse, other page size") << "warehouseId=W1&limit=100&offset=0" << true;
    QTest::newRow("same warehouse, sorted") << "warehouseId=W1&limit=200&offset=0&sortBy=productName" << true;
    QTest::newRow("another warehouse") << "warehouseId=W2&limit=200&offset=0" << false;
    QTest::newRow("every warehouse") << "limit=200&offset=0" << false;
    QTest::newRow("same warehouse, searched") << "warehouseId=W1&limit=200&offset=0&q=vida" << false;
}

void TestApiControllerOffline::offlineReadOfAnotherFilter()
{
    QFETCH(QString, query);
    QFETCH(bool, served);
    Fixture f;
    const QString balances = QStringLiteral("/companies/c1/stock/balances");
    f.server.on("GET", f.path(balances),
                envelopeOk(
                    Json{{"items", Json::array({Json{{"productId", "p1"}, {"warehouseId", "W1"}, {"quantity", 7}}})}}));
    // The only copy in the cache: warehouse W1, 200 to a page and unsorted. The rows above are
    // judged against it.
    QVERIFY(awaitTask(f.api->get(balances, {{"warehouseId", "W1"}, {"limit", "200"}, {"offset", "0"}})).success());

    // Turns the row's query text into the name and value pairs the client takes, keeping their
    // order.
    QueryMap asked;
    for (const auto &[name, value] : QUrlQuery(query).queryItems())
        asked.emplace_back(name, value);
    f.server.stopListening();
    const ApiResult read = awaitTask(f.api->get(balances, asked));
    QCOMPARE(read.success(), served);
    QVERIFY(read.offline() == served);
    if (served)
        QCOMPARE_JSON(read.data()["items"][0]["warehouseId"], Json("W1"));
    else
        QCOMPARE(read.codeText(), std::string("NETWORK_ERROR")); // the screen's own offline state
}

void TestApiControllerOffline::readOfADeliveredLocalRecordUsesItsServerId_data()
{
    // The server asked by the server's identifier; offline, the answer kept for it.
    QTest::addColumn<bool>("offline");
    QTest::newRow("online") << false;
    QTest::newRow("offline") << true;
}

void TestApiControllerOffline::readOfADeliveredLocalRecordUsesItsServerId()
{
    QFETCH(bool, offline);
    Fixture f;
    const QString local = QStringLiteral("offline:korvane-7");
    const QString byServerId = kAccounts + QStringLiteral("/a9/balance");
    // Written by hand, as if an account made offline had been delivered earlier and the server had
    // named it a9.
    QVERIFY(awaitTask(f.api->offlineStore().saveEntityMapping(local, "korvane-7", kAccounts, "a9")).ok());
    f.server.on("GET", f.path(byServerId), envelopeOk(Json{{"balance", 7}}));

    const ApiResult read = awaitTask(f.api->get(kAccounts + u'/' + local + QStringLiteral("/balance")));
    QVERIFY(read.success());
    QCOMPARE_JSON(read.data()["balance"], Json(7));
    // One request, and under the server's identifier: .../offline:korvane-7/balance was asked for
    // as .../a9/balance.
    QCOMPARE(f.server.requests().size(), size_t(1));
    QCOMPARE(QString::fromLatin1(f.server.requests().front().rawPath), f.path(byServerId));
    // Made here and never delivered: the server knows no such record and is not asked; nothing
    // is kept for it.
    QVERIFY(awaitTask(f.api->offlineStore().enqueueMutation(Json{{"name", "B"}}, "korvane-8", "POST", "korvane-8",
                                                            kAccounts, {}))
                .ok());
    const ApiResult undelivered = awaitTask(f.api->get(kAccounts + QStringLiteral("/offline:korvane-8/balance")));
    QVERIFY(!undelivered.success());
    QCOMPARE(undelivered.codeText(), std::string("OFFLINE_RECORD_NOT_DELIVERED"));
    // Still the one request from before: the undelivered record was refused without asking the
    // server.
    QCOMPARE(f.server.requests().size(), size_t(1));

    if (offline) {
        f.server.stopListening();
        // The caller still uses the local identifier, while the answer was fetched under a9; the
        // translation has to work offline too for the copy to be found.
        const ApiResult kept = awaitTask(f.api->get(kAccounts + u'/' + local + QStringLiteral("/balance")));
        QVERIFY(kept.offline());
        QCOMPARE_JSON(kept.data()["balance"], Json(7));
    }
}

void TestApiControllerOffline::killedProcessKeepsTheChange_data()
{
    QTest::addColumn<bool>("whileSending");
    // In the first case the child kills itself after printing its answer; in the second the parent
    // kills it while the server holds the request.
    QTest::newRow("killed right after the queued answer") << false;
    QTest::newRow("killed while the change is on its way") << true;
}

void TestApiControllerOffline::killedProcessKeepsTheChange()
{
    QFETCH(bool, whileSending);
    // No Fixture here: the client under test lives in the child, and this process provides only
    // the server and the folder.
    TestHttpServer server;
    QVERIFY(server.listen());
    // Not released until the checks are done, so in the second case the child cannot learn the
    // outcome before it dies.
    server.on("POST", kRoot + kAccounts, held(envelopeOk(), "never"));
    if (!whileSending)
        server.stopListening();
    QTemporaryDir appData;

    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    // These become argv[1] to argv[3] of the child, in the order main and runChild read them.
    child.setArguments({QStringLiteral("--child-post"), appData.path(), server.baseUrl() + kRoot});
    child.start();
    QVERIFY(child.waitForStarted());

    QString mutationId;
    if (whileSending) {
        // The request's arrival is the sign that the child has got as far as sending. The longer
        // limit leaves time for a whole process to start.
        QVERIFY(waitUntil([&] { return server.heldCount("never") == 1; }, 20000));
        mutationId = QString::fromLatin1(server.requests().front().header("Idempotency-Key"));
        child.kill();
    }
    QVERIFY(child.waitForFinished(20000));
    // Holds for both cases, since a process ended by SIGKILL counts as crashed. A normal exit
    // would mean the child had time to tidy up.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    if (!whileSending) {
        const QStringList printed = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u' ');
        QCOMPARE(printed.value(0), QStringLiteral("OFFLINE_QUEUED"));
        // value() gives an empty string when the word is missing, so short output fails at the
        // check below and does not crash the test.
        mutationId = printed.value(1);
    }
    QVERIFY(!mutationId.isEmpty());

    // Opened only after the child is gone, so what it finds is what had reached the file by the
    // time of the kill.
    RawDatabase db(databaseFileIn(appData.path()));
    const auto rows = db.query(QStringLiteral("SELECT mutation_id, status, body_json FROM offline_outbox"));
    QCOMPARE(rows.size(), size_t(1));
    // Killed while sending, the row is PENDING because no outcome was ever recorded. In the other
    // case the refused attempt had already been written as RETRY before the answer was given.
    QCOMPARE(rows[0], QStringList({mutationId, whileSending ? "PENDING" : "RETRY",
                                   QString::fromStdString(accountBody().dump())}));
    server.releaseAll();
}

// Written out by hand because the child mode has to be recognised before QTest sees the arguments;
// it would reject --child-post as an unknown option.
int main(int argc, char *argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "--child-post") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestApiControllerOffline test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_apicontrolleroffline.moc"
