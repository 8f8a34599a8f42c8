// korvane_devserver: the REST interface on 127.0.0.1 with a demo company, for development and
// end-to-end runs where the maker's server cannot be reached.
#include "devServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace korvane::devserver;

namespace {

// One stream for the request log and the start-up text, made on first use. Two streams on stdout
// would each hold their own buffer and could print out of order; text written here waits in the
// buffer until a flush such as Qt::endl.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Looks only at the demo company's records, so the seed must be loaded before the number means
// anything.
int count(const DevServer &server, const char *collection)
{
    return int(server.records(server.demoCompanyId(), QString::fromLatin1(collection)).size());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvane_devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local Korvane REST server with a demo company (in memory)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 8787)."),
                                        QStringLiteral("port"), QStringLiteral("8787"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed data file."),
                                        QStringLiteral("file"), QStringLiteral(KORVANE_DEVSERVER_SEED));
    const QCommandLineOption ttlOption(QStringLiteral("access-ttl"),
                                       QStringLiteral("Access token lifetime in seconds (default 900)."),
                                       QStringLiteral("seconds"), QStringLiteral("900"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not log requests."));
    parser.addOptions({portOption, seedOption, ttlOption, quietOption});
    // Ends the program itself on --help or an unknown option, so the code below sees only known
    // options, their values still unchecked text.
    parser.process(app);

    bool portOk = false;
    // Text such as "abc" also converts to 0, so the flag is what tells it from a typed 0, which is
    // accepted.
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool ttlOk = false;
    const int ttl = parser.value(ttlOption).toInt(&ttlOk);
    // The range is checked while the port is still a wide number: cast to quint16 first, 65536
    // would wrap to 0 and pass. Bad arguments exit with 2, a failed start with 1.
    if (!portOk || port > 65535 || !ttlOk || ttl <= 0) {
        QTextStream(stderr) << "korvane_devserver: --port needs 0-65535 and --access-ttl a positive number\n";
        return 2;
    }

    DevServerOptions options;
    options.auth.accessTokenTtlSeconds = ttl;
    DevServer server(options);
    QString error;
    // Loaded before listening, so no client can connect ahead of the demo data.
    if (!server.loadSeed(parser.value(seedOption), &error)) {
        QTextStream(stderr) << "korvane_devserver: " << error << '\n';
        return 1;
    }
    // A port another program listens on is refused, never shared: clients would reach either
    // server at random, one of them perhaps a stale one with other data.
    if (!server.listen(quint16(port))) {
        QTextStream(stderr) << "korvane_devserver: cannot listen on 127.0.0.1:" << port << ": " << server.errorString()
                            << "\n  Is another development server still running there? Stop it, or start this one "
                               "with --port and another number.\n";
        return 1;
    }
    if (!parser.isSet(quietOption)) {
        QObject::connect(&server, &DevServer::served, &app,
                         [](const QByteArray &method, const QByteArray &path, int status) {
                             out() << method << ' ' << path << ' ' << status << Qt::endl;
                         });
    }

    out() << "Korvane development server (data in memory only)\n"
          << "  API root:     " << server.apiRoot() << '\n';
    for (const DemoCredentials &demo : server.demoUsers())
        out() << "  Demo sign-in: " << demo.email << " / " << demo.password << '\n';
    // Reached only once listening has succeeded. The closing Qt::endl flushes the whole text, so a
    // script reading stdout through a pipe gets the "listening on" line before the event loop
    // blocks.
    out() << "  Company:      " << server.demoCompanyId() << " (" << count(server, "accounts") << " accounts, "
          << count(server, "products") << " products, " << count(server, "warehouses") << " warehouses, "
          << count(server, "invoices") << " invoices, " << count(server, "accounting/journals") << " journal entries)\n"
          << "listening on " << server.apiRoot() << Qt::endl;
    // Blocks until the application quits; the server, declared after app, is then destroyed before
    // it.
    return app.exec();
}
