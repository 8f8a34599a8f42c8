// A start straight into the workspace: from process start to the painted workspace of the last
// company, with the session kept from an earlier start, once with the development server
// answering and once with it gone (the workspace then opens from the offline cache).
//
// The child is this program (`--workspace-probe`), not korvane_erp: the program keeps its
// session in the system keychain, which a measuring machine has not got, so the child starts the
// application the program's own way (startApplication) with an in-memory store that it reads
// from, and writes back to, a file in the run's temporary folder. Everything else — the
// libraries loaded, the offline database, the first company's reads — is the program's start.
#include "benchReport.h"
#include "benchSupport.h"
#include "benchmarks.h"
#include "waitingChanges.h"

#include "cli/apiCli/apiController.h"
#include "cli/registry/controllerRegistry.h"
#include "core/environment.h"
#include "core/secureStorage.h"
#include "devServer.h"
#include "layouts/mainWindow.h"
#include "layouts/myApp.h"
#include "services/offline/offlineTestSupport.h"
#include "support/testHttpServer.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace korvane::bench {

namespace {

const QString kFrameName = QStringLiteral("panelPageFrame");
const QString kErrorName = QStringLiteral("panelPageError");
constexpr int kChildTimeoutMs = 30'000;

bool writeSession(const QString &file, const InMemorySecureStorage &storage)
{
    QJsonObject values;
    for (const auto &[key, value] : storage.values())
        values.insert(key, value);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Only this user may read it; the temporary folder it lives in is the run's own.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
    return out.commit();
}

bool readSession(const QString &file, InMemorySecureStorage &storage)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject values = QJsonDocument::fromJson(in.readAll()).object();
    for (auto it = values.begin(); it != values.end(); ++it)
        storage.put(it.key(), it.value().toString());
    return !values.isEmpty();
}

// Watches for the first paint of the workspace frame (or of the page's error state).
// Ends `loop` on the next turn after it, once the whole frame has been painted.
class WorkspacePaintWatch final : public QObject
{
public:
    explicit WorkspacePaintWatch(QEventLoop &loop) : m_loop(loop) {}
    QString seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (seen.isEmpty() && event->type() == QEvent::Paint) {
            const QString name = watched->objectName();
            if (name == kFrameName || name == kErrorName) {
                seen = name;
                QTimer::singleShot(0, &m_loop, &QEventLoop::quit);
            }
        }
        return false;
    }

private:
    QEventLoop &m_loop;
};

// Runs the child while this process's event loop keeps turning (the development server lives
// here); the wall time from start to its one line, or nothing.
std::optional<double> runServedChild(const QTemporaryDir &home, const QString &session, const QString &apiRoot)
{
    QProcess child;
    child.setProcessEnvironment(benchChildEnvironment(home));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    QEventLoop loop;
    QByteArray output;
    std::optional<double> painted;
    Clock::time_point start;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &loop, [&] {
        output += child.readAllStandardOutput();
        if (!painted && output.contains('\n')) {
            painted = msSince(start);
            loop.quit();
        }
    });
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kChildTimeoutMs, &loop, &QEventLoop::quit);
    start = Clock::now();
    child.start(selfPath(), {QStringLiteral("--workspace-probe"), session, apiRoot});
    loop.exec();
    // The child writes the renewed session back before it ends; the server answers meanwhile.
    if (child.state() != QProcess::NotRunning) {
        QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit, Qt::UniqueConnection);
        QTimer::singleShot(kChildTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
    }
    if (!painted || !output.startsWith("korvane-workspace-probe painted=" + kFrameName.toUtf8()))
        return std::nullopt;
    return painted;
}

void workspaceStart(benchmark::State &state)
{
    const bool online = state.range(0) == 1;
    // Offline with a shop's day of changes waiting (10,000), five days' (50,000) or ten (100,000).
    const int waitingFull = state.range(0) == 2   ? 10'000
                            : state.range(0) == 3 ? 50'000
                            : state.range(0) == 4 ? 100'000
                                                  : 0;
    const bool longQueue = waitingFull > 0;
    const std::string figure = online      ? "startup.workspace.online"
                               : longQueue ? "startup.workspace.offline." + std::to_string(waitingFull)
                                           : "startup.workspace.offline";
    devserver::DevServerOptions options;
    options.auth.passwordIterations = 1000; // sign-in is set-up, not the figure
    devserver::DevServer server(options);
    QString error;
    QTemporaryDir home;
    if (!home.isValid() || !server.loadSeed(QStringLiteral(KORVANE_DEVSERVER_SEED), &error) || !server.listen()) {
        state.SkipWithError("development server did not start");
        return;
    }
    const QString session = home.filePath(QStringLiteral("session.json"));
    {
        InMemorySecureStorage storage;
        const QHash<QString, QString> variables{{QStringLiteral("APPDATA"), home.filePath(QStringLiteral("appdata"))}};
        ApiController api(storage, server.apiRoot(), std::make_shared<FixedEnvironment>(variables));
        const auto &demo = server.demoCredentials();
        if (!test::awaitTask(api.login(demo.email, demo.password)).success() || !writeSession(session, storage)) {
            state.SkipWithError("sign-in failed");
            return;
        }
    }
    // The start after the sign-in reads the company's workspace and leaves it in the offline cache.
    if (!runServedChild(home, session, server.apiRoot())) {
        noteProblem("the workspace probe did not paint the workspace online");
        state.SkipWithError("no workspace");
        return;
    }
    if (!online)
        server.stopListening();
    if (longQueue) {
        // Written as the user's own: the owner of the answers the first start cached.
        const QString file = test::databaseFileIn(home.filePath(QStringLiteral("appdata")));
        const QString owner =
            test::RawDatabase(file).scalar(QStringLiteral("SELECT user_key FROM offline_http_cache_owner LIMIT 1"));
        const int waiting = smokeRun() ? waitingFull / 100 : waitingFull;
        if (!writeWaitingChanges(file, owner,
                                 shopDay(QStringLiteral("/companies/") + server.demoCompanyId(), waiting, waiting / 10),
                                 QStringLiteral("day"))) {
            state.SkipWithError("the waiting changes were not written");
            return;
        }
    }

    for (auto _ : state) {
        const std::optional<double> ms = runServedChild(home, session, server.apiRoot());
        if (!ms) {
            noteProblem("the workspace probe did not paint the workspace "
                        + std::string(online ? "online" : "offline"));
            state.SkipWithError("no workspace");
            return;
        }
        addSample(figure, *ms);
        state.SetIterationTime(*ms / 1000.0);
    }
}

} // namespace

int runWorkspaceProbe(const QString &sessionFile, const QString &apiRoot)
{
    InMemorySecureStorage storage;
    if (!readSession(sessionFile, storage))
        return 1;
    QEventLoop loop;
    WorkspacePaintWatch watch(loop);
    qApp->installEventFilter(&watch);
    std::unique_ptr<MainWindow> window;
    auto starting = startApplication(QApplication::arguments(), &storage, apiRoot, &window);
    QTimer::singleShot(kChildTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (watch.seen.isEmpty())
        return 1;
    std::printf("korvane-workspace-probe painted=%s\n", qPrintable(watch.seen));
    std::fflush(stdout);
    qApp->removeEventFilter(&watch);
    const bool saved = writeSession(sessionFile, storage);
    window.reset();
    ControllerRegistry::instance().clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved ? 0 : 1;
}

void registerWorkspaceStartBenchmarks()
{
    // 0: offline, 1: online, 2: offline with 10,000 changes waiting, 3: with 50,000, 4: with 100,000.
    benchmark::RegisterBenchmark("startup/workspace", workspaceStart)
        ->ArgName("start")
        ->Arg(0)
        ->Arg(1)
        ->Arg(2)
        ->Arg(3)
        ->Arg(4)
        ->Iterations(iterationsFor(9, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace korvane::bench
