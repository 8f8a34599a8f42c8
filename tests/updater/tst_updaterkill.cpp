// The real KorvaneUpdater killed (SIGKILL) at random moments of its run, one seed a row: the next
// start, an updater run with the same options or the application's own start, must leave the
// install folder holding one whole version, byte for byte the old one or the new one.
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
#include <thread>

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
    void killsReachTheInstall();
    void cleanupTestCase();

private:
    QString path(const QString &relative) const { return m_dir->path() + u'/' + relative; }
    QStringList arguments(qint64 pid) const;
    void prepareFolders();
    int runToEnd(qint64 pid, qint64 *elapsedMs = nullptr);
    QString runAndKill(qint64 pid, qint64 delayUs);
    QString lastLogLine() const;
    // One kill after `delayUs` (and with `killTwice` a kill of the run that puts it right), then
    // the state checked as a user's next start meets it. The last line the killed run logged.
    QString killAndCheck(quint32 seed, qint64 delayUs, bool killTwice, bool resumeFromTheApp);
    int killsDuringInstall() const;
    int startsRecorded() const { return readFile(path("started.txt")).count('\n'); }

    std::unique_ptr<QTemporaryDir> m_dir;
    Tree m_old;
    Tree m_release;
    Tree m_new;
    qint64 m_runMs = 0;
    QMap<QString, int> m_killedDuring;
};

QStringList TestUpdaterKill::arguments(qint64 pid) const
{
    return {"--pid", QString::number(pid), "--source", path("work/staging"), "--target", path("install"),
            "--backup", path("updater/backups/build_2_1"), "--exe", kAppName, "--log", path("updater/logs/update.log")};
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

// Starts the updater, kills it (SIGKILL) after `delayUs` and returns the last line it logged.
QString TestUpdaterKill::runAndKill(qint64 pid, qint64 delayUs)
{
    QProcess updater;
    updater.start(QStringLiteral(KORVANE_UPDATER_PATH), arguments(pid));
    if (!updater.waitForStarted(5000))
        return QStringLiteral("<not started>");
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(pid_t(updater.processId()), SIGKILL);
    updater.waitForFinished(5000);
    return lastLogLine();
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
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void TestUpdaterKill::killedAtAnyMoment()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const qint64 delayUs = qint64(random.bounded(quint32(m_runMs * 1000)));
    killAndCheck(seed, delayUs, seed % 5 == 0, seed % 2 == 1);
}

// The kills above are spread over a run as long as one took when the test started; on a machine
// whose load has changed since, they land early or late. More kills, each aimed from where the
// last one landed, until enough have cut the install itself.
void TestUpdaterKill::killsReachTheInstall()
{
    QRandomGenerator random(4711);
    qint64 aimUs = m_runMs * 1000 * 3 / 4; // the install is the last part of a run
    for (quint32 round = 0; killsDuringInstall() < 5 && round < 80; ++round) {
        const qint64 delayUs = aimUs / 2 + qint64(random.bounded(quint32(std::max<qint64>(aimUs, 1))));
        const int during = killsDuringInstall();
        const QString killedAt = killAndCheck(1000 + round, delayUs, false, round % 2 == 1);
        if (QTest::currentTestFailed())
            return;
        const QString step = killedAt.section(':', 0, 0);
        if (killsDuringInstall() > during)
            continue;
        if (step == QStringLiteral("Güncelleme başarıyla uygulandı.") || step == QStringLiteral("Korvane yeniden başlatıldı."))
            aimUs = aimUs * 4 / 5; // too late: the run was over
        else
            aimUs = std::min(aimUs * 5 / 4 + 500, m_runMs * 1000 * 10); // too early
    }
    QVERIFY2(killsDuringInstall() >= 5, "no kill landed in the install in 80 more tries");
}

QString TestUpdaterKill::killAndCheck(quint32 seed, qint64 delayUs, bool killTwice, bool resumeFromTheApp)
{
    prepareFolders();
    const qint64 pid = endedProcessId();
    [&] { QVERIFY(pid > 0); }();
    if (QTest::currentTestFailed())
        return {};

    QRandomGenerator random(seed);
    const QString killedAt = runAndKill(pid, delayUs);
    ++m_killedDuring[killedAt.isEmpty() ? QStringLiteral("<before the log>") : killedAt.section(':', 0, 0)];
    if (killTwice) {
        // The run that puts things right is cut off too.
        runAndKill(endedProcessId(), qint64(random.bounded(quint32(m_runMs * 1000))));
    }

    [&] {
        // The program a user would start: present and whole, whichever version.
        const QByteArray installedExe = readFile(path("install/") + kAppName);
        const bool startable = installedExe == m_old.value(kAppName) || installedExe == m_new.value(kAppName);
        if (resumeFromTheApp && startable) {
            // The application's start finds the cut-off install and hands it to the updater.
            const std::optional<InterruptedInstall> interrupted =
                findInterruptedInstall(path("updater"), path("install"));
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
                 qPrintable(QStringLiteral("killed after %1 µs at \"%2\": %3 entries, neither version")
                                .arg(delayUs)
                                .arg(killedAt)
                                .arg(installed.size())));
        QCOMPARE(QDir(path("updater/backups")).entryList({"*.installing"}, QDir::Files), QStringList());
    }();
    return killedAt;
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
}

KORVANE_TEST_GUILESS_MAIN(TestUpdaterKill)
#include "tst_updaterkill.moc"
