/*
 * Answers real HTTP/1.x requests on a loopback port with what a test scripted, so client code can
 * be run against exact answers, delays, held replies and broken connections. Bytes from a socket
 * pass through readFrom() and parseOne() into completeRequest(), which records the request,
 * signals it and queues the answer pickAnswer() chose from the routes. advance() then sends each
 * connection's queue from the front, keeping answers in the order of their requests. Timers and
 * socket signals carry slow answers on and find their connection again by its id, so one that has
 * closed in the meantime is simply not found. Everything runs on the event loop of the server's
 * thread, so a test has to keep that loop turning while it waits.
 */
#include "support/testHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <tuple>

namespace korvane::test {

namespace {

// Heads larger than this are refused rather than buffered without end.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// Compared with the declared Content-Length, before the body is read in. A body of exactly this
// size still passes.
constexpr qsizetype kMaxBodyBytes = 64 * 1024 * 1024;
// How long an aborting connection may take to push out its half answer.
constexpr int kFlushGraceMs = 2000;
// How long a connection closed in the middle of an answer stays open after its first bytes.
constexpr int kCloseMidAnswerMs = 20;

// Shared by all servers of the process, so two servers in one test do not hand out the same id.
// The first one is "req-1".
std::atomic<int> g_requestIds{0};

std::string nextRequestId() { return "req-" + std::to_string(++g_requestIds); }

bool sameName(const QByteArray &a, const QByteArray &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The values of a repeated header are joined in order: "a" and "b" give "a, b". A missing header
// and one with an empty value both give an empty result; hasHeaderNamed() tells them apart.
QByteArray headerValue(const HeaderList &headers, const QByteArray &name)
{
    QByteArray joined;
    bool found = false;
    for (const auto &[key, value] : headers) {
        if (!sameName(key, name))
            continue;
        if (found)
            joined += ", ";
        joined += value;
        found = true;
    }
    return joined;
}

bool hasHeaderNamed(const HeaderList &headers, const QByteArray &name)
{
    for (const auto &header : headers) {
        if (sameName(header.first, name))
            return true;
    }
    return false;
}

// Whether a comma-separated header value carries `token` (e.g. "close" in "keep-alive, Close").
bool hasToken(const QByteArray &value, const QByteArray &token)
{
    for (const QByteArray &part : value.split(',')) {
        if (sameName(part.trimmed(), token))
            return true;
    }
    return false;
}

// The characters HTTP allows in a method or header name. Space, colon and control characters are
// not among them, which is what lets isToken() catch malformed lines.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// The phrase is informative to clients, so a status not listed here can still be scripted: 418
// goes out as "418 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 412:
        return "Precondition Failed";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 422:
        return "Unprocessable Content";
    case 423:
        return "Locked";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Status";
    }
}

// Statuses whose answers never carry body bytes on the wire.
bool bodyForbidden(int status) { return (status >= 100 && status < 200) || status == 204 || status == 304; }

// Compact text. Strings that are not valid UTF-8 get replacement characters; the library's default
// handler would throw instead.
QByteArray dumpJson(const Json &value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Position of the empty line ending the head, or -1 while it has not arrived.
// Bare LF line ends are accepted as well as CRLF.
qsizetype findHeadEnd(const QByteArray &buffer, qsizetype *bodyStart)
{
    // For "GET / HTTP/1.1\r\n\r\n" the first line ends at 15, so pos moves to 16; the next line is
    // a bare "\r", which counts as empty. The result is 16, with the body starting at 18.
    qsizetype pos = 0;
    while (true) {
        const qsizetype newline = buffer.indexOf('\n', pos);
        if (newline < 0)
            return -1;
        qsizetype lineLength = newline - pos;
        if (lineLength > 0 && buffer.at(newline - 1) == '\r')
            --lineLength;
        // An empty line at the very start does not end a head, since no request line has been seen
        // yet.
        if (lineLength == 0 && pos > 0) {
            *bodyStart = newline + 1;
            return pos;
        }
        pos = newline + 1;
    }
}

// (literal segments, "*" segments, no final "**"): the larger tuple is the closer route.
std::tuple<int, int, int> routeRank(const QString &pattern)
{
    int literals = 0;
    int stars = 0;
    int noDoubleStar = 1;
    for (const QString &segment : pattern.split(u'/')) {
        if (segment == u"**")
            noDoubleStar = 0;
        else if (segment == u"*")
            ++stars;
        else if (!segment.isEmpty())
            ++literals;
    }
    return {literals, stars, noDoubleStar};
}

// The wildcard works on the route's side alone, and methods compare case-sensitively, so the order
// of the two arguments matters.
bool methodMatches(const QByteArray &routeMethod, const QByteArray &method)
{
    return routeMethod == "*" || routeMethod == method;
}

// The last answer stays in the queue and repeats: A and B scripted give A, B, B and so on. The
// queue must not be empty, as front() is undefined then; pickAnswer() checks before it calls.
ScriptedAnswer takeAnswer(std::deque<ScriptedAnswer> &answers)
{
    ScriptedAnswer answer = answers.front();
    if (answers.size() > 1)
        answers.pop_front();
    return answer;
}

} // namespace

// "message" is left out when empty, while "data" is written even when it is null, so a client
// finds that key in a successful answer.
ScriptedAnswer envelopeOk(Json data, QString message, int status)
{
    Json body = Json::object();
    body["success"] = true;
    if (!message.isEmpty())
        body["message"] = message.toStdString();
    body["data"] = std::move(data);
    body["requestId"] = nextRequestId();
    return jsonAnswer(status, body);
}

// Null details leave the key out altogether, so a test can also script a failure without it.
ScriptedAnswer envelopeFail(int status, QString code, QString message, Json details)
{
    Json body = Json::object();
    body["success"] = false;
    body["code"] = code.toStdString();
    body["message"] = message.toStdString();
    if (!details.is_null())
        body["details"] = std::move(details);
    body["requestId"] = nextRequestId();
    return jsonAnswer(status, body);
}

// With an empty contentType no header is set here, but advance() still adds the JSON type when the
// body has bytes. To send another type, name it.
ScriptedAnswer rawAnswer(int status, QByteArray body, QByteArray contentType)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    if (!contentType.isEmpty())
        answer.headers.emplaceBack("Content-Type", contentType);
    return answer;
}

ScriptedAnswer jsonAnswer(int status, const Json &body)
{
    return rawAnswer(status, dumpJson(body), "application/json; charset=utf-8");
}

QByteArray RecordedRequest::header(const QByteArray &name) const { return headerValue(headers, name); }

bool RecordedRequest::hasHeader(const QByteArray &name) const { return hasHeaderNamed(headers, name); }

// An empty body and one that does not parse both come back as null. A test that must tell them
// apart has to look at `body`.
Json RecordedRequest::json() const
{
    if (body.isEmpty())
        return nullptr;
    return parseJson(body).value_or(Json(nullptr));
}

// Compares the bytes as sent, without percent-decoding: a pattern with a space does not match a
// path carrying "%20". The query is not part of rawPath.
bool pathMatches(const QString &pattern, const QByteArray &rawPath)
{
    const QByteArray wanted = pattern.toUtf8();
    if (!wanted.contains('*'))
        return wanted == rawPath;

    const QList<QByteArray> wantedSegments = wanted.split('/');
    const QList<QByteArray> segments = rawPath.split('/');
    for (qsizetype i = 0; i < wantedSegments.size(); ++i) {
        const QByteArray &want = wantedSegments.at(i);
        if (want == "**" && i == wantedSegments.size() - 1)
            return segments.size() >= i;
        if (i >= segments.size())
            return false;
        if (want == "*") {
            if (segments.at(i).isEmpty())
                return false;
        } else if (want != segments.at(i)) {
            return false;
        }
    }
    // The loop has covered the pattern's segments; a path that goes on beyond them is no match.
    return segments.size() == wantedSegments.size();
}

// Processes events while it waits, which lets a server on the same thread accept, read and answer.
// Returns false when the time runs out with `pred` still false.
bool waitUntil(std::function<bool()> pred, int timeoutMs) { return QTest::qWaitFor(pred, timeoutMs); }

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestHttpServer::acceptConnections);
}

TestHttpServer::~TestHttpServer()
{
    // Sockets must not call back into a half-destroyed server.
    for (const auto &[id, conn] : m_connections) {
        if (conn->socket) {
            // Disconnected first because abort() emits disconnected() at once, and that slot would
            // erase from the map this loop is walking.
            conn->socket->disconnect(this);
            conn->socket->abort();
        }
    }
    m_connections.clear();
}

bool TestHttpServer::listen()
{
    if (m_server->isListening())
        return true;
    if (!m_loopback.listen(*m_server))
        return false;
    // Kept after stopListening(), so baseUrl() stays the same while the server is down and a
    // client can come back to the same address.
    m_port = m_loopback.port();
    return true;
}

QString TestHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

void TestHttpServer::stopListening()
{
    m_loopback.stop(*m_server);
    dropAllConnections();
}

bool TestHttpServer::resumeListening()
{
    if (m_server->isListening())
        return true;
    // Port 0 means listen() has not succeeded yet, so there is no earlier port to take up again.
    if (m_port == 0)
        return listen();
    return m_loopback.resume(*m_server);
}

bool TestHttpServer::isListening() const { return m_server->isListening(); }

void TestHttpServer::on(const QByteArray &method, const QString &pathPattern, ScriptedAnswer answer)
{
    for (Route &route : m_routes) {
        if (route.method == method && route.pattern == pathPattern) {
            route.answers.push_back(std::move(answer));
            return;
        }
    }
    Route route;
    route.method = method;
    route.pattern = pathPattern;
    route.answers.push_back(std::move(answer));
    m_routes.append(std::move(route));
}

void TestHttpServer::onAny(ScriptedAnswer answer) { m_fallback.push_back(std::move(answer)); }

// Answers already picked for a request are copies in the connections' queues, so a held one can
// still be released after this.
void TestHttpServer::clearRoutes()
{
    m_routes.clear();
    m_fallback.clear();
}

// An empty tag marks an answer that is not held, so it releases nothing here. heldCount() differs:
// there an empty tag counts every held answer.
int TestHttpServer::release(const QString &tag)
{
    if (tag.isEmpty())
        return 0;
    return releaseWhere([&tag](const QString &held) { return held == tag; });
}

int TestHttpServer::releaseAll()
{
    return releaseWhere([](const QString &) { return true; });
}

// Marks matching answers anywhere in a queue, not just at the front. One behind an unsent answer
// is counted as released but goes out when its turn comes, so the result is the number freed, not
// the number sent.
int TestHttpServer::releaseWhere(const std::function<bool(const QString &)> &matches)
{
    int released = 0;
    QList<quint64> touched;
    for (const auto &[id, conn] : m_connections) {
        bool any = false;
        for (Pending &pending : conn->queue) {
            if (!pending.released && !pending.answer.holdTag.isEmpty() && matches(pending.answer.holdTag)) {
                pending.released = true;
                ++released;
                any = true;
            }
        }
        if (any)
            touched.append(id);
    }
    // advance() may close connections, so it runs after the walk over the map.
    for (quint64 id : touched)
        advance(id);
    return released;
}

int TestHttpServer::heldCount(const QString &tag) const
{
    int held = 0;
    for (const auto &[id, conn] : m_connections) {
        for (const Pending &pending : conn->queue) {
            if (!pending.released && !pending.answer.holdTag.isEmpty()
                && (tag.isEmpty() || pending.answer.holdTag == tag))
                ++held;
        }
    }
    return held;
}

// Copies, in order of arrival. `method` may be "*" for any method. Requests refused by the parser
// are not found here, as they are not recorded.
QList<RecordedRequest> TestHttpServer::requestsTo(const QByteArray &method, const QString &pathPattern) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : m_requests) {
        if (methodMatches(method, request.method) && pathMatches(pathPattern, request.rawPath))
            matching.append(request);
    }
    return matching;
}

int TestHttpServer::countTo(const QByteArray &method, const QString &pathPattern) const
{
    return int(requestsTo(method, pathPattern).size());
}

void TestHttpServer::acceptConnections()
{
    while (m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            return;
        // Takes the socket over from m_server, so that its lifetime follows this object.
        socket->setParent(this);
        ++m_connectionsAccepted;

        auto conn = std::make_shared<Connection>();
        conn->id = m_nextConnId++;
        conn->socket = socket;
        m_connections.emplace(conn->id, conn);

        const quint64 id = conn->id;
        // The slots hold the id rather than the connection: once closeConnection() has erased the
        // entry, find() gives null and late bytes are read and thrown away.
        connect(socket, &QTcpSocket::readyRead, this, [this, id, socket] {
            if (ConnectionPtr c = find(id))
                readFrom(c);
            else
                socket->readAll(); // closing down: nothing more is answered
        });
        // The client closed or the link broke. Answers still queued, held ones too, go with the
        // connection; `closed` stops any code still holding a pointer to it.
        connect(socket, &QTcpSocket::disconnected, this, [this, id] {
            if (ConnectionPtr c = find(id)) {
                c->closed = true;
                m_connections.erase(id);
            }
        });
        // The socket is its own receiver here, so it is deleted even when the connection has
        // already left the map.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);

        // Bytes that came in before readyRead was connected have had their signal already, so they
        // are picked up here.
        if (socket->bytesAvailable() > 0)
            readFrom(conn);
    }
}

void TestHttpServer::readFrom(const ConnectionPtr &conn)
{
    if (!conn->socket)
        return;
    const QByteArray incoming = conn->socket->readAll();
    if (conn->closed || conn->stopReading)
        return;
    conn->buffer += incoming;
    // One read may bring several requests, or part of one. All complete ones are queued first,
    // then advance() starts sending.
    while (!conn->closed && !conn->stopReading && parseOne(conn)) {
    }
    if (!conn->closed)
        advance(conn->id);
}

// Goes through the queue so that answers to earlier requests on the connection leave first. After
// a broken request the start of the next one is unknown, so the rest of the buffer is dropped and
// reading stops. A refused request is neither recorded nor signalled.
void TestHttpServer::queueRefusal(const ConnectionPtr &conn, int status, const char *code, const char *message)
{
    Json body = Json::object();
    body["success"] = false;
    body["code"] = code;
    body["message"] = message;
    Pending pending;
    pending.answer = jsonAnswer(status, body);
    pending.closeAfter = true;
    conn->queue.push_back(std::move(pending));
    conn->stopReading = true;
    conn->buffer.clear();
    conn->head.reset();
}

// Takes one whole request off the buffer and returns true. False means more bytes are needed or a
// refusal was queued. A parsed head stays in conn->head between calls, so a body arriving in
// pieces does not have the head parsed again.
bool TestHttpServer::parseOne(const ConnectionPtr &conn)
{
    QByteArray &buffer = conn->buffer;

    if (!conn->head) {
        // Stray line ends between requests are tolerated.
        qsizetype skip = 0;
        while (skip < buffer.size() && (buffer.at(skip) == '\r' || buffer.at(skip) == '\n'))
            ++skip;
        buffer.remove(0, skip);

        qsizetype bodyStart = 0;
        const qsizetype headEnd = findHeadEnd(buffer, &bodyStart);
        if (headEnd < 0) {
            // Without this, a client that does not end its head would make the buffer grow for as
            // long as it sends.
            if (buffer.size() > kMaxHeadBytes)
                queueRefusal(conn, 431, "BAD_REQUEST", "request head too large");
            return false;
        }
        if (headEnd > kMaxHeadBytes) {
            queueRefusal(conn, 431, "BAD_REQUEST", "request head too large");
            return false;
        }

        QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        for (QByteArray &line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
        }
        // The text before headEnd ends with the last header's line break, so split() leaves an
        // empty piece at the end. It would be refused below as a malformed header.
        while (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
        if (lines.isEmpty()) {
            queueRefusal(conn, 400, "BAD_REQUEST", "empty request");
            return false;
        }

        Head head;
        // Exactly one space between the parts: a doubled space gives four pieces and is refused.
        const QList<QByteArray> requestLine = lines.first().split(' ');
        if (requestLine.size() != 3 || !isToken(requestLine.at(0)) || requestLine.at(1).isEmpty()) {
            queueRefusal(conn, 400, "BAD_REQUEST", "malformed request line");
            return false;
        }
        head.method = requestLine.at(0);
        head.target = requestLine.at(1);
        head.version = requestLine.at(2);
        if (!head.version.startsWith("HTTP/")) {
            queueRefusal(conn, 400, "BAD_REQUEST", "malformed request line");
            return false;
        }
        if (head.version != "HTTP/1.1" && head.version != "HTTP/1.0") {
            queueRefusal(conn, 505, "BAD_REQUEST", "unsupported HTTP version");
            return false;
        }

        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray &line = lines.at(i);
            const qsizetype colon = line.indexOf(':');
            // A line without a colon, or starting with one, gets an empty name and fails
            // isToken(). So do "Name : x" and an indented continuation line, since a space is no
            // token character.
            const QByteArray name = colon > 0 ? line.left(colon) : QByteArray();
            if (!isToken(name)) {
                queueRefusal(conn, 400, "BAD_REQUEST", "malformed header line");
                return false;
            }
            head.headers.append({name, line.mid(colon + 1).trimmed()});
        }

        // The body's length is taken from Content-Length alone, so the chunks of such a request
        // would be read as the next request.
        if (hasHeaderNamed(head.headers, "Transfer-Encoding")) {
            queueRefusal(conn, 501, "BAD_REQUEST", "chunked request bodies are not supported");
            return false;
        }
        // Several Content-Length headers are only acceptable when they agree.
        std::optional<qint64> length;
        for (const auto &[name, value] : head.headers) {
            if (!sameName(name, "Content-Length"))
                continue;
            // "5, 5" in one header, or two headers with 5, give 5; "5, 6" is refused.
            for (const QByteArray &part : value.split(',')) {
                bool ok = false;
                const QByteArray digits = part.trimmed();
                const qint64 parsed = digits.toLongLong(&ok);
                // toLongLong() also takes a sign, so "+5" would pass without the digit check. A
                // number too large for 64 bits is caught by `ok`.
                const bool allDigits = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](char c) {
                    return c >= '0' && c <= '9';
                });
                if (!ok || !allDigits || (length && *length != parsed)) {
                    queueRefusal(conn, 400, "BAD_REQUEST", "invalid Content-Length");
                    return false;
                }
                length = parsed;
            }
        }
        if (length.value_or(0) > kMaxBodyBytes) {
            queueRefusal(conn, 413, "BAD_REQUEST", "request body too large");
            return false;
        }
        head.bodyLength = qsizetype(length.value_or(0));

        // From here the buffer starts with the body, which is what the length checks below count
        // on.
        buffer.remove(0, bodyStart);
        // Clients that wait for the go-ahead would otherwise stall; only safe with nothing queued.
        if (head.bodyLength > buffer.size() && conn->queue.empty()
            && hasToken(headerValue(head.headers, "Expect"), "100-continue") && conn->socket) {
            conn->socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        conn->head = std::move(head);
    }

    // The head is kept, and the next readFrom() resumes at this check.
    if (buffer.size() < conn->head->bodyLength)
        return false;

    // Head and body are off the connection before completeRequest() emits its signal, so a slot
    // that runs the event loop finds the buffer at the start of the next request.
    Head head = std::move(*conn->head);
    conn->head.reset();
    QByteArray body = buffer.left(head.bodyLength);
    buffer.remove(0, head.bodyLength);
    completeRequest(conn, std::move(head), std::move(body));
    return true;
}

void TestHttpServer::completeRequest(const ConnectionPtr &conn, Head head, QByteArray body)
{
    RecordedRequest request;
    request.method = head.method;
    request.rawTarget = head.target;

    QByteArray target = head.target;
    // Absolute form ("http://host/path") is reduced to the path as a proxy would.
    const qsizetype scheme = target.indexOf("://");
    if (scheme > 0 && !target.startsWith('/')) {
        const qsizetype pathStart = target.indexOf('/', scheme + 3);
        const qsizetype queryStart = target.indexOf('?', scheme + 3);
        if (pathStart >= 0 && (queryStart < 0 || pathStart < queryStart))
            target = target.mid(pathStart);
        else if (queryStart >= 0)
            target = "/" + target.mid(queryStart);
        else
            target = "/";
    }
    const qsizetype question = target.indexOf('?');
    request.rawPath = question < 0 ? target : target.left(question);
    request.rawQuery = question < 0 ? QByteArray("") : target.mid(question + 1);
    request.headers = head.headers;
    request.body = std::move(body);
    request.order = m_nextOrder++;

    const QByteArray connection = headerValue(head.headers, "Connection");
    // HTTP/1.1 connections stay open unless the client says "close"; HTTP/1.0 ones close unless it
    // says "keep-alive".
    const bool closeAfter = hasToken(connection, "close")
                            || (head.version == "HTTP/1.0" && !hasToken(connection, "keep-alive"));
    if (closeAfter)
        conn->stopReading = true;

    // Copied out because the request is moved into m_requests before these are needed.
    const int order = request.order;
    const QByteArray method = request.method;
    const QByteArray rawPath = request.rawPath;
    // Recorded before the signal, so a slot can already find the request in the list.
    m_requests.append(std::move(request));
    // Emitted before the answer is picked, so a slot may still add routes for this request.
    emit requestReceived(order);
    // A slot may have stopped the server. The request stays recorded, but no scripted answer is
    // used up for it.
    if (conn->closed)
        return;

    Pending pending;
    pending.answer = pickAnswer(method, rawPath);
    pending.headOnly = method == "HEAD";
    // A scripted "Connection: close" header is honoured too: the server really closes after that
    // answer.
    pending.closeAfter = closeAfter || hasToken(headerValue(pending.answer.headers, "Connection"), "close");
    if (!pending.closeAfter && head.version == "HTTP/1.0" && !hasHeaderNamed(pending.answer.headers, "Connection")) {
        pending.answer.headers.emplaceBack("Connection", "keep-alive");
    }
    conn->queue.push_back(std::move(pending));
}

ScriptedAnswer TestHttpServer::pickAnswer(const QByteArray &method, const QByteArray &rawPath)
{
    Route *best = nullptr;
    std::tuple<int, int, int> bestScore;
    for (Route &route : m_routes) {
        if (!methodMatches(route.method, method) || !pathMatches(route.pattern, rawPath))
            continue;
        const auto score = routeRank(route.pattern);
        // Strictly greater, so among equally ranked routes the one added first wins. The method
        // has no part in the rank: a "*" route added before a GET route with the same pattern is
        // chosen.
        if (!best || score > bestScore) {
            best = &route;
            bestScore = score;
        }
    }
    if (best && !best->answers.empty())
        return takeAnswer(best->answers);
    if (!m_fallback.empty())
        return takeAnswer(m_fallback);

    // Neither a route nor a fallback applied. A plain 404 makes a forgotten route show up in the
    // test at once instead of as a timeout.
    Json body = Json::object();
    body["success"] = false;
    body["code"] = "NOT_FOUND";
    body["message"] = "no route";
    return jsonAnswer(404, body);
}

TestHttpServer::ConnectionPtr TestHttpServer::find(quint64 connId) const
{
    const auto it = m_connections.find(connId);
    return it == m_connections.end() ? nullptr : it->second;
}

// Moves the front answer from Waiting, perhaps through Delaying, to Ready and sends it, then goes
// on with the next. It may be called at any time: a front answer still held or under way makes it
// return.
void TestHttpServer::advance(quint64 connId)
{
    // A pointer of its own, since closeConnection() erases the map's entry while this loop still
    // uses the connection.
    const ConnectionPtr conn = find(connId);
    if (!conn)
        return;

    while (!conn->closed && !conn->queue.empty()) {
        Pending &pending = conn->queue.front();
        // These stages are carried on by their own timer or by bytesWritten, which call back when
        // there is more to do.
        if (pending.stage == Stage::Delaying || pending.stage == Stage::Trickling || pending.stage == Stage::Endless)
            return;
        const ScriptedAnswer &answer = pending.answer;

        if (pending.stage == Stage::Waiting) {
            // The hold comes before the delay: an answer held with delayMs 100 goes out about 100
            // ms after its release.
            if (!answer.holdTag.isEmpty() && !pending.released)
                return;
            if (answer.delayMs > 0) {
                pending.stage = Stage::Delaying;
                QTimer::singleShot(answer.delayMs, this, [this, connId] {
                    const ConnectionPtr c = find(connId);
                    if (!c || c->closed || c->queue.empty() || c->queue.front().stage != Stage::Delaying)
                        return;
                    // Ready skips the hold and delay checks, so the delay is not started a second
                    // time.
                    c->queue.front().stage = Stage::Ready;
                    advance(connId);
                });
                return;
            }
            pending.stage = Stage::Ready;
        }

        const QPointer<QTcpSocket> socket = conn->socket;
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            closeConnection(conn, CloseMode::AbortNow);
            return;
        }

        // Checked after hold and delay, so a test can choose when the connection goes away.
        // Answers queued behind this one are lost with it.
        if (answer.dropBeforeAnswer) {
            closeConnection(conn, CloseMode::Graceful);
            return;
        }

        // Sent chunked, so no length has to be declared beforehand. Of the scripted answer the
        // status and the chunk are used, not its headers or body.
        if (!answer.endlessChunk.isEmpty()) {
            QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status)
                              + "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
            socket->write(head);
            // Set before the first call below, because sendMoreOfEndless() returns at once in any
            // other stage.
            pending.stage = Stage::Endless;
            // Written as the socket drains: the server never holds more than a few chunks.
            connect(socket, &QTcpSocket::bytesWritten, this, [this, connId] { sendMoreOfEndless(connId); });
            sendMoreOfEndless(connId);
            return;
        }

        const bool sendBody = !pending.headOnly && !bodyForbidden(answer.status);
        QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
        for (const auto &[name, value] : answer.headers)
            out += name + ": " + value + "\r\n";
        if (!answer.body.isEmpty() && !hasHeaderNamed(answer.headers, "Content-Type"))
            out += "Content-Type: application/json; charset=utf-8\r\n";
        // An answer that declares its own transfer coding frames its body itself.
        if (!hasHeaderNamed(answer.headers, "Content-Length") && !hasHeaderNamed(answer.headers, "Transfer-Encoding")) {
            // The body's size is declared for HEAD as well, though no body follows: 12 bytes
            // scripted give "Content-Length: 12" and nothing after the head.
            const qsizetype length = bodyForbidden(answer.status) ? 0 : answer.body.size();
            out += "Content-Length: " + QByteArray::number(length) + "\r\n";
        }
        if (pending.closeAfter && !hasHeaderNamed(answer.headers, "Connection"))
            out += "Connection: close\r\n";
        out += "\r\n";
        const QByteArray body = sendBody ? answer.body : QByteArray();

        if (answer.dropMidAnswer) {
            // With 9 bytes scripted, 4 are sent under the full declared length, so the client can
            // tell that the answer is incomplete. With a body of one byte or none, just the head
            // goes out.
            socket->write(out + body.left(body.size() / 2));
            closeConnection(conn, CloseMode::AbortAfterFlush);
            return;
        }
        if (answer.closeMidAnswer) {
            socket->write(out + body.left(body.size() / 2));
            socket->flush();
            // The pause gives the client time to see the first half before the orderly close. The
            // socket is the timer's context, so the timer lapses if the socket is deleted first.
            QTimer::singleShot(kCloseMidAnswerMs, socket, [this, conn] { closeConnection(conn, CloseMode::Graceful); });
            return;
        }

        // The head goes out at once, then one byte per interval: 5 bytes at 10 ms take about 50
        // ms.
        if (answer.trickleIntervalMs > 0 && !body.isEmpty()) {
            socket->write(out);
            socket->flush();
            pending.stage = Stage::Trickling;
            pending.trickleBody = body;
            pending.trickleSent = 0;
            QTimer::singleShot(answer.trickleIntervalMs, this, [this, connId] { trickleNext(connId); });
            return;
        }

        socket->write(out + body);
        // Removes the queue's front, so `pending` and `answer` must not be used after this.
        finishFront(conn);
    }
}

void TestHttpServer::trickleNext(quint64 connId)
{
    const ConnectionPtr conn = find(connId);
    if (!conn || conn->closed || conn->queue.empty() || conn->queue.front().stage != Stage::Trickling)
        return;
    const QPointer<QTcpSocket> socket = conn->socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        closeConnection(conn, CloseMode::AbortNow);
        return;
    }
    Pending &pending = conn->queue.front();
    socket->write(pending.trickleBody.mid(pending.trickleSent, 1));
    socket->flush();
    ++pending.trickleSent;
    if (pending.trickleSent < pending.trickleBody.size()) {
        QTimer::singleShot(pending.answer.trickleIntervalMs, this, [this, connId] { trickleNext(connId); });
        return;
    }
    // The last byte is out: the answer leaves the queue, and answers that waited behind it get
    // their turn unless this one closed the connection.
    finishFront(conn);
    advance(connId);
}

void TestHttpServer::sendMoreOfEndless(quint64 connId)
{
    constexpr qint64 kQueuedBytes = 256 * 1024;
    const ConnectionPtr conn = find(connId);
    // The bytesWritten connection outlasts the answer, so calls that come after its end stop here.
    if (!conn || conn->closed || conn->queue.empty() || conn->queue.front().stage != Stage::Endless)
        return;
    const QPointer<QTcpSocket> socket = conn->socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        closeConnection(conn, CloseMode::AbortNow);
        return;
    }
    Pending &pending = conn->queue.front();
    const QByteArray &chunk = pending.answer.endlessChunk;
    // Chunk sizes are written in hexadecimal: 16 bytes go out under "10".
    const QByteArray framed = QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    const qint64 total = pending.answer.chunkedTotalBytes;
    // Fills the socket's buffer up to the limit and returns; bytesWritten calls again as it
    // drains. A client that reads slowly thus slows the server down.
    while (socket->bytesToWrite() < kQueuedBytes) {
        // Whole chunks are sent until the total is reached or passed: a total of 100 with chunks
        // of 40 sends 120 bytes. With a total of 0 the answer goes on until the connection ends.
        if (total > 0 && pending.chunkedSent >= total) {
            socket->write("0\r\n\r\n");
            finishFront(conn);
            advance(connId);
            return;
        }
        socket->write(framed);
        pending.chunkedSent += chunk.size();
        // Counts the payload without the chunk framing, summed over all connections.
        m_endlessBytesSent += chunk.size();
    }
}

void TestHttpServer::finishFront(const ConnectionPtr &conn)
{
    // Read before pop_front() destroys the entry.
    const bool closeAfter = conn->queue.front().closeAfter;
    conn->queue.pop_front();
    if (closeAfter)
        closeConnection(conn, CloseMode::Graceful);
}

// May be called repeatedly; the first call wins. `conn` must be the caller's own pointer, not the
// map's element, because the erase below would destroy that one. References into the queue are
// invalid afterwards.
void TestHttpServer::closeConnection(const ConnectionPtr &conn, CloseMode mode)
{
    if (conn->closed)
        return;
    // The connection is marked and out of the map before the socket is touched, since abort()
    // emits disconnected() at once and its slot looks the connection up.
    conn->closed = true;
    conn->queue.clear();
    conn->head.reset();
    conn->buffer.clear();
    m_connections.erase(conn->id);

    const QPointer<QTcpSocket> socket = conn->socket;
    if (!socket)
        return;
    switch (mode) {
    case CloseMode::Graceful:
        // Writes what is already queued, then closes.
        socket->disconnectFromHost();
        return;
    case CloseMode::AbortNow:
        socket->abort();
        return;
    case CloseMode::AbortAfterFlush:
        break;
    }
    // abort() throws away Qt's write buffer, so it waits until what was written (e.g. half
    // an answer) has left; otherwise the client would never see it.
    socket->flush();
    if (socket->bytesToWrite() == 0) {
        socket->abort();
        return;
    }
    // Aborts as soon as the last byte has been handed to the system. The timer below covers a
    // client that does not read, for which that moment might not come.
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket && socket->bytesToWrite() == 0)
            socket->abort();
    });
    QTimer::singleShot(kFlushGraceMs, socket, [socket] {
        if (socket)
            socket->abort();
    });
}

// Unsent answers, held ones included, are discarded; routes and recorded requests stay for when
// the server listens again.
void TestHttpServer::dropAllConnections()
{
    const auto connections = m_connections; // closeConnection() erases from the map
    for (const auto &[id, conn] : connections)
        closeConnection(conn, CloseMode::AbortNow);
}

} // namespace korvane::test
