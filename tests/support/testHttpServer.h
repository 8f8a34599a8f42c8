#pragma once

// A scripted HTTP/1.1 server on 127.0.0.1 for driving the REST client in tests.
// It runs on the caller's thread: answers are only sent while that thread spins its
// event loop (awaitTask, waitUntil, QTest::qWait, QSignalSpy::wait).

#include "core/json.h"
#include "loopbackPort.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace korvane::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// What the server does with one request.
struct ScriptedAnswer
{
    int status = 200;
    HeaderList headers; // with "Transfer-Encoding" the body is sent as framed, no Content-Length
    QByteArray body;
    int delayMs = 0;               // wait this long before answering
    QString holdTag;               // keep the answer back until release(tag) / releaseAll()
    bool dropBeforeAnswer = false; // close the connection without answering
    bool dropMidAnswer = false;    // status line, headers (full Content-Length), half the body, then abort
    // As dropMidAnswer, but the connection is then closed in order, a moment later, as by a server
    // going away: Qt may take such an answer for a whole one.
    bool closeMidAnswer = false;
    int trickleIntervalMs = 0; // > 0: headers at once, then one body byte per interval
    // Not empty: a chunked answer without end, this chunk again and again as fast as the client
    // takes it, until the client goes (the body and the framing headers are the server's own).
    QByteArray endlessChunk;
    // > 0 with endlessChunk: the chunked answer ends once this many body bytes are sent (a large
    // answer without a stated length that the server never holds whole).
    qint64 chunkedTotalBytes = 0;
};

// {"success":true,"message":..(only when non-empty),"data":..,"requestId":"req-<n>"}
ScriptedAnswer envelopeOk(Json data = nullptr, QString message = {}, int status = 200);
// {"success":false,"code":..,"message":..,"details":..(only when not null),"requestId":"req-<n>"}
ScriptedAnswer envelopeFail(int status, QString code, QString message, Json details = nullptr);
// The body as given; without a content type a non-empty body goes out as JSON.
ScriptedAnswer rawAnswer(int status, QByteArray body, QByteArray contentType = {});
ScriptedAnswer jsonAnswer(int status, const Json &body);

struct RecordedRequest
{
    QByteArray method;
    QByteArray rawPath;   // as sent, not percent-decoded, without the query
    QByteArray rawQuery;  // after '?', not decoded; "" when none
    QByteArray rawTarget; // the request-target exactly as sent
    HeaderList headers;   // in arrival order, names as sent
    QByteArray body;
    int order = 0; // arrival number, from 1, never reused (survives clearRequests)

    // Case-insensitive; "" when absent. Repeated headers are joined with ", ".
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The parsed body; null when the body is empty or not JSON.
    Json json() const;
};

// Path patterns: the raw path compared segment by segment. A segment "*" matches exactly
// one non-empty segment; a final "**" matches whatever is left (also nothing). Anything
// else is literal text, so "%2F" in a pattern only matches "%2F" in the path.
bool pathMatches(const QString &pattern, const QByteArray &rawPath);

class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit TestHttpServer(QObject *parent = nullptr);
    ~TestHttpServer() override;

    // Listens on 127.0.0.1 on a free port.
    bool listen();
    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    // Stops listening and closes every open connection: new connections are refused, and the
    // port stays this server's until it listens again.
    void stopListening();
    // Listens again on the same port.
    bool resumeListening();
    bool isListening() const;

    // Queues an answer for `method` (or "*" for any) on `pathPattern`. Answers go out in
    // the order given; the last one stays and serves every later request.
    // The closest matching route wins (more literal segments, then "*" over "**").
    void on(const QByteArray &method, const QString &pathPattern, ScriptedAnswer answer);
    // Answers for requests no route matches; without one they get a 404 NOT_FOUND envelope.
    void onAny(ScriptedAnswer answer);
    void clearRoutes();

    // Lets go the held requests that have already arrived (a later request with the same
    // tag is held again). Returns how many were let go.
    int release(const QString &tag);
    int releaseAll();
    // Requests that have arrived and are held back under `tag` (any tag when empty).
    int heldCount(const QString &tag = {}) const;

    // In arrival order. `method` may be "*" for any.
    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QByteArray &method, const QString &pathPattern) const;
    int countTo(const QByteArray &method, const QString &pathPattern) const;
    void clearRequests() { m_requests.clear(); }
    // Connections accepted so far (keep-alive reuse keeps this low).
    int connectionCount() const { return m_connectionsAccepted; }
    // Body bytes of endless answers handed to the sockets.
    qint64 endlessBytesSent() const { return m_endlessBytesSent; }

signals:
    // The request has fully arrived and is in requests(); its answer has not gone out yet.
    void requestReceived(int order);

private:
    struct Route
    {
        QByteArray method;
        QString pattern;
        std::deque<ScriptedAnswer> answers;
    };
    enum class Stage { Waiting, Delaying, Ready, Trickling, Endless };
    struct Pending
    {
        ScriptedAnswer answer;
        bool headOnly = false;   // HEAD: no body bytes
        bool closeAfter = false; // the client asked to close, or the request was unreadable
        bool released = false;
        Stage stage = Stage::Waiting;
        QByteArray trickleBody;
        qsizetype trickleSent = 0;
        qint64 chunkedSent = 0; // body bytes of a chunked answer sent so far
    };
    struct Head
    {
        QByteArray method;
        QByteArray target;
        QByteArray version;
        HeaderList headers;
        qsizetype bodyLength = 0;
    };
    struct Connection
    {
        quint64 id = 0;
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        std::optional<Head> head; // parsed head of a request whose body is still arriving
        std::deque<Pending> queue;
        bool stopReading = false; // after "Connection: close" or garbage nothing more is read
        bool closed = false;
    };
    using ConnectionPtr = std::shared_ptr<Connection>;
    enum class CloseMode { Graceful, AbortAfterFlush, AbortNow };

    void acceptConnections();
    void readFrom(const ConnectionPtr &conn);
    bool parseOne(const ConnectionPtr &conn);
    void queueRefusal(const ConnectionPtr &conn, int status, const char *code, const char *message);
    void completeRequest(const ConnectionPtr &conn, Head head, QByteArray body);
    ScriptedAnswer pickAnswer(const QByteArray &method, const QByteArray &rawPath);
    void advance(quint64 connId);
    void trickleNext(quint64 connId);
    void sendMoreOfEndless(quint64 connId);
    int releaseWhere(const std::function<bool(const QString &)> &matches);
    void finishFront(const ConnectionPtr &conn);
    void closeConnection(const ConnectionPtr &conn, CloseMode mode);
    ConnectionPtr find(quint64 connId) const;
    void dropAllConnections();

    QTcpServer *m_server = nullptr;
    devserver::LoopbackPort m_loopback;
    quint16 m_port = 0;
    std::map<quint64, ConnectionPtr> m_connections;
    quint64 m_nextConnId = 1;
    int m_connectionsAccepted = 0;
    qint64 m_endlessBytesSent = 0;
    QList<Route> m_routes;
    std::deque<ScriptedAnswer> m_fallback;
    QList<RecordedRequest> m_requests;
    int m_nextOrder = 1;
};

// Spins the event loop until `pred` holds or the time is up; returns the last result.
bool waitUntil(std::function<bool()> pred, int timeoutMs = 5000);

namespace detail {

template <typename T>
struct TaskOutcome
{
    std::optional<T> value;
    std::exception_ptr error;
};

template <>
struct TaskOutcome<void>
{
    std::exception_ptr error;
};

// An exception escaping the awaited task would leave QCoro::waitFor spinning forever,
// so it is caught here and thrown again on the caller's side.
template <typename T>
QCoro::Task<TaskOutcome<T>> captureOutcome(QCoro::Task<T> task)
{
    TaskOutcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            outcome.value.emplace(co_await task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace detail

// Runs a coroutine to its end on a nested event loop and returns its result.
template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    auto outcome = QCoro::waitFor(detail::captureOutcome(std::move(task)));
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

} // namespace korvane::test

// Lets ScriptedAnswer sit in QtTest data tables.
Q_DECLARE_METATYPE(korvane::test::ScriptedAnswer)
