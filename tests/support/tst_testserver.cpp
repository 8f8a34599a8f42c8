/*
 * Tests the scripted HTTP server over real loopback connections, together with the waiting and
 * coroutine helpers. Most tests script answers with on(), send requests, and then compare what the
 * client received with what the server recorded. Ordinary requests go through fetch(), which
 * starts a clock, sends, and leaves the waiting and copying to collect(). RawClient writes bytes
 * directly where the exact wire format or timing matters. init() and cleanup() give each test
 * function and data row its own server and client, so connection counts and recorded requests
 * start at zero.
 */
#include "support/testEntry.h"
#include "support/testHttpServer.h"

#include <QCoro/QCoroNetworkReply>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace tst_testserver {

using namespace korvane;
using namespace korvane::test;

namespace {

// The outcome of one reply, copied out so that tests can compare it after the reply is gone. A
// status of 0 means that no status line arrived.
struct Fetched
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray contentLength;
    QByteArray connection;
    qint64 elapsedMs = 0;
    int progressSignals = 0;
};

QNetworkRequest requestFor(const TestHttpServer &server, const QByteArray &pathAndQuery)
{
    // fromEncoded() keeps escapes such as %2F as written, which the raw path tests depend on.
    // Strict mode makes a malformed target an invalid URL instead of quietly repairing it.
    return QNetworkRequest(QUrl::fromEncoded(server.baseUrl().toUtf8() + pathAndQuery, QUrl::StrictMode));
}

// Sends any verb, PATCH included, through one call. HEAD is the exception: with a custom verb the
// client would wait for a body, so the HEAD test calls head() itself.
QNetworkReply *send(QNetworkAccessManager &nam, const QNetworkRequest &request, const QByteArray &method,
                    const QByteArray &body = {})
{
    return nam.sendCustomRequest(request, method, body);
}

// Waits for the reply, copies its outcome and schedules its deletion, so the caller must not use
// `reply` afterwards. The caller starts `clock` before sending, so that elapsedMs covers the whole
// exchange.
Fetched collect(QNetworkReply *reply, const QElapsedTimer &clock, int timeoutMs = 5000)
{
    Fetched out;
    const auto progress =
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&out](qint64 received, qint64) {
            // Signals that report no bytes yet are left out, so the count stands for actual
            // arrivals of data.
            if (received > 0)
                ++out.progressSignals;
        });
    if (!waitUntil([reply] { return reply->isFinished(); }, timeoutMs)) {
        reply->abort();
        // Replaces the error that abort() itself sets. Tests can then tell a server that never
        // answered from one that closed the connection.
        out.error = QNetworkReply::TimeoutError;
    } else {
        out.error = reply->error();
    }
    out.elapsedMs = clock.elapsed();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.contentType = reply->rawHeader("Content-Type");
    out.contentLength = reply->rawHeader("Content-Length");
    out.connection = reply->rawHeader("Connection");
    // The lambda holds a reference to the local `out`, while the reply lives on until the event
    // loop deletes it. The connection therefore has to go before this function returns.
    QObject::disconnect(progress);
    reply->deleteLater();
    return out;
}

Fetched fetch(QNetworkAccessManager &nam, const TestHttpServer &server, const QByteArray &method,
              const QByteArray &pathAndQuery, const QByteArray &body = {})
{
    QElapsedTimer clock;
    clock.start();
    return collect(send(nam, requestFor(server, pathAndQuery), method, body), clock);
}

// A bare socket, for what QNetworkAccessManager never sends: split bodies,
// pipelined requests, garbage, clients that vanish.
class RawClient
{
public:
    bool connectTo(quint16 port)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_received += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return waitUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 3000);
    }
    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        // Pushes the bytes out now, so that pieces sent with a wait between them really leave
        // separately.
        m_socket.flush();
    }
    // Waits until `count` answers (status lines) have arrived.
    bool waitForAnswers(int count, int timeoutMs = 3000)
    {
        return waitUntil([this, count] { return answerCount() >= count; }, timeoutMs);
    }
    // Counts the status line prefix anywhere in the received bytes, so a scripted body must not
    // contain that text.
    int answerCount() const { return int(m_received.count("HTTP/1.1 ")); }
    bool waitForClose(int timeoutMs = 3000)
    {
        // A socket that never connected is in this state too, so the check means something only
        // after connectTo() has succeeded.
        return waitUntil([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    }
    // Drops the connection at once without sending what is still buffered, as a crashed client
    // would.
    void abort() { m_socket.abort(); }
    QByteArray received() const { return m_received; }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

// The request is taken by value, so the coroutine keeps its own copy across the suspension. The
// manager is only referenced and has to outlive the task.
QCoro::Task<QByteArray> fetchBody(QNetworkAccessManager &nam, QNetworkRequest request)
{
    std::unique_ptr<QNetworkReply> reply(co_await nam.get(request));
    co_return reply->readAll();
}

QCoro::Task<int> failAfterReply(QNetworkAccessManager &nam, QNetworkRequest request)
{
    std::unique_ptr<QNetworkReply> reply(co_await nam.get(request));
    // Thrown after the co_await, so the exception travels through the task rather than straight
    // out of the call. The unique_ptr still frees the reply on the way.
    throw std::runtime_error("boom");
    co_return 0;
}

} // namespace

class TestServerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pathPatterns_data();
    void pathPatterns();
    void fifoConsumesAnswersThenRepeatsTheLast();
    void closestRouteWins_data();
    void closestRouteWins();
    void unmatchedRequestGetsNotFoundEnvelope();
    void rawPathIsNotDecoded();
    void recordsMethodHeadersQueryAndBody();
    void answerHeaders_data();
    void answerHeaders();
    void envelopesKeepKeyOrder_data();
    void envelopesKeepKeyOrder();
    void headAnswerHasNoBodyAndKeepsConnectionUsable();
    void delayHoldsTheAnswerBack();
    void heldRequestWaitsForReleaseWhileOthersAreServed();
    void requestIsRecordedBeforeItsAnswer();
    void drops_data();
    void drops();
    void trickleDeliversByteByByte();
    void stopListeningRefusesAndResumeServesOnSamePort();
    void parallelRequestsAreAllRecordedInArrivalOrder();
    void keepAliveReusesOneConnection();
    void connectionCloseIsHonoured();
    void bodyArrivingInPiecesIsJoined();
    void pipelinedRequestsAreAnsweredInOrder();
    void garbageGetsRefusedAndServerKeepsServing_data();
    void garbageGetsRefusedAndServerKeepsServing();
    void clientVanishingWhileAnswerPendingIsHarmless_data();
    void clientVanishingWhileAnswerPendingIsHarmless();
    void awaitTaskReturnsResultAndRethrows();
    void waitUntilGivesUpAfterTimeout();

private:
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_nam;
};

void TestServerTest::init()
{
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->listen());
    QVERIFY(m_server->port() != 0);
    m_nam = std::make_unique<QNetworkAccessManager>();
}

void TestServerTest::cleanup()
{
    // The client goes first, so its connections are closed while the server still exists.
    m_nam.reset();
    m_server.reset();
}

void TestServerTest::pathPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("matches");

    QTest::newRow("exact text") << "/companies" << QByteArray("/companies") << true;
    QTest::newRow("exact text, other path") << "/companies" << QByteArray("/company") << false;
    QTest::newRow("trailing slash is different") << "/companies" << QByteArray("/companies/") << false;
    QTest::newRow("star takes one segment") << "/companies/*/users" << QByteArray("/companies/42/users") << true;
    QTest::newRow("star does not cross a slash") << "/companies/*/users" << QByteArray("/companies/4/2/users") << false;
    QTest::newRow("star needs a non-empty segment") << "/companies/*/users" << QByteArray("/companies//users") << false;
    QTest::newRow("star at the end, missing segment") << "/companies/*" << QByteArray("/companies") << false;
    QTest::newRow("star at the end, extra segment") << "/companies/*" << QByteArray("/companies/1/x") << false;
    // A star inside a longer segment is plain text: this pattern would match only a file literally
    // named "*.json".
    QTest::newRow("star only as a whole segment") << "/files/*.json" << QByteArray("/files/a.json") << false;
    QTest::newRow("double star, deep rest") << "/files/**" << QByteArray("/files/a/b/c") << true;
    QTest::newRow("double star, nothing left") << "/files/**" << QByteArray("/files") << true;
    // The path begins with the same characters as the pattern, so comparing plain prefixes would
    // wrongly match; whole segments are compared.
    QTest::newRow("double star, prefix must match") << "/files/**" << QByteArray("/filesystem/a") << false;
    QTest::newRow("double star, everything") << "/**" << QByteArray("/any/thing") << true;
    // The escape %2F is not turned into a slash before matching, so "a%2Fb" stays one segment and
    // the star can take it.
    QTest::newRow("encoded slash is one segment") << "/companies/*/x" << QByteArray("/companies/a%2Fb/x") << true;
    QTest::newRow("encoded text compared undecoded") << "/companies/a b" << QByteArray("/companies/a%20b") << false;
}

void TestServerTest::pathPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArray, path);
    QFETCH(bool, matches);
    QCOMPARE(pathMatches(pattern, path), matches);
}

void TestServerTest::fifoConsumesAnswersThenRepeatsTheLast()
{
    // Repeated calls for the same method and pattern queue their answers instead of replacing
    // them.
    m_server->on("GET", "/seq", rawAnswer(200, "first"));
    m_server->on("GET", "/seq", rawAnswer(201, "second"));
    m_server->on("GET", "/seq", rawAnswer(202, "third"));
    m_server->on("POST", "/seq", rawAnswer(299, "post"));

    // Five requests against three queued answers: the first three use them in order, and the last
    // two get the third one again.
    const QList<QPair<int, QByteArray>> expected = {{200, "first"},
                                                    {201, "second"},
                                                    {202, "third"},
                                                    {202, "third"},
                                                    {202, "third"}};
    for (const auto &[status, body] : expected) {
        const Fetched got = fetch(*m_nam, *m_server, "GET", "/seq");
        QCOMPARE(got.status, status);
        QCOMPARE(got.body, body);
    }
    // Another method on the same path has its own queue.
    QCOMPARE(fetch(*m_nam, *m_server, "POST", "/seq").body, QByteArray("post"));
    QCOMPARE(m_server->countTo("GET", "/seq"), 5);
    // "*" as the method counts them all: five GETs and one POST make 6.
    QCOMPARE(m_server->countTo("*", "/seq"), 6);
}

void TestServerTest::closestRouteWins_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("exact beats star") << QByteArray("/a/b") << QByteArray("exact");
    QTest::newRow("star beats double star") << QByteArray("/a/c") << QByteArray("star");
    QTest::newRow("more literals beat more stars") << QByteArray("/a/c/d") << QByteArray("literal tail");
    QTest::newRow("double star takes the rest") << QByteArray("/a/c/e/f") << QByteArray("rest");
}

void TestServerTest::closestRouteWins()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, answer);

    // Registered loosest first, so registration order cannot be what picks.
    m_server->on("GET", "/a/**", rawAnswer(200, "rest"));
    m_server->on("GET", "/a/*/*", rawAnswer(200, "two stars"));
    m_server->on("GET", "/a/*", rawAnswer(200, "star"));
    m_server->on("GET", "/a/*/d", rawAnswer(200, "literal tail"));
    m_server->on("GET", "/a/b", rawAnswer(200, "exact"));

    QCOMPARE(fetch(*m_nam, *m_server, "GET", path).body, answer);
}

void TestServerTest::unmatchedRequestGetsNotFoundEnvelope()
{
    m_server->on("GET", "/known", rawAnswer(200, "yes"));

    const Fetched wrongPath = fetch(*m_nam, *m_server, "GET", "/unknown");
    QCOMPARE(wrongPath.status, 404);
    // The whole body is compared, so the built-in answer has a fixed text without the requestId
    // that the envelope helpers add.
    QCOMPARE(wrongPath.body, QByteArray(R"({"success":false,"code":"NOT_FOUND","message":"no route"})"));
    QVERIFY(wrongPath.contentType.startsWith("application/json"));

    // The path is known but the method is not, and that too counts as no route: 404, not 405.
    QCOMPARE(fetch(*m_nam, *m_server, "DELETE", "/known").status, 404);
    // Unmatched requests are still recorded.
    QCOMPARE(m_server->countTo("*", "/**"), 2);

    // The fallback takes over only where no route matches, in place of the built-in 404.
    m_server->onAny(rawAnswer(418, "fallback"));
    QCOMPARE(fetch(*m_nam, *m_server, "GET", "/unknown").status, 418);
}

void TestServerTest::rawPathIsNotDecoded()
{
    m_server->on("GET", "/companies/*/x", envelopeOk());

    const Fetched got = fetch(*m_nam, *m_server, "GET", "/companies/a%2Fb/x?name=a%20b&n=1");
    QCOMPARE(got.status, 200);

    // The recorded requests are looked up with the same patterns as the routes, again on the
    // undecoded path.
    const QList<RecordedRequest> seen = m_server->requestsTo("GET", "/companies/*/x");
    QCOMPARE(seen.size(), 1);
    // The target is split at the question mark and neither half is decoded, so the three recorded
    // fields can be compared byte for byte with what was sent.
    QCOMPARE(seen.first().rawPath, QByteArray("/companies/a%2Fb/x"));
    QCOMPARE(seen.first().rawQuery, QByteArray("name=a%20b&n=1"));
    QCOMPARE(seen.first().rawTarget, QByteArray("/companies/a%2Fb/x?name=a%20b&n=1"));
}

void TestServerTest::recordsMethodHeadersQueryAndBody()
{
    m_server->on("POST", "/items", envelopeOk());
    m_server->on("PUT", "/items", envelopeOk());

    QNetworkRequest request = requestFor(*m_server, "/items");
    request.setRawHeader("Authorization", "Bearer abc");
    request.setRawHeader("X-Company-Id", "7");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(collect(send(*m_nam, request, "POST", R"({"b":1,"a":[2,3]})"), clock).status, 200);
    QCOMPARE(fetch(*m_nam, *m_server, "PUT", "/items", "not json").status, 200);

    const QList<RecordedRequest> all = m_server->requests();
    QCOMPARE(all.size(), 2);
    const RecordedRequest &post = all.at(0);
    QCOMPARE(post.method, QByteArray("POST"));
    QCOMPARE(post.rawPath, QByteArray("/items"));
    QCOMPARE(post.rawQuery, QByteArray(""));
    // Looked up in other letter cases than it was sent in, because HTTP header names ignore case.
    QCOMPARE(post.header("authorization"), QByteArray("Bearer abc"));
    QCOMPARE(post.header("X-COMPANY-ID"), QByteArray("7"));
    QVERIFY(post.hasHeader("content-type"));
    QVERIFY(!post.hasHeader("X-Missing"));
    // A missing header reads as empty, so hasHeader() is needed to tell it from one sent without a
    // value.
    QCOMPARE(post.header("X-Missing"), QByteArray());
    // The JSON text is 17 bytes long; the client works out this header from the body.
    QCOMPARE(post.header("Content-Length"), QByteArray("17"));
    QCOMPARE(post.body, QByteArray(R"({"b":1,"a":[2,3]})"));
    // Key order survives the round trip.
    QCOMPARE(post.json().dump(), std::string(R"({"b":1,"a":[2,3]})"));

    const RecordedRequest &put = all.at(1);
    QCOMPARE(put.body, QByteArray("not json"));
    // A body that does not parse gives a null value rather than an exception, so tests may call
    // json() on any request.
    QVERIFY(put.json().is_null());
    QVERIFY(put.order > post.order);

    m_server->clearRequests();
    QVERIFY(m_server->requests().isEmpty());
    QCOMPARE(m_server->countTo("POST", "/items"), 0);
}

void TestServerTest::answerHeaders_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("contentLength");
    QTest::addColumn<QByteArray>("retryAfter");

    ScriptedAnswer withHeader = rawAnswer(429, "x");
    withHeader.headers.emplaceBack("Retry-After", "3");

    // The default type does not depend on the content: this text is not JSON and is still labelled
    // so. Its length is 8 bytes.
    QTest::newRow("body without type goes out as JSON")
        << rawAnswer(200, "not json") << QByteArray("application/json; charset=utf-8") << QByteArray("8")
        << QByteArray();
    QTest::newRow("explicit type is kept") << rawAnswer(502, "<html>bad gateway</html>", "text/html")
                                           << QByteArray("text/html") << QByteArray("24") << QByteArray();
    QTest::newRow("empty body has no type but a zero length")
        << rawAnswer(200, "") << QByteArray() << QByteArray("0") << QByteArray();
    QTest::newRow("no content answer") << rawAnswer(204, "") << QByteArray() << QByteArray("0") << QByteArray();
    QTest::newRow("scripted header passes through")
        << withHeader << QByteArray("application/json; charset=utf-8") << QByteArray("1") << QByteArray("3");
}

void TestServerTest::answerHeaders()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, contentLength);
    QFETCH(QByteArray, retryAfter);

    m_server->on("GET", "/h", answer);
    const Fetched got = fetch(*m_nam, *m_server, "GET", "/h");
    QCOMPARE(got.status, answer.status);
    QCOMPARE(got.contentType, contentType);
    QCOMPARE(got.contentLength, contentLength);
    QCOMPARE(got.body, answer.body);
    // Checked before the second request below, so a request the client had silently repeated would
    // show up here.
    QCOMPARE(m_server->requests().size(), 1);

    // Sent without fetch(), because Fetched does not keep the Retry-After header.
    QNetworkReply *reply = send(*m_nam, requestFor(*m_server, "/h"), "GET");
    QVERIFY(waitUntil([reply] { return reply->isFinished(); }));
    QCOMPARE(reply->rawHeader("Retry-After"), retryAfter);
    reply->deleteLater();
    // Both went over one connection, so the first answer was framed right.
    QCOMPARE(m_server->connectionCount(), 1);
}

void TestServerTest::envelopesKeepKeyOrder_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expectedWithoutId");

    // "z" is put in before "a" on purpose: a container that sorts its keys would swap them and
    // fail the comparison.
    QTest::newRow("ok, data only") << envelopeOk(Json{{"z", 1}, {"a", 2}}) << 200
                                   << R"({"success":true,"data":{"z":1,"a":2}})";
    // Null data is written out as "data":null, not left out, and the message comes before it.
    QTest::newRow("ok, message and null data")
        << envelopeOk(nullptr, "saved", 201) << 201 << R"({"success":true,"message":"saved","data":null})";
    QTest::newRow("fail, no details") << envelopeFail(409, "CONFLICT", "taken") << 409
                                      << R"({"success":false,"code":"CONFLICT","message":"taken"})";
    QTest::newRow("fail, details")
        << envelopeFail(422, "VALIDATION", "bad", Json{{"field", "name"}}) << 422
        << R"({"success":false,"code":"VALIDATION","message":"bad","details":{"field":"name"}})";
    QTest::newRow("non-ASCII text") << envelopeOk(nullptr, QStringLiteral("Kaydedildi: Şirket")) << 200
                                    << QStringLiteral(R"({"success":true,"message":"Kaydedildi: Şirket","data":null})");
}

void TestServerTest::envelopesKeepKeyOrder()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(int, status);
    QFETCH(QString, expectedWithoutId);

    QCOMPARE(answer.status, status);
    const auto parsed = parseJson(answer.body);
    QVERIFY(parsed.has_value());
    Json body = *parsed;
    // requestId comes last and looks like "req-<n>".
    QVERIFY(!body.empty());
    // The last member is reached by stepping back from end(), which is valid only because the body
    // was just checked not to be empty.
    QCOMPARE(QString::fromStdString(std::prev(body.end()).key()), QStringLiteral("requestId"));
    QVERIFY(QString::fromStdString(body["requestId"].get<std::string>()).startsWith("req-"));
    // The id is different from answer to answer, so it is removed before the exact comparison of
    // the rest.
    body.erase("requestId");
    QCOMPARE(QString::fromStdString(body.dump()), expectedWithoutId);
}

void TestServerTest::headAnswerHasNoBodyAndKeepsConnectionUsable()
{
    m_server->on("HEAD", "/doc", rawAnswer(200, "0123456789"));
    m_server->on("GET", "/doc", rawAnswer(200, "0123456789"));

    // head(), not a custom verb: only then does the client expect no body.
    QElapsedTimer clock;
    clock.start();
    const Fetched head = collect(m_nam->head(requestFor(*m_server, "/doc")), clock);
    QCOMPARE(head.error, QNetworkReply::NoError);
    // A HEAD answer announces the length that GET would deliver, here 10, although no body
    // follows.
    QCOMPARE(head.contentLength, QByteArray("10"));
    QVERIFY(head.body.isEmpty());
    // Body bytes after a HEAD answer would be read as the start of this answer.
    QCOMPARE(fetch(*m_nam, *m_server, "GET", "/doc").body, QByteArray("0123456789"));
    QCOMPARE(m_server->connectionCount(), 1);
}

void TestServerTest::delayHoldsTheAnswerBack()
{
    ScriptedAnswer slow = rawAnswer(200, "late");
    slow.delayMs = 300;
    m_server->on("GET", "/slow", slow);
    m_server->on("GET", "/quick", rawAnswer(200, "now"));

    const Fetched quick = fetch(*m_nam, *m_server, "GET", "/quick");
    // The limit lies below the 300 ms of the other route, so a delay applied to every answer would
    // be caught.
    QVERIFY2(quick.elapsedMs < 250, QByteArray::number(quick.elapsedMs));
    const Fetched got = fetch(*m_nam, *m_server, "GET", "/slow");
    QCOMPARE(got.body, QByteArray("late"));
    // A little under 300, because timers and the clock do not agree to the millisecond.
    QVERIFY2(got.elapsedMs >= 280, QByteArray::number(got.elapsedMs));
}

void TestServerTest::heldRequestWaitsForReleaseWhileOthersAreServed()
{
    ScriptedAnswer held = rawAnswer(200, "released");
    held.holdTag = "gate";
    m_server->on("GET", "/held", held);
    m_server->on("GET", "/free", rawAnswer(200, "free"));

    QElapsedTimer clock;
    clock.start();
    QNetworkReply *heldReply = send(*m_nam, requestFor(*m_server, "/held"), "GET");
    // Waits until the server is holding the request, so that the checks below do not pass merely
    // because it has not arrived yet.
    QVERIFY(waitUntil([this] { return m_server->heldCount("gate") == 1; }));

    // Other requests go through on other connections meanwhile.
    QCOMPARE(fetch(*m_nam, *m_server, "GET", "/free").body, QByteArray("free"));
    QTest::qWait(100); // shows that the held answer does not go out
    QVERIFY(!heldReply->isFinished());
    // Without a tag, heldCount() counts the held requests of every tag.
    QCOMPARE(m_server->heldCount(), 1);

    // release() returns how many answers it let go; a tag that nothing is held under gives 0 and
    // leaves the others waiting.
    QCOMPARE(m_server->release("other"), 0);
    QTest::qWait(50); // shows that it is still held
    QVERIFY(!heldReply->isFinished());

    QCOMPARE(m_server->release("gate"), 1);
    QCOMPARE(collect(heldReply, clock).body, QByteArray("released"));
    QCOMPARE(m_server->heldCount("gate"), 0);

    // The reused last answer holds again; releaseAll lets every tag go.
    QNetworkReply *again = send(*m_nam, requestFor(*m_server, "/held"), "GET");
    // "/held" has a single scripted answer, which is used again for this second request, hold tag
    // included.
    QVERIFY(waitUntil([this] { return m_server->heldCount("gate") == 1; }));
    QCOMPARE(m_server->releaseAll(), 1);
    QCOMPARE(collect(again, clock).body, QByteArray("released"));
}

void TestServerTest::requestIsRecordedBeforeItsAnswer()
{
    ScriptedAnswer held = envelopeOk();
    held.holdTag = "h";
    m_server->on("PATCH", "/things/*", held);
    // The spy has to exist before the request is sent, or the signal could be missed.
    QSignalSpy received(m_server.get(), &TestHttpServer::requestReceived);

    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = send(*m_nam, requestFor(*m_server, "/things/1"), "PATCH", "{}");
    QVERIFY(waitUntil([&received] { return received.size() == 1; }));
    QCOMPARE(m_server->countTo("PATCH", "/things/*"), 1);
    // The signal carries the order number of the request, which links it to its entry in
    // requests().
    QCOMPARE(received.first().first().toInt(), m_server->requests().first().order);
    // The answer is still held at this point, so the entry found above cannot have been made while
    // answering.
    QVERIFY(!reply->isFinished());
    m_server->release("h");
    QCOMPARE(collect(reply, clock).status, 200);
}

void TestServerTest::drops_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    // Because the ends include the blank line, the mid-body rows also fix Content-Length as the
    // last header.
    QTest::addColumn<QByteArray>("wireEnd"); // how the bytes a client gets before the close end

    ScriptedAnswer before = rawAnswer(200, "never");
    before.dropBeforeAnswer = true;
    // Half of these 20 bytes is "0123456789", so the client gets 10 bytes after being promised 20.
    ScriptedAnswer mid = rawAnswer(200, "0123456789abcdefghij");
    mid.dropMidAnswer = true;
    ScriptedAnswer midAfterDelay = mid;
    midAfterDelay.delayMs = 50;

    QTest::newRow("closed before answering") << before << QByteArray();
    QTest::newRow("aborted in the middle of the body") << mid << QByteArray("Content-Length: 20\r\n\r\n0123456789");
    QTest::newRow("aborted mid body after a delay")
        << midAfterDelay << QByteArray("Content-Length: 20\r\n\r\n0123456789");
}

void TestServerTest::drops()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(QByteArray, wireEnd);
    m_server->on("GET", "/drop", answer);
    m_server->on("GET", "/fine", rawAnswer(200, "fine"));

    const Fetched got = fetch(*m_nam, *m_server, "GET", "/drop");
    QVERIFY2(got.error != QNetworkReply::NoError, "the client must see a failure");
    // collect() uses this error for a reply that never finished. The drop must reach the client as
    // a closed connection, not as silence.
    QVERIFY(got.error != QNetworkReply::TimeoutError);
    QVERIFY(got.body.size() < answer.body.size());
    // At least one, not exactly one, because QNetworkAccessManager may send a request again when
    // its connection closes before any answer.
    QVERIFY(m_server->countTo("GET", "/drop") >= 1);

    // On the wire: nothing at all, or the full head and exactly half the body.
    RawClient raw;
    QVERIFY(raw.connectTo(m_server->port()));
    raw.send("GET /drop HTTP/1.1\r\nHost: x\r\n\r\n");
    // Only after the close is the received text final; an earlier look could miss bytes still on
    // their way.
    QVERIFY(raw.waitForClose());
    // An empty end needs its own check, since endsWith() is true for every text when asked about
    // an empty one.
    if (wireEnd.isEmpty())
        QCOMPARE(raw.received(), QByteArray());
    else
        QVERIFY2(raw.received().endsWith(wireEnd), raw.received().constData());

    // The server keeps serving new connections.
    QCOMPARE(fetch(*m_nam, *m_server, "GET", "/fine").body, QByteArray("fine"));
}

void TestServerTest::trickleDeliversByteByByte()
{
    ScriptedAnswer slow = rawAnswer(200, "0123456789");
    slow.trickleIntervalMs = 40;
    m_server->on("GET", "/trickle", slow);

    const Fetched got = fetch(*m_nam, *m_server, "GET", "/trickle");
    QCOMPARE(got.error, QNetworkReply::NoError);
    QCOMPARE(got.body, QByteArray("0123456789"));
    // Ten bytes have nine gaps between them, and 9 x 40 ms is 360 ms; the limit stays just below
    // that.
    QVERIFY2(got.elapsedMs >= 350, QByteArray::number(got.elapsedMs));
    // Bytes arrived in several goes rather than at the end.
    QVERIFY2(got.progressSignals >= 3, QByteArray::number(got.progressSignals));
}

void TestServerTest::stopListeningRefusesAndResumeServesOnSamePort()
{
    m_server->on("GET", "/ping", rawAnswer(200, "pong"));
    ScriptedAnswer held = rawAnswer(200, "never");
    held.holdTag = "stuck";
    m_server->on("GET", "/stuck", held);

    // Besides proving that the route works, this leaves the client with an idle open connection,
    // which the stop below must close as well.
    QCOMPARE(fetch(*m_nam, *m_server, "GET", "/ping").body, QByteArray("pong"));
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *inFlight = send(*m_nam, requestFor(*m_server, "/stuck"), "GET");
    QVERIFY(waitUntil([this] { return m_server->heldCount("stuck") == 1; }));

    const quint16 port = m_server->port();
    m_server->stopListening();
    QVERIFY(!m_server->isListening());
    // Open connections go too, so a request in flight fails instead of hanging.
    QVERIFY(collect(inFlight, clock).error != QNetworkReply::NoError);
    // The held entry goes away with its connection, so no later release() can answer a socket that
    // is gone.
    QCOMPARE(m_server->heldCount(), 0);

    QCOMPARE(fetch(*m_nam, *m_server, "GET", "/ping").error, QNetworkReply::ConnectionRefusedError);
    // A second client has no connection left over from before, so its refusal shows that new
    // connections are turned away too.
    QNetworkAccessManager freshClient;
    QCOMPARE(fetch(freshClient, *m_server, "GET", "/ping").error, QNetworkReply::ConnectionRefusedError);
    // The port stays this server's meanwhile: no other server can listen on it.
    QTcpServer other;
    QVERIFY(!other.listen(QHostAddress::LocalHost, port));

    QVERIFY(m_server->resumeListening());
    QCOMPARE(m_server->port(), port);
    // "/ping" was not scripted again, so this answer also shows that the routes survive a stop and
    // a resume.
    const Fetched back = fetch(*m_nam, *m_server, "GET", "/ping");
    QCOMPARE(back.error, QNetworkReply::NoError);
    QCOMPARE(back.body, QByteArray("pong"));
}

void TestServerTest::parallelRequestsAreAllRecordedInArrivalOrder()
{
    ScriptedAnswer slow = envelopeOk();
    // The delay keeps each connection busy, which makes the client open further ones instead of
    // reusing the first.
    slow.delayMs = 100;
    m_server->on("GET", "/p/*", slow);
    QSignalSpy received(m_server.get(), &TestHttpServer::requestReceived);

    constexpr int count = 10; // more than the client's six connections per host
    QElapsedTimer clock;
    clock.start();
    QList<QNetworkReply *> replies;
    for (int i = 0; i < count; ++i)
        replies.append(send(*m_nam, requestFor(*m_server, "/p/" + QByteArray::number(i)), "GET"));
    // The replies are collected one after another, but the others keep running while collect()
    // waits, since waiting runs the event loop.
    for (QNetworkReply *reply : replies)
        QCOMPARE(collect(reply, clock).status, 200);

    const QList<RecordedRequest> all = m_server->requests();
    QCOMPARE(all.size(), count);
    QCOMPARE(received.size(), count);
    QSet<QByteArray> paths;
    for (int i = 0; i < count; ++i) {
        QCOMPARE(received.at(i).first().toInt(), all.at(i).order);
        // Order numbers rise by exactly one from entry to entry, so a gap or a repeat would show
        // up here.
        if (i > 0)
            QCOMPARE(all.at(i).order, all.at(i - 1).order + 1);
        // Requests on separate connections may arrive in another order than they were sent. The
        // paths are therefore gathered in a set, and its size shows that none is missing or
        // doubled.
        paths.insert(all.at(i).rawPath);
    }
    QCOMPARE(paths.size(), count);
    QVERIFY(m_server->connectionCount() > 1);
}

void TestServerTest::keepAliveReusesOneConnection()
{
    m_server->on("POST", "/k", envelopeOk());
    // The bodies are 0, 1000, 2000 and 3000 bytes long. If the server misjudged where one of them
    // ends, the next request on the same connection would be misread.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(fetch(*m_nam, *m_server, "POST", "/k", QByteArray(i * 1000, 'x')).status, 200);
    QCOMPARE(m_server->connectionCount(), 1);
    QCOMPARE(m_server->requests().at(3).body.size(), 3000);
}

void TestServerTest::connectionCloseIsHonoured()
{
    m_server->on("GET", "/c", rawAnswer(200, "c"));
    QNetworkRequest request = requestFor(*m_server, "/c");
    request.setRawHeader("Connection", "close");
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer clock;
        clock.start();
        const Fetched got = collect(send(*m_nam, request, "GET"), clock);
        QCOMPARE(got.body, QByteArray("c"));
        // Compared in lower case, because the letter case of this value carries no meaning in
        // HTTP.
        QCOMPARE(got.connection.toLower(), QByteArray("close"));
    }
    // Two requests used two connections, unlike the keep-alive test, where four shared one.
    QCOMPARE(m_server->connectionCount(), 2);

    // Bytes sent after a closing request are not read as another request.
    RawClient raw;
    QVERIFY(raw.connectTo(m_server->port()));
    raw.send("GET /c HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\nGET /c HTTP/1.1\r\nHost: x\r\n\r\n");
    QVERIFY(raw.waitForClose());
    // Counted after the close, when a second answer could no longer arrive.
    QCOMPARE(raw.answerCount(), 1);
}

void TestServerTest::bodyArrivingInPiecesIsJoined()
{
    m_server->on("POST", "/upload", rawAnswer(200, "got it"));
    RawClient raw;
    QVERIFY(raw.connectTo(m_server->port()));

    // The odd spelling of the header checks that its name is matched without regard to case. The
    // length 12 is the 6, 3 and 3 bytes sent in the pieces below.
    raw.send("POST /upload HTTP/1.1\r\nHost: x\r\nconTent-LENGTH: 12\r\n");
    QTest::qWait(30); // the head arrives in pieces
    // This piece finishes the head with its blank line and brings the first 6 bytes of the body
    // along, so the server has to split it.
    raw.send("\r\nhello ");
    QTest::qWait(30); // the body too; nothing is answered before the last piece
    // With 6 of 12 bytes received the request is not complete, so it is neither recorded nor
    // answered.
    QCOMPARE(m_server->requests().size(), 0);
    QCOMPARE(raw.answerCount(), 0);
    raw.send("wor");
    QTest::qWait(30); // one more piece on its own
    raw.send("ld!");
    QVERIFY(raw.waitForAnswers(1));

    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_server->requests().first().body, QByteArray("hello world!"));
    QVERIFY(raw.received().startsWith("HTTP/1.1 200 "));
    QVERIFY(raw.received().endsWith("\r\n\r\ngot it"));
}

void TestServerTest::pipelinedRequestsAreAnsweredInOrder()
{
    ScriptedAnswer slow = rawAnswer(200, "first");
    slow.delayMs = 150;
    m_server->on("GET", "/one", slow);
    m_server->on("GET", "/two", rawAnswer(200, "second"));

    RawClient raw;
    QVERIFY(raw.connectTo(m_server->port()));
    // Both requests go out in one write. The extra line break between them must be skipped rather
    // than taken for an empty request line.
    raw.send("GET /one HTTP/1.1\r\nHost: x\r\n\r\n\r\nGET /two HTTP/1.1\r\nHost: x\r\n\r\n");
    // Both are recorded on arrival, although the first answer is still being delayed.
    QVERIFY(waitUntil([this] { return m_server->requests().size() == 2; }));
    // The second answer has no delay of its own; nothing may go out yet, because it has to wait
    // behind the first.
    QCOMPARE(raw.answerCount(), 0);
    QVERIFY(raw.waitForAnswers(2));

    const QByteArray text = raw.received();
    QVERIFY(text.indexOf("first") >= 0);
    QVERIFY(text.indexOf("first") < text.indexOf("second"));
    QCOMPARE(m_server->requests().at(0).rawPath, QByteArray("/one"));
    QCOMPARE(m_server->requests().at(1).rawPath, QByteArray("/two"));
}

void TestServerTest::garbageGetsRefusedAndServerKeepsServing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("statusLine");

    QTest::newRow("not HTTP at all") << QByteArray("hello there\r\n\r\n") << QByteArray("HTTP/1.1 400 ");
    QTest::newRow("header without colon")
        << QByteArray("GET / HTTP/1.1\r\nbroken header\r\n\r\n") << QByteArray("HTTP/1.1 400 ");
    QTest::newRow("non-numeric length") << QByteArray("POST / HTTP/1.1\r\nContent-Length: ten\r\n\r\n")
                                        << QByteArray("HTTP/1.1 400 ");
    QTest::newRow("negative length") << QByteArray("POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n")
                                     << QByteArray("HTTP/1.1 400 ");
    // The two lengths disagree on where the body ends, so the server must not choose one of them.
    QTest::newRow("conflicting lengths") << QByteArray(
        "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab")
                                         << QByteArray("HTTP/1.1 400 ");
    // Chunked request bodies are not supported and get 501, which sets them apart from malformed
    // input with its 400.
    QTest::newRow("chunked body") << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
                                  << QByteArray("HTTP/1.1 501 ");
    QTest::newRow("unknown version") << QByteArray("GET / HTTP/3.0\r\n\r\n") << QByteArray("HTTP/1.1 505 ");
    // The length 15 is given because the bytes begin with a zero, where the constructor would
    // otherwise stop and leave the array empty.
    QTest::newRow("binary junk") << QByteArray("\x00\x01\xff\xfe GET\x00 /\r\n\r\n", 15) << QByteArray("HTTP/1.1 400 ");
    // There are 71680 bytes without a single line end, so the server must give up on size alone
    // instead of waiting for the head to finish.
    QTest::newRow("endless head") << QByteArray(70 * 1024, 'A') << QByteArray("HTTP/1.1 431 ");
}

void TestServerTest::garbageGetsRefusedAndServerKeepsServing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, statusLine);
    // This route accepts everything, so a bad request that slipped through would get a 200 instead
    // of the expected refusal.
    m_server->on("*", "/**", rawAnswer(200, "ok"));

    RawClient raw;
    QVERIFY(raw.connectTo(m_server->port()));
    raw.send(bytes);
    QVERIFY(raw.waitForAnswers(1));
    QVERIFY2(raw.received().startsWith(statusLine), raw.received().left(40).constData());
    // The server closes after a refusal, so whatever followed the bad bytes is not read as a new
    // request.
    QVERIFY(raw.waitForClose());
    QVERIFY(m_server->requests().isEmpty());

    QCOMPARE(fetch(*m_nam, *m_server, "GET", "/after").body, QByteArray("ok"));
}

void TestServerTest::clientVanishingWhileAnswerPendingIsHarmless_data()
{
    QTest::addColumn<ScriptedAnswer>("answer");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("recorded");
    // Text the client waits for before it vanishes; empty means that it leaves without waiting for
    // any answer bytes.
    QTest::addColumn<QByteArray>("vanishAfterSeeing");

    const QByteArray complete = "POST /v HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}";
    ScriptedAnswer held = rawAnswer(200, "held");
    held.holdTag = "gone";
    ScriptedAnswer delayed = rawAnswer(200, "delayed");
    delayed.delayMs = 100;
    // Fifty bytes at 10 ms each take about half a second, so a client that leaves after seeing
    // "zz" is well inside the body.
    ScriptedAnswer trickled = rawAnswer(200, QByteArray(50, 'z'));
    trickled.trickleIntervalMs = 10;

    QTest::newRow("while held") << held << complete << true << QByteArray();
    QTest::newRow("while delayed") << delayed << complete << true << QByteArray();
    QTest::newRow("while trickling") << trickled << complete << true << QByteArray("zz");
    // The head promises 100 bytes and only 4 follow, so the request never becomes complete and
    // must not be recorded.
    QTest::newRow("before its body is complete")
        << rawAnswer(200, "x") << QByteArray("POST /v HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\npart") << false
        << QByteArray();
}

void TestServerTest::clientVanishingWhileAnswerPendingIsHarmless()
{
    QFETCH(ScriptedAnswer, answer);
    QFETCH(QByteArray, request);
    QFETCH(bool, recorded);
    QFETCH(QByteArray, vanishAfterSeeing);
    m_server->on("POST", "/v", answer);
    m_server->on("GET", "/alive", rawAnswer(200, "alive"));

    RawClient raw;
    QVERIFY(raw.connectTo(m_server->port()));
    raw.send(request);
    if (recorded)
        QVERIFY(waitUntil([this] { return m_server->requests().size() == 1; }));
    else
        QTest::qWait(30); // an unrecorded request shows nothing to wait for
    if (!vanishAfterSeeing.isEmpty())
        QVERIFY(waitUntil([&] { return raw.received().contains(vanishAfterSeeing); }));
    raw.abort();

    // The server learns of the lost connection only through the event loop, so the held answer may
    // take a moment to disappear.
    QVERIFY(waitUntil([this] { return m_server->heldCount() == 0; }));
    QCOMPARE(m_server->releaseAll(), 0);
    // Longer than the 100 ms of the delayed row, so its timer has come due before the checks
    // below.
    QTest::qWait(150); // lets any timer of the vanished connection fire
    // A request that arrived completely stays recorded although its client is gone.
    QCOMPARE(m_server->requests().size(), recorded ? 1 : 0);
    QCOMPARE(fetch(*m_nam, *m_server, "GET", "/alive").body, QByteArray("alive"));
}

void TestServerTest::awaitTaskReturnsResultAndRethrows()
{
    m_server->on("GET", "/co", rawAnswer(200, "from a coroutine"));
    QCOMPARE(awaitTask(fetchBody(*m_nam, requestFor(*m_server, "/co"))), QByteArray("from a coroutine"));

    bool ran = false;
    // The flag is a parameter and not a capture, because the captures of a coroutine lambda live
    // in the lambda object and not in the coroutine's own frame.
    awaitTask([](bool &flag) -> QCoro::Task<void> {
        flag = true;
        co_return;
    }(ran));
    QVERIFY(ran);

    // Without the rethrow, a failing coroutine would leave the nested loop spinning forever.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(failAfterReply(*m_nam, requestFor(*m_server, "/co"))));
}

void TestServerTest::waitUntilGivesUpAfterTimeout()
{
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!waitUntil([] { return false; }, 100));
    // Slightly less than the 100 ms asked for, to allow for timer rounding.
    QVERIFY(clock.elapsed() >= 90);
    // A condition that already holds must give true, so the timeout is not the only way out.
    QVERIFY(waitUntil([] { return true; }, 100));
}

KORVANE_TEST_GUILESS_MAIN(TestServerTest)

} // namespace tst_testserver
#include "tst_testserver.moc"
