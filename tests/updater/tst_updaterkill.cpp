// The real KorvaneUpdater killed (SIGKILL) at random moments of its run, one seed a row. Whenever it
// is killed, the install folder still holds a whole program to start; the next start, the
// application's own start or an updater run with the same options, must leave the install folder
// holding one whole version, byte for byte the old one or the new one. The kills are aimed by what
// the run has done so far (a file backed up, removed or installed, the program replaced), so they
// land in every step whatever the machine's speed.
#include "core/processServices.h"
#include "services/release/interruptedInstall.h"
#include "support/testEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <thread>

#include <sys/stat.h>

using namespace korvane;

namespace {

const QString kAppName = QStringLiteral("korvane_erp"); // no ".exe" on this system
constexpr int kFilesPerVersion = 60;

using Tree = QMap<QString, QByteArray>; // relative path to content, "<dir>" for a folder

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

Tree treeOf(const QString &root)
{
    Tree entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries[QDir(root).relativeFilePath(path)] = QFileInfo(path).isDir() ? QByteArray("<dir>") : readFile(path);
    }
    return entries;
}

void writeTree(const QString &root, const Tree &tree)
{
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        if (it.value() == "<dir>")
            QDir().mkpath(root + u'/' + it.key());
        else
            writeFile(root + u'/' + it.key(), it.value());
    }
    QFile::setPermissions(root + u'/' + kAppName, QFile::permissions(QStringLiteral(KORVANE_FAKE_APP_PATH)));
}

// One version of the application: the fake program (told apart by a trailer the loader ignores),
// its version file and files of varied sizes, some shared with the other version, some its own.
Tree version(const QByteArray &name, int salt)
{
    Tree tree;
    tree[kAppName] = readFile(QStringLiteral(KORVANE_FAKE_APP_PATH)) + "\n#version " + name;
    tree["data"] = "<dir>";
    tree["data/version.txt"] = name;
    QRandomGenerator bytes{quint32(salt)};
    for (int i = 0; i < kFilesPerVersion; ++i) {
        const int own = i + salt * kFilesPerVersion / 4; // a quarter of the names differ
        QByteArray content(int(bytes.bounded(200, 6000)), Qt::Uninitialized);
        for (char &c : content)
            c = char(bytes.bounded(256));
        const QString folder = QStringLiteral("data/part%1").arg(own % 8);
        tree[folder] = "<dir>";
        tree[folder + QStringLiteral("/file%1.bin").arg(own)] = content;
    }
    return tree;
}

bool exists(const QByteArray &path)
{
    struct stat info;
    return ::stat(path.constData(), &info) == 0;
}

ino_t inodeOf(const QByteArray &path)
{
    struct stat info;
    return ::stat(path.constData(), &info) == 0 ? info.st_ino : 0;
}

// Ended (a zombie not yet reaped counts) or gone.
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

// Where a kill is aimed: a step of the run, reached when `reached` first holds.
enum class Aim { Time, Backup, Clear, Copy, ProgramReplaced };
const char *const kAimNames[] = {"time", "backup", "clear", "copy", "program replaced"};

qint64 endedProcessId()
{
    QProcess ended;
    ended.start(QStringLiteral(KORVANE_FAKE_APP_PATH), {});
    if (!ended.waitForStarted(5000))
        return 0;
    const qint64 pid = ended.processId();
    return ended.waitForFinished(5000) ? pid : 0;
}

// The real start of a program, as this process when it has already ended: the updater it hands
// over to does not wait.
class EndedApplication final : public SystemProcessServices
{
public:
    explicit EndedApplication(qint64 pid) : m_pid(pid) {}
    qint64 currentProcessId() const override { return m_pid; }

private:
    qint64 m_pid;
};

} // namespace

class TestUpdaterKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void killedAtAnyMoment_data();
    void killedAtAnyMoment();
    void killsReachedEveryStep();
    void cleanupTestCase();

private:
    QString path(const QString &relative) const { return m_dir->path() + u'/' + relative; }
    QStringList arguments(qint64 pid) const;
    void prepareFolders();
    int runToEnd(qint64 pid, qint64 *elapsedMs = nullptr);
    // Starts the updater and kills it (SIGKILL) as soon as `reached` holds, or after `delayUs`
    // when there is no condition. False when the run ended before.
    bool runAndKill(qint64 pid, const std::function<bool()> &reached, qint64 delayUs = 0);
    std::function<bool()> aimedAt(Aim aim, QRandomGenerator &random) const;
    QString lastLogLine() const;
    // One kill aimed at `aim` (and with `killTwice` a kill of the run that puts it right), then
    // the state checked as a user's next start meets it.
    void killAndCheck(quint32 seed, Aim aim, bool killTwice, bool resumeFromTheApp);
    int killsDuringInstall() const;
    int startsRecorded() const { return readFile(path("started.txt")).count('\n'); }

    std::unique_ptr<QTemporaryDir> m_dir;
    Tree m_old;
    Tree m_release;
    Tree m_new;
    qint64 m_runMs = 0;
    QMap<QString, int> m_killedDuring;
    QMap<QString, int> m_killsByAim;
    QStringList m_oldFiles;     // files under data/ of the old version
    QStringList m_oldOnlyFiles; // of those, the ones the new version lacks
    QStringList m_newFiles;     // files under data/ of the new version
};

QStringList TestUpdaterKill::arguments(qint64 pid) const
{
    return {"--pid",    QString::number(pid),
            "--source", path("work/staging"),
            "--target", path("install"),
            "--backup", path("updater/backups/build_2_1"),
            "--exe",    kAppName,
            "--log",    path("updater/logs/update.log")};
}

void TestUpdaterKill::prepareFolders()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    writeTree(path("install"), m_old);
    writeTree(path("work/staging"), m_release);
    qputenv("KORVANE_FAKE_APP_RECORD", QFile::encodeName(path("started.txt")));
}

int TestUpdaterKill::runToEnd(qint64 pid, qint64 *elapsedMs)
{
    QProcess updater;
    QElapsedTimer clock;
    updater.start(QStringLiteral(KORVANE_UPDATER_PATH), arguments(pid));
    clock.start();
    if (!updater.waitForFinished(30000))
        return -1;
    if (elapsedMs)
        *elapsedMs = clock.elapsed();
    return updater.exitStatus() == QProcess::NormalExit ? updater.exitCode() : -1;
}

bool TestUpdaterKill::runAndKill(qint64 pid, const std::function<bool()> &reached, qint64 delayUs)
{
    QProcess updater;
    updater.start(QStringLiteral(KORVANE_UPDATER_PATH), arguments(pid));
    if (!updater.waitForStarted(5000))
        return false;
    const qint64 running = updater.processId();
    bool killed = true;
    if (reached) {
        // Polled without pause: the kill follows the step within microseconds.
        QElapsedTimer clock;
        clock.start();
        for (unsigned polls = 1; !reached(); ++polls) {
            if (polls % 256 == 0 && (processEnded(running) || clock.elapsed() > 30000)) {
                killed = false;
                break;
            }
        }
    } else {
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        killed = !processEnded(running);
    }
    ::kill(pid_t(running), SIGKILL);
    updater.waitForFinished(5000);
    return killed;
}

QString TestUpdaterKill::lastLogLine() const
{
    const QList<QByteArray> lines = readFile(path("updater/logs/update.log")).trimmed().split('\n');
    const QByteArray last = lines.isEmpty() ? QByteArray() : lines.last().trimmed();
    return QString::fromUtf8(last.mid(last.indexOf("] ") + 2));
}

void TestUpdaterKill::initTestCase()
{
    m_old = version("1.0", 1);
    m_old["unins000.dat"] = "installer data";
    m_old["Uninstall"] = "<dir>";
    m_old["Uninstall/readme.txt"] = "installer folder";
    // The new version: the release, with the installer's own top-level entries kept.
    m_release = version("2.0", 2);
    m_new = m_release;
    for (const char *kept : {"unins000.dat", "Uninstall", "Uninstall/readme.txt"})
        m_new[kept] = m_old[kept];

    for (auto it = m_old.cbegin(); it != m_old.cend(); ++it)
        if (it.key().startsWith(QLatin1String("data/")) && it.value() != "<dir>")
            m_oldFiles.append(it.key());
    for (auto it = m_new.cbegin(); it != m_new.cend(); ++it)
        if (it.key().startsWith(QLatin1String("data/")) && it.value() != "<dir>")
            m_newFiles.append(it.key());
    for (const QString &file : std::as_const(m_oldFiles))
        if (!m_new.contains(file))
            m_oldOnlyFiles.append(file);
    QVERIFY(!m_oldOnlyFiles.isEmpty());

    // Uninterrupted runs: the new version, and how long a run takes here (the median of three).
    std::vector<qint64> runs;
    for (int i = 0; i < 3; ++i) {
        prepareFolders();
        qint64 ms = 0;
        QCOMPARE(runToEnd(endedProcessId(), &ms), 0);
        QCOMPARE(treeOf(path("install")), m_new);
        QVERIFY(!QFileInfo::exists(path("updater/backups/build_2_1.installing")));
        runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    m_runMs = std::max<qint64>(runs[1], 1);
    qInfo("a whole run: %lld ms", static_cast<long long>(m_runMs));
}

void TestUpdaterKill::killedAtAnyMoment_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("aim");
    // Every step of a run gets kills; every fifth kill also cuts off the run that puts it right.
    constexpr quint32 kKills = 64;
    for (quint32 seed = 1; seed <= kKills; ++seed) {
        const int aim = int(seed % std::size(kAimNames));
        QTest::addRow("seed %u, %s", seed, kAimNames[aim]) << seed << aim;
    }
}

void TestUpdaterKill::killedAtAnyMoment()
{
    QFETCH(quint32, seed);
    QFETCH(int, aim);
    killAndCheck(seed, Aim(aim), seed % 5 == 0, seed % 2 == 1);
}

std::function<bool()> TestUpdaterKill::aimedAt(Aim aim, QRandomGenerator &random) const
{
    const auto pick = [&random](const QStringList &files) {
        return files.at(int(random.bounded(quint32(files.size()))));
    };
    const QByteArray install = QFile::encodeName(path("install")) + '/';
    const QByteArray backup = QFile::encodeName(path("updater/backups/build_2_1")) + '/';
    switch (aim) {
    case Aim::Time:
        return {};
    case Aim::Backup:
        return [file = backup + QFile::encodeName(pick(m_oldFiles))] { return exists(file); };
    case Aim::Clear:
        return [file = install + QFile::encodeName(pick(m_oldFiles))] { return !exists(file); };
    case Aim::Copy: {
        // A name both versions have counts once the clearing has gone past the old one.
        const QByteArray cleared = install + QFile::encodeName(pick(m_oldOnlyFiles));
        const QByteArray file = install + QFile::encodeName(pick(m_newFiles));
        return [cleared, file] { return !exists(cleared) && exists(file); };
    }
    case Aim::ProgramReplaced: {
        const QByteArray program = install + QFile::encodeName(kAppName);
        const ino_t before = inodeOf(program);
        return [program, before] {
            const ino_t now = inodeOf(program);
            return now != 0 && now != before;
        };
    }
    }
    return {};
}

void TestUpdaterKill::killAndCheck(quint32 seed, Aim aim, bool killTwice, bool resumeFromTheApp)
{
    prepareFolders();
    const qint64 pid = endedProcessId();
    QVERIFY(pid > 0);

    QRandomGenerator random(seed);
    const qint64 delayUs = qint64(random.bounded(quint32(m_runMs * 1000)));
    const bool killed = runAndKill(pid, aimedAt(aim, random), delayUs);
    const QString killedAt = lastLogLine();
    if (killed) {
        ++m_killsByAim[QString::fromLatin1(kAimNames[int(aim)])];
        ++m_killedDuring[killedAt.isEmpty() ? QStringLiteral("<before the log>") : killedAt.section(':', 0, 0)];
    }
    const auto where = [&] {
        return QStringLiteral("killed (%1) at \"%2\"").arg(QString::fromLatin1(kAimNames[int(aim)]), killedAt);
    };
    const auto programIsWhole = [&] {
        const QByteArray installedExe = readFile(path("install/") + kAppName);
        return installedExe == m_old.value(kAppName) || installedExe == m_new.value(kAppName);
    };
    // The program a user would start: present and whole, whichever version.
    QVERIFY2(programIsWhole(), qPrintable(QStringLiteral("no whole program: ") + where()));
    if (killTwice) {
        // The run that puts things right is cut off too, at any moment of it.
        runAndKill(endedProcessId(), {}, qint64(random.bounded(quint32(m_runMs * 1000))));
        QVERIFY2(programIsWhole(), qPrintable(QStringLiteral("no whole program after a second kill: ") + where()));
    }

    if (resumeFromTheApp) {
        // The application's start finds the cut-off install and hands it to the updater.
        const std::optional<InterruptedInstall> interrupted = findInterruptedInstall(path("updater"), path("install"));
        if (interrupted) {
            EndedApplication application(endedProcessId());
            const int startsBefore = startsRecorded();
            QVERIFY(resumeInterruptedInstall(*interrupted, application));
            // The updater starts the application when it is done.
            QTRY_VERIFY_WITH_TIMEOUT(startsRecorded() > startsBefore, 30000);
        }
    } else {
        QCOMPARE(runToEnd(endedProcessId()), 0);
    }

    const Tree installed = treeOf(path("install"));
    QVERIFY2(installed == m_old || installed == m_new,
             qPrintable(QStringLiteral("%1: %2 entries, neither version").arg(where()).arg(installed.size())));
    QCOMPARE(QDir(path("updater/backups")).entryList({"*.installing"}, QDir::Files), QStringList());
}

// Every aim made kills that cut a run, and a good share of them fell into the install itself.
void TestUpdaterKill::killsReachedEveryStep()
{
    if (m_killsByAim.isEmpty())
        QSKIP("counts the kills of killedAtAnyMoment");
    for (const char *aim : kAimNames)
        QVERIFY2(m_killsByAim.value(QString::fromLatin1(aim)) > 0, aim);
    QVERIFY2(killsDuringInstall() >= 20, qPrintable(QString::number(killsDuringInstall())));
}

int TestUpdaterKill::killsDuringInstall() const
{
    return m_killedDuring.value(QStringLiteral("Yeni release kuruluyor..."))
           + m_killedDuring.value(QStringLiteral("Installer bakım dosyası korunuyor"));
}

void TestUpdaterKill::cleanupTestCase()
{
    // Where the kills landed (the last line the killed run had logged).
    for (auto it = m_killedDuring.cbegin(); it != m_killedDuring.cend(); ++it)
        qInfo("%3d × %s", it.value(), qPrintable(it.key()));
    for (auto it = m_killsByAim.cbegin(); it != m_killsByAim.cend(); ++it)
        qInfo("%3d kills aimed at: %s", it.value(), qPrintable(it.key()));
}

KORVANE_TEST_GUILESS_MAIN(TestUpdaterKill)
#include "tst_updaterkill.moc"
