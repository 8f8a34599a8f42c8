/*
 * Stands between a client and a server on the local machine, passes requests on one at a time and
 * loses some on purpose, as drawn from a seeded generator. take() records a request as a passage,
 * draws its cut, and either ends it at once or hands it to forward(). That keeps one request at
 * the server and queues the rest; the socket's signals lead to finish(), which completes the
 * passage, answers the client and starts the next. The order number links these steps: it gives
 * the place in m_passages and marks the request in m_atServer.
 */
#include "cuttingProxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

namespace korvane::test {

namespace {

bool sameName(const QByteArray &a, const char *b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The request as the server is to get it, on a connection of its own that the server closes.
QByteArray requestBytes(const devserver::HttpRequest &request)
{
    // With the path /items and the query page=2 the first line becomes "GET /items?page=2
    // HTTP/1.1"; without a query no question mark is added.
    QByteArray out = request.method + ' ' + request.path;
    if (!request.query.isEmpty())
        out += '?' + request.query;
    out += " HTTP/1.1\r\n";
    // The client's own connection headers are dropped, because they would contradict the
    // "Connection: close" added below.
    for (const auto &[name, value] : request.headers)
        if (!sameName(name, "Connection") && !sameName(name, "Keep-Alive"))
            out += name + ": " + value + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += request.body;
    return out;
}

// The server's answer once it has fully arrived; none while it has not, or when it is not one.
std::optional<devserver::HttpResponse> parseResponse(const QByteArray &bytes)
{
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = bytes.left(headEnd).split('\n');
    // "HTTP/1.1 200 OK" splits into three parts and the second is the status. Anything without a
    // number there is not taken as an answer.
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool ok = false;
    devserver::HttpResponse response;
    response.status = statusLine.size() >= 2 ? statusLine.at(1).toInt(&ok) : 0;
    if (!ok)
        return std::nullopt;
    // Stays 0 without a Content-Length header; the answer then counts as complete at the blank
    // line and its body is left empty.
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (sameName(name, "Content-Length"))
            length = value.toLongLong();
        else if (sameName(name, "Content-Type"))
            response.contentType = value;
        else if (!sameName(name, "Connection"))
            response.headers.append({name, value});
    }
    const QByteArray body = bytes.mid(headEnd + 4);
    if (body.size() < length)
        return std::nullopt;
    response.body = body.left(length);
    return response;
}

} // namespace

CuttingProxy::CuttingProxy(quint16 serverPort, quint32 seed, QObject *parent)
    : QObject(parent), m_serverPort(serverPort), m_random(seed)
{
    m_listener = new devserver::HttpListener([this](const devserver::HttpRequest &request,
                                                    devserver::HttpListener::Answer answer) { take(request, answer); },
                                             this);
}

CuttingProxy::~CuttingProxy() = default;

// Port 0 lets the system pick a free one, so port() and apiRoot() are of use only after this has
// succeeded.
bool CuttingProxy::listen() { return m_listener->listen(QHostAddress::LocalHost, 0); }

quint16 CuttingProxy::port() const { return m_listener->port(); }

QString CuttingProxy::apiRoot(const QString &apiPath) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(apiPath);
}

void CuttingProxy::stopListening() { m_listener->close(); }

bool CuttingProxy::resumeListening() { return m_listener->resume(); }

ProxyPassage::Cut CuttingProxy::draw(const devserver::HttpRequest &request)
{
    // One draw for every request, cuttable or not, so the run's sequence does not depend on
    // which requests may be cut.
    const double drawn = std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
    if (m_cuttable && !m_cuttable(request))
        return ProxyPassage::Cut::None;
    // With rates of 0.1 before and 0.2 after, a draw of 0.05 is cut before the server, 0.25 after
    // it (below 0.3), and 0.5 goes through.
    if (drawn < m_rates.beforeServer)
        return ProxyPassage::Cut::BeforeServer;
    if (drawn < m_rates.beforeServer + m_rates.afterServer)
        return ProxyPassage::Cut::AfterServer;
    return ProxyPassage::Cut::None;
}

void CuttingProxy::take(const devserver::HttpRequest &request, const devserver::HttpListener::Answer &answer)
{
    ProxyPassage passage;
    // Counts from 1, so that 0 in m_atServer can mean idle. finish() finds the passage at order -
    // 1, so entries must not be removed or reordered.
    passage.order = int(m_passages.size()) + 1;
    passage.method = request.method;
    passage.path = request.path;
    passage.idempotencyKey = request.header("Idempotency-Key").trimmed();
    passage.authorization = request.header("Authorization").trimmed();
    // Parses without throwing; an empty body or one that is not JSON is recorded as null.
    passage.body = Json::parse(request.body.toStdString(), nullptr, false);
    if (passage.body.is_discarded())
        passage.body = nullptr;
    passage.cut = draw(request);
    const int order = passage.order;
    m_passages.push_back(std::move(passage));
    if (m_passages.back().cut == ProxyPassage::Cut::BeforeServer) {
        ++m_cutsBefore;
        // No byte of an answer: the server never had the request.
        devserver::HttpResponse none;
        none.status = devserver::HttpListener::kClosedUnanswered;
        finish(order, 0, answer, none);
        return;
    }
    forward(order, request, answer);
}

void CuttingProxy::forward(int order, const devserver::HttpRequest &request,
                           const devserver::HttpListener::Answer &answer)
{
    if (m_atServer) {
        // Holds copies of the request and the answer callback, since the references are not sure
        // to last until its turn comes.
        m_waiting.push_back([this, order, request, answer] { forward(order, request, answer); });
        return;
    }
    m_atServer = order;
    emit forwarding(order);
    auto *socket = new QTcpSocket(this);
    // Shared, because `end` is copied into several connections and all of them must see the same
    // bytes and the same flag.
    auto received = std::make_shared<QByteArray>();
    auto done = std::make_shared<bool>(false);
    const QPointer<CuttingProxy> self(this);
    const auto end = [self, socket, received, done, order, answer] {
        // A complete answer, an error and the disconnect can all follow one another for one
        // socket; only the first may finish the passage. The pointer check covers signals sent
        // while the proxy is being destroyed.
        if (*done || !self)
            return;
        *done = true;
        const std::optional<devserver::HttpResponse> response = parseResponse(*received);
        // Deleted later and not at once, because this runs inside one of the socket's own signals.
        socket->deleteLater();
        self->finish(order, response ? response->status : 0, answer, response);
    };
    connect(socket, &QTcpSocket::connected, socket, [socket, bytes = requestBytes(request)] { socket->write(bytes); });
    connect(socket, &QTcpSocket::readyRead, socket, [socket, received, end] {
        *received += socket->readAll();
        if (parseResponse(*received))
            end();
    });
    connect(socket, &QTcpSocket::disconnected, socket, end);
    connect(socket, &QTcpSocket::errorOccurred, socket, end);
    socket->connectToHost(QHostAddress::LocalHost, m_serverPort);
}

void CuttingProxy::finish(int order, int status, const devserver::HttpListener::Answer &answer,
                          std::optional<devserver::HttpResponse> response)
{
    ProxyPassage &passage = m_passages.at(std::size_t(order - 1));
    passage.status = status;
    passage.over = true;
    if (passage.cut == ProxyPassage::Cut::AfterServer) {
        // Only an answer the server gave can be cut after it; a lost one already is.
        if (response)
            ++m_cutsAfter;
        // The client gets no response, though the passage keeps the status the server gave, so a
        // test can see that the request was carried out.
        response.reset();
    }
    answer(std::move(response));
    emit passed(order);
    // A request cut before the server never held the place there, so it must not free it while
    // another is still under way.
    if (m_atServer != order)
        return;
    m_atServer = 0;
    if (!m_waiting.empty()) {
        // Taken out of the queue before it runs, and after m_atServer is cleared; otherwise
        // forward() would just queue it again.
        const std::function<void()> next = std::move(m_waiting.front());
        m_waiting.pop_front();
        next();
    }
}

} // namespace korvane::test
