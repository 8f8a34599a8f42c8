// Runs the cross-built KorvaneUpdater.exe under wine against a Windows build of the fake
// installed application: the Win32 layer (command line, log file, write test, folder work,
// restart) on Windows paths with blanks, Turkish letters and both separators.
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

const QString kAppName = QStringLiteral("korvane_erp.exe");
// Taken relative to the temporary folder of each test, so no real program folder is touched.
const QString kInstallFolder = QStringLiteral("Program Files/Korvane Ticari Şirket");

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A missing or unreadable file gives the same empty result as an empty one. This lets
// installsAndRestarts poll for a file that may not be complete yet.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The drive wine maps to "/".
QString windowsPath(const QString &unixPath) { return "Z:" + QString(unixPath).replace('/', '\\'); }

// A snapshot keyed by relative path, such as "data" with "<dir>" and "data/version.txt" with
// "1.0". Two folders are equal if their snapshots are, whatever order the file system lists them
// in.
QMap<QString, QByteArray> tree(const QString &root)
{
    QMap<QString, QByteArray> entries;
    // Hidden entries are included, and folders are listed as entries of their own, so an empty
    // folder counts in the comparison too.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries[QDir(root).relativeFilePath(path)] = QFileInfo(path).isDir() ? QByteArray("<dir>") : readFile(path);
    }
    return entries;
}

} // namespace

class TestUpdaterWine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void installsAndRestarts();
    void missingParametersWriteNoLog();
    void refusedFolders_data();
    void refusedFolders();
    void incompletePackage();

private:
    QString path(const QString &relative) const { return m_dir->path() + '/' + relative; }
    QStringList arguments() const;
    int run(const QStringList &args);
    QStringList logTexts() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QMap<QString, QString> m_options;
};

// Runs once, before the first init, so no temporary folder exists yet and run must cope without
// one.
void TestUpdaterWine::initTestCase()
{
    QVERIFY2(QFileInfo::exists(QStringLiteral(KORVANE_UPDATER_WIN_EXE)), "the Windows build is missing");
    // The first start creates the wine prefix; later runs are quick.
    QDir().mkpath(QStringLiteral(KORVANE_WINE_PREFIX));
    // A start without arguments ends with 10, the code for missing parameters. Getting it shows
    // that the executable ran under wine, since a failed or crashed process gives -1.
    QCOMPARE(run({}), 10);
}

// Builds an old installation and a release that differ in telling ways. Some old files are absent
// from the release and must vanish, one installer file is only in the old folder, and another is
// in both.
void TestUpdaterWine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString install = path(kInstallFolder);
    // The folder must exist before the copy below, because QFile::copy does not create it.
    QVERIFY(QDir().mkpath(install));
    QVERIFY(QFile::copy(QStringLiteral(KORVANE_FAKE_APP_WIN_EXE), install + '/' + kAppName));
    writeFile(install + "/data/version.txt", "1.0");
    writeFile(install + "/data/eski/rapor.txt", "old");
    writeFile(install + "/old-only.txt", "old");
    writeFile(install + "/unins000.exe", "installer 1");
    writeFile(install + "/Unins000.dat", "installer data");

    QVERIFY(QDir().mkpath(path("work/staging")));
    QVERIFY(QFile::copy(QStringLiteral(KORVANE_FAKE_APP_WIN_EXE), path("work/staging/") + kAppName));
    writeFile(path("work/staging/data/version.txt"), "2.0");
    writeFile(path("work/staging/unins000.exe"), "installer 2");
    // An empty folder in the release, to show that folders are installed even if they hold no
    // file.
    QVERIFY(QDir().mkpath(path("work/staging/data/empty")));

    // As the application hands them over, with a trailing backslash and a forward-slash form
    // to show that both separators are read.
    m_options = {{"--pid", "999999"},
                 {"--source", windowsPath(path("work/staging"))},
                 {"--target", windowsPath(install) + '\\'},
                 {"--backup", "Z:" + path("work/backups/build_2")},
                 {"--exe", kAppName},
                 {"--log", windowsPath(path("work/logs/updater.log"))}};
}

// The map hands out its options sorted by name, so --backup comes first and --target last. Each
// value directly follows its option.
QStringList TestUpdaterWine::arguments() const
{
    QStringList args;
    for (auto it = m_options.cbegin(); it != m_options.cend(); ++it)
        args << it.key() << it.value();
    return args;
}

// Returns the updater's exit code, or -1 if it did not end within 60 seconds or did not end
// normally.
int TestUpdaterWine::run(const QStringList &args)
{
    QProcess wine;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A prefix of its own keeps these runs apart from the settings and drives of the user's usual
    // wine.
    env.insert("WINEPREFIX", QStringLiteral(KORVANE_WINE_PREFIX));
    env.insert("WINEDEBUG", "-all");
    env.insert("WINEDLLOVERRIDES", "mscoree,mshtml="); // no Mono or Gecko installer prompts
    env.remove("DISPLAY");                             // message boxes must not wait for a click
    // Tells the fake application where to write its record. In initTestCase there is no folder
    // yet, so the variable is left out.
    if (m_dir)
        env.insert("KORVANE_FAKE_APP_RECORD", windowsPath(path("started.txt")));
    wine.setProcessEnvironment(env);
    wine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wine.start(QStringLiteral(KORVANE_WINE), QStringList{QStringLiteral(KORVANE_UPDATER_WIN_EXE)} + args);
    if (!wine.waitForFinished(60000)) {
        wine.kill();
        // Waits for the kill to take effect, as a QProcess should not be destroyed while its
        // process still runs.
        wine.waitForFinished();
        return -1;
    }
    return wine.exitStatus() == QProcess::NormalExit ? wine.exitCode() : -1;
}

// Returns the log lines without their time stamps, so they can be compared with fixed texts. The
// first line without a valid stamp replaces the whole result, which makes the comparison fail and
// show that line.
QStringList TestUpdaterWine::logTexts() const
{
    const QByteArray log = readFile(path("work/logs/updater.log"));
    QStringList texts;
    // Month and day must not start with a zero: "[2026-9-3 7:5:9] " matches and its 17 characters
    // are cut off, while a month written "09" does not match.
    const QRegularExpression stamp(R"(^\[\d{4}-[1-9]\d?-[1-9]\d? \d{1,2}:\d{1,2}:\d{1,2}\] )");
    // Only the Windows line end separates lines. The empty piece after the last one is skipped.
    for (QString line : QString::fromUtf8(log).split("\r\n", Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = stamp.match(line);
        if (!match.hasMatch())
            return {"unstamped line: " + line};
        texts << line.mid(match.capturedLength());
    }
    return texts;
}

void TestUpdaterWine::installsAndRestarts()
{
    // Taken before the run, because the backup must later equal the installation as it was then.
    const QMap<QString, QByteArray> oldTree = tree(path(kInstallFolder));

    QCOMPARE(run(arguments()), 0);

    // The two installer lines stand at positions 4 and 5 and may come in either order. Sorting
    // that pair puts "Unins000.dat" first, as capitals sort before small letters; the size check
    // keeps the range inside a shorter list.
    QStringList texts = logTexts();
    // The kept installer entries come in listing order.
    if (texts.size() > 5)
        std::sort(texts.begin() + 4, texts.begin() + 6);
    QCOMPARE(texts,
             QStringList(
                 {"KorvaneUpdater başlatıldı.", "Ana Korvane süreci zaten kapalı veya erişilemiyor; devam ediliyor.",
                  "Mevcut Korvane sürümü yedekleniyor: " + m_options["--backup"], "Yeni release kuruluyor...",
                  "Installer bakım dosyası korunuyor: Unins000.dat", "Installer bakım dosyası korunuyor: unins000.exe",
                  "Güncelleme başarıyla uygulandı.", "Korvane yeniden başlatıldı."}));
    const QByteArray log = readFile(path("work/logs/updater.log"));
    // The log must be plain UTF-8 without a byte order mark in front.
    QVERIFY(!log.startsWith("\xEF\xBB\xBF"));
    QVERIFY(log.endsWith("\r\n"));

    QCOMPARE(tree(path("work/backups/build_2")), oldTree);
    const QMap<QString, QByteArray> installed = tree(path(kInstallFolder));
    // Files of the old version are gone, except the installer file that the release does not
    // bring.
    QCOMPARE(installed.keys(),
             QStringList({"Unins000.dat", "data", "data/empty", "data/version.txt", kAppName, "unins000.exe"}));
    QCOMPARE(installed["data/version.txt"], QByteArray("2.0"));
    QCOMPARE(installed["unins000.exe"], QByteArray("installer 2")); // a release file replaces a kept one

    // Started again from the install folder, the new version, without arguments.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path("started.txt")), 10000);
    // The working folder is expected without a trailing backslash although --target was given with
    // one.
    const QByteArray record = "version=2.0\tcwd=" + windowsPath(path(kInstallFolder)).toUtf8() + "\texe=\targs=\r\n";
    // The record may exist before it is fully written, so its content is polled as well, for up to
    // ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(path("started.txt")), record, 10000);
}

void TestUpdaterWine::missingParametersWriteNoLog()
{
    // The option is still passed, followed by an empty value, which counts as missing. The log
    // path is valid, yet its folder must not be created.
    m_options["--exe"] = QString();
    QCOMPARE(run(arguments()), 10);
    QVERIFY(!QFileInfo::exists(path("work/logs")));
}

// Each row replaces one option with a folder that the updater must refuse with exit code 11 before
// it touches anything.
void TestUpdaterWine::refusedFolders_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");

    QTest::newRow("drive root") << "--target"
                                << "Z:\\";
    QTest::newRow("drive root with a dot") << "--target"
                                           << "Z:/.";
    QTest::newRow("bare name") << "--target"
                               << "Korvane";
    // The file system ignores letter case, so this is the install folder again.
    QTest::newRow("backup is the install folder in other letters and separators") << "--backup"
                                                                                  << "<install folder in capitals>";
}

void TestUpdaterWine::refusedFolders()
{
    QFETCH(QString, option);
    QFETCH(QString, value);
    // The rows are made before init creates the folder for the row, so the real path is filled in
    // here. It gets a small drive letter, capitals elsewhere and forward slashes.
    if (value == "<install folder in capitals>")
        value = "z:" + path(kInstallFolder).toUpper();
    m_options[option] = value;
    const QMap<QString, QByteArray> oldTree = tree(path(kInstallFolder));

    QCOMPARE(run(arguments()), 11);
    // Unlike missing parameters, a refused folder is written to the log, so the log is already
    // open when the folders are checked.
    QCOMPARE(logTexts().last(), QStringLiteral("HATA: Güncelleme klasörleri güvenli değil."));
    QCOMPARE(tree(path(kInstallFolder)), oldTree);
    QVERIFY(!QFileInfo::exists(path("started.txt")));
}

// Removing the data folder leaves the release with its executable but without the version file.
// The run must end with 13.
void TestUpdaterWine::incompletePackage()
{
    QVERIFY(QDir(path("work/staging/data")).removeRecursively());
    QCOMPARE(run(arguments()), 13);
    QCOMPARE(logTexts().last(), QStringLiteral("HATA: Hazırlanan release paketi eksik."));
}

KORVANE_TEST_APPLESS_MAIN(TestUpdaterWine)
#include "tst_updaterwine.moc"
