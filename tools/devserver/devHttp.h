#pragma once

// A small HTTP/1.1 layer for the development server: Content-Length bodies, keep-alive,
// pipelining; no chunked requests, no TLS. Handlers run on the caller's thread and may answer later.

#include "loopbackPort.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace korvane::devserver {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest
{
    QByteArray method;
    QByteArray path;  // as sent, not percent-decoded, without the query
    QByteArray query; // after '?', not decoded; "" when none
    QByteArray version;
    HeaderList headers;
    QByteArray body;

    // Case-insensitive; "" when absent. Repeated headers are joined with ", ".
    QByteArray header(const QByteArray &name) const;
    bool keepAlive() const;
};

struct HttpResponse
{
    int status = 200;
    HeaderList headers;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
};

struct ParseOutcome
{
    enum class State { NeedMore, Complete, Invalid };
    State state = State::NeedMore;
    HttpRequest request; // when Complete
    int errorStatus = 0; // when Invalid: 400, 413, 431, 501 or 505
    QByteArray errorText;
};

// Takes one whole request off the front of `buffer`. With NeedMore the buffer is left as it was;
// Invalid means the connection cannot be read any further.
ParseOutcome takeHttpRequest(QByteArray &buffer);

// Status line, headers (Content-Type, Content-Length, Connection) and body.
QByteArray serializeResponse(const HttpResponse &response, bool keepAlive);

class HttpListener : public QObject
{
    Q_OBJECT

public:
    // The handler answers through `Answer`, at once or later; an answer of none is cut off after
    // its first bytes, as by a server that died after the work. Requests that came after it on
    // the same connection wait for it.
    using Answer = std::function<void(std::optional<HttpResponse>)>;
    // An answer of this status is none at all: the connection closes before a byte of one, as a
    // link that broke before the request reached the server.
    static constexpr int kClosedUnanswered = 0;
    using Handler = std::function<void(const HttpRequest &, Answer)>;

    explicit HttpListener(Handler handler, QObject *parent = nullptr);
    ~HttpListener() override;

    // Port 0 takes a free one.
    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const;
    bool isListening() const;
    QString errorString() const;
    // Stops accepting and drops every open connection. A loopback port stays ours until
    // `resume` listens on it again.
    void close();
    bool resume();

private:
    struct Connection
    {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        bool answering = false; // a request of this connection waits for its answer
    };

    void acceptConnections();
    void readFrom(quint64 id);
    void deliver(quint64 id, std::optional<HttpResponse> response, bool keepAlive);
    void dropAll();

    Handler m_handler;
    QTcpServer *m_server = nullptr;
    LoopbackPort m_loopback;
    std::map<quint64, Connection> m_connections;
    quint64 m_nextId = 1;
};

} // namespace korvane::devserver
