#pragma once

// HTTPS in front of a TestHttpServer: TLS connections on 127.0.0.1 are decrypted and piped
// byte for byte to a plain TestHttpServer, which routes, records and answers as usual.
// The certificate is issued for "localhost" by a test-only CA that only the tests trust.

#include "support/testHttpServer.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

class QSslServer;

namespace korvane::test {

class TestTlsServer : public QObject
{
    Q_OBJECT

public:
    explicit TestTlsServer(QObject *parent = nullptr);
    ~TestTlsServer() override;

    // Starts the plain server and the TLS listener, each on a free port.
    bool listen();
    quint16 port() const { return m_port; }
    QString baseUrl() const; // "https://localhost:<port>"

    // Routes, held answers and recorded requests live here.
    TestHttpServer &http() { return m_http; }

    // The CA that issued the server certificate: hand it to the client under test.
    static QList<QSslCertificate> testCaCertificates();
    // The server side of the handshake: certificate, key, no client certificate.
    static QSslConfiguration serverConfiguration();

    // Connections whose handshake completed.
    int encryptedConnectionCount() const { return m_encrypted; }

private:
    void acceptEncrypted();

    TestHttpServer m_http;
    QSslServer *m_tls = nullptr;
    quint16 m_port = 0;
    int m_encrypted = 0;
};

// `body` as HTTP/1.1 chunked transfer coding in pieces of at most `pieceSize` bytes. With the
// header "Transfer-Encoding: chunked" a ScriptedAnswer then goes out without a Content-Length.
QByteArray chunkedBody(const QByteArray &body, qsizetype pieceSize = 4096);

} // namespace korvane::test
