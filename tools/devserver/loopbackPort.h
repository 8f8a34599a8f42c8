#pragma once

// A loopback port that is this server's alone, also while the server is stopped. A port another
// program listens on is refused, never shared: a test must not talk to a stale server with other
// data. And a test that takes its server away and brings it back must not find another program
// listening on the port in between, which a plain close-and-listen-again allows (other servers
// starting at the same moment are given recently freed ports). While stopped, the listening
// socket stays bound without listening, so connections are refused exactly as with no server
// at all and no other program can bind the port.

#include <QString>
#include <QtGlobal>

class QTcpServer;

namespace korvane::devserver {

class LoopbackPort
{
public:
    LoopbackPort() = default;
    LoopbackPort(const LoopbackPort &) = delete;
    LoopbackPort &operator=(const LoopbackPort &) = delete;
    ~LoopbackPort();

    // Makes `server` listen on 127.0.0.1:`port`; 0 takes a free port. False, with errorString(),
    // when the port is taken.
    bool listen(QTcpServer &server, quint16 port = 0);
    // Stops `server` listening and refuses connections, keeping the port.
    void stop(QTcpServer &server);
    // Listens again on the same port.
    bool resume(QTcpServer &server);

    quint16 port() const { return m_port; }
    // Why the last listen failed; "" after one that succeeded.
    const QString &errorString() const { return m_error; }

private:
    void release();

    quint16 m_port = 0;
    int m_socket = -1; // the listening socket, kept while stopped; the server holds a copy of it
    QString m_error;
};

} // namespace korvane::devserver
