#pragma once

// A loopback port that stays ours while its server is stopped. A test that takes its server
// away and brings it back must not find another program listening on the port in between,
// which a plain close-and-listen-again allows: other servers starting at the same moment are
// given recently freed ports. While stopped, a socket that is bound but not listening keeps the
// port, so connections are refused exactly as with no server at all.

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

    // Makes `server` listen on 127.0.0.1:`port`; 0 takes a free port.
    bool listen(QTcpServer &server, quint16 port = 0);
    // Stops `server` listening and refuses connections, keeping the port.
    void stop(QTcpServer &server);
    // Listens again on the same port.
    bool resume(QTcpServer &server);

    quint16 port() const { return m_port; }

private:
    void release();

    quint16 m_port = 0;
    int m_hold = -1; // the bound, not listening socket while stopped
};

} // namespace korvane::devserver
