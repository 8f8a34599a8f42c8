/*
 * Puts TLS in front of a plain HTTP test server by ending the encryption here and copying the
 * decrypted bytes both ways. listen() has to succeed first, because it starts both servers and
 * stores the port that baseUrl() reports. From then on the work is driven by signals:
 * acceptEncrypted() takes each encrypted socket from the QSslServer, and pipe() gives it a plain
 * connection of its own to the HTTP server.
 */
#include "support/testTlsServer.h"

#include <QFile>
#include <QHostAddress>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>

namespace korvane::test {

namespace {

QByteArray readCertFile(const char *name)
{
    QFile file(QStringLiteral(KORVANE_TEST_CERT_DIR "/") + QLatin1String(name));
    // Without its certificate files no TLS test can run, so the whole program stops here instead
    // of failing later in a handshake.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("test TLS material missing: %s", qPrintable(file.fileName()));
    return file.readAll();
}

// Pipes one decrypted client connection to the plain server and back.
void pipe(QSslSocket *client, quint16 backendPort)
{
    // The backend is a child of the client socket, so the client's deleteLater() below frees both.
    auto *backend = new QTcpSocket(client);

    QObject::connect(client, &QSslSocket::readyRead, backend, [client, backend] { backend->write(client->readAll()); });
    QObject::connect(backend, &QTcpSocket::readyRead, client, [client, backend] { client->write(backend->readAll()); });
    // The plain server closed (after an answer with "Connection: close", or a drop): pass on what
    // is left, then close the TLS side the same way.
    QObject::connect(backend, &QTcpSocket::disconnected, client, [client, backend] {
        client->write(backend->readAll());
        client->disconnectFromHost();
    });
    // Either side may close first. Both directions are connected, so neither socket is left open
    // alone.
    QObject::connect(client, &QSslSocket::disconnected, backend, [backend] { backend->disconnectFromHost(); });
    QObject::connect(client, &QSslSocket::disconnected, client, &QObject::deleteLater);

    // Writes made while the plain connection is still being set up wait in its buffer.
    backend->connectToHost(QHostAddress::LocalHost, backendPort);
    // Bytes decrypted before readyRead was connected above raised no signal here, so they are
    // passed on by hand.
    if (client->bytesAvailable() > 0)
        backend->write(client->readAll());
}

} // namespace

TestTlsServer::TestTlsServer(QObject *parent) : QObject(parent), m_tls(new QSslServer(this))
{
    m_tls->setSslConfiguration(serverConfiguration());
    connect(m_tls, &QSslServer::pendingConnectionAvailable, this, &TestTlsServer::acceptEncrypted);
}

TestTlsServer::~TestTlsServer() = default;

bool TestTlsServer::listen()
{
    // This runs on every call, while a TLS side that already listens returns early below and keeps
    // its port.
    if (!m_http.listen())
        return false;
    if (m_tls->isListening())
        return true;
    if (!m_tls->listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_tls->serverPort();
    return true;
}

QString TestTlsServer::baseUrl() const { return QStringLiteral("https://localhost:%1").arg(m_port); }

QList<QSslCertificate> TestTlsServer::testCaCertificates()
{
    return QSslCertificate::fromData(readCertFile("testCa.pem"), QSsl::Pem);
}

QSslConfiguration TestTlsServer::serverConfiguration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> chain = QSslCertificate::fromData(readCertFile("testServer.pem"), QSsl::Pem);
    // fromData() reports unreadable PEM as an empty list, on which first() must not be called.
    if (chain.isEmpty())
        qFatal("test server certificate unreadable");
    config.setLocalCertificate(chain.first());
    config.setPrivateKey(QSslKey(readCertFile("testServer.key"), QSsl::Rsa, QSsl::Pem));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}

void TestTlsServer::acceptEncrypted()
{
    // Several connections may be waiting by the time this slot runs, so the queue is emptied.
    while (m_tls->hasPendingConnections()) {
        auto *client = qobject_cast<QSslSocket *>(m_tls->nextPendingConnection());
        if (!client)
            return;
        client->setParent(this);
        ++m_encrypted;
        pipe(client, m_http.port());
    }
}

QByteArray chunkedBody(const QByteArray &body, qsizetype pieceSize)
{
    QByteArray out;
    // Ten bytes with a `pieceSize` of 4 give pieces of 4, 4 and 2. `pieceSize` must be above zero,
    // or `at` would not advance through a non-empty body. An empty body yields only the closing
    // chunk.
    for (qsizetype at = 0; at < body.size(); at += pieceSize) {
        const QByteArray piece = body.mid(at, pieceSize);
        // Chunk sizes are hexadecimal: a full piece of 4096 bytes is announced as "1000".
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    out += "0\r\n\r\n";
    return out;
}

} // namespace korvane::test
