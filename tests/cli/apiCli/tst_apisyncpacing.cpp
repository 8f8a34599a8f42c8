// The connection as it really is, against the scripted test server: a busy server (429, 503,
// with or without Retry-After) keeps the change waiting while the client stays online, a change
// refused because the session ended waits for the next sign-in and says so, and a pass goes on
// past one change's transient failure, keeping one order per record.
#include "cli/apiCli/apiController.h"

#include "cli/apiCli/apiErrorTexts.h"
#include "cli/apiCli/serverBusy.h"
#include "cli/apiCli/sessionCodes.h"
#include "cli/apiCli/syncFixture.h"
#include "core/clock.h"
#include "support/testEntry.h"

#include <QScopeGuard>
#include <QTest>

namespace tst_apisyncpacing {

using namespace korvane;
using namespace korvane::test;

namespace {

const QString kAccounts = QStringLiteral("/companies/c1/accounts");
const QString kTooMany = QStringLiteral("Çok kısa sürede fazla işlem yapıldı. Birkaç saniye bekleyip tekrar deneyin.");
const QString kUnavailable =
    QStringLiteral("Korvane sunucusu şu anda yoğun ve isteği alamıyor. Birkaç saniye bekleyip tekrar deneyin.");
const QString kKeptBusy =
    QStringLiteral("İşlem bu bilgisayarda saklandı ve sunucu hazır olduğunda otomatik olarak gönderilecek.");
const QDateTime kNow(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC);

QString text(const ApiResult &answer) { return QString::fromStdString(answer.message()); }

// The application's clock held at kNow for the test's length.
struct HeldClock
{
    FixedClock clock{kNow};
    HeldClock() { Clock::setInstance(&clock); }
    ~HeldClock() { Clock::setInstance(nullptr); }
};

} // namespace

class TestApiSyncPacing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void retryAfterIsRead_data();
    void retryAfterIsRead();
    void pauseAfterATransientFailure_data();
    void pauseAfterATransientFailure();
    void busyServerKeepsTheChangeWaitingOnline_data();
    void busyServerKeepsTheChangeWaitingOnline();
    void busyServerAnswersAReadFromTheCacheOnline();
    void changeRefusedWithTheSessionWaitsForTheNextSignIn_data();
    void changeRefusedWithTheSessionWaitsForTheNextSignIn();
    void passGoesOnPastOneFailedChange();
    void offlineClientFindsTheServerAgain();
};

void TestApiSyncPacing::retryAfterIsRead_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<qint64>("waitMs"); // -1: none
    QTest::newRow("seconds") << QByteArray("30") << qint64(30000);
    QTest::newRow("seconds with spaces") << QByteArray(" 7 ") << qint64(7000);
    QTest::newRow("zero") << QByteArray("0") << qint64(0);
    QTest::newRow("longer than ten minutes") << QByteArray("86400") << qint64(600000);
    QTest::newRow("date ahead") << QByteArray("Mon, 04 May 2026 10:00:20 GMT") << qint64(20000);
    QTest::newRow("date past") << QByteArray("Mon, 04 May 2026 09:00:00 GMT") << qint64(0);
    QTest::newRow("empty") << QByteArray() << qint64(-1);
    QTest::newRow("negative") << QByteArray("-5") << qint64(-1);
    QTest::newRow("words") << QByteArray("soon") << qint64(-1);
}

void TestApiSyncPacing::retryAfterIsRead()
{
    QFETCH(QByteArray, header);
    QFETCH(qint64, waitMs);
    const std::optional<qint64> read = retryAfterMsFromHeader(header, kNow);
    QCOMPARE(read.value_or(-1), waitMs);
}

void TestApiSyncPacing::pauseAfterATransientFailure_data()
{
    QTest::addColumn<QByteArray>("answer"); // the failure, as the client reads it
    QTest::addColumn<int>("inARow");
    QTest::addColumn<qint64>("pauseMs"); // -1: the pass ends
    const QByteArray lost = R"({"code":"NETWORK_ERROR","statusCode":0,"mayHaveReachedServer":true})";
    const QByteArray timeout = R"({"code":"TIMEOUT","statusCode":0,"mayHaveReachedServer":true})";
    // A link that loses one request now and then: the next change goes at once.
    QTest::newRow("answer lost, first") << lost << 1 << qint64(0);
    QTest::newRow("time-out, first") << timeout << 1 << qint64(0);
    QTest::newRow("time-out, second in a row") << timeout << 2 << qint64(250);
    QTest::newRow("third in a row ends the pass") << lost << 3 << qint64(-1);
    QTest::newRow("connection refused: the server is away")
        << QByteArray(R"({"code":"NETWORK_ERROR","statusCode":0})") << 1 << qint64(-1);
    QTest::newRow("server error") << QByteArray(R"({"code":"SERVER_ERROR","statusCode":500})") << 1 << qint64(0);
    QTest::newRow("server error, second in a row")
        << QByteArray(R"({"code":"SERVER_ERROR","statusCode":500})") << 2 << qint64(250);
    QTest::newRow("busy, a short wait asked")
        << QByteArray(R"({"statusCode":429,"retryAfterMs":2000})") << 1 << qint64(2000);
    QTest::newRow("busy, a long wait asked")
        << QByteArray(R"({"statusCode":503,"retryAfterMs":30000})") << 1 << qint64(-1);
    QTest::newRow("busy, no wait asked") << QByteArray(R"({"statusCode":429})") << 1 << qint64(250);
}

void TestApiSyncPacing::pauseAfterATransientFailure()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, inARow);
    QFETCH(qint64, pauseMs);
    QCOMPARE(transientPauseMs(ApiResult(Json::parse(answer.toStdString())), inARow).value_or(-1), pauseMs);
}

void TestApiSyncPacing::busyServerKeepsTheChangeWaitingOnline_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("retryAfter"); // "" when the answer has none
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<qint64>("waitMs"); // passes send nothing before then

    QTest::newRow("429, Retry-After in seconds") << 429 << QByteArray("30") << kTooMany << qint64(30000);
    QTest::newRow("429 without Retry-After") << 429 << QByteArray() << kTooMany << qint64(0);
    QTest::newRow("503, Retry-After as a date")
        << 503 << QByteArray("Mon, 04 May 2026 10:00:20 GMT") << kUnavailable << qint64(20000);
    QTest::newRow("503 without Retry-After") << 503 << QByteArray() << kUnavailable << qint64(0);
}

// A change answered busy is kept with words that say the server is busy (not that the connection
// is gone), the client stays online, and passes leave the server alone as long as it asked.
void TestApiSyncPacing::busyServerKeepsTheChangeWaitingOnline()
{
    QFETCH(int, status);
    QFETCH(QByteArray, retryAfter);
    QFETCH(QString, sentence);
    QFETCH(qint64, waitMs);
    HeldClock time;
    SyncFixture f;
    ScriptedAnswer busy = envelopeFail(status, QStringLiteral("RATE_LIMITED"), QStringLiteral("busy"));
    if (!retryAfter.isEmpty())
        busy.headers = {{"Retry-After", retryAfter}};
    f.server.on("POST", f.path(kAccounts), busy);

    const ApiResult answer = awaitTask(f.api->post(kAccounts, {.body = Json{{"accountName", "Yoğun Cari"}}}));
    QCOMPARE(answer.codeText(), std::string("OFFLINE_QUEUED"));
    QVERIFY(answer.value(kQueuedBusyKey) == Json(true));
    const QString told = sentence + u' ' + kKeptBusy;
    QCOMPARE(text(answer), told);
    QVERIFY(!f.api->isOffline.get());
    QCOMPARE(f.api->pendingCount.get(), 1);
    QCOMPARE(f.rows(QStringLiteral("status, last_error")), (std::vector<QStringList>{{QStringLiteral("RETRY"), told}}));

    f.server.clearRoutes();
    f.server.on("POST", f.path(kAccounts), envelopeOk(Json{{"id", "a1"}}, {}, 201));
    f.server.clearRequests();
    if (waitMs > 0) {
        time.clock.advanceMs(waitMs - 1);
        QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
        QCOMPARE(f.server.countTo("POST", f.path(kAccounts)), 0);
        QCOMPARE(f.api->pendingCount.get(), 1);
        time.clock.advanceMs(1);
    }
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.server.countTo("POST", f.path(kAccounts)), 1);
    QCOMPARE(f.api->pendingCount.get(), 0);
    QVERIFY(!f.api->isOffline.get());
}

void TestApiSyncPacing::busyServerAnswersAReadFromTheCacheOnline()
{
    SyncFixture f;
    f.server.on("GET", f.path(kAccounts), envelopeOk(Json{{"items", Json::array({Json{{"id", "a1"}}})}}));
    QVERIFY(awaitTask(f.api->get(kAccounts)).success());
    f.server.clearRoutes();
    f.server.on("GET", f.path(kAccounts), envelopeFail(503, QString(), QStringLiteral("busy")));

    const ApiResult read = awaitTask(f.api->get(kAccounts));
    QVERIFY(read.success());
    QVERIFY(read.offline());
    QVERIFY(!f.api->isOffline.get());
}

void TestApiSyncPacing::changeRefusedWithTheSessionWaitsForTheNextSignIn_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("refreshRefused"); // the 401 asks for a refresh, which is refused
    QTest::newRow("session revoked") << QStringLiteral("SESSION_REVOKED") << false;
    QTest::newRow("user not active") << QStringLiteral("USER_NOT_ACTIVE") << false;
    QTest::newRow("token expired, refresh refused") << QStringLiteral("INVALID_ACCESS_TOKEN") << true;
}

// The session ends under a change: the change is kept for the same user's next sign-in, counted
// as waiting with words that say so, and the answer that ends the session tells it was kept
// (never a failure that a pass then delivers without a word).
void TestApiSyncPacing::changeRefusedWithTheSessionWaitsForTheNextSignIn()
{
    QFETCH(QString, code);
    QFETCH(bool, refreshRefused);
    SyncFixture f;
    f.storage.put(QStringLiteral("korvane_refresh_token"), QStringLiteral("r1"));
    f.server.on("POST", f.path(kAccounts), envelopeFail(401, code, QStringLiteral("bitti")));
    if (refreshRefused)
        f.server.on("POST", f.path(QStringLiteral("/auth/refresh")),
                    envelopeFail(401, QStringLiteral("REFRESH_TOKEN_EXPIRED"), QStringLiteral("bitti")));

    const ApiResult answer = awaitTask(f.api->post(kAccounts, {.body = Json{{"accountName", "Oturum Cari"}}}));
    const QString kept = QString::fromStdString(keptForSignInText());
    QVERIFY(!answer.success());
    QVERIFY(requiresLogin(answer));
    QVERIFY(answer.value(kKeptForSignInKey) == Json(true));
    QCOMPARE(QString::fromStdString(signInNoticeText(answer)), kept);
    QVERIFY(!f.api->accessToken());
    QCOMPARE(f.api->pendingCount.get(), 1);
    QCOMPARE(f.rows(QStringLiteral("status, last_error")), (std::vector<QStringList>{{QStringLiteral("RETRY"), kept}}));

    // Signed in again: the pass delivers it with its first key, once.
    f.server.clearRoutes();
    f.server.on("POST", f.path(kAccounts), envelopeOk(Json{{"id", "a1"}}, {}, 201));
    f.api->setAccessToken(QStringLiteral("t2"));
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.api->pendingCount.get(), 0);
    const QList<RecordedRequest> sent = f.server.requestsTo("POST", f.path(kAccounts));
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.back().header("Idempotency-Key"), sent.front().header("Idempotency-Key"));
}

// Four changes kept while away; the account's edit meets a passing server fault. The pass
// goes on after a short pause: the note on that account waits behind its edit, the other
// account's creation goes. The next pass delivers the edit, then the note.
void TestApiSyncPacing::passGoesOnPastOneFailedChange()
{
    SyncFixture f;
    const QString account = kAccounts + QStringLiteral("/acc1");
    const QString notes = account + QStringLiteral("/notes");
    f.whileOffline([&] {
        f.queueCreate("Birinci");
        awaitTask(f.api->patch(account, Json{{"city", "Konya"}}));
        awaitTask(f.api->post(notes, {.body = Json{{"text", "not"}}}));
        f.queueCreate("İkinci");
    });
    QCOMPARE(f.api->pendingCount.get(), 4);
    f.server.on("POST", f.path(kAccounts), envelopeOk(Json{{"id", "a1"}}, {}, 201));
    f.server.on("PATCH", f.path(account), envelopeFail(500, QString(), QStringLiteral("geçici")));
    f.server.on("PATCH", f.path(account), envelopeOk(Json{{"id", "acc1"}}));
    f.server.on("POST", f.path(notes), envelopeOk(Json{{"id", "n1"}}, {}, 201));

    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.rows(QStringLiteral("status")), (std::vector<QStringList>{{QStringLiteral("SYNCED")},
                                                                         {QStringLiteral("RETRY")},
                                                                         {QStringLiteral("PENDING")},
                                                                         {QStringLiteral("SYNCED")}}));
    QCOMPARE(f.server.countTo("POST", f.path(notes)), 0);
    QVERIFY(!f.api->isOffline.get());

    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QCOMPARE(f.api->pendingCount.get(), 0);
    QStringList order;
    for (const RecordedRequest &request : f.server.requests())
        order.append(QString::fromLatin1(request.method + ' ' + request.rawPath));
    QCOMPARE(order.mid(order.size() - 2),
             (QStringList{QStringLiteral("PATCH ") + f.path(account), QStringLiteral("POST ") + f.path(notes)}));
}

// Offline with nothing waiting: the timer's pass checks the connection itself with one light
// authenticated read, and the offline state ends as soon as the server answers.
void TestApiSyncPacing::offlineClientFindsTheServerAgain()
{
    SyncFixture f;
    f.server.stopListening();
    awaitTask(f.api->get(kAccounts));
    QVERIFY(f.api->isOffline.get());
    QCOMPARE(f.api->pendingCount.get(), 0);
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QVERIFY(f.api->isOffline.get());

    QVERIFY(f.server.resumeListening());
    f.server.on("GET", f.path(QStringLiteral("/auth/me")), envelopeOk(Json{{"id", "u1"}}));
    QVERIFY(awaitTask(f.api->syncPendingOfflineMutations()).ok());
    QVERIFY(!f.api->isOffline.get());
    const QList<RecordedRequest> probes = f.server.requestsTo("GET", f.path(QStringLiteral("/auth/me")));
    QCOMPARE(probes.size(), 1);
    QCOMPARE(probes.front().header("Authorization"), QByteArray("Bearer token"));
}

KORVANE_TEST_GUILESS_MAIN(TestApiSyncPacing)

} // namespace tst_apisyncpacing
#include "tst_apisyncpacing.moc"
