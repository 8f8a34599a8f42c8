// The REST client against a real local HTTP server: headers, time-outs, failures and the session.
#include "cli/apiCli/apiController.h"
#include "cli/apiCli/apiErrorTexts.h"
#include "core/secureStorage.h"
#include "services/offline/offlineJsonText.h"
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <ctime>

namespace tst_apicontroller {

using namespace korvane;
using namespace korvane::test;

namespace {

// Serves both as the end of the client's base address and as the start of every route path()
// builds. The two have to agree, or a scripted route would not match what the client asks for.
const QString kRoot = QStringLiteral("/api/v1/korvane");

// Builds the data part of a login or refresh answer. A null `refresh` leaves the key out
// altogether instead of sending a JSON null, which is how refreshKeepsStoredTokenWhenNoneSent gets
// an answer with an access token alone.
Json tokens(const char *access, const char *refresh)
{
    Json auth = Json::object();
    auth["accessToken"] = access;
    if (refresh)
        auth["refreshToken"] = refresh;
    Json data = Json::object();
    data["authentication"] = auth;
    return data;
}

// A fresh server, storage, offline folder and client for each test.
struct Fixture
{
    // The order of these members matters: they are destroyed in reverse, so the client goes first,
    // while the server, the storage and the folder it was given still exist.
    TestHttpServer server;
    InMemorySecureStorage storage;
    QTemporaryDir appData;
    std::unique_ptr<ApiController> api;

    Fixture()
    {
        // qFatal ends the whole run: without a listening server and a usable folder, each later
        // failure would blame the client for the fixture's trouble.
        if (!server.listen() || !appData.isValid())
            qFatal("test fixture did not start");
        // The client reads its environment from this map, where APPDATA is the temporary folder,
        // so a test neither sees nor changes the offline data of the user who runs it.
        const QHash<QString, QString> variables{{QStringLiteral("APPDATA"), appData.path()}};
        api = std::make_unique<ApiController>(storage, server.baseUrl() + kRoot,
                                              std::make_shared<FixedEnvironment>(variables));
    }
    // `p` is read as Latin-1, one character per byte, so route paths given here must stay plain
    // ASCII; UTF-8 text would come out garbled.
    QString path(const char *p) const { return kRoot + QLatin1String(p); }
};

// The longest stretch the UI thread spent in one turn of its event loop while it ran: timer ticks
// 1 ms apart record the CPU time this thread used between two ticks (a machine busy with other
// work does not count against it) and the wall time.
class UiThreadStallProbe
{
public:
    // Takes both baselines just before the timer starts, so building the probe is not counted. The
    // lambda holds `this`, which is sound because the timer is a member and the connection ends
    // with it. The ticks need a running event loop on the thread that creates the probe.
    UiThreadStallProbe()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_wall.start();
        m_lastCpu = threadCpuMs();
        m_timer.start();
    }
    double longestCpuMs() const { return m_longestCpu; }
    // Reported in the log but not judged: wall time also grows when other processes take the
    // processor.
    qint64 longestWallMs() const { return m_longestWall; }

    // The clock counts the calling thread alone, so a difference means something just between two
    // calls on the same thread. Seconds and nanoseconds are joined into milliseconds: 2 s and
    // 500,000,000 ns give 2000.0 + 500.0 = 2500.0.
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    }

private:
    void tick()
    {
        // A turn that blocks the event loop delays the next tick, so its whole cost lands in one
        // difference. Readings of 10.0, 10.2 and 55.2 ms give steps of 0.2 and 45.0, and 45.0 is
        // kept. A stretch is counted once a tick follows it.
        const double cpu = threadCpuMs();
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        m_lastCpu = cpu;
        // restart() returns the elapsed time and starts again in one call, so no time is lost
        // between two measurements.
        m_longestWall = std::max(m_longestWall, m_wall.restart());
    }

    QTimer m_timer;
    QElapsedTimer m_wall;
    double m_lastCpu = 0;
    double m_longestCpu = 0;
    qint64 m_longestWall = 0;
};

// The longest turn the UI thread took while an answer of `bytes` was handled, against `sparedCpu`:
// what the work kept off the thread (`work`) costs this thread on this machine now. A busy machine
// slows that work and every other turn alike. Work done on the thread would make one turn at least
// as long as the work itself; three quarters of it leaves room for a loaded two-core machine, where
// the longest of many turns was seen at half the work.
void verifyTurnsShorterThanTheWorkKeptOff(qsizetype bytes, double longestCpu, qint64 longestWall, double sparedCpu,
                                          const char *work)
{
    // Logged before the check, so the figures appear for a passing run too and show how near it
    // came to the bound.
    qInfo("%.1f MB answer: longest UI-thread turn %.1f ms CPU, %lld ms wall; %s %.1f ms CPU", bytes / 1e6, longestCpu,
          static_cast<long long>(longestWall), work, sparedCpu);
    // With 400 ms of spared work the bound is 300 ms: a longest turn of 299 passes and one of 300
    // fails. A failing QVERIFY2 returns from this helper alone, not from the test, so callers
    // should make this their last step.
    QVERIFY2(longestCpu < sparedCpu * 3 / 4,
             qPrintable(QStringLiteral("UI thread busy %1 ms in one turn; %2 takes %3 ms")
                            .arg(longestCpu)
                            .arg(QString::fromLatin1(work))
                            .arg(sparedCpu)));
}

// This process's resident memory in KB ("VmRSS", or "VmHWM" for its peak); -1 when unknown.
qint64 residentKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // For a line such as "VmRSS:   12345 kB" the name and its colon are cut off, the blanks
    // trimmed, and the part before the next space, 12345, is the result. Matching the colon too
    // keeps a field from being taken for a longer one that begins alike.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The most a TCP socket's kernel buffer may hold on this system ("tcp_rmem" or "tcp_wmem"), in MB:
// bytes the server hands over can wait there, unread by the client, when the client cuts the answer.
qint64 kernelSocketBufferMb(const char *which)
{
    QFile limits(QStringLiteral("/proc/sys/net/ipv4/") + QLatin1String(which));
    if (!limits.open(QIODevice::ReadOnly))
        return 8;
    // The file holds three numbers: least, default and most. "4096 131072 6291456" gives 6291456 /
    // 1048576 = 6, and 1 is added so that a fraction of a megabyte is rounded up, here to 7. If
    // the text does not have three parts, 8 is assumed, as when the file cannot be opened.
    const QList<QByteArray> fields = limits.readAll().simplified().split(' ');
    return fields.size() == 3 ? fields[2].toLongLong() / (1024 * 1024) + 1 : 8;
}

// Starts the peak ("VmHWM") again from the memory in use now.
bool resetResidentPeak()
{
    // False where the file cannot be opened, as on a system without /proc. The caller then skips
    // its test, because a peak left by an earlier test would be taken for its own.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A list answer of about `megabytes` MB of JSON text.
QByteArray largeListAnswer(int megabytes)
{
    // An item with a six-digit number takes about 84 bytes, since ü, ş and İ are two bytes each in
    // UTF-8, so 12,000 of them come to about 1 MB. For 31 that makes 372,000 items; callers check
    // the real size against the client's limit.
    Json items = Json::array();
    for (int i = 0; i < megabytes * 12'000; ++i)
        items.push_back(Json{{"id", "acc-" + std::to_string(i)},
                             {"name", "Müşteri " + std::to_string(i)},
                             {"balance", i * 1.5},
                             {"city", "İstanbul"}});
    return QByteArray::fromStdString(Json{{"success", true}, {"data", {{"items", items}}}}.dump());
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// fills a table first, and the test of the same name then runs once for each row. Each test builds
// its own Fixture, so no session, route or outbox row carries over to the next.
class TestApiController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyedPostCarriesIdempotencyHeaders();
    void plainGetCarriesNoKeyHeaders();
    void bearerOnlyWhileTokenHeld();
    void bodyAndMethodOnTheWire();
    void serverAnswersThroughTheWire();
    void everyErrorStatusIsAnAnswer_data();
    void everyErrorStatusIsAnAnswer();
    void timeoutCoversWholeAnswer();
    void refusedConnectionIsNetworkError();
    void droppedAnswerIsNetworkError();
    void answerTooDeepOrTooLarge_data();
    void answerTooDeepOrTooLarge();
    void largeAnswerIsReadOffTheUiThread();
    void largeAnswerToAChangeIsStoredOffTheUiThread();
    void overLongSearchIsRefusedBeforeSending_data();
    void overLongSearchIsRefusedBeforeSending();
    void endlessAnswerIsCutAtTheLimit_data();
    void endlessAnswerIsCutAtTheLimit();
    void unsupportedMethodSendsNothing();
    void offlineFlagFollowsExchanges();
    void providerSensitiveGetWithoutAnswer();

    void concurrent401ShareOneRefresh();
    void immediateSessionEndCodes_data();
    void immediateSessionEndCodes();
    void expiredRefreshReturnsRefreshFailure();
    void transientRefreshFailureReplacesThe401();
    void noRefreshForSessionCalls();

    void restoreSession_data();
    void restoreSession();
    void restoreWithoutStoredTokenSendsNothing();
    void refreshKeepsStoredTokenWhenNoneSent();
    void sessionCallBodies();
    void logoutWithoutTokenSendsNothing();
    void logoutClearsSessionEvenWhenServerFails();
};

// Sends the same call twice, first without and then with a device id. The body and path are equal
// on purpose: the keys must still differ, or a server that recognises repeats by key would take
// the second change for a resend of the first.
void TestApiController::keyedPostCarriesIdempotencyHeaders()
{
    Fixture f;
    f.server.on("POST", f.path("/companies/c1/invoices/i1/send"), envelopeOk());

    awaitTask(
        f.api->post(QStringLiteral("/companies/c1/invoices/i1/send"), {.body = Json::object(), .idempotency = true}));
    f.api->setDeviceId(QStringLiteral("windows-1-2"));
    awaitTask(
        f.api->post(QStringLiteral("/companies/c1/invoices/i1/send"), {.body = Json::object(), .idempotency = true}));

    const auto sent = f.server.requests();
    QCOMPARE(sent.size(), 2);
    for (const RecordedRequest &r : sent) {
        const QByteArray key = r.header("Idempotency-Key");
        QVERIFY2(QRegularExpression(QStringLiteral("^korvane-\\d+-\\d+$")).match(QString::fromLatin1(key)).hasMatch(),
                 key);
        // The outbox id and the idempotency key are one value, so a change has the same identity
        // under either header.
        QCOMPARE(r.header("X-Korvane-Offline-Mutation-Id"), key);
        QCOMPARE(r.header("X-Korvane-Client"), QByteArray("WINDOWS_DESKTOP"));
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    }
    // Until a device id is set, its header is left out rather than sent empty.
    QVERIFY(!sent[0].hasHeader("X-Korvane-Device-Id"));
    QCOMPARE(sent[1].header("X-Korvane-Device-Id"), QByteArray("windows-1-2"));
    QVERIFY(sent[0].header("Idempotency-Key") != sent[1].header("Idempotency-Key"));
}

void TestApiController::plainGetCarriesNoKeyHeaders()
{
    Fixture f;
    // Set first, so that the missing header below shows that a read leaves the id out, not that
    // there was none to send.
    f.api->setDeviceId(QStringLiteral("windows-1-2"));
    f.server.on("GET", f.path("/companies"), envelopeOk(Json::array()));
    awaitTask(f.api->get(QStringLiteral("/companies")));
    const RecordedRequest r = f.server.requests().value(0);
    for (const char *name :
         {"Idempotency-Key", "X-Korvane-Client", "X-Korvane-Offline-Mutation-Id", "X-Korvane-Device-Id"})
        QVERIFY2(!r.hasHeader(name), name);
    QVERIFY(r.body.isEmpty());
}

void TestApiController::bearerOnlyWhileTokenHeld()
{
    Fixture f;
    f.server.on("GET", f.path("/companies"), envelopeOk());
    awaitTask(f.api->get(QStringLiteral("/companies")));
    f.api->setAccessToken(QStringLiteral("tok-1"));
    awaitTask(f.api->get(QStringLiteral("/companies")));
    // The token is still held here, so the missing header on this third request comes from `auth`
    // being off. No route is scripted for the login: what is checked is the request as recorded,
    // not its answer.
    awaitTask(f.api->post(QStringLiteral("/auth/login"), {.auth = false, .body = Json::object(), .tryRefresh = false}));

    const auto sent = f.server.requests();
    QVERIFY(!sent[0].hasHeader("Authorization"));
    QCOMPARE(sent[1].header("Authorization"), QByteArray("Bearer tok-1"));
    QVERIFY(!sent[2].hasHeader("Authorization"));
}

void TestApiController::bodyAndMethodOnTheWire()
{
    Fixture f;
    f.server.on("PATCH", f.path("/companies/c1"), envelopeOk());
    f.server.on("GET", f.path("/companies/c1/accounts"), envelopeOk());
    Json body = Json::object();
    // "z" goes in before "a" and has no fractional part. The exact comparison below therefore
    // fails if the body is sorted by key or if 5.0 is shortened to 5.
    body["z"] = 5.0;
    body["a"] = "Şahin";
    awaitTask(f.api->patch(QStringLiteral("/companies/c1"), body));
    awaitTask(f.api->get(QStringLiteral("/companies/c1/accounts"), {{"search", "a b&c"}, {"limit", "50"}}));

    const auto sent = f.server.requests();
    QCOMPARE(sent[0].method, QByteArray("PATCH"));
    QCOMPARE(sent[0].body, QByteArray("{\"z\":5.0,\"a\":\"Şahin\"}"));
    // The "&" inside the search text has to be sent as %26, or the server would read "c" as a
    // parameter of its own. The blank becomes %20, not a plus sign, and the parameters keep the
    // order they were given in.
    QCOMPARE(sent[1].rawQuery, QByteArray("search=a%20b%26c&limit=50"));
}

// Covers three shapes of answer. A 503 page in HTML has no error code of its own, so the client
// makes SERVER_ERROR from it; a JSON refusal keeps its details; and a 204 without a body is a
// success whose data is null.
void TestApiController::serverAnswersThroughTheWire()
{
    Fixture f;
    f.server.on("GET", f.path("/html"), rawAnswer(503, "<html>maintenance</html>", "text/html"));
    f.server.on("GET", f.path("/refused"), envelopeFail(422, "VALIDATION_ERROR", "Eksik", Json{{"field", "name"}}));
    f.server.on("GET", f.path("/empty"), rawAnswer(204, {}));

    const ApiResult html = awaitTask(f.api->get(QStringLiteral("/html")));
    QCOMPARE(html.codeText(), std::string("SERVER_ERROR"));
    QCOMPARE(html.statusCode(), 503);
    const ApiResult refused = awaitTask(f.api->get(QStringLiteral("/refused")));
    QVERIFY(!refused.success());
    QCOMPARE(refused.details()["field"].get<std::string>(), std::string("name"));
    QVERIFY(refused.requestId().has_value());
    const ApiResult empty = awaitTask(f.api->get(QStringLiteral("/empty")));
    QVERIFY(empty.success());
    QVERIFY(empty.data().is_null());
    // Failed answers from the server are not transport failures.
    QVERIFY(!f.api->isOffline.get());
}

void TestApiController::everyErrorStatusIsAnAnswer_data()
{
    QTest::addColumn<int>("status");
    // Qt files these under different error families; each is still the server's answer.
    for (int status : {400, 401, 403, 404, 405, 409, 410, 418, 422, 429, 500, 501, 502, 503})
        QTest::newRow(QByteArray::number(status).constData()) << status;
}

void TestApiController::everyErrorStatusIsAnAnswer()
{
    QFETCH(int, status);
    Fixture f;
    f.server.on("POST", f.path("/x"), envelopeFail(status, QStringLiteral("SOME_CODE"), QStringLiteral("sunucu")));
    // Sent without a session, so the 401 row checks how a status is passed on, not the refresh
    // that a 401 can set off elsewhere.
    const ApiResult r = awaitTask(f.api->post(QStringLiteral("/x"), {.auth = false, .body = Json::object()}));
    QCOMPARE(r.statusCode(), status);
    QCOMPARE(r.codeText(), std::string("SOME_CODE"));
    QCOMPARE(QString::fromStdString(r.message()), QStringLiteral("sunucu"));
    QVERIFY(!f.api->isOffline.get());
}

void TestApiController::timeoutCoversWholeAnswer()
{
    Fixture f;
    // Bytes keep coming well inside the time limit, and the whole answer takes ten seconds: an
    // answer other than the time-out means the limit waited for the trickle to end.
    ScriptedAnswer slow = envelopeOk(Json{{"pad", std::string(400, 'x')}});
    // At one byte every 25 ms the 400 bytes of padding alone last 400 × 25 = 10,000 ms, against a
    // limit of 300 ms. A limit that started again with each byte would not run out, since each gap
    // is a twelfth of it.
    slow.trickleIntervalMs = 25;
    // Not under "/companies/": a change there would be kept in the outbox and answered as queued.
    f.server.on("POST", f.path("/reports/slow"), slow);

    const ApiResult r =
        awaitTask(f.api->post(QStringLiteral("/reports/slow"), {.body = Json::object(), .timeoutMs = 300}));
    QCOMPARE(r.codeText(), std::string("TIMEOUT"));
    QCOMPARE(r.statusCode(), 0);
    QCOMPARE(QString::fromStdString(r.message()),
             QStringLiteral("Sunucudan zamanında yanıt alınamadı. Lütfen tekrar deneyin."));
    // Unlike a refused connection, which leaves a text in the details, a time-out has null details
    // and no request id. Both have status 0 and both set the offline flag.
    QVERIFY(r.details().is_null());
    QVERIFY(!r.has("requestId"));
    QVERIFY(f.api->isOffline.get());
}

void TestApiController::refusedConnectionIsNetworkError()
{
    Fixture f;
    // Nothing listens on the port any more, so the connection is refused at once and the test does
    // not depend on a time limit.
    f.server.stopListening();
    const ApiResult r = awaitTask(f.api->get(QStringLiteral("/companies")));
    QCOMPARE(r.codeText(), std::string("NETWORK_ERROR"));
    QCOMPARE(r.statusCode(), 0);
    QCOMPARE(QString::fromStdString(r.message()),
             QStringLiteral("Sunucuya bağlanılamadı. İnternet bağlantınızı kontrol edin."));
    QVERIFY(r.details().is_string());
    QVERIFY(!jsonText(r.details()).empty());
    QVERIFY(f.api->isOffline.get());
}

// The connection is lost at two points: partway through an answer and before any of it. Both must
// end as the same error; the part that did arrive must not be passed on as the server's answer.
void TestApiController::droppedAnswerIsNetworkError()
{
    Fixture f;
    ScriptedAnswer cut = envelopeOk(Json{{"pad", std::string(200, 'x')}});
    cut.dropMidAnswer = true;
    f.server.on("GET", f.path("/cut"), cut);
    ScriptedAnswer closed;
    closed.dropBeforeAnswer = true;
    f.server.on("GET", f.path("/closed"), closed);

    QCOMPARE(awaitTask(f.api->get(QStringLiteral("/cut"))).codeText(), std::string("NETWORK_ERROR"));
    QCOMPARE(awaitTask(f.api->get(QStringLiteral("/closed"))).codeText(), std::string("NETWORK_ERROR"));
}

void TestApiController::answerTooDeepOrTooLarge_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("nested 100,000 levels") << "deep";
    QTest::newRow("over 32 MB, length given") << "long";
    QTest::newRow("over 32 MB in chunks, no length") << "chunked";
}

void TestApiController::answerTooDeepOrTooLarge()
{
    QFETCH(QString, kind);
    Fixture f;
    ScriptedAnswer answer;
    if (kind == QLatin1String("deep")) {
        // Valid JSON of 200 KB: copying its tree would recurse 100,000 times.
        answer = rawAnswer(200, QByteArray(100'000, '[') + QByteArray(100'000, ']'), "application/json");
    } else {
        // The padding alone is as long as the limit, and the envelope around it adds 24 bytes
        // before and 2 after, so the body is 26 bytes too long: just past the limit, not far
        // beyond it.
        const QByteArray pad(ApiController::kMaxAnswerBytes, 'x');
        const QByteArray body = R"({"success":true,"data":")" + pad + R"("})";
        answer = rawAnswer(200, body, "application/json");
        if (kind == QLatin1String("chunked")) {
            answer.headers.append({QByteArray("Transfer-Encoding"), QByteArray("chunked")});
            // One chunk holds the whole body: its length in hexadecimal, a line break, the body, a
            // line break, then a chunk of length 0 that ends the answer. A body of 26 bytes would
            // begin with "1a".
            answer.body = QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n";
        }
    }
    f.server.on("GET", f.path("/companies/c1/accounts"), answer);

    const ApiResult r = awaitTask(f.api->get(QStringLiteral("/companies/c1/accounts")));
    QVERIFY(!r.success());
    QCOMPARE(r.statusCode(), 200);
    // A success whose answer cannot be read: the server's fault, told as such.
    QCOMPARE(r.codeText(), std::string(kServerAnswerUnreadable));
    QCOMPARE(QString::fromStdString(r.message()),
             QStringLiteral("Korvane sunucusu yanıt verdi ancak yanıtı okunamadı (sunucu hatası): yanıt çok büyük ya "
                            "da bozuk. Bir değişiklik gönderdiyseniz sonucunu listeyi yenileyerek kontrol edin."));
    QVERIFY(r.data().is_null());
    // The server did answer, so an answer that cannot be read must not put the client into offline
    // mode.
    QVERIFY(!f.api->isOffline.get());
}

void TestApiController::largeAnswerIsReadOffTheUiThread()
{
    Fixture f;
    Json items = Json::array();
    for (int i = 0; i < 200'000; ++i)
        items.push_back(Json{{"id", "acc-" + std::to_string(i)},
                             {"name", "Müşteri " + std::to_string(i)},
                             {"balance", i * 1.5},
                             {"city", "İstanbul"}});
    const QByteArray body = QByteArray::fromStdString(Json{{"success", true}, {"data", {{"items", items}}}}.dump());
    // The answer has to be large enough for its parse to stand out from ordinary turns of the
    // event loop, yet below the limit, above which the client would refuse it.
    QVERIFY(body.size() > 15'000'000 && body.size() < ApiController::kMaxAnswerBytes);
    f.server.on("GET", f.path("/companies/c1/accounts"), rawAnswer(200, body, "application/json"));

    // Held in an optional so that it starts after the answer has been built and ends right after
    // the exchange. It is built in place because a QTimer can be neither copied nor moved. Both
    // results are read before reset() destroys them.
    std::optional<UiThreadStallProbe> probe(std::in_place);
    const ApiResult r = awaitTask(f.api->get(QStringLiteral("/companies/c1/accounts")));
    const double longestCpu = probe->longestCpuMs();
    const qint64 longestWall = probe->longestWallMs();
    probe.reset();

    QVERIFY(r.success());
    QCOMPARE(r.data()["items"].size(), size_t(200'000));
    // What parsing the answer costs this thread on this machine now: a busy machine slows the
    // parse and every other turn alike.
    const double parseStart = UiThreadStallProbe::threadCpuMs();
    // The parse must succeed to serve as the yardstick: one that stopped early would be short and
    // make the bound too strict.
    QVERIFY(ApiController::parseResponse(200, "application/json", body).success());
    const double parseCpu = UiThreadStallProbe::threadCpuMs() - parseStart;
    verifyTurnsShorterThanTheWorkKeptOff(body.size(), longestCpu, longestWall, parseCpu, "its parse");
}

// The answer to a change is kept with its outbox row when the change is marked delivered: it is
// neither copied nor encoded on this thread.
void TestApiController::largeAnswerToAChangeIsStoredOffTheUiThread()
{
    Fixture f;
    const QByteArray body = largeListAnswer(31);
    QVERIFY(body.size() > 30'000'000 && body.size() < ApiController::kMaxAnswerBytes);
    f.server.on("POST", f.path("/companies/c1/accounts/import"), rawAnswer(200, body, "application/json"));
    // Done before the probe starts, so setting up the offline store is not counted in the turns
    // measured below.
    QVERIFY(awaitTask(f.api->initializeOfflineSupport()).ok());

    std::optional<UiThreadStallProbe> probe(std::in_place);
    const ApiResult r =
        awaitTask(f.api->post(QStringLiteral("/companies/c1/accounts/import"), {.body = Json::object()}));
    const double longestCpu = probe->longestCpuMs();
    const qint64 longestWall = probe->longestWallMs();
    probe.reset();

    QVERIFY(r.success());
    QCOMPARE(r.data()["items"].size(), size_t(31 * 12'000));
    // Up to five rows are asked for and one is expected: the change has to be kept once, already
    // marked as delivered.
    const std::vector<Json> rows = awaitTask(f.api->offlineRecentMutations(5));
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(QString::fromStdString(jsonText(rows.front()["status"])), QStringLiteral("SYNCED"));
    // Reads the stored text back and counts its items, so an answer cut short or replaced by a
    // summary on its way to the outbox would fail here.
    const std::optional<Json> stored = parseJson(QByteArray::fromStdString(jsonText(rows.front()["response_json"])));
    QVERIFY(stored && (*stored)["data"]["items"].size() == size_t(31 * 12'000));

    // What encoding the answer costs this thread on this machine now.
    const double encodeStart = UiThreadStallProbe::threadCpuMs();
    // Encodes the same answer on this thread to get the yardstick. The size check shows that the
    // whole of it was encoded, so the time measured stands for the full work.
    QVERIFY(offlineJsonText(r.toJson()).size() > 30'000'000);
    const double encodeCpu = UiThreadStallProbe::threadCpuMs() - encodeStart;
    verifyTurnsShorterThanTheWorkKeptOff(body.size(), longestCpu, longestWall, encodeCpu, "its encoding");
}

void TestApiController::overLongSearchIsRefusedBeforeSending_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("sent");
    QTest::newRow("the longest search") << 200 << true;
    QTest::newRow("a pasted megabyte") << 1024 * 1024 << false;
}

// Every list's search reaches the server through one read: a text too long to send is refused
// there, at once, with a text that says why, and no address is made of it.
void TestApiController::overLongSearchIsRefusedBeforeSending()
{
    QFETCH(int, length);
    QFETCH(bool, sent);
    Fixture f;
    f.server.on("GET", f.path("/companies/c1/products"), envelopeOk(Json::object({{"items", Json::array()}})));
    // "ç" is one character in a QString but two bytes in UTF-8 and six characters, %C3%A7, in an
    // address. The row of 200 thus becomes 1,200 characters on the wire and must still pass: the
    // limit counts what the user typed, not its encoded length.
    const QueryMap query{{QStringLiteral("limit"), QStringLiteral("100")},
                         {QStringLiteral("q"), QString(length, u'ç')}};
    const ApiResult r = awaitTask(f.api->get(QStringLiteral("/companies/c1/products"), query));
    QCOMPARE(r.success(), sent);
    QCOMPARE(f.server.requests().size(), sent ? 1 : 0);
    if (sent)
        return;
    QCOMPARE(r.codeText(), std::string("SEARCH_TEXT_TOO_LONG"));
    QCOMPARE(QString::fromStdString(userMessage(r)),
             QStringLiteral("Arama metni çok uzun: en fazla 200 karakterle arayabilirsiniz. Daha kısa bir metinle "
                            "tekrar deneyin."));
    QCOMPARE(QString::fromStdString(errorTitle(r)), QStringLiteral("Arama Metni Çok Uzun"));
    // The client refused this text by itself, without trying the network, so the refusal says
    // nothing about the connection.
    QVERIFY(!f.api->isOffline.get());
}

// An answer without a stated length, endless or merely large, is cut as soon as it passes the
// limit, and the bytes read meanwhile stay within it: the network reads only a little ahead of
// what is taken. The answer to a change is cut as a read's is.
void TestApiController::endlessAnswerIsCutAtTheLimit_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("auth");
    QTest::addColumn<int>("chunkedMb"); // 0: without end
    QTest::newRow("a read") << "GET" << true << 0;
    QTest::newRow("a read, chunked 200 MB") << "GET" << true << 200;
    QTest::newRow("a change kept in the outbox") << "POST" << true << 0;
    QTest::newRow("a change kept in the outbox, chunked 200 MB") << "POST" << true << 200;
    QTest::newRow("a change without a session") << "POST" << false << 0;
    QTest::newRow("an edit") << "PATCH" << true << 0;
}

void TestApiController::endlessAnswerIsCutAtTheLimit()
{
    QFETCH(QString, method);
    QFETCH(bool, auth);
    QFETCH(int, chunkedMb);
    Fixture f;
    ScriptedAnswer endless;
    // Blanks are allowed before a JSON value, so a client that looked at the text as it came in
    // would find nothing wrong with it early on; the size is what has to stop it. Sixteen of these
    // chunks make 1 MB.
    endless.endlessChunk = QByteArray(64 * 1024, ' ');
    endless.chunkedTotalBytes = qint64(chunkedMb) * 1024 * 1024;
    const QString path = QStringLiteral("/companies/c1/accounts/import");
    f.server.on(method.toLatin1(), kRoot + path, endless);
    // The peak has to be started again before the baseline is read, and both after the fixture is
    // built. Otherwise memory used by earlier tests, such as the large answers above, would hide
    // or swell the growth measured here.
    if (!resetResidentPeak())
        QSKIP("this system cannot start the peak of resident memory again");
    const qint64 before = residentKb("VmRSS");

    ApiResult r;
    if (method == QLatin1String("GET"))
        r = awaitTask(f.api->get(path));
    else if (method == QLatin1String("PATCH"))
        r = awaitTask(f.api->patch(path, Json::object()));
    else
        r = awaitTask(f.api->post(path, {.auth = auth, .body = Json::object()}));
    // Both readings are in KB: a start of 100,000 and a peak of 150,000 give 50,000 / 1024 = 48
    // MB. The server object lives in this process too, so memory it uses while sending counts
    // towards the growth.
    const qint64 peakGrowthMb = (residentKb("VmHWM") - before) / 1024;
    const qint64 sentMb = f.server.endlessBytesSent() / (1024 * 1024);
    qInfo("%s answer to a %s: cut after %lld MB sent; peak memory %lld MB above the start",
          chunkedMb ? "chunked 200 MB" : "endless", qPrintable(method), static_cast<long long>(sentMb),
          static_cast<long long>(peakGrowthMb));

    QVERIFY(!r.success());
    QCOMPARE(r.statusCode(), 200);
    QCOMPARE(r.codeText(), std::string(kServerAnswerUnreadable));
    QVERIFY(!f.api->isOffline.get());
    constexpr qint64 limitMb = ApiController::kMaxAnswerBytes / (1024 * 1024);
    // What the server handed over includes what still waited in both sockets' kernel buffers when
    // the client cut the answer; on a busy machine those fill up to their system maximum.
    const qint64 inKernelMb = kernelSocketBufferMb("tcp_rmem") + kernelSocketBufferMb("tcp_wmem");
    // With kernel buffers of 7 and 5 MB the server must have handed over less than the limit plus
    // 16 + 12 = 28 MB. The 16 MB leave room for what is under way outside those buffers.
    QVERIFY2(sentMb < limitMb + 16 + inKernelMb, qPrintable(QString::number(sentMb)));
    // The kernel buffers are left out of this bound because they are not part of the process's
    // resident memory. A client that gathered the whole 200 MB before checking would go far past
    // it.
    QVERIFY2(peakGrowthMb < limitMb + 16, qPrintable(QString::number(peakGrowthMb)));
}

// The method name is compared as written: "get" in small letters is refused just as DELETE is.
// Both are turned away before anything is sent, so the server sees no request and the offline flag
// stays as it was.
void TestApiController::unsupportedMethodSendsNothing()
{
    Fixture f;
    const ApiResult r = awaitTask(
        f.api->sendRequest(QStringLiteral("DELETE"), f.api->buildUri(QStringLiteral("/companies/c1")), true, true));
    QCOMPARE(r.codeText(), std::string("UNSUPPORTED_HTTP_METHOD"));
    QCOMPARE(QString::fromStdString(r.message()), QStringLiteral("Desteklenmeyen HTTP metodu."));
    const ApiResult lower =
        awaitTask(f.api->sendRequest(QStringLiteral("get"), f.api->buildUri(QStringLiteral("/companies")), true, true));
    QCOMPARE(lower.codeText(), std::string("UNSUPPORTED_HTTP_METHOD"));
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(!f.api->isOffline.get());
}

// A failed exchange sets the flag even for a call without a session, and the next exchange that
// gets an answer clears it.
void TestApiController::offlineFlagFollowsExchanges()
{
    Fixture f;
    f.server.on("GET", f.path("/companies"), envelopeOk());
    f.server.stopListening();
    awaitTask(f.api->post(QStringLiteral("/auth/login"), {.auth = false, .body = Json::object(), .tryRefresh = false}));
    QVERIFY(f.api->isOffline.get());
    // The client keeps the address it was built with, so the server has to come back on the same
    // one. Checking this here keeps a failure to do so from looking like a flag that does not
    // clear.
    QVERIFY(f.server.resumeListening());
    QVERIFY(awaitTask(f.api->get(QStringLiteral("/companies"))).success());
    QVERIFY(!f.api->isOffline.get());
}

// The same lost connection that gives NETWORK_ERROR for the company list gives this read a code of
// its own, which tells the user that it needs a live connection. The details still hold a text.
void TestApiController::providerSensitiveGetWithoutAnswer()
{
    Fixture f;
    f.server.stopListening();
    const ApiResult r = awaitTask(f.api->get(QStringLiteral("/companies/c1/invoices/i1/sync-status")));
    QCOMPARE(r.codeText(), std::string("OFFLINE_ACTION_REQUIRES_ONLINE"));
    QCOMPARE(QString::fromStdString(r.message()),
             QStringLiteral("Bu işlem canlı bağlantı gerektirir. İnternet bağlantısı geldiğinde tekrar deneyin."));
    QVERIFY(r.details().is_string());
}

// Three reads get a 401 at about the same time while one refresh is pending. They have to wait for
// that refresh and then repeat with the new token; a second refresh would send the old refresh
// token again after it had been replaced.
void TestApiController::concurrent401ShareOneRefresh()
{
    Fixture f;
    f.storage.put(QStringLiteral("korvane_refresh_token"), QStringLiteral("r-old"));
    f.api->setAccessToken(QStringLiteral("a-old"));
    // Answers for one route are used up in the order they were added: the first three reads are
    // refused, and the repeats find the success added after them.
    for (int i = 0; i < 3; ++i)
        f.server.on("GET", f.path("/companies/*"), envelopeFail(401, "INVALID_ACCESS_TOKEN", "expired"));
    f.server.on("GET", f.path("/companies/*"), envelopeOk(Json{{"ok", true}}));
    ScriptedAnswer refreshed = envelopeOk(tokens("a-new", "r-new"));
    // Holds the refresh answer back until releaseAll(), so that all three refusals arrive while it
    // is pending. If it were answered at once, one read might finish before another began, and the
    // test would not show them sharing it.
    refreshed.holdTag = QStringLiteral("refresh");
    f.server.on("POST", f.path("/auth/refresh"), refreshed);

    std::vector<ApiResult> results;
    // A coroutine lambda reaches its captures through the lambda object, so `call`, `f` and
    // `results` must outlive the three tasks. The path is taken by value, which gives each task
    // its own copy across the wait. Results are added as calls finish, not in the order they were
    // made.
    auto call = [&](QString p) -> QCoro::Task<void> { results.push_back(co_await f.api->get(p)); };
    auto t1 = call(QStringLiteral("/companies/a"));
    auto t2 = call(QStringLiteral("/companies/b"));
    auto t3 = call(QStringLiteral("/companies/c"));
    QVERIFY(waitUntil([&] {
        return f.server.heldCount(QStringLiteral("refresh")) == 1
               && f.server.countTo("GET", f.path("/companies/*")) == 3;
    }));
    QTest::qWait(50); // give any stray second refresh a chance to show up
    QCOMPARE(f.server.countTo("POST", f.path("/auth/refresh")), 1);
    f.server.releaseAll();
    QVERIFY(waitUntil([&] { return results.size() == 3; }));

    for (const ApiResult &r : results)
        QVERIFY(r.success());
    QCOMPARE(f.server.countTo("POST", f.path("/auth/refresh")), 1);
    const auto gets = f.server.requestsTo("GET", f.path("/companies/*"));
    QCOMPARE(gets.size(), 6);
    // The first three of the six reads are the refused ones; those at 3 to 5 are the repeats and
    // must carry the token the refresh brought.
    for (int i = 3; i < 6; ++i)
        QCOMPARE(gets[i].header("Authorization"), QByteArray("Bearer a-new"));
    // The refresh has to send the token that was stored before it, and the one in its answer then
    // replaces that in storage.
    QCOMPARE(f.server.requestsTo("POST", f.path("/auth/refresh"))[0].json()["refreshToken"].get<std::string>(),
             std::string("r-old"));
    QCOMPARE(f.storage.peek(QStringLiteral("korvane_refresh_token")), std::optional<QString>(QStringLiteral("r-new")));
}

void TestApiController::immediateSessionEndCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("revoked") << "SESSION_REVOKED";
    QTest::newRow("not available") << "USER_NOT_AVAILABLE";
    QTest::newRow("not active") << "USER_NOT_ACTIVE";
}

// A refresh token is stored, so a refresh would be possible; these codes must still end the
// session at once. The read is sent once, no refresh is asked for, and the access token, the
// refresh token and the chosen company are all dropped.
void TestApiController::immediateSessionEndCodes()
{
    QFETCH(QString, code);
    Fixture f;
    f.storage.put(QStringLiteral("korvane_refresh_token"), QStringLiteral("r1"));
    f.storage.put(QStringLiteral("korvane_company_id"), QStringLiteral("c1"));
    f.api->setAccessToken(QStringLiteral("a1"));
    f.server.on("GET", f.path("/companies"), envelopeFail(401, code, QStringLiteral("bitti")));

    const ApiResult r = awaitTask(f.api->get(QStringLiteral("/companies")));
    QVERIFY(r.requiresLogin());
    QCOMPARE(QString::fromStdString(r.codeText()), code);
    QCOMPARE(f.server.countTo("POST", f.path("/auth/refresh")), 0);
    QCOMPARE(f.server.countTo("GET", f.path("/companies")), 1);
    QVERIFY(!f.api->accessToken());
    QVERIFY(!f.storage.peek(QStringLiteral("korvane_refresh_token")));
    QVERIFY(!f.storage.peek(QStringLiteral("korvane_company_id")));
}

// The caller gets the failure of the refresh, not the 401 that led to it. The read is not
// repeated, and the stored refresh token and company are removed, since no later attempt could use
// them.
void TestApiController::expiredRefreshReturnsRefreshFailure()
{
    Fixture f;
    f.storage.put(QStringLiteral("korvane_refresh_token"), QStringLiteral("r1"));
    f.storage.put(QStringLiteral("korvane_company_id"), QStringLiteral("c1"));
    f.server.on("GET", f.path("/companies"), envelopeFail(401, "INVALID_ACCESS_TOKEN", "expired"));
    f.server.on("POST", f.path("/auth/refresh"), envelopeFail(401, "REFRESH_TOKEN_EXPIRED", "refresh expired"));

    const ApiResult r = awaitTask(f.api->get(QStringLiteral("/companies")));
    QCOMPARE(r.codeText(), std::string("REFRESH_TOKEN_EXPIRED"));
    QVERIFY(r.requiresLogin());
    QCOMPARE(f.server.countTo("GET", f.path("/companies")), 1);
    QVERIFY(!f.storage.peek(QStringLiteral("korvane_refresh_token")));
    QVERIFY(!f.storage.peek(QStringLiteral("korvane_company_id")));
}

// A server that is down for a while says nothing about the session, so the caller sees the 503 in
// place of the 401, no login is demanded, and the refresh token stays in storage for a later
// attempt.
void TestApiController::transientRefreshFailureReplacesThe401()
{
    Fixture f;
    f.storage.put(QStringLiteral("korvane_refresh_token"), QStringLiteral("r1"));
    f.server.on("GET", f.path("/companies"), envelopeFail(401, "INVALID_ACCESS_TOKEN", "expired"));
    f.server.on("POST", f.path("/auth/refresh"), envelopeFail(503, "", "down"));

    const ApiResult r = awaitTask(f.api->get(QStringLiteral("/companies")));
    QCOMPARE(r.codeText(), std::string("SERVER_ERROR"));
    QCOMPARE(r.statusCode(), 503);
    QVERIFY(!r.requiresLogin());
    QCOMPARE(f.storage.peek(QStringLiteral("korvane_refresh_token")), std::optional<QString>(QStringLiteral("r1")));

    // A refresh refused for a reason that neither ends the session nor passes leaves the 401.
    f.server.clearRoutes();
    f.server.on("GET", f.path("/other"), envelopeFail(401, "INVALID_ACCESS_TOKEN", "expired"));
    f.server.on("POST", f.path("/auth/refresh"), envelopeFail(400, "BAD_REQUEST", "nope"));
    const ApiResult other = awaitTask(f.api->get(QStringLiteral("/other")));
    QCOMPARE(other.statusCode(), 401);
    QCOMPARE(other.codeText(), std::string("INVALID_ACCESS_TOKEN"));
}

// A 401 to a login means wrong credentials, not an access token that ran out. With a refresh token
// in storage, the count of 0 shows that the login itself is kept from refreshing.
void TestApiController::noRefreshForSessionCalls()
{
    Fixture f;
    f.storage.put(QStringLiteral("korvane_refresh_token"), QStringLiteral("r1"));
    f.server.on("POST", f.path("/auth/login"), envelopeFail(401, "INVALID_CREDENTIALS", "Hatalı"));
    const ApiResult r = awaitTask(f.api->login(QStringLiteral("a@b.c"), QStringLiteral("x")));
    QCOMPARE(r.statusCode(), 401);
    QCOMPARE(f.server.countTo("POST", f.path("/auth/refresh")), 0);
}

// Two outcomes are told apart: whether the session counts as restored, and whether its stored keys
// survive. Passing trouble (500, 429, no connection) keeps both; the two refresh-token codes lose
// both; another refusal leaves the keys but does not restore the session.
void TestApiController::restoreSession_data()
{
    QTest::addColumn<int>("mode"); // 0 answer, 1 refused
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<bool>("keysKept");

    QTest::newRow("refresh succeeds") << 0 << 200 << "" << true << true;
    QTest::newRow("expired") << 0 << 401 << "REFRESH_TOKEN_EXPIRED" << false << false;
    QTest::newRow("reuse detected") << 0 << 401 << "REFRESH_TOKEN_REUSE_DETECTED" << false << false;
    QTest::newRow("server error") << 0 << 500 << "" << true << true;
    QTest::newRow("too many requests") << 0 << 429 << "RATE_LIMITED" << true << true;
    QTest::newRow("other refusal") << 0 << 400 << "BAD_REQUEST" << false << true;
    QTest::newRow("refused connection") << 1 << 0 << "" << true << true;
}

void TestApiController::restoreSession()
{
    QFETCH(int, mode);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(bool, restored);
    QFETCH(bool, keysKept);

    Fixture f;
    f.storage.put(QStringLiteral("korvane_refresh_token"), QStringLiteral("r1"));
    f.storage.put(QStringLiteral("korvane_company_id"), QStringLiteral("c1"));
    if (status == 200)
        f.server.on("POST", f.path("/auth/refresh"), envelopeOk(tokens("a2", "r2")));
    else
        f.server.on("POST", f.path("/auth/refresh"), envelopeFail(status, code, QStringLiteral("x")));
    // The row for a refused connection has status 0, so a failure route has been scripted for it
    // above; that route is not reached, because the server stops listening before the call.
    if (mode == 1)
        f.server.stopListening();

    QCOMPARE(awaitTask(f.api->restoreSession()), restored);
    QCOMPARE(f.storage.peek(QStringLiteral("korvane_refresh_token")).has_value(), keysKept);
    QCOMPARE(f.storage.peek(QStringLiteral("korvane_company_id")).has_value(), keysKept);
    // Just a refresh that succeeded brings an access token. After a 500 the session counts as
    // restored although no token is held yet.
    QCOMPARE(f.api->accessToken().has_value(), status == 200);
}

void TestApiController::restoreWithoutStoredTokenSendsNothing()
{
    Fixture f;
    // The key is present but holds a null string, which must count the same as no token at all.
    f.storage.put(QStringLiteral("korvane_refresh_token"), QString());
    QVERIFY(!awaitTask(f.api->restoreSession()));
    QCOMPARE(f.server.requests().size(), 0);
}

// An answer that renews the access token alone must leave r1 in storage; wiping it would leave the
// next refresh with nothing to send.
void TestApiController::refreshKeepsStoredTokenWhenNoneSent()
{
    Fixture f;
    f.storage.put(QStringLiteral("korvane_refresh_token"), QStringLiteral("r1"));
    f.server.on("POST", f.path("/auth/refresh"), envelopeOk(tokens("a2", nullptr)));
    QVERIFY(awaitTask(f.api->refreshSession()));
    QCOMPARE(f.api->accessToken(), std::optional<QString>(QStringLiteral("a2")));
    QCOMPARE(f.storage.peek(QStringLiteral("korvane_refresh_token")), std::optional<QString>(QStringLiteral("r1")));
}

// Pins down how typed text is cleaned. E-mail addresses are trimmed and put in lower case; names,
// the phone number and the reset token are trimmed; passwords go out as typed, blanks included,
// because a blank can be part of one. The bodies are compared as bytes, so the order of the keys
// counts too.
void TestApiController::sessionCallBodies()
{
    Fixture f;
    f.server.on("POST", f.path("/auth/**"), envelopeOk());
    awaitTask(f.api->login(QStringLiteral("  Ali@Ornek.COM "), QStringLiteral(" gizli şifre ")));
    // The phone number here is nothing but blanks, so its key is left out of the body; the next
    // call has a number with blanks around it, which is sent trimmed.
    awaitTask(f.api->registerUser(QStringLiteral(" A@B.C "), QStringLiteral(" Ali "), QStringLiteral(" Veli "),
                                  QStringLiteral("p"), QStringLiteral("   ")));
    awaitTask(f.api->registerUser(QStringLiteral("a@b.c"), QStringLiteral("Ali"), QStringLiteral("Veli"),
                                  QStringLiteral("p"), QStringLiteral(" 0555 ")));
    awaitTask(f.api->forgotPassword(QStringLiteral(" X@Y.Z ")));
    awaitTask(f.api->resetPassword(QStringLiteral(" yeni "), QStringLiteral("  tok  ")));

    const auto sent = f.server.requests();
    QCOMPARE(sent.size(), 5);
    QCOMPARE(sent[0].body, QByteArray(R"({"email":"ali@ornek.com","password":" gizli şifre "})"));
    QCOMPARE(sent[1].body, QByteArray(R"({"firstName":"Ali","lastName":"Veli","email":"a@b.c","password":"p"})"));
    QCOMPARE(sent[2].body,
             QByteArray(R"({"firstName":"Ali","lastName":"Veli","email":"a@b.c","password":"p","phone":"0555"})"));
    QCOMPARE(sent[3].body, QByteArray(R"({"email":"x@y.z"})"));
    QCOMPARE(sent[4].body, QByteArray(R"({"token":"tok","newPassword":" yeni "})"));
    for (const RecordedRequest &r : sent) {
        QVERIFY(!r.hasHeader("Authorization"));
        QVERIFY(!r.hasHeader("Idempotency-Key"));
    }
}

// Without a refresh token there is no session to end on the server, so no request is made, but the
// access token and the stored company must still be cleared on this side.
void TestApiController::logoutWithoutTokenSendsNothing()
{
    Fixture f;
    f.storage.put(QStringLiteral("korvane_company_id"), QStringLiteral("c1"));
    f.api->setAccessToken(QStringLiteral("a1"));
    awaitTask(f.api->logout());
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(!f.api->accessToken());
    QVERIFY(!f.storage.peek(QStringLiteral("korvane_company_id")));
}

// The user asked to be logged out, so the stored token has to go even when the server cannot be
// reached; otherwise the next start could restore the session.
void TestApiController::logoutClearsSessionEvenWhenServerFails()
{
    Fixture f;
    f.storage.put(QStringLiteral("korvane_refresh_token"), QStringLiteral("r1"));
    f.server.stopListening();
    awaitTask(f.api->logout());
    QVERIFY(!f.storage.peek(QStringLiteral("korvane_refresh_token")));
}

KORVANE_TEST_GUILESS_MAIN(TestApiController)

} // namespace tst_apicontroller
#include "tst_apicontroller.moc"
