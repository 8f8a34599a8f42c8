// Start-up of the korvane_erp program offscreen without a session (time to the first painted
// frame and resident memory then), and resident memory with a 20,000- and a 100,000-row list open.
#include "benchReport.h"
#include "benchSupport.h"
#include "benchmarks.h"

#include "cli/apiCli/apiController.h"
#include "cli/panelCli/panelPagedRead.h"
#include "cli/registry/controllerRegistry.h"
#include "core/observable.h"
#include "core/secureStorage.h"
#include "layouts/mainWindow.h"
#include "layouts/myApp.h"
#include "support/testHttpServer.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace korvane::bench {

namespace {

// Nothing the child writes lands in the real user's folders; the child reports its first frame.
QProcessEnvironment childEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment environment = benchChildEnvironment(home);
    environment.insert(QStringLiteral("KORVANE_STARTUP_PROBE"), QStringLiteral("1"));
    return environment;
}

// Runs a child until it prints its one line; the line, and the wall time from start to it.
std::optional<QString> runChild(QProcess &child, const QString &program, const QStringList &arguments, double *ms)
{
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const auto start = Clock::now();
    child.start(program, arguments);
    // The limits only end a child that hangs: on a slow, shared machine a 100,000-row probe
    // can take a minute before it reports.
    if (!child.waitForStarted(60'000))
        return std::nullopt;
    QByteArray output;
    while (!output.contains('\n')) {
        if (!child.waitForReadyRead(300'000))
            break;
        output += child.readAllStandardOutput();
    }
    if (ms)
        *ms = msSince(start);
    if (!child.waitForFinished(120'000))
        child.kill();
    if (!output.contains('\n'))
        return std::nullopt;
    return QString::fromUtf8(output.left(output.indexOf('\n')));
}

double numberAfter(const QString &line, const QString &name)
{
    const QRegularExpression pattern(name + QStringLiteral("=(\\d+)"));
    return pattern.match(line).captured(1).toDouble();
}

void startup(benchmark::State &state)
{
    QTemporaryDir home;
    QProcess child;
    child.setProcessEnvironment(childEnvironment(home));
    // The first start creates the offline database; the figure is an everyday start.
    if (!home.isValid() || !runChild(child, programPath(), {}, nullptr)) {
        noteProblem("korvane_erp did not report its first frame (" + programPath().toStdString() + ")");
        state.SkipWithError("no first frame");
        return;
    }
    for (auto _ : state) {
        double ms = 0;
        const std::optional<QString> line = runChild(child, programPath(), {}, &ms);
        if (!line || !line->startsWith(QLatin1String("korvane-startup"))) {
            state.SkipWithError("no first frame");
            return;
        }
        addSample("startup.first_paint", ms);
        addSample("startup.rss", numberAfter(*line, QStringLiteral("rss-kb")) / 1024.0);
        state.counters["in_process_ms"] = numberAfter(*line, QStringLiteral("first-paint-ms"));
        state.SetIterationTime(ms / 1000.0);
    }
}

void listMemory(benchmark::State &state)
{
    const int rows = int(state.range(0));
    // The smoke run probes a smaller list under the same figure.
    const int built = smokeRun() && rows > 100'000 ? rows / 100 : rows;
    const std::string figure = rows == 20'000 ? "table.rss" : "table.rss." + std::to_string(rows);
    QTemporaryDir home;
    QProcess child;
    child.setProcessEnvironment(childEnvironment(home));
    for (auto _ : state) {
        double ms = 0;
        const std::optional<QString> line =
            runChild(child, selfPath(), {QStringLiteral("--list-probe"), QString::number(built)}, &ms);
        if (!line || !line->startsWith(QLatin1String("korvane-list-probe"))) {
            noteProblem("the list memory probe did not report");
            state.SkipWithError("no report");
            return;
        }
        const double before = numberAfter(*line, QStringLiteral("rss-before-kb")) / 1024.0;
        const double after = numberAfter(*line, QStringLiteral("rss-kb")) / 1024.0;
        addSample(figure, after);
        if (rows >= 500'000)
            addSample("table.rss_per_row." + std::to_string(rows), (after - before) * 1024.0 / built);
        state.counters["rss_before_list_mb"] = before;
        state.counters["rss_list_mb"] = after;
        state.counters["rss_rows_mb"] = numberAfter(*line, QStringLiteral("rss-rows-kb")) / 1024.0;
        state.counters["rss_painted_mb"] = numberAfter(*line, QStringLiteral("rss-painted-kb")) / 1024.0;
        state.SetIterationTime(ms / 1000.0);
    }
}

// One page of a list answer as the server sends it: text that the client parses.
constexpr int kPageRows = 100;
QByteArray pageAnswerText(int first, int count)
{
    std::vector<Json> records;
    records.reserve(size_t(count));
    for (int i = first; i < first + count; ++i)
        records.push_back(accountRecord(i));
    return QByteArray::fromStdString(listAnswer(records).dump());
}

} // namespace

int runListProbe(int rows)
{
    InMemorySecureStorage storage;
    std::unique_ptr<MainWindow> window;
    // Nothing listens there; without a session the start makes no request.
    auto starting = startApplication(QApplication::arguments(), &storage,
                                     QStringLiteral("http://127.0.0.1:9/api/v1/korvane"), &window);
    if (!test::waitUntil([&] { return window != nullptr; }, 20'000) || !QTest::qWaitForWindowExposed(window.get()))
        return 1;
    window->repaint();
    QCoreApplication::processEvents();
    const long before = residentKilobytes();

    long after = 0;
    long rowsHeld = 0;
    long painted = 0;
    {
        // The workspace reads a list a page of 100 at a time, each answer going once its rows are
        // taken, and keeps the accounts packed, each page's rows packed as they arrive; the
        // accounts screen hands that list to its table. Each page is read as the client reads an
        // answer, and its rows taken out of it by the paged read's own step.
        ObservableList<Json> held(RowForm::Packed);
        held.assignPacked([&] {
            const QByteArray contentType("application/json; charset=utf-8");
            RowStore collected;
            for (int first = 0; first < rows; first += kPageRows) {
                ApiResult page = ApiController::parseResponse(200, contentType,
                                                              pageAnswerText(first, std::min(kPageRows, rows - first)));
                Json data = page.take("data");
                for (const Json &row : panelTakePageRows(data, "items"))
                    collected.append(row);
            }
            collected.shrinkToFit();
            return collected;
        }());
        rowsHeld = residentKilobytes();
        QWidget list;
        list.resize(1280, 800);
        auto *table = new SmartDataTable(accountTableOptions(held.shared()), &list);
        table->setGeometry(0, 0, 1280, 800);
        list.show();
        if (!QTest::qWaitForWindowExposed(&list) || table->model()->shownCount() != rows)
            return 1;
        list.repaint();
        painted = residentKilobytes();
        // Measured once the table has made its search and sort caches, as it stands while used.
        if (!test::waitUntil([&] { return table->model()->cachesWarm(); }, 60'000))
            return 1;
        QCoreApplication::processEvents();
        after = residentKilobytes();
    }
    // Where the memory goes: the rows read and kept, the table with its first paint, then the
    // caches.
    std::printf("korvane-list-probe rss-before-kb=%ld rss-kb=%ld rss-rows-kb=%ld rss-painted-kb=%ld\n", before, after,
                rowsHeld, painted);
    std::fflush(stdout);
    window.reset();
    ControllerRegistry::instance().clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

void registerStartupBenchmarks()
{
    benchmark::RegisterBenchmark("startup/korvane_erp_first_paint", startup)
        ->Iterations(iterationsFor(9, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup/resident_memory_list", listMemory)
        ->Arg(20'000)
        ->Arg(100'000)
        ->Arg(500'000)
        ->Iterations(iterationsFor(3, 1))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // The longest list: one probe (a minute of the run).
    benchmark::RegisterBenchmark("startup/resident_memory_list", listMemory)
        ->Arg(1'000'000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace korvane::bench
