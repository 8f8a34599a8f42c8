#include "loopbackPort.h"

#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvane::devserver {

namespace {

// A TCP socket bound to 127.0.0.1:`port`; -1 on failure. Both kinds share the port with each
// other only (SO_REUSEPORT, one user). A listener also takes SO_REUSEADDR, as servers do; the
// hold does not, so that no ordinary server can bind the port beside it.
enum class SocketRole { Listener, Hold };

int boundLoopbackSocket(quint16 port, SocketRole role)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if ((role == SocketRole::Listener && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
        || ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0
        || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

quint16 boundPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

} // namespace

LoopbackPort::~LoopbackPort()
{
    release();
}

bool LoopbackPort::listen(QTcpServer &server, quint16 port)
{
    if (server.isListening())
        return true;
    const int fd = boundLoopbackSocket(port, SocketRole::Listener);
    if (fd < 0)
        return false;
    if (::listen(fd, SOMAXCONN) != 0 || !server.setSocketDescriptor(fd)) {
        ::close(fd);
        return false;
    }
    m_port = boundPort(fd);
    return m_port != 0;
}

void LoopbackPort::stop(QTcpServer &server)
{
    // The hold is bound before the listener goes, so the port is never free in between.
    if (server.isListening() && m_hold < 0 && m_port != 0)
        m_hold = boundLoopbackSocket(m_port, SocketRole::Hold);
    server.close();
}

bool LoopbackPort::resume(QTcpServer &server)
{
    if (m_port == 0)
        return listen(server);
    const bool listening = listen(server, m_port);
    if (listening)
        release();
    return listening;
}

void LoopbackPort::release()
{
    if (m_hold >= 0)
        ::close(m_hold);
    m_hold = -1;
}

} // namespace korvane::devserver
