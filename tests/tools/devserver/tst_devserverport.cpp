// The development server's port is its own: one that another program listens on is refused with
// a clear reason, never shared, and the free ports the fixtures take stay apart.
#include "devServer.h"

#include "support/testEntry.h"

#include <QTcpServer>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tst_devserverport {

using namespace korvane;
using namespace korvane::devserver;

namespace {

// A listener of another program on 127.0.0.1:`port` that would share its port with any other
// socket asking to (SO_REUSEPORT); -1 when it cannot be made.
int sharingListener(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0
        || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

class TestDevServerPort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takenPortIsRefused_data();
    void takenPortIsRefused();
    void freePortsStayApart();
};

void TestDevServerPort::takenPortIsRefused_data()
{
    QTest::addColumn<QString>("holder");
    QTest::newRow("another development server") << "devserver";
    QTest::newRow("another program's server") << "plain";
    QTest::newRow("a server that shares its port") << "sharing";
}

void TestDevServerPort::takenPortIsRefused()
{
    QFETCH(QString, holder);
    DevServer first;
    QTcpServer plain;
    int sharing = -1;
    quint16 port = 0;
    if (holder == QLatin1String("devserver")) {
        QVERIFY(first.listen());
        port = first.port();
    } else {
        QVERIFY(plain.listen(QHostAddress::LocalHost));
        port = plain.serverPort();
        if (holder == QLatin1String("sharing")) {
            plain.close(); // its port, free a moment, goes to the sharing listener
            sharing = sharingListener(port);
            QVERIFY(sharing >= 0);
        }
    }

    DevServer second;
    QVERIFY(!second.listen(port));
    QCOMPARE(second.errorString(),
             QStringLiteral("port %1 on 127.0.0.1 is already taken by another program").arg(port));
    QVERIFY(!second.isListening());
    if (sharing >= 0)
        ::close(sharing);
}

// Servers that take free ports at the same time get ports of their own, and one stopped for a
// while keeps its own meanwhile.
void TestDevServerPort::freePortsStayApart()
{
    DevServer a;
    DevServer b;
    QVERIFY(a.listen());
    QVERIFY(b.listen());
    QVERIFY(a.port() != b.port());
    const quint16 kept = a.port();
    a.stopListening();
    DevServer c;
    QVERIFY(!c.listen(kept));
    QVERIFY(a.resumeListening());
    QCOMPARE(a.port(), kept);
}

KORVANE_TEST_GUILESS_MAIN(TestDevServerPort)

} // namespace tst_devserverport
#include "tst_devserverport.moc"
