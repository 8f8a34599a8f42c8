/*
 * Reads HTTP/1.x requests from TCP sockets, hands them to a handler and writes back its answers,
 * at once or later. readFrom collects bytes in the connection's buffer, takeHttpRequest cuts one
 * complete request off its front, and the handler's callback leads to deliver. The answering flag
 * lets one request at a time through per connection, so answers leave in the order the requests
 * came. Connections are looked up by id again after each handler call, since the call may have
 * closed them.
 */
#include "devHttp.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <optional>

namespace korvane::devserver {

namespace {

constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// The data migration uploads base64 chunks; anything past this is refused rather than buffered.
constexpr qsizetype kMaxBodyBytes = 32 * 1024 * 1024;

bool sameName(const QByteArray &a, const QByteArray &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Compares whole comma-separated parts: "keep-alive, Upgrade" has the token "upgrade", while
// "closed" does not count as "close".
bool hasToken(const QByteArray &value, const QByteArray &token)
{
    const QList<QByteArray> parts = value.split(',');
    return std::any_of(parts.begin(), parts.end(),
                       [&token](const QByteArray &part) { return sameName(part.trimmed(), token); });
}

// The characters HTTP allows in a method or header name. Space and colon are not among them, so
// "Host : x" is refused as a header line.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// The empty check is needed because all_of is true for an empty range.
bool isToken(const QByteArray &text) { return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar); }

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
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
    case 409:
        return "Conflict";
    case 413:
        return "Content Too Large";
    case 422:
        return "Unprocessable Content";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Status";
    }
}

// readFrom sends only the status to the client; the text stays in the outcome.
ParseOutcome invalid(int status, const char *text)
{
    ParseOutcome outcome;
    outcome.state = ParseOutcome::State::Invalid;
    outcome.errorStatus = status;
    outcome.errorText = text;
    return outcome;
}

// Position of the empty line that ends the head (bare LF accepted), or -1 while it has not arrived.
qsizetype findHeadEnd(const QByteArray &buffer, qsizetype *bodyStart)
{
    // Walks line by line, pos being the start of the current line. For "GET / HTTP/1.1\r\n\r\n"
    // the first line ends at 15, the next starts at 16 and is empty once its '\r' is taken off: 16
    // is returned and bodyStart is 18.
    qsizetype pos = 0;
    while (true) {
        const qsizetype newline = buffer.indexOf('\n', pos);
        if (newline < 0)
            return -1;
        qsizetype lineLength = newline - pos;
        if (lineLength > 0 && buffer.at(newline - 1) == '\r')
            --lineLength;
        if (lineLength == 0 && pos > 0) {
            *bodyStart = newline + 1;
            return pos;
        }
        pos = newline + 1;
    }
}

} // namespace

// Repeated headers are joined with ", " in order of arrival. An absent header and one with an
// empty value both give an empty result.
QByteArray HttpRequest::header(const QByteArray &name) const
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

// "close" wins over everything else. Otherwise HTTP/1.1 stays open by default and HTTP/1.0 only
// when it asks for keep-alive.
bool HttpRequest::keepAlive() const
{
    const QByteArray connection = header("Connection");
    if (hasToken(connection, "close"))
        return false;
    return version != "HTTP/1.0" || hasToken(connection, "keep-alive");
}

// Takes one request off the front of the buffer. The buffer changes only when the request is
// complete; with NeedMore it is left whole, and the next call parses again from the start with the
// bytes that have come since.
ParseOutcome takeHttpRequest(QByteArray &buffer)
{
    // Stray line ends between requests are tolerated.
    qsizetype skip = 0;
    while (skip < buffer.size() && (buffer.at(skip) == '\r' || buffer.at(skip) == '\n'))
        ++skip;

    const QByteArray rest = buffer.mid(skip);
    qsizetype bodyStart = 0;
    const qsizetype headEnd = findHeadEnd(rest, &bodyStart);
    if (headEnd < 0) {
        // No end in sight: without this limit a head that never ends would grow the buffer without
        // bound.
        if (rest.size() > kMaxHeadBytes)
            return invalid(431, "request head too large");
        return {};
    }
    // A long head can also arrive together with its end, which the check above does not see.
    if (headEnd > kMaxHeadBytes)
        return invalid(431, "request head too large");

    QList<QByteArray> lines = rest.left(headEnd).split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // The head still ends with the line end of its last header, so the split leaves an empty entry
    // at the back.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return invalid(400, "empty request");

    HttpRequest request;
    const QList<QByteArray> requestLine = lines.first().split(' ');
    // Exactly two single spaces are accepted, and the target must be a path: "*" or a full URL is
    // refused.
    if (requestLine.size() != 3 || !isToken(requestLine.at(0)) || !requestLine.at(1).startsWith('/'))
        return invalid(400, "malformed request line");
    request.method = requestLine.at(0);
    request.version = requestLine.at(2);
    if (request.version != "HTTP/1.1" && request.version != "HTTP/1.0")
        return invalid(505, "unsupported HTTP version");
    const QByteArray &target = requestLine.at(1);
    // Split at the first '?' and left percent-encoded: "/a?b=1" gives path "/a" and query "b=1".
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        // Without a colon, or with one in first place, the name stays empty and isToken refuses
        // it. Only the first colon splits, so "Host: localhost:8080" keeps its port in the value.
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = colon > 0 ? line.left(colon) : QByteArray();
        if (!isToken(name))
            return invalid(400, "malformed header line");
        request.headers.append({name, line.mid(colon + 1).trimmed()});
    }

    // The end of a chunked body is not worked out here, so neither the body nor the start of the
    // next request could be found.
    if (!request.header("Transfer-Encoding").isEmpty())
        return invalid(501, "chunked request bodies are not supported");
    // Several Content-Length values are only acceptable when they agree.
    std::optional<qint64> length;
    for (const auto &[name, value] : request.headers) {
        if (!sameName(name, "Content-Length"))
            continue;
        // "5, 5" is read as 5; "5, 6" is refused, whether in one header or spread over two.
        for (const QByteArray &part : value.split(',')) {
            const QByteArray digits = part.trimmed();
            bool ok = false;
            const qint64 parsed = digits.toLongLong(&ok);
            // toLongLong also accepts a sign, so "+5" has to be caught by looking at the digits;
            // ok catches numbers too large for 64 bits.
            const bool allDigits = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](char c) {
                return c >= '0' && c <= '9';
            });
            if (!ok || !allDigits || (length && *length != parsed))
                return invalid(400, "invalid Content-Length");
            length = parsed;
        }
    }
    // Judged by the announced length, before the body has arrived.
    if (length.value_or(0) > kMaxBodyBytes)
        return invalid(413, "request body too large");
    const qsizetype bodyLength = qsizetype(length.value_or(0));
    if (rest.size() - bodyStart < bodyLength)
        return {};

    request.body = rest.mid(bodyStart, bodyLength);
    // Removes the skipped line ends, the head and the body, and nothing after them: a following
    // request already received stays for the next call. Offsets were counted in rest, hence the
    // added skip.
    buffer.remove(0, skip + bodyStart + bodyLength);
    ParseOutcome outcome;
    outcome.state = ParseOutcome::State::Complete;
    outcome.request = std::move(request);
    return outcome;
}

// Content-Length tells the client where the answer ends when the connection stays open;
// Content-Type is sent only with a body.
QByteArray serializeResponse(const HttpResponse &response, bool keepAlive)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    if (!response.body.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    out += response.body;
    return out;
}

HttpListener::HttpListener(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpListener::acceptConnections);
}

// The sockets belong to m_server, which as a child object is destroyed only after m_connections;
// they are cut off here so that no disconnected signal reaches the map by then.
HttpListener::~HttpListener() { dropAll(); }

// Already listening counts as success, whatever address and port are asked for. The IPv4 loopback
// address goes through m_loopback, others straight to the server.
bool HttpListener::listen(const QHostAddress &address, quint16 port)
{
    if (m_server->isListening())
        return true;
    if (address == QHostAddress(QHostAddress::LocalHost))
        return m_loopback.listen(*m_server, port);
    return m_server->listen(address, port);
}

// Works only after a listen that left m_loopback with a port; otherwise false.
bool HttpListener::resume()
{
    if (m_server->isListening())
        return true;
    return m_loopback.port() != 0 ? m_loopback.resume(*m_server) : false;
}

quint16 HttpListener::port() const { return m_server->serverPort(); }

bool HttpListener::isListening() const { return m_server->isListening(); }

QString HttpListener::errorString() const
{
    return m_loopback.errorString().isEmpty() ? m_server->errorString() : m_loopback.errorString();
}

void HttpListener::close()
{
    m_loopback.stop(*m_server);
    dropAll();
}

void HttpListener::dropAll()
{
    // The map is emptied before the sockets are aborted, because abort can emit disconnected at
    // once, and its handler erases from m_connections.
    const auto connections = std::move(m_connections);
    m_connections.clear();
    for (const auto &[id, conn] : connections) {
        if (conn.socket) {
            conn.socket->disconnect(this);
            conn.socket->abort();
            conn.socket->deleteLater();
        }
    }
}

void HttpListener::acceptConnections()
{
    // One newConnection signal may stand for several waiting sockets.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Ids count up and are not handed out again, so a late answer cannot reach a newer
        // connection.
        const quint64 id = m_nextId++;
        m_connections[id].socket = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { readFrom(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { m_connections.erase(id); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that came before readyRead was connected would otherwise wait for the next signal.
        if (socket->bytesAvailable() > 0)
            readFrom(id);
    }
}

void HttpListener::readFrom(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || !it->second.socket)
        return;
    const QPointer<QTcpSocket> socket = it->second.socket;
    it->second.buffer += socket->readAll();
    // The bytes stay in the buffer; they are taken up once the current answer is delivered.
    if (it->second.answering)
        return;

    while (true) {
        const auto current = m_connections.find(id);
        if (current == m_connections.end() || !socket)
            return;
        ParseOutcome outcome = takeHttpRequest(current->second.buffer);
        if (outcome.state == ParseOutcome::State::NeedMore)
            return;
        if (outcome.state == ParseOutcome::State::Invalid) {
            HttpResponse refusal;
            refusal.status = outcome.errorStatus;
            refusal.body = R"({"success":false,"code":"BAD_REQUEST","message":"İstek okunamadı."})";
            socket->write(serializeResponse(refusal, false));
            // Nothing after an unreadable request can be parsed, so the connection ends. It leaves
            // the map first, so no later bytes are read; disconnectFromHost still sends what was
            // written before it closes.
            m_connections.erase(current);
            socket->disconnectFromHost();
            return;
        }
        const bool keepAlive = outcome.request.keepAlive();
        // Set before the handler runs, because the handler may answer within the call, and deliver
        // clears the flag again.
        current->second.answering = true;
        // The connection is named by its id: by the time a late answer comes it may be gone.
        m_handler(outcome.request,
                  [this, id, keepAlive, guard = QPointer<HttpListener>(this)](std::optional<HttpResponse> response) {
                      // The callback may be kept longer than the listener lives; the guard is null
                      // then and the answer is dropped.
                      if (guard)
                          deliver(id, std::move(response), keepAlive);
                  });
        // Still answering means the answer comes later and deliver resumes reading; otherwise it
        // has been written already and the loop goes on to the next buffered request.
        const auto after = m_connections.find(id);
        if (after == m_connections.end() || after->second.answering)
            return;
    }
}

void HttpListener::deliver(quint64 id, std::optional<HttpResponse> response, bool keepAlive)
{
    // The client left before the answer was ready: nothing to write to.
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || !it->second.socket)
        return;
    const QPointer<QTcpSocket> socket = it->second.socket;
    it->second.answering = false;
    if (!response) {
        // The head and a little of the body, then the end: a client that has seen part of an
        // answer does not send the request again by itself, as it would after no answer at all.
        m_connections.erase(it);
        socket->disconnect(this);
        // Announces 4096 bytes but sends only 11 of them, so the client can tell that the answer
        // was cut off.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
                      "Content-Length: 4096\r\nConnection: close\r\n\r\n{\"success\":");
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        return;
    }
    // The connection is closed without a single byte of an answer.
    if (response->status == kClosedUnanswered) {
        m_connections.erase(it);
        socket->disconnect(this);
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        return;
    }
    socket->write(serializeResponse(*response, keepAlive));
    if (!keepAlive) {
        // Erased before closing: the disconnected handler erases by id and could otherwise run
        // first and leave this iterator dangling.
        m_connections.erase(it);
        socket->disconnectFromHost();
        return;
    }
    // Requests that came while this one was being answered.
    if (!it->second.buffer.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, id] { readFrom(id); }, Qt::QueuedConnection);
}

} // namespace korvane::devserver
