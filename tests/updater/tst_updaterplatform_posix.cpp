// The POSIX platform layer of the updater against the real system.
#include "platform/elevation.h"
#include "platform/logFile.h"
#include "platform/processStart.h"
#include "platform/processWait.h"
#include "platform/processWait_posix.h"
#include "platform/writeProbe.h"
#include "support/testEntry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tst_updaterplatform_posix {

using namespace korvane::updater;

namespace {

using OpenWatch = std::unique_ptr<ProcessWatch> (*)(ProcessId);

// A child that has ended but is not collected yet.
pid_t makeZombie()
{
    // The child leaves through _exit, so exit handlers and unwritten stdio buffers inherited from
    // the test are not run or flushed a second time.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // Wait until it has really ended, without collecting it.
    siginfo_t info{};
    ::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT);
    // Until collect() reaps it, the child keeps its place in the process table, so its identifier
    // cannot pass to another process while a watch is opened on it.
    return child;
}

// A child that stays alive until a signal ends it. The caller hands it to collect(), or it would
// outlive the test.
pid_t makeSleeper()
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    return child;
}

// Ends and reaps a child. For a zombie the kill changes nothing and waitpid just takes the status;
// for a sleeper the blocking waitpid returns because SIGKILL cannot be ignored. Afterwards the
// identifier is free to be given out again.
void collect(pid_t child)
{
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// A file that cannot be opened reads as empty, so the polling comparisons simply try again until
// the launched program has written it.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

} // namespace tst_updaterplatform_posix
// The macro specialises a Qt template and has to stand at global scope, so the namespace is closed
// around it. QFETCH needs it to carry the opening function as a test column.
Q_DECLARE_METATYPE(tst_updaterplatform_posix::OpenWatch)
namespace tst_updaterplatform_posix {

class TestUpdaterPlatformPosix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void neverWatchesGroupsOrEveryProcess();
    // Qt Test does not run slots ending in _data as tests; it calls the one named after a test to
    // fill its table. The forwarding slots below give three tests this same table.
    void watch_data();
    void zombieCountsAsEnded();
    void zombieCountsAsEnded_data() { watch_data(); }
    void runningProcessTimesOut();
    void runningProcessTimesOut_data() { watch_data(); }
    void endedProcessCannotBeOpened();
    void endedProcessCannotBeOpened_data() { watch_data(); }

    void startDetachedRunsInGivenFolder();
    void startDetachedReportsSystemError_data();
    void startDetachedReportsSystemError();
    void startChildGivesExitCode();
    void startChildReportsMissingProgram();
    void relaunchGoesThroughLauncher();
    void relaunchWithoutLauncherFails();

    void logAppendsWholeLines();
    void writeProbeLeavesNothing();

private:
    // Shared by the tests of this class, so names that one test needs to be absent ("missing",
    // "nowhere", "empty") must not be created by another.
    QTemporaryDir m_dir;
};

void TestUpdaterPlatformPosix::neverWatchesGroupsOrEveryProcess()
{
    // 0 is our process group; above the pid type a value would wrap to -1: every process.
    QVERIFY(!openProcessWatch(0));
    // One past the limit tests the bound itself; a looser check could still turn away the larger
    // value below.
    QVERIFY(!openProcessWatch(largestProcessId() + 1u));
    QVERIFY(!openProcessWatch(0xFFFFFFFFu));
    QVERIFY(!openPollingProcessWatch(0));
    QVERIFY(!openPollingProcessWatch(0xFFFFFFFFu));
}

void TestUpdaterPlatformPosix::watch_data()
{
    QTest::addColumn<OpenWatch>("open");
    QTest::newRow("pidfd") << OpenWatch(&openProcessWatch);
    QTest::newRow("polling") << OpenWatch(&openPollingProcessWatch);
}

void TestUpdaterPlatformPosix::zombieCountsAsEnded()
{
    QFETCH(OpenWatch, open);
    const pid_t zombie = makeZombie();
    const std::unique_ptr<ProcessWatch> watch = open(ProcessId(zombie));
    // Either it cannot be opened (taken as ended) or the wait sees the end: a watch that took the
    // zombie for a running process would run into its limit and answer false.
    QVERIFY(!watch || watch->waitForExit(std::chrono::milliseconds(5000)));
    // Reaped last: collected any earlier, the child would be gone, which is the case of
    // endedProcessCannotBeOpened().
    collect(zombie);
}

// Takes one watch through both answers: false while the process lives, true after it was killed.
// That also shows that a wait that timed out leaves the watch usable.
void TestUpdaterPlatformPosix::runningProcessTimesOut()
{
    QFETCH(OpenWatch, open);
    const pid_t sleeper = makeSleeper();
    const std::unique_ptr<ProcessWatch> watch = open(ProcessId(sleeper));
    QVERIFY(watch);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!watch->waitForExit(std::chrono::milliseconds(200)));
    // Slightly under the 200 ms asked for, to allow for rounding between the wait and this timer;
    // a wait that returns at once is still caught.
    QVERIFY(timer.elapsed() >= 190);
    ::kill(sleeper, SIGKILL);
    // The killed child is not reaped yet, so the watch has to recognise the end from a zombie.
    QVERIFY(watch->waitForExit(std::chrono::milliseconds(5000)));
    collect(sleeper);
}

// Once collected, the identifier belongs to no process. The test counts on the system not giving
// the same number out again before open() runs.
void TestUpdaterPlatformPosix::endedProcessCannotBeOpened()
{
    QFETCH(OpenWatch, open);
    const pid_t zombie = makeZombie();
    collect(zombie);
    QVERIFY(!open(ProcessId(zombie)));
}

void TestUpdaterPlatformPosix::startDetachedRunsInGivenFolder()
{
    const QString folder = m_dir.path() + "/app folder";
    QVERIFY(QDir().mkpath(folder));
    const QString out = m_dir.path() + "/where.txt";
    // With sh -c the first argument after the script becomes $0 and the next one $1. So $0 is the
    // output path and $1 is "a b", whose blank shows whether arguments arrive unsplit.
    const LaunchResult result = startDetached("/bin/sh",
                                              {"-c", "pwd > \"$0\"; echo \"$1\" >> \"$0\"", out.toStdString(), "a b"},
                                              folder.toStdString());
    QVERIFY(result.started);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(out), (folder + "\na b\n").toUtf8(), 5000);
}

void TestUpdaterPlatformPosix::startDetachedReportsSystemError_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("error");

    QTest::newRow("missing executable") << "/nonexistent/app"
                                        << "" << ENOENT;
    // The test creates plain.txt without an execute bit, so the file is found but cannot be run.
    // "$T" stands for the temporary folder.
    QTest::newRow("not executable") << "$T/plain.txt"
                                    << "" << EACCES;
    // The program exists here, so ENOENT has to come from the working folder.
    QTest::newRow("missing working folder") << "/bin/true"
                                            << "$T/nowhere" << ENOENT;
}

void TestUpdaterPlatformPosix::startDetachedReportsSystemError()
{
    QFETCH(QString, executable);
    QFETCH(QString, folder);
    QFETCH(int, error);
    QFile plain(m_dir.path() + "/plain.txt");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // replace() changes the fetched strings in place, which is why they are not const; an empty
    // folder stays empty.
    const LaunchResult result = startDetached(executable.replace("$T", m_dir.path()).toStdString(), {},
                                              folder.replace("$T", m_dir.path()).toStdString());
    QVERIFY(!result.started);
    QCOMPARE(result.errorCode, static_cast<unsigned long>(error));
}

void TestUpdaterPlatformPosix::startChildGivesExitCode()
{
    const ChildLaunch launch = startChild("/bin/sh", {"-c", "exit 3"});
    QVERIFY(launch.result.started);
    QVERIFY(launch.process);
    // The optional keeps a wait that yields no code apart from any real code, so it cannot pass as
    // 3.
    QCOMPARE(launch.process->waitForExitCode(), std::optional<long>(3));
}

// A missing program is reported by the launch itself, with the system error and no process to wait
// for, not as the exit code of a child.
void TestUpdaterPlatformPosix::startChildReportsMissingProgram()
{
    const ChildLaunch launch = startChild((m_dir.path() + "/missing").toStdString(), {});
    QVERIFY(!launch.result.started);
    QVERIFY(!launch.process);
    QCOMPARE(launch.result.errorCode, static_cast<unsigned long>(ENOENT));
}

void TestUpdaterPlatformPosix::relaunchGoesThroughLauncher()
{
    const QString bin = m_dir.path() + "/bin";
    QVERIFY(QDir().mkpath(bin));
    const QString out = m_dir.path() + "/launcher.txt";
    QFile launcher(bin + "/pkexec");
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    // The script stands in for pkexec. The brackets make an empty argument visible as "[]" and
    // show where one with a blank ends; 19 is a code the test can recognise as the launcher's.
    launcher.write(("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" + out + "'\nexit 19\n").toUtf8());
    launcher.close();
    QVERIFY(launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QByteArray oldPath = qgetenv("PATH");
    // The relative entry comes first and nothing was put there, so the search has to reach the
    // second one.
    qputenv("PATH", "relative/bin:" + bin.toUtf8());
    const ElevatedLaunch launch = relaunchElevated("/work/KorvaneUpdater", {"--target", "/opt/Korvane App", "--x", ""});
    // PATH belongs to the whole process. It is restored before the checks because a failing
    // QVERIFY returns at once.
    qputenv("PATH", oldPath);

    QVERIFY(launch.result.started);
    // The first instance waits for the copy and learns how it ended.
    QVERIFY(launch.copy);
    QCOMPARE(launch.copy->waitForExitCode(), std::optional<long>(19));
    QTRY_COMPARE_WITH_TIMEOUT(readFile(out),
                              QByteArray("[/work/KorvaneUpdater]\n[--target]\n[/opt/Korvane App]\n[--x]\n[]\n"), 5000);
}

void TestUpdaterPlatformPosix::relaunchWithoutLauncherFails()
{
    const QByteArray oldPath = qgetenv("PATH");
    // This folder is never created, so no launcher is found even on a machine that has one.
    qputenv("PATH", m_dir.path().toUtf8() + "/empty");
    const ElevatedLaunch launch = relaunchElevated("/work/KorvaneUpdater", {"--pid", "1"});
    qputenv("PATH", oldPath);
    QVERIFY(!launch.result.started);
    QVERIFY(!launch.copy);
    QCOMPARE(launch.result.errorCode, static_cast<unsigned long>(ENOENT));
}

void TestUpdaterPlatformPosix::logAppendsWholeLines()
{
    const QString path = m_dir.path() + "/update.log";
    {
        const auto first = openAppendLog(path.toStdString());
        QVERIFY(first);
        first->write("[2026-9-3 7:5:9] bir\r\n");
        // A second writer (the elevated copy) appends while the first still holds the file.
        const auto second = openAppendLog(path.toStdString());
        QVERIFY(second);
        second->write("[2026-9-3 7:5:10] iki\r\n");
        QCOMPARE(readFile(path), QByteArray("[2026-9-3 7:5:9] bir\r\n[2026-9-3 7:5:10] iki\r\n")); // no buffering
        // The first writer last wrote before the second one's line. Only a write that goes to the
        // current end of the file lands behind that line instead of over it.
        first->write("[2026-9-3 7:5:11] üç\r\n");
    }
    QCOMPARE(readFile(path), QByteArray("[2026-9-3 7:5:9] bir\r\n[2026-9-3 7:5:10] iki\r\n[2026-9-3 7:5:11] üç\r\n"));
    // The parent folder is not created; without it there is no log object.
    QVERIFY(!openAppendLog((m_dir.path() + "/missing/update.log").toStdString()));
}

void TestUpdaterPlatformPosix::writeProbeLeavesNothing()
{
    const QString folder = m_dir.path() + "/install";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(canCreateFilesIn(folder.toStdString()));
    QVERIFY(canCreateFilesIn((folder + "/").toStdString()));
    // Hidden entries are listed too, since the named probe starts with a dot.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!canCreateFilesIn((m_dir.path() + "/missing").toStdString()));

    // A link planted under the probe's name is not followed (the probe is a file without a name
    // where the file system has them, and refused where it falls back to the named one).
    const QString victim = m_dir.path() + "/victim.txt";
    QFile victimFile(victim);
    QVERIFY(victimFile.open(QIODevice::WriteOnly));
    victimFile.write("keep");
    victimFile.close();
    // This must match the name the probe falls back to, or the planted link tests nothing. The
    // probe runs inside this process, hence its own identifier.
    const QString probe = folder + "/.korvane_updater_write_" + QString::number(::getpid()) + ".tmp";
    QVERIFY(QFile::link(victim, probe));
    // The answer is left unchecked because it depends on the file system; what counts is that the
    // victim and the link survive.
    canCreateFilesIn(folder.toStdString());
    QCOMPARE(readFile(victim), QByteArray("keep"));
    QVERIFY(QFileInfo(probe).isSymLink());
}

KORVANE_TEST_APPLESS_MAIN(TestUpdaterPlatformPosix)

} // namespace tst_updaterplatform_posix
#include "tst_updaterplatform_posix.moc"
