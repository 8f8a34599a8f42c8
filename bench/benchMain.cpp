// korvane_bench: the performance budget. Runs every benchmark, then prints one table of medians
// against their budgets.
//
//   korvane_bench [--smoke] [--enforce] [--benchmark_filter=…]
//     --smoke    a few iterations each: only checks that everything still runs
//     --enforce  exit 1 when a figure misses its budget or was not measured
#include "benchReport.h"
#include "benchSupport.h"
#include "benchmarks.h"

#include <QApplication>
#include <QFile>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace korvane::bench;

namespace {

QString firstLineWith(const QString &file, const QByteArray &prefix)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
    return {};
}

void printMachine()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    const QByteArray loadText = load.open(QIODevice::ReadOnly) ? load.readAll().trimmed() : QByteArray();
    std::printf("machine: %d threads, %s; load average %s\n", QThread::idealThreadCount(),
                qPrintable(firstLineWith(QStringLiteral("/proc/cpuinfo"), "model name")), loadText.constData());
}

} // namespace

int main(int argc, char **argv)
{
    // Widgets are measured offscreen unless a platform is chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--list-probe") == 0)
        return runListProbe(std::atoi(argv[2]));
    if (argc >= 4 && std::strcmp(argv[1], "--workspace-probe") == 0)
        return runWorkspaceProbe(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    bool enforce = false;
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            setSmokeRun(true);
        else if (std::strcmp(argv[i], "--enforce") == 0)
            enforce = true;
        else
            arguments.push_back(argv[i]);
    }
    setSelfPath(QCoreApplication::applicationFilePath());

    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 2;
    registerOfflineBenchmarks();
    registerQueueBenchmarks();
    registerSyncBenchmarks();
    registerTableBenchmarks();
    registerStartupBenchmarks();
    registerWorkspaceStartBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    printMachine();
    const Verdict verdict = printTable(smokeRun());
    // A smoke run fails when any benchmark could not measure its figure.
    if (!problems().empty() || (smokeRun() && verdict.unmeasured > 0))
        return 1;
    if (enforce && (verdict.missed > 0 || verdict.unmeasured > 0))
        return 1;
    return 0;
}
