// Runs the real KorvaneUpdater against a fake installed application in a temporary folder:
// install folder, prepared release, backup and log, as the application hands them over.
#include "support/testEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

const QString kAppName = QStringLiteral("korvane_erp"); // no ".exe" on this system
// Stands before the updater's message on standard error; the tests append the message and one line
// feed.
const QString kCaption = QStringLiteral("Korvane Güncelleme Hatası: ");

// Creates missing parent folders first, since QFile::open does not. A failing QVERIFY returns only
// from this helper: the failure is recorded, but the caller carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A missing file reads as empty. records() and logTexts() rely on that to mean that nothing has
// been written yet.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Relative path to content or "<dir>"; links are shown, not entered.
QMap<QString, QString> tree(const QString &root)
{
    // Permissions and times are not recorded, so two trees that differ only in those compare
    // equal.
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = QDir(root).relativeFilePath(path);
        // Links are tested first because isDir() follows them and would show a link to a folder as
        // "<dir>". File content goes in as a hash, which keeps the output of a failed comparison
        // short.
        if (info.isSymLink())
            entries[relative] = "-> " + info.symLinkTarget();
        else if (info.isDir())
            entries[relative] = "<dir>";
        else
            entries[relative] = QString::number(qHash(readFile(path)), 16);
    }
    return entries;
}

// Runs of "kept installer entry" lines come in listing order; compare them sorted.
QStringList withKeptEntriesSorted(QStringList lines)
{
    const QString kept = QStringLiteral("Installer bakım dosyası korunuyor: ");
    // Only neighbouring lines with the prefix are sorted among themselves, so the place of the run
    // in the log still counts. With [A, kept unins000.dat, kept Uninstall, B], i = 1 gives end = 3
    // and the middle two swap, as "U" sorts before "u".
    for (qsizetype i = 0; i < lines.size();) {
        qsizetype end = i;
        while (end < lines.size() && lines[end].startsWith(kept))
            ++end;
        std::sort(lines.begin() + i, lines.begin() + end);
        // A line that starts no run leaves end equal to i; without the step of one the loop would
        // stay there for good.
        i = end == i ? i + 1 : end;
    }
    return lines;
}

// The exit code stays -1 when the updater crashed or did not finish in time, a value no normal
// exit gives on this system.
struct RunResult
{
    int exitCode = -1;
    QString standardError;
};

// One start of the fake application, read by records() from a line of its record file. A field
// missing from the line stays empty.
struct StartRecord
{
    QString version;
    QString workingFolder;
    QString executable;
    QString arguments;
};

} // namespace

// init() lays out a fresh folder before each row of each test; the test then changes m_options or
// files and calls runUpdater(). The outcome is read back from the folder trees, the log and the
// record file that the started application writes.
class TestUpdaterProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void missingOrEmptyOption_data();
    void missingOrEmptyOption();
    void repeatedOptionKeepsLastValue();
    void successfulRun_data();
    void successfulRun();
    void failures_data();
    void failures();
    void applicationThatDoesNotEnd();
    void interruptedInstallIsPutBackFirst_data();
    void interruptedInstallIsPutBackFirst();

private:
    QString path(const QString &relative) const { return m_dir->path() + '/' + relative; }
    QStringList arguments() const;
    // A negative waitMs leaves the updater's own limit for the wait in place.
    RunResult runUpdater(const QStringList &args, int waitMs = -1);
    qint64 startRunningApplication(int lingerMs);
    qint64 endedProcessId();
    QList<StartRecord> records(const QString &file) const;
    QStringList logTexts() const;
    void installFakeApp(const QString &folder, const QByteArray &version);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Option name to value. Tests replace or remove entries before arguments() turns them into a
    // command line.
    QMap<QString, QString> m_options;
    // Owned by the test object: startRunningApplication() adds to it, cleanup() kills and deletes.
    QList<QProcess *> m_running;
    // The whole old version as init() built it. failures() takes it again because it adds to the
    // install folder first.
    QMap<QString, QString> m_oldTree;
};

void TestUpdaterProcess::installFakeApp(const QString &folder, const QByteArray &version)
{
    QDir().mkpath(folder);
    // QFile::copy does not overwrite, so an earlier copy has to go first. The copy takes over the
    // permissions too, which keeps the program startable.
    QFile::remove(folder + '/' + kAppName);
    QVERIFY(QFile::copy(QStringLiteral(KORVANE_FAKE_APP_PATH), folder + '/' + kAppName));
    // The program file is the same for each version, so this file is what tells an old install
    // from a new one.
    writeFile(folder + "/data/version.txt", version);
}

void TestUpdaterProcess::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());

    // The old version has an entry for each rule of the replacement: a file the release lacks, one
    // with other content in the release, the installer's own top-level entries, and a nested file
    // that only looks like one of those.
    installFakeApp(path("install"), "1.0");
    writeFile(path("install/old-only.txt"), "old");
    writeFile(path("install/data/settings.ini"), "old settings");
    writeFile(path("install/unins000.dat"), "installer data");
    writeFile(path("install/Uninstall/readme.txt"), "installer folder");
    writeFile(path("install/sub/unins001.exe"), "nested, not the installer's");
    writeFile(path("install/sub/keep.txt"), "sub");

    installFakeApp(path("work/staging"), "2.0");
    writeFile(path("work/staging/data/settings.ini"), "new settings");
    writeFile(path("work/staging/data/new.txt"), "new");
    // An empty folder arrives only if folders are created in their own right and not merely as
    // parents of files.
    QVERIFY(QDir().mkpath(path("work/staging/data/empty")));

    // Taken after the last write to the install folder; a later change would make the comparisons
    // with it fail.
    m_oldTree = tree(path("install"));
    // With a process that has already ended, the updater has nothing to wait for; tests about the
    // wait put in a running one.
    const qint64 pid = endedProcessId();
    QVERIFY(pid > 0);
    // Nothing under "updater" exists yet, so its mere presence shows that the updater got as far
    // as writing there.
    m_options = {{"--pid", QString::number(pid)},
                 {"--source", path("work/staging")},
                 {"--target", path("install")},
                 {"--backup", path("updater/backups/build_2_1")},
                 {"--exe", kAppName},
                 {"--log", path("updater/logs/updater.log")}};
}

void TestUpdaterProcess::cleanup()
{
    // Qt Test calls this after a failed row as well, so an application that lingers for seconds
    // does not outlive its test.
    for (QProcess *process : std::as_const(m_running)) {
        process->kill();
        process->waitForFinished(5000);
        delete process;
    }
    // The same test object serves the next row, and these pointers are now deleted.
    m_running.clear();
}

QStringList TestUpdaterProcess::arguments() const
{
    QStringList args;
    // The map yields its keys sorted: --backup, --exe, --log, --pid, --source, --target.
    for (auto it = m_options.cbegin(); it != m_options.cend(); ++it)
        args << it.key() << it.value();
    return args;
}

RunResult TestUpdaterProcess::runUpdater(const QStringList &args, int waitMs)
{
    QProcess updater;
    // Starts from the full system environment, because an environment set on a QProcess replaces
    // the inherited one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The updater passes its environment on to the application it starts, so that start is
    // recorded in this file.
    env.insert("KORVANE_FAKE_APP_RECORD", path("started.txt"));
    if (waitMs >= 0)
        env.insert("KORVANE_UPDATER_WAIT_MS", QString::number(waitMs));
    updater.setProcessEnvironment(env);
    updater.start(QStringLiteral(KORVANE_UPDATER_PATH), args);
    RunResult result;
    // A hung updater is killed and the untouched result returned, so the caller's comparison fails
    // instead of the test waiting for good.
    if (!updater.waitForFinished(30000)) {
        updater.kill();
        updater.waitForFinished();
        return result;
    }
    // exitCode() means something only after a normal exit; a crash is reported as -1.
    result.exitCode = updater.exitStatus() == QProcess::NormalExit ? updater.exitCode() : -1;
    result.standardError = QString::fromUtf8(updater.readAllStandardError());
    return result;
}

// The application the updater waits for: the old version, started by the test.
qint64 TestUpdaterProcess::startRunningApplication(int lingerMs)
{
    // On the heap because the application has to keep running after this function returns, and the
    // destructor of a QProcess kills its process.
    auto *process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A record file apart from started.txt, so that this start is not counted as one made by the
    // updater.
    env.insert("KORVANE_FAKE_APP_RECORD", path("running.txt"));
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(path("install"));
    process->start(path("install/") + kAppName, {"--linger-ms", QString::number(lingerMs)});
    // Listed before the start is checked, so cleanup() deletes the object even when the start
    // fails.
    m_running << process;
    if (!process->waitForStarted(5000))
        return 0;
    return process->processId();
}

// The identifier of a process that has ended and been collected: nothing answers to it.
qint64 TestUpdaterProcess::endedProcessId()
{
    QProcess ended;
    // With an empty environment the program is given no record file, whatever is set for the test
    // itself.
    ended.setProcessEnvironment(QProcessEnvironment());
    ended.start(QStringLiteral(KORVANE_FAKE_APP_PATH), {});
    if (!ended.waitForStarted(5000))
        return 0;
    const qint64 pid = ended.processId(); // gone once it has finished
    // waitForFinished() also reaps the process, so no zombie keeps the identifier in use. The 0 of
    // a failed start is what init() checks for.
    return ended.waitForFinished(5000) ? pid : 0;
}

QList<StartRecord> TestUpdaterProcess::records(const QString &file) const
{
    QList<StartRecord> list;
    // A missing file gives an empty list, so polling for a size of 1 works before the application
    // has written anything.
    const QStringList lines = QString::fromUtf8(readFile(file)).split('\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        StartRecord record;
        for (const QString &field : line.split('\t')) {
            const QString key = field.section('=', 0, 0);
            // Takes everything after the first equals sign, so a value may contain more of them:
            // "args=--x=1" gives the key "args" and the value "--x=1".
            const QString value = field.section('=', 1);
            if (key == "version")
                record.version = value;
            else if (key == "cwd")
                record.workingFolder = value;
            else if (key == "exe")
                record.executable = value;
            else if (key == "args")
                record.arguments = value;
        }
        list << record;
    }
    return list;
}

// The log's texts without their stamps; every line must be "[Y-M-D h:m:s] text" + CR LF.
QStringList TestUpdaterProcess::logTexts() const
{
    // Month, day and time must have no leading zeros: "[2026-9-3 7:5:9] x" matches, "[2026-09-03
    // 07:05:09] x" does not. An empty text is refused as well.
    static const QRegularExpression stamped(
        R"(^\[\d{4}-([1-9]|1[0-2])-([1-9]|[12]\d|3[01]) ([0-9]|1\d|2[0-3]):([0-9]|[1-5]\d):([0-9]|[1-5]\d)\] (.+)$)");
    const QByteArray bytes = readFile(m_options.value("--log"));
    // No log gives an empty list. Each fault of format below gives a single text in angle
    // brackets, which no expected list contains, so the comparison fails and shows the reason.
    if (bytes.isEmpty())
        return {};
    if (!bytes.endsWith("\r\n"))
        return {"<log does not end with CR LF>"};
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {"<log starts with a byte-order mark>"};
    QStringList texts;
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // empty: the file ends with a line end
    // Taken by value because chop() changes the line. Splitting at the line feed leaves the
    // carriage return at its end.
    for (QByteArray line : std::as_const(lines)) {
        if (!line.endsWith('\r'))
            return {"<line without CR LF>"};
        line.chop(1);
        const QRegularExpressionMatch match = stamped.match(QString::fromUtf8(line));
        if (!match.hasMatch())
            return {"<badly stamped line> " + QString::fromUtf8(line)};
        // Groups 1 to 5 are month, day, hour, minute and second; the year has no group, so the
        // text is number 6.
        texts << match.captured(6);
    }
    return texts;
}

void TestUpdaterProcess::missingOrEmptyOption_data()
{
    // "missing" leaves out name and value, "empty" passes an empty value, and "last" puts the bare
    // name at the end, with nothing behind it to read as a value.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("how");

    QTest::newRow("pid missing") << "--pid"
                                 << "missing";
    QTest::newRow("log missing") << "--log"
                                 << "missing";
    QTest::newRow("source empty") << "--source"
                                  << "empty";
    QTest::newRow("exe as last argument without value") << "--exe"
                                                        << "last";
}

void TestUpdaterProcess::missingOrEmptyOption()
{
    QFETCH(QString, option);
    QFETCH(QString, how);
    // take() removes the pair, so arguments() gives the other five and the spoiled form can be
    // appended.
    const QString value = m_options.take(option);
    QStringList args = arguments();
    if (how == "empty")
        args << option << "";
    else if (how == "last")
        args << option;

    const RunResult result = runUpdater(args);
    QCOMPARE(result.exitCode, 10);
    QCOMPARE(result.standardError, kCaption + "Güncelleme parametreleri eksik.\n");
    // This holds for the rows with a valid --log too: the options are checked before the log is
    // opened, so the message appears only on standard error.
    QVERIFY(!QFileInfo::exists(path("updater/logs/updater.log")));
    QVERIFY(!QFileInfo::exists(path("updater")));
    QCOMPARE(tree(path("install")), m_oldTree);
}

void TestUpdaterProcess::repeatedOptionKeepsLastValue()
{
    // The wrong values come first and arguments() supplies the right ones after them. Were the
    // first value kept, the run would look for a program "wrong" in a folder that does not exist.
    QStringList args{"--target", path("nowhere"), "--exe", "wrong"};
    args += arguments();
    const RunResult result = runUpdater(args);
    QCOMPARE(result.exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(records(path("started.txt")).size(), 1, 5000);
    QCOMPARE(records(path("started.txt"))[0].version, QStringLiteral("2.0"));
}

void TestUpdaterProcess::successfulRun_data()
{
    // The two rows differ only in the state of the old application and the log lines about waiting
    // for it; everything after that must be the same.
    QTest::addColumn<bool>("stillRunning");
    QTest::addColumn<QStringList>("waitLines");

    QTest::newRow("application still running, ends within the wait")
        << true << QStringList{"Korvane sürecinin kapanması bekleniyor...", "Korvane süreci kapandı."};
    QTest::newRow("application already closed")
        << false << QStringList{"Ana Korvane süreci zaten kapalı veya erişilemiyor; devam ediliyor."};
}

void TestUpdaterProcess::successfulRun()
{
    QFETCH(bool, stillRunning);
    QFETCH(QStringList, waitLines);

    if (stillRunning) {
        // Long enough for the updater to find the application alive, and well under its limit for
        // the wait.
        const qint64 pid = startRunningApplication(1500);
        // Its record proves that the application is really up before the updater looks for it. A
        // failed start writes no record and ends the test here.
        QTRY_COMPARE_WITH_TIMEOUT(records(path("running.txt")).size(), 1, 5000);
        m_options["--pid"] = QString::number(pid);
    }

    const RunResult result = runUpdater(arguments());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.standardError, QString());

    QStringList expected{"KorvaneUpdater başlatıldı."};
    expected += waitLines;
    expected += QStringList{"Mevcut Korvane sürümü yedekleniyor: " + path("updater/backups/build_2_1"),
                            "Yeni release kuruluyor...",
                            "Installer bakım dosyası korunuyor: Uninstall",
                            "Installer bakım dosyası korunuyor: unins000.dat",
                            "Güncelleme başarıyla uygulandı.",
                            "Korvane yeniden başlatıldı."};
    QCOMPARE(withKeptEntriesSorted(logTexts()), withKeptEntriesSorted(expected));

    // The backup is the old tree, whole.
    QCOMPARE(tree(path("updater/backups/build_2_1")), m_oldTree);

    // The release replaced the old version: old-only files and the nested "unins" file are gone,
    // the installer's own top-level entries stay.
    QMap<QString, QString> expectedInstall = tree(path("work/staging"));
    // The release holds none of the installer's entries, so they are added to the expected tree
    // with their old content.
    expectedInstall.insert("unins000.dat", m_oldTree.value("unins000.dat"));
    expectedInstall.insert("Uninstall", "<dir>");
    expectedInstall.insert("Uninstall/readme.txt", m_oldTree.value("Uninstall/readme.txt"));
    QCOMPARE(tree(path("install")), expectedInstall);
    QVERIFY(!QFileInfo::exists(path("install/old-only.txt")));
    QVERIFY(!QFileInfo::exists(path("install/sub/unins001.exe")));
    QVERIFY(QFileInfo(path("install/data/empty")).isDir());
    // The updater's write probe must leave no file behind. Its name starts with a dot, hence the
    // Hidden filter.
    QVERIFY(QDir(path("install")).entryList({".korvane_updater_write_*"}, QDir::Hidden | QDir::Files).isEmpty());

    // The new version was started from the install folder, without arguments.
    QTRY_COMPARE_WITH_TIMEOUT(records(path("started.txt")).size(), 1, 5000);
    const StartRecord started = records(path("started.txt"))[0];
    QCOMPARE(started.version, QStringLiteral("2.0"));
    // The working folder of a process is reported with links resolved, so the expected path has to
    // be resolved as well.
    QCOMPARE(started.workingFolder, QFileInfo(path("install")).canonicalFilePath());
    QCOMPARE(started.executable, QFileInfo(path("install/") + kAppName).canonicalFilePath());
    QCOMPARE(started.arguments, QString());
}

void TestUpdaterProcess::failures_data()
{
    // Either a name that failures() handles itself, such as "no-data", or "option=value" pairs
    // separated by semicolons. "$R" stands for the temporary folder, here and in the log lines.
    QTest::addColumn<QString>("scenario");
    // The codes rise with the stage that fails: 11 folders, 12 identifier, 13 release, 15 backup,
    // 17 copying, 19 check of the new program, 20 its start.
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("tail");       // the last log lines
    QTest::addColumn<QString>("installAfter");   // "old", "new"
    QTest::addColumn<QString>("startedVersion"); // "" when nothing was started

    // Where a tail starts with the start line and ends with the error, it also shows that no other
    // step was logged in between.
    const QString unsafe = "HATA: Güncelleme klasörleri güvenli değil.";
    const QString start = "KorvaneUpdater başlatıldı.";
    QTest::newRow("install folder is the root") << "target=/" << 11 << QStringList{start, unsafe} << "old"
                                                << "";
    QTest::newRow("install folder is a bare name") << "target=install" << 11 << QStringList{start, unsafe} << "old"
                                                   << "";
    QTest::newRow("source equals install, written differently")
        << "source=$R//install" << 11 << QStringList{start, unsafe} << "old"
        << "";
    // The same folder as in the row above, but this spelling is reported the way nested folders
    // are, with a line naming both paths before the error.
    QTest::newRow("source equals install through a dot")
        << "source=$R/./install" << 11
        << QStringList{start, "Klasörler iç içe olamaz: $R/./install ve $R/install", unsafe} << "old"
        << "";
    // The folder exists and holds documents. The missing program is what tells the updater that
    // this is no install folder, before anything in it is cleared.
    QTest::newRow("install folder without the application (a home folder)")
        << "target=$R/home" << 11
        << QStringList{start, "Kurulum klasöründe uygulama dosyası bulunamadı: $R/home/korvane_erp", unsafe} << "old"
        << "";
    // Clearing the install folder would take the release with it before it could be copied.
    QTest::newRow("release inside the install folder")
        << "source=$R/install/staging" << 11
        << QStringList{start, "Klasörler iç içe olamaz: $R/install/staging ve $R/install", unsafe} << "old"
        << "";
    // A backup in here would be part of the tree it copies, and would be cleared along with the
    // old version.
    QTest::newRow("backup inside the install folder")
        << "backup=$R/install/backup" << 11
        << QStringList{start, "Klasörler iç içe olamaz: $R/install/backup ve $R/install", unsafe} << "old"
        << "";
    // Both options are bad, and code 11 shows that the folders are judged before the identifier.
    QTest::newRow("bad identifier after unsafe folders")
        << "pid=12a;target=/" << 11 << QStringList{start, unsafe} << "old"
        << "";

    const QString badPid = "HATA: Korvane süreç numarası geçersiz.";
    // 4294967297 is 2^32 + 1 and would turn into process 1 if cut to 32 bits. "12a" must not be
    // read as 12, and a sign is refused even before a usable number.
    for (const char *pid : {"12a", "0", "+7", "-1", "4294967297", "99999999999"})
        QTest::addRow("identifier %s", pid) << QString("pid=") + pid << 12 << QStringList{start, badPid} << "old"
                                            << "";
    // failures() takes off the angle brackets, which leaves a blank followed by 7.
    QTest::newRow("identifier with blank") << "pid=< 7>" << 12 << QStringList{start, badPid} << "old"
                                           << "";

    QTest::newRow("release without data folder")
        << "no-data" << 13 << QStringList{start, "HATA: Hazırlanan release paketi eksik."} << "old"
        << "";

    // "blocker" is a regular file, so no folder can be made below it. The install folder has not
    // been touched at this point, so there is nothing to roll back, and no application is started.
    QTest::newRow("backup impossible") << "backup=$R/blocker/backup" << 15
                                       << QStringList{"Mevcut Korvane sürümü yedekleniyor: $R/blocker/backup",
                                                      "Klasör oluşturulamadı: $R/blocker/backup",
                                                      "HATA: Mevcut sürüm yedeklenemedi. Güncelleme yapılmadı."}
                                       << "old"
                                       << "";

    // A link without a target stops the copy when the old version is already being replaced. The
    // rollback clears the folder again, hence the kept entries in the tail, and starts the old
    // version before the error is logged.
    QTest::newRow("release cannot be copied") << "broken-release" << 17
                                              << QStringList{"Dosya türü okunamadı: $R/work/staging/data/broken",
                                                             "Kurulum başarısız; rollback başlıyor.",
                                                             "Installer bakım dosyası korunuyor: Uninstall",
                                                             "Installer bakım dosyası korunuyor: unins000.dat",
                                                             "Korvane yeniden başlatıldı.",
                                                             "HATA: Güncelleme uygulanamadı; eski sürüm geri yüklendi."}
                                              << "old"
                                              << "1.0";

    // The release's program is a link that leads out of the release. Copying skips it, so the
    // install folder ends up without a program, and the check after the copy triggers the
    // rollback.
    QTest::newRow("new executable fails the test")
        << "exe-outside" << 19
        << QStringList{"Kaynak klasör dışını gösteren bağlantı atlandı: $R/work/staging/korvane_erp",
                       "Yeni executable doğrulanamadı; rollback başlıyor.",
                       "Installer bakım dosyası korunuyor: Uninstall",
                       "Installer bakım dosyası korunuyor: unins000.dat",
                       "Korvane yeniden başlatıldı.",
                       "HATA: Yeni sürüm doğrulanamadı; eski sürüm geri yüklendi."}
        << "old"
        << "1.0";

    // The installation itself succeeded and stays. The program lacks its execute bit, so the start
    // fails with EACCES, the 13 in the log line.
    QTest::newRow("start fails")
        << "not-executable" << 20
        << QStringList{"Güncelleme başarıyla uygulandı.", "Korvane yeniden başlatılamadı. Win32 hata: 13",
                       "HATA: Güncelleme tamamlandı ancak Korvane otomatik açılamadı. Uygulamayı kısayoldan yeniden "
                       "açabilirsiniz."}
        << "new"
        << "";
}

void TestUpdaterProcess::failures()
{
    QFETCH(QString, scenario);
    QFETCH(int, code);
    QFETCH(QStringList, tail);
    QFETCH(QString, installAfter);
    QFETCH(QString, startedVersion);
    const QString root = m_dir->path();

    writeFile(path("home/documents/cv.odt"), "cv");
    writeFile(path("blocker"), "a file where the backup's parent should be");
    // A complete, startable program, so in "exe-outside" its place outside the release is the only
    // reason to skip it. writeFile() does not carry permissions over, so they are set separately.
    writeFile(path("elsewhere/korvane_erp"), readFile(QStringLiteral(KORVANE_FAKE_APP_PATH)));
    QFile::setPermissions(path("elsewhere/korvane_erp"), QFile::permissions(QStringLiteral(KORVANE_FAKE_APP_PATH)));
    // A whole release inside the install folder, so the row that uses it as the source fails for
    // its place and not for missing parts.
    installFakeApp(path("install/staging"), "2.0");
    // Taken again because of the folder just added; the tree from init() no longer matches.
    m_oldTree = tree(path("install"));
    const QMap<QString, QString> homeTree = tree(path("home"));

    if (scenario == "no-data") {
        QVERIFY(QDir(path("work/staging/data")).removeRecursively());
    } else if (scenario == "broken-release") {
        // "gone" is never created, so the link points nowhere.
        QVERIFY(QFile::link(path("work/staging/data/gone"), path("work/staging/data/broken")));
    } else if (scenario == "exe-outside") {
        QVERIFY(QFile::remove(path("work/staging/") + kAppName));
        QVERIFY(QFile::link(path("elsewhere/") + kAppName, path("work/staging/") + kAppName));
    } else if (scenario == "not-executable") {
        QVERIFY(QFile::setPermissions(path("work/staging/") + kAppName, QFile::ReadOwner | QFile::WriteOwner));
    } else {
        // "pid=12a;target=/" sets --pid to "12a" and --target to "/"; options not named keep their
        // values from init().
        for (const QString &assignment : scenario.split(';')) {
            QString value = assignment.section('=', 1);
            // "< 7>" has four characters, and mid(1, 2) leaves " 7".
            if (value.startsWith('<'))
                value = value.mid(1, value.size() - 2);
            // Only "$R" is replaced and the path is not tidied: the updater has to receive "//"
            // and "/./" just as the row spells them.
            m_options["--" + assignment.section('=', 0, 0)] = value.replace("$R", root);
        }
    }

    const RunResult result = runUpdater(arguments());
    QCOMPARE(result.exitCode, code);
    // mid(6) drops the "HATA: " of the log line; on standard error the same message follows the
    // caption instead.
    QCOMPARE(result.standardError, kCaption + tail.last().mid(6) + '\n');

    for (QString &line : tail)
        line.replace("$R", root);
    const QStringList texts = withKeptEntriesSorted(logTexts());
    // Keeps the start index below from going negative when the log is shorter than the expected
    // tail.
    QVERIFY2(texts.size() >= tail.size(), qPrintable(texts.join('\n')));
    QCOMPARE(texts.mid(texts.size() - tail.size()), withKeptEntriesSorted(tail));

    // For "new" the version file is enough here; successfulRun() compares the complete tree.
    if (installAfter == "old")
        QCOMPARE(tree(path("install")), m_oldTree);
    else
        QCOMPARE(readFile(path("install/data/version.txt")), QByteArray("2.0"));
    // Checked in every row, though it matters most where this folder was passed as the target.
    QCOMPARE(tree(path("home")), homeTree);

    if (startedVersion.isEmpty()) {
        QTest::qWait(300); // shows that nothing is started
        QCOMPARE(records(path("started.txt")).size(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(records(path("started.txt")).size(), 1, 5000);
        QCOMPARE(records(path("started.txt"))[0].version, startedVersion);
        QCOMPARE(records(path("started.txt"))[0].workingFolder, QFileInfo(path("install")).canonicalFilePath());
    }
}

void TestUpdaterProcess::applicationThatDoesNotEnd()
{
    // Far longer than the shortened wait below, so the application cannot end by itself during the
    // run.
    const qint64 pid = startRunningApplication(20000);
    QVERIFY(pid > 0);
    m_options["--pid"] = QString::number(pid);

    // The wait is cut to 300 ms through the environment; the log text still names 60 seconds.
    const RunResult result = runUpdater(arguments(), 300);
    QCOMPARE(result.exitCode, 14);
    QCOMPARE(result.standardError, kCaption + "Korvane kapatılamadığı için güncelleme uygulanmadı.\n");
    QCOMPARE(logTexts(), QStringList({"KorvaneUpdater başlatıldı.", "Korvane sürecinin kapanması bekleniyor...",
                                      "Korvane 60 saniye içinde kapanmadı.",
                                      "HATA: Korvane kapatılamadığı için güncelleme uygulanmadı."}));
    QCOMPARE(tree(path("install")), m_oldTree);
    // No backup is begun while the application may still be changing its files.
    QVERIFY(!QFileInfo::exists(path("updater/backups")));
    // The updater gives up without ending the application itself.
    QCOMPARE(m_running.first()->state(), QProcess::Running);
}

void TestUpdaterProcess::interruptedInstallIsPutBackFirst_data()
{
    QTest::addColumn<bool>("backupKept");
    QTest::newRow("its backup is whole: put back first") << true;
    QTest::newRow("its backup is gone: passed over") << false;
}

void TestUpdaterProcess::interruptedInstallIsPutBackFirst()
{
    QFETCH(bool, backupKept);
    // An earlier run was cut off half-way through installing: its backup holds the old version,
    // the install folder part of each, and the marker beside the backup says so.
    const QString backup = backupKept ? m_options.value("--backup") : path("updater/backups/build_1_0");
    if (backupKept) {
        // Writing the files alone is enough: writeFile() creates their folders, and the old tree
        // has no empty one.
        for (auto it = m_oldTree.cbegin(); it != m_oldTree.cend(); ++it)
            if (it.value() != "<dir>")
                writeFile(backup + '/' + it.key(), readFile(path("install/") + it.key()));
        // writeFile() gives default permissions, and a backup that counts as whole needs a
        // startable program.
        QFile::setPermissions(backup + '/' + kAppName, QFile::permissions(path("install/") + kAppName));
        // The program may be missing only where a backup can bring it back. In the other row the
        // updater would refuse an install folder without it.
        QVERIFY(QFile::remove(path("install/") + kAppName));
    }
    // These changes come after the loop above, which copies the backup from the install folder
    // while that is still whole.
    QVERIFY(QFile::remove(path("install/data/settings.ini")));
    // The first two bytes of the release's "new", like a file cut off while being written.
    writeFile(path("install/data/new.txt"), "ne");
    // A format line, then one key=value pair per line. Apart from the backup path in the second
    // row, the values are those of the run below.
    const QStringList marker{"korvane-install-in-progress 1",
                             "source=" + m_options.value("--source"),
                             "target=" + m_options.value("--target"),
                             "backup=" + backup,
                             "exe=" + kAppName,
                             "log=" + m_options.value("--log"),
                             "updater=" + QStringLiteral(KORVANE_UPDATER_PATH)};
    writeFile(backup + ".installing", marker.join('\n').toUtf8() + '\n');

    const RunResult result = runUpdater(arguments());
    QCOMPARE(result.exitCode, 0);
    QStringList expected{"KorvaneUpdater başlatıldı.",
                         "Ana Korvane süreci zaten kapalı veya erişilemiyor; devam ediliyor.",
                         "Yarım kalan kurulum bulundu; önceki sürüm geri yükleniyor: " + backup};
    if (backupKept)
        expected << "Installer bakım dosyası korunuyor: Uninstall"
                 << "Installer bakım dosyası korunuyor: unins000.dat"
                 << "Yarım kalan kurulum geri alındı.";
    else
        expected << "Yarım kalan kurulumun yedeği kullanılamıyor: " + backup;
    // From here on both rows must read like an ordinary run: what became of the earlier install
    // does not stop the new one.
    expected << "Mevcut Korvane sürümü yedekleniyor: " + m_options.value("--backup") << "Yeni release kuruluyor..."
             << "Installer bakım dosyası korunuyor: Uninstall"
             << "Installer bakım dosyası korunuyor: unins000.dat"
             << "Güncelleme başarıyla uygulandı."
             << "Korvane yeniden başlatıldı.";
    QCOMPARE(withKeptEntriesSorted(logTexts()), withKeptEntriesSorted(expected));

    // The old version was whole again before it was backed up; the new one is installed.
    if (backupKept)
        QCOMPARE(tree(m_options.value("--backup")), m_oldTree);
    QMap<QString, QString> expectedInstall = tree(path("work/staging"));
    expectedInstall.insert("unins000.dat", m_oldTree.value("unins000.dat"));
    expectedInstall.insert("Uninstall", "<dir>");
    expectedInstall.insert("Uninstall/readme.txt", m_oldTree.value("Uninstall/readme.txt"));
    QCOMPARE(tree(path("install")), expectedInstall);
    // The trailing star also finds names derived from the marker's. None may remain, not even the
    // marker of the unusable backup, or a later start would take this finished install for an
    // interrupted one.
    QCOMPARE(QDir(path("updater/backups")).entryList({"*.installing*"}, QDir::Files), QStringList());
    // Exactly one start, of the new version: putting the old one back on the way does not start
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(records(path("started.txt")).size(), 1, 5000);
    QCOMPARE(records(path("started.txt"))[0].version, QStringLiteral("2.0"));
}

KORVANE_TEST_GUILESS_MAIN(TestUpdaterProcess)
#include "tst_updaterprocess.moc"
