#include "loopbackPort.h"

#include <QTcpServer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvane::devserver {

namespace {

void setReuseAddress(int fd, bool on)
{
    const int value = on ? 1 : 0;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &value, sizeof value);
}

// A TCP socket bound to 127.0.0.1:`port`, as servers bind (SO_REUSEADDR, so that connections
// of an earlier run waiting out their close do not hold the port) but never sharing the port
// with another listener (no SO_REUSEPORT); -1 with errno on failure.
int boundLoopbackSocket(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    setReuseAddress(fd, true);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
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

// The server listens on a copy of the socket: closing the server leaves this one bound.
bool handTo(QTcpServer &server, int fd)
{
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    if (!server.setSocketDescriptor(copy)) {
        ::close(copy);
        return false;
    }
    return true;
}

QString failureText(quint16 port, int error)
{
    if (error == EADDRINUSE)
        return QStringLiteral("port %1 on 127.0.0.1 is already taken by another program").arg(port);
    return QStringLiteral("port %1 on 127.0.0.1: %2").arg(port).arg(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

LoopbackPort::~LoopbackPort() { release(); }

bool LoopbackPort::listen(QTcpServer &server, quint16 port)
{
    if (server.isListening())
        return true;
    release();
    m_error.clear();
    // A free port is taken from the system and bound again by its number: a socket bound to port
    // 0 lets its port go the moment it stops listening, and the port must stay while stopped.
    // The first socket holds it until the second is bound (two bound sockets that do not listen
    // may share a port; only a listener excludes every other).
    int picked = -1;
    quint16 wanted = port;
    if (wanted == 0) {
        picked = boundLoopbackSocket(0);
        wanted = picked < 0 ? 0 : boundPort(picked);
        if (wanted == 0) {
            m_error = failureText(0, errno);
            if (picked >= 0)
                ::close(picked);
            return false;
        }
    }
    const int fd = boundLoopbackSocket(wanted);
    const int bindError = errno;
    if (picked >= 0)
        ::close(picked);
    if (fd < 0) {
        m_error = failureText(wanted, bindError);
        return false;
    }
    // Another listener on the port refuses this one here at the latest.
    if (::listen(fd, SOMAXCONN) != 0) {
        m_error = failureText(wanted, errno);
        ::close(fd);
        return false;
    }
    if (!handTo(server, fd)) {
        m_error = server.errorString();
        ::close(fd);
        return false;
    }
    m_socket = fd;
    m_port = wanted;
    return true;
}

void LoopbackPort::stop(QTcpServer &server)
{
    // Stops listening and drops the connections not yet taken, yet stays bound; without
    // SO_REUSEADDR meanwhile, no other socket may bind the port either.
    if (m_socket >= 0 && server.isListening()) {
        ::shutdown(m_socket, SHUT_RD);
        setReuseAddress(m_socket, false);
    }
    server.close();
}

bool LoopbackPort::resume(QTcpServer &server)
{
    if (server.isListening())
        return true;
    if (m_socket < 0)
        return listen(server, m_port);
    m_error.clear();
    // Connections of the run before, waiting out their close, share the address again.
    setReuseAddress(m_socket, true);
    if (::listen(m_socket, SOMAXCONN) != 0) {
        m_error = failureText(m_port, errno);
        return false;
    }
    if (!handTo(server, m_socket)) {
        m_error = server.errorString();
        ::shutdown(m_socket, SHUT_RD);
        return false;
    }
    return true;
}

void LoopbackPort::release()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

} // namespace korvane::devserver
