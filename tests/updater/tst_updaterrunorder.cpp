#include "runOrder.h"
#include "support/testEntry.h"
#include "updaterTestLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace tst_updaterrunorder {

using namespace korvane::updater;

namespace {

// One recorded error box. The tests check bringToFront because the box for missing parameters does
// not ask for the front, while the boxes after a failed elevation do.
struct ShownMessage
{
    QString caption;
    QString text;
    bool bringToFront = false;
};

// Answers the run order's questions as a test sets them and records what it was asked to do.
class FakePlatform final : public Platform
{
public:
    // Gone makes openProcessWatch return null. The other two give a watch whose wait reports true
    // for EndsInTime and false for KeepsRunning.
    enum class Process { Gone, EndsInTime, KeepsRunning };

    // With the defaults below a run meets no obstacle: the folder is writable, the application is
    // gone and each launch works. A test therefore changes only the answer it is about.
    bool writable = true;
    bool elevated = false;
    std::string ownPath = "/work/KorvaneUpdater";
    // The first value says whether the launch started, the second is the system's error code. A
    // failed start set to {false, 2} ends up in the log as "Win32 hata: 2".
    LaunchResult relaunchResult{true, 0};
    bool copyHandle = true;              // whether the system gives a handle on the elevated copy
    std::optional<long> copyExitCode{0}; // what waiting on the copy learns
    LaunchResult startResult{true, 0};
    Process process = Process::Gone;

    QStringList lines;
    QList<ShownMessage> messages;
    QStringList openedLogs;
    QList<QStringList> relaunches;
    QStringList started;
    // One list for both kinds of event, because the order between waiting for the copy and
    // starting the application could not be told from two separate lists.
    QStringList events; // copy waits and application starts, in order
    QList<ProcessId> watched;
    QList<qint64> waitLimits;

    // Posix rules fit the temporary folder's forward-slash paths; Windows paths need the tests
    // that run the real executable.
    PathStyle pathStyle() const override { return PathStyle::Posix; }
    LocalTime localTime() override { return {2026, 9, 3, 7, 5, 9}; }

    // The path is recorded but no file is made there. Each sink writes into the same list, which
    // lives in this object, so the platform must outlive the sinks it hands out.
    std::unique_ptr<LogSink> openLog(const std::string &path) override
    {
        openedLogs << QString::fromStdString(path);
        return std::make_unique<CapturingLogSink>(&lines);
    }

    void showErrorMessage(const std::string &caption, const std::string &text, bool bringToFront) override
    {
        messages.append({QString::fromStdString(caption), QString::fromStdString(text), bringToFront});
    }

    // The folder asked about is ignored; the answer is the same for whichever path the run order
    // tests.
    bool canWriteFolder(const std::string &) override { return writable; }
    bool isElevated() override { return elevated; }
    std::string ownExecutablePath() override { return ownPath; }

    // The call is recorded before the result is looked at, so refused attempts show up too. The
    // executable comes first in the recorded list, followed by the arguments in their order. A
    // copy to wait on is attached only if the launch started and copyHandle is set; otherwise
    // launch.copy stays null.
    ElevatedLaunch relaunchElevated(const std::string &exe, const std::vector<std::string> &arguments) override
    {
        QStringList call{QString::fromStdString(exe)};
        for (const std::string &a : arguments)
            call << QString::fromStdString(a);
        relaunches << call;
        ElevatedLaunch launch{relaunchResult, nullptr};
        if (relaunchResult.started && copyHandle)
            launch.copy = std::make_unique<Copy>(this);
        return launch;
    }

    ProcessId largestProcessId() const override { return 2147483647u; }

    // The identifier is noted even when the process is gone, so an empty watched list proves that
    // the run never got as far as looking for the application. Null stands for a process that is
    // closed or cannot be reached.
    std::unique_ptr<ProcessWatch> openProcessWatch(ProcessId pid) override
    {
        watched << pid;
        if (process == Process::Gone)
            return nullptr;
        return std::make_unique<Watch>(this);
    }

    // Attempts are recorded whether or not they work. A failed start therefore still counts in
    // started, which the rows with a failing start rely on.
    LaunchResult startApplication(const std::string &executable) override
    {
        started << QString::fromStdString(executable);
        events << "start";
        return startResult;
    }

private:
    // Stands for the elevated process. It runs no updater code, so whatever the copy would have
    // done to the installation does not happen in these tests; only its exit code is played back.
    class Copy final : public ChildProcess
    {
    public:
        explicit Copy(FakePlatform *platform) : m_platform(platform) {}
        std::optional<long> waitForExitCode() override
        {
            // Noted at the moment of the wait, so a start that came too early would stand before
            // it in events.
            m_platform->events << "wait for copy";
            return m_platform->copyExitCode;
        }

    private:
        FakePlatform *m_platform;
    };

    // Answers at once without sleeping. The limit is only recorded, which lets a test check a wait
    // of 60000 ms without spending it.
    class Watch final : public ProcessWatch
    {
    public:
        explicit Watch(FakePlatform *platform) : m_platform(platform) {}
        bool waitForExit(std::chrono::milliseconds limit) override
        {
            m_platform->waitLimits << limit.count();
            return m_platform->process == Process::EndsInTime;
        }

    private:
        FakePlatform *m_platform;
    };
};

// Makes the missing parent folders first, since opening a file for writing does not create them.
// Existing content is replaced.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The conversion gives UTF-8, the same encoding the fake uses when it turns the updater's strings
// back with fromStdString.
std::vector<std::string> toStd(const QStringList &list)
{
    std::vector<std::string> result;
    for (const QString &s : list)
        result.push_back(s.toStdString());
    return result;
}

} // namespace

// Qt Test calls init before each test function and before each row of a data-driven one. A slot
// ending in _data supplies the rows for the slot of the same name without that ending.
class TestUpdaterRunOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void missingParametersShowBoxOnly_data();
    void missingParametersShowBoxOnly();
    void handsOverToElevatedCopy();
    void firstInstanceFollowsCopy_data();
    void firstInstanceFollowsCopy();
    void handedOverCopyLeavesStart();
    void handedOverCopyLeavesStartAfterRollback();
    void handedOverCopyNeverHandsOverAgain();
    void elevationFailures_data();
    void elevationFailures();
    void writeTestComesBeforeProcessId();
    void applicationAlreadyClosed();
    void applicationEndsWithinWait();
    void applicationKeepsRunning();
    void startFailureAfterInstall();

private:
    // Needs the temporary folder, so it can be used only after init has made it.
    QString path(const QString &relative) const { return m_dir->path() + '/' + relative; }
    QStringList arguments() const;
    // Without settings the run uses its default wait limit, which applicationEndsWithinWait
    // expects to be 60000 ms.
    int run(const RunSettings &settings = {}) { return runUpdater(toStd(arguments()), m_platform, settings); }

    std::unique_ptr<QTemporaryDir> m_dir;
    FakePlatform m_platform;
    // Kept as text so that a test can also pass something that is not a number, such as "12a".
    QString m_pid = "4242";
};

void TestUpdaterRunOrder::init()
{
    // Must come before the first call of path(). Assigning a new folder also destroys the previous
    // one, which removes its files from disk.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Assigning a fresh object clears the recordings and puts the answers back to their defaults
    // in one step.
    m_platform = FakePlatform();
    m_pid = "4242";
    // Old and new content differ in each file, so reading a file back tells whether the old
    // version or the release is in place.
    writeFile(path("install/korvane_erp"), "v1");
    writeFile(path("install/data/version.txt"), "1");
    writeFile(path("staging/korvane_erp"), "v2");
    writeFile(path("staging/data/version.txt"), "2");
}

// Each option is followed directly by its value. missingParametersShowBoxOnly depends on this
// pairing when it drops or empties an option.
QStringList TestUpdaterRunOrder::arguments() const
{
    return {"--pid",    m_pid,           "--source", path("staging"),
            "--target", path("install"), "--backup", path("backups/b1"),
            "--exe",    "korvane_erp",   "--log",    path("logs/updater.log")};
}

void TestUpdaterRunOrder::missingParametersShowBoxOnly_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("dropped"); // dropped whole, or given with an empty value

    // Six options in two forms give twelve rows, so no single option can become optional
    // unnoticed.
    for (const char *name : {"--pid", "--source", "--target", "--backup", "--exe", "--log"}) {
        QTest::addRow("%s missing", name) << name << true;
        QTest::addRow("%s empty", name) << name << false;
    }
}

// Without complete parameters the updater must end with 10 after one box. No log is opened even in
// the rows where --log itself is intact.
void TestUpdaterRunOrder::missingParametersShowBoxOnly()
{
    QFETCH(QString, option);
    QFETCH(bool, dropped);
    QStringList args = arguments();
    // For "--source" the index is 2. Dropping removes entries 2 and 3, which leaves 10 of the 12;
    // emptying clears only entry 3 and keeps the option in place.
    const qsizetype at = args.indexOf(option);
    if (dropped)
        args.remove(at, 2);
    else
        args[at + 1].clear();

    QCOMPARE(runUpdater(toStd(args), m_platform), 10);
    QCOMPARE(m_platform.messages.size(), 1);
    QCOMPARE(m_platform.messages[0].caption, QStringLiteral("Korvane Güncelleme Hatası"));
    QCOMPARE(m_platform.messages[0].text, QStringLiteral("Güncelleme parametreleri eksik."));
    QVERIFY(!m_platform.messages[0].bringToFront);
    QCOMPARE(m_platform.openedLogs, QStringList());
    QVERIFY(!QFileInfo::exists(path("logs")));
}

// A folder that cannot be written makes the first instance relaunch itself elevated, wait for that
// copy and then start the application. Its own exit code is 0 here.
void TestUpdaterRunOrder::handsOverToElevatedCopy()
{
    // The unknown option added below shows that the relaunch passes on the arguments as given and
    // not just those the updater reads.
    m_platform.writable = false;
    QStringList args = arguments();
    args << "--extra"
         << "travels too";

    QCOMPARE(runUpdater(toStd(args), m_platform), 0);
    QCOMPARE(m_platform.lines,
             QStringList({"KorvaneUpdater başlatıldı.", "Kurulum klasörü yönetici yetkisi gerektiriyor; UAC isteniyor.",
                          "Updater yönetici yetkisiyle yeniden başlatıldı.",
                          "Yönetici yetkili updater'ın bitmesi bekleniyor...",
                          "Yönetici yetkili updater bitti. Çıkış kodu: 0", "Korvane yeniden başlatıldı."}));
    // Every argument travels, plus the mark that leaves the start to this instance.
    const QStringList copyCall = QStringList{"/work/KorvaneUpdater"} + args + QStringList{"--handover", "1"};
    // The expected call has 17 entries: the executable, the 14 arguments given here, and the two
    // of the handover mark.
    QCOMPARE(m_platform.relaunches, QList<QStringList>{copyCall});
    QCOMPARE(m_platform.openedLogs, QStringList{path("logs/updater.log")});
    QVERIFY(m_platform.watched.isEmpty());
    QVERIFY(m_platform.messages.isEmpty());
    QVERIFY(!QFileInfo::exists(path("backups/b1")));
    // The application is started by this instance, with the user's rights, once the copy ended.
    QCOMPARE(m_platform.events, QStringList({"wait for copy", "start"}));
    QCOMPARE(m_platform.started, QStringList{path("install/korvane_erp")});
}

// The copy's exit code decides whether the first instance starts the application. After 0, 17 and
// 19 a usable version is in place, new or restored, so it is started. After 15, 16, 22 or an
// unknown result it stays closed. The first instance returns 0 in all rows but one.
void TestUpdaterRunOrder::firstInstanceFollowsCopy_data()
{
    QTest::addColumn<bool>("copyHandle");
    QTest::addColumn<int>("copyCode"); // -1: the copy's exit code cannot be read
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("lastLine");

    const QString ended = "Yönetici yetkili updater bitti. Çıkış kodu: ";
    QTest::newRow("installed: started here") << true << 0 << true << 0 << true << "Korvane yeniden başlatıldı.";
    // The only row with a box from this instance. The copy reported success, so nobody else has
    // told the user that the start failed.
    QTest::newRow("installed, start fails: reported here")
        << true << 0 << false << 20 << true
        << "HATA: Güncelleme tamamlandı ancak Korvane otomatik açılamadı. Uygulamayı kısayoldan yeniden açabilirsiniz.";
    QTest::newRow("install rolled back: old version started here")
        << true << 17 << true << 0 << true << "Korvane yeniden başlatıldı.";
    QTest::newRow("test rolled back: old version started here")
        << true << 19 << true << 0 << true << "Korvane yeniden başlatıldı.";
    // Here the copy ended with 19, an error of its own, so the failed start goes only to the log
    // and the exit code stays 0.
    QTest::newRow("old version restored, its start fails: not reported twice")
        << true << 19 << false << 0 << true << "Korvane yeniden başlatılamadı. Win32 hata: 2";
    QTest::newRow("backup failed: stays closed") << true << 15 << true << 0 << false << ended + "15";
    QTest::newRow("rollback failed: stays closed") << true << 16 << true << 0 << false << ended + "16";
    QTest::newRow("still not writable: stays closed") << true << 22 << true << 0 << false << ended + "22";
    QTest::newRow("copy's end unknown: stays closed")
        << true << -1 << true << 0 << false << "Yönetici yetkili updater'ın sonucu okunamadı.";
    QTest::newRow("no handle on the copy: stays closed")
        << false << 0 << true << 0 << false
        << "Yönetici yetkili updater izlenemiyor; Korvane güncellemeden sonra elle açılmalı.";
}

void TestUpdaterRunOrder::firstInstanceFollowsCopy()
{
    QFETCH(bool, copyHandle);
    QFETCH(int, copyCode);
    QFETCH(bool, startWorks);
    QFETCH(int, code);
    QFETCH(bool, starts);
    QFETCH(QString, lastLine);
    m_platform.writable = false;
    m_platform.copyHandle = copyHandle;
    // A negative code in the row becomes an empty optional, the fake's way of saying that the wait
    // did not yield an exit code.
    m_platform.copyExitCode = copyCode < 0 ? std::nullopt : std::optional<long>(copyCode);
    if (!startWorks)
        m_platform.startResult = {false, 2};

    QCOMPARE(run(), code);
    QCOMPARE(m_platform.lines.last(), lastLine);
    QCOMPARE(m_platform.started.size(), starts ? 1 : 0);
    // In these rows a box appears exactly when the exit code is not 0.
    QCOMPARE(m_platform.messages.size(), code == 0 ? 0 : 1);
    // This instance never touches the installation itself.
    QVERIFY(!QFileInfo::exists(path("backups/b1")));
    QVERIFY(m_platform.watched.isEmpty());
}

// In the role of the elevated copy the updater installs the release and ends with 0 but does not
// start the application, which would otherwise run with administrator rights.
void TestUpdaterRunOrder::handedOverCopyLeavesStart()
{
    m_platform.elevated = true;
    QStringList args = arguments();
    args << "--handover"
         << "1";

    QCOMPARE(runUpdater(toStd(args), m_platform), 0);
    QVERIFY(m_platform.started.isEmpty());
    // Only the last two lines are compared, since the ones before belong to the ordinary
    // installation.
    QCOMPARE(m_platform.lines.mid(m_platform.lines.size() - 2),
             QStringList({"Güncelleme başarıyla uygulandı.",
                          "Korvane, yönetici yetkisi olmadan ilk updater tarafından başlatılacak."}));
    QFile installed(path("install/korvane_erp"));
    QVERIFY(installed.open(QIODevice::ReadOnly));
    QCOMPARE(installed.readAll(), QByteArray("v2"));
}

// The elevated flag is left false on purpose: the mark alone must prevent another relaunch.
// Without that rule a folder that stays read-only could lead to one relaunch after another.
void TestUpdaterRunOrder::handedOverCopyNeverHandsOverAgain()
{
    m_platform.writable = false;
    QStringList args = arguments();
    args << "--handover"
         << "1";

    QCOMPARE(runUpdater(toStd(args), m_platform), 22);
    QVERIFY(m_platform.relaunches.isEmpty());
    QCOMPARE(m_platform.lines.last(), QStringLiteral("HATA: Yönetici yetkisine rağmen kurulum klasörüne yazılamıyor."));
}

// Even when the installation fails and the old version is put back, the copy leaves the start to
// the first instance. Its exit code 17 is what tells that instance to start the old version.
void TestUpdaterRunOrder::handedOverCopyLeavesStartAfterRollback()
{
    m_platform.elevated = true;
    // A link to nothing in the release: its kind cannot be read, so the install fails.
    QVERIFY(QFile::link(path("missing"), path("staging/broken")));
    QStringList args = arguments();
    args << "--handover"
         << "1";

    QCOMPARE(runUpdater(toStd(args), m_platform), 17);
    QVERIFY(m_platform.started.isEmpty());
    // This line comes before the final error, so it is searched for and not expected at the end.
    QVERIFY(m_platform.lines.contains("Korvane, yönetici yetkisi olmadan ilk updater tarafından başlatılacak."));
    QCOMPARE(m_platform.lines.last(), QStringLiteral("HATA: Güncelleme uygulanamadı; eski sürüm geri yüklendi."));
    QFile installed(path("install/korvane_erp"));
    QVERIFY(installed.open(QIODevice::ReadOnly));
    QCOMPARE(installed.readAll(), QByteArray("v1"));
}

// Each row lists the complete log, so an additional or missing step fails the comparison as well.
void TestUpdaterRunOrder::elevationFailures_data()
{
    QTest::addColumn<bool>("elevated");
    QTest::addColumn<QString>("ownPath");
    QTest::addColumn<bool>("relaunchStarts");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("lines");

    const QString start = "KorvaneUpdater başlatıldı.";
    const QString asking = "Kurulum klasörü yönetici yetkisi gerektiriyor; UAC isteniyor.";
    const QString refused = "HATA: Güncelleme için Windows yönetici izni alınamadı. Korvane değiştirilmedi.";
    QTest::newRow("prompt refused") << false << "/work/KorvaneUpdater" << false << 21
                                    << QStringList{start, asking, "Yönetici izni alınamadı. Win32 hata: 1223", refused};
    // The relaunch is set to succeed in this row, so the refusal can come only from the
    // executable's path.
    QTest::newRow("own path unknown") << false << "" << true << 21
                                      << QStringList{start, asking, "Yönetici yetkili updater komutu hazırlanamadı.",
                                                     refused};
    QTest::newRow("elevated and still not writable")
        << true << "/work/KorvaneUpdater" << true << 22
        << QStringList{start, "HATA: Yönetici yetkisine rağmen kurulum klasörüne yazılamıyor."};
}

void TestUpdaterRunOrder::elevationFailures()
{
    QFETCH(bool, elevated);
    QFETCH(QString, ownPath);
    QFETCH(bool, relaunchStarts);
    QFETCH(int, code);
    QFETCH(QStringList, lines);
    m_platform.writable = false;
    m_platform.elevated = elevated;
    m_platform.ownPath = ownPath.toStdString();
    // The error code matters only for a launch that fails; it is the number expected in the log
    // line of the refused prompt.
    m_platform.relaunchResult = {relaunchStarts, relaunchStarts ? 0ul : 1223ul};

    QCOMPARE(run(), code);
    QCOMPARE(m_platform.lines, lines);
    QCOMPARE(m_platform.messages.size(), 1);
    // The box shows the last log line without its "HATA: " prefix, which is six characters long.
    QCOMPARE(m_platform.messages[0].text, lines.last().mid(6));
    QVERIFY(m_platform.messages[0].bringToFront);
    QVERIFY(m_platform.started.isEmpty());
    QCOMPARE(QFile(path("install/korvane_erp")).size(), 2);
}

// The same bad identifier gives two results. With a folder that needs elevation the run hands over
// and ends with 0; with a writable folder it ends with 12. This holds only if the write test comes
// first.
void TestUpdaterRunOrder::writeTestComesBeforeProcessId()
{
    m_platform.writable = false;
    m_pid = "12a";
    QCOMPARE(run(), 0); // handed over; the elevated copy will refuse the identifier itself

    // Called by hand to get a fresh folder and platform in the middle of the test. It also resets
    // the identifier, so that has to be set again.
    init();
    m_pid = "12a";
    QCOMPARE(run(), 12);
    QCOMPARE(m_platform.lines.last(), QStringLiteral("HATA: Korvane süreç numarası geçersiz."));
    QVERIFY(m_platform.watched.isEmpty());
}

// A process that cannot be opened counts as closed, so the run goes straight on to the backup
// without waiting.
void TestUpdaterRunOrder::applicationAlreadyClosed()
{
    QCOMPARE(run(), 0);
    QCOMPARE(m_platform.watched, QList<ProcessId>{4242});
    QCOMPARE(m_platform.lines.mid(0, 3),
             QStringList({"KorvaneUpdater başlatıldı.",
                          "Ana Korvane süreci zaten kapalı veya erişilemiyor; devam ediliyor.",
                          "Mevcut Korvane sürümü yedekleniyor: " + path("backups/b1")}));
    QCOMPARE(m_platform.started, QStringList{path("install/korvane_erp")});
}

void TestUpdaterRunOrder::applicationEndsWithinWait()
{
    m_platform.process = FakePlatform::Process::EndsInTime;
    QCOMPARE(run(), 0);
    // The default limit, in milliseconds: one minute.
    QCOMPARE(m_platform.waitLimits, QList<qint64>{60000});
    QCOMPARE(m_platform.lines.mid(1, 2),
             QStringList({"Korvane sürecinin kapanması bekleniyor...", "Korvane süreci kapandı."}));
}

// If the application does not close, nothing may be changed: no backup folder, the installed file
// as before, and no start.
void TestUpdaterRunOrder::applicationKeepsRunning()
{
    m_platform.process = FakePlatform::Process::KeepsRunning;
    RunSettings settings;
    settings.waitLimit = std::chrono::milliseconds(250);

    QCOMPARE(run(settings), 14);
    QCOMPARE(m_platform.waitLimits, QList<qint64>{250});
    // The log text is fixed and names 60 seconds although this run sets a limit of 250 ms.
    QCOMPARE(m_platform.lines, QStringList({"KorvaneUpdater başlatıldı.", "Korvane sürecinin kapanması bekleniyor...",
                                            "Korvane 60 saniye içinde kapanmadı.",
                                            "HATA: Korvane kapatılamadığı için güncelleme uygulanmadı."}));
    QVERIFY(!QFileInfo::exists(path("backups/b1")));
    QCOMPARE(QFile(path("install/korvane_erp")).size(), 2);
    QVERIFY(m_platform.started.isEmpty());
}

// A start that fails after a successful installation is reported with 20 but does not undo the
// update; the new version stays installed.
void TestUpdaterRunOrder::startFailureAfterInstall()
{
    m_platform.startResult = {false, 2};
    QCOMPARE(run(), 20);
    QCOMPARE(m_platform.lines.mid(m_platform.lines.size() - 3),
             QStringList({"Güncelleme başarıyla uygulandı.", "Korvane yeniden başlatılamadı. Win32 hata: 2",
                          "HATA: Güncelleme tamamlandı ancak Korvane otomatik açılamadı. Uygulamayı kısayoldan "
                          "yeniden açabilirsiniz."}));
    QCOMPARE(QFile(path("install/korvane_erp")).size(), 2);
    QFile installed(path("install/korvane_erp"));
    QVERIFY(installed.open(QIODevice::ReadOnly));
    QCOMPARE(installed.readAll(), QByteArray("v2"));
}

KORVANE_TEST_APPLESS_MAIN(TestUpdaterRunOrder)

} // namespace tst_updaterrunorder
#include "tst_updaterrunorder.moc"
