/*
 * Runs the updater's folder steps against real files in a temporary folder: copying a release
 * tree, clearing an install folder, removing an old backup and checking the folders of a run.
 * init() lays out the same starting tree before each test and data row, and the test adds the
 * files or links its case needs. The step is then called with full paths, and the outcome is read
 * back from disk through tree() and readFile(). Where a log is passed, its lines are compared
 * through the shared m_lines as well, so the wording of a message is part of what is pinned here.
 */
#include "folderOperations.h"
#include "runFolders.h"
#include "support/testEntry.h"
#include "updaterTestLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace tst_updaterfolders {

using namespace korvane::updater;

namespace {

// Returns void because QVERIFY ends a failed check with a plain return. That return leaves only
// this helper: the failure is recorded, but the calling test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A file that can't be opened answers "<missing>", so a comparison tells it apart from an empty
// file, which answers an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Relative path to content, "<dir>" or "-> target" for links; links are not entered.
QMap<QString, QString> tree(const QString &root)
{
    // QMap keeps its keys sorted, so two trees compare equal whatever order the file system lists
    // their entries in.
    QMap<QString, QString> entries;
    // Hidden and System widen the listing to dot files and broken links, so a leftover of either
    // kind shows up in a comparison.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = QDir(root).relativeFilePath(path);
        // The link test comes first because isDir() follows links: a link to a folder would
        // otherwise be recorded as "<dir>".
        if (info.isSymLink())
            entries[relative] = "-> " + info.symLinkTarget();
        else if (info.isDir())
            entries[relative] = "<dir>";
        else
            entries[relative] = QString::fromUtf8(readFile(path));
    }
    return entries;
}

std::filesystem::path fsPath(const QString &path) { return std::filesystem::path(path.toStdString()); }

// Runs `work` on a thread of its own that has given up the capabilities letting root read and
// enter any folder, so file permissions bind it as they bind an ordinary user. Capabilities
// belong to the thread: the test's own thread keeps them. Answers false when they could not be
// dropped.
bool runBoundByFilePermissions(const std::function<bool()> &work, bool *result)
{
    // Written by the thread and read after join(), so neither this flag nor *result needs a lock.
    // If a capability call fails, `work` is not run and *result keeps the caller's value.
    bool dropped = false;
    std::thread([&] {
        // Pid 0 in the header means the calling thread. Version 3 passes the capability sets as
        // two 32-bit words, hence the array.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        if (::syscall(SYS_capget, &header, data) != 0)
            return;
        // The capabilities are numbered 1 and 2, so the mask is 2 | 4 = 6 and lies wholly in the
        // first word, data[0].
        const unsigned override = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        // Both sets must lose the bits: the kernel refuses an effective capability that is not
        // permitted, and one left in the permitted set could be raised again.
        data[0].effective &= ~override;
        data[0].permitted &= ~override;
        if (::syscall(SYS_capset, &header, data) != 0)
            return;
        dropped = true;
        *result = work();
    }).join();
    return dropped;
}

} // namespace

// Qt Test uses one object for all the slots, so whatever a test leaves in the members would reach
// the next one if init() did not reset it. A slot ending in _data supplies the rows for the slot
// of the same name.
class TestUpdaterFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void copyTreeCopiesFilesFoldersAndEmptyFolders_data();
    void copyTreeCopiesFilesFoldersAndEmptyFolders();
    void copyTreeReplacesFilesAndKeepsOthers();
    void copyTreePassesOverLinksLeadingOutside();
    void copyTreeCopiesLinkInsideUnderItsName();
    void copyTreeFailures_data();
    void copyTreeFailures();
    void copyTreeNeverWritesThroughLinksAtDestination();
    void copyTreePassesOverUnreadableFolder();

    void clearKeepsTopLevelInstallerEntriesOnly();
    void clearRemovesLinksNotTheirTargets();
    void clearMissingFolderSucceeds();
    void removeOldBackupRemovesTreeOrLinkOnly();

    void runFolders_data();
    void runFolders();

private:
    // Joins the text as it stands and does not clean it, so path("src//") keeps its doubled
    // separator for the rows that test such spellings.
    QString path(const QString &relative) const { return m_dir->path() + '/' + relative; }

    // Held by pointer so that init() can swap in a new folder; destroying the old QTemporaryDir
    // deletes its folder from disk.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Filled through the log made by capturingLog(&m_lines); a test that expects silence compares
    // it with an empty list.
    QStringList m_lines;
};

// Qt Test calls this before each test function and again before each data row, so no row sees
// files left by another.
void TestUpdaterFolders::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_lines.clear();

    writeFile(path("src/top.txt"), "top");
    writeFile(path("src/a/b/c.txt"), "c");
    // Folders without any file in them: a copy that creates folders only on the way to a file
    // would lose these.
    QVERIFY(QDir().mkpath(path("src/empty/inner")));
    // Lies beside src, not in it, so a link from src to here leaves the source tree, and any
    // change here shows that a step followed a link.
    writeFile(path("outside/secret.txt"), "secret");
}

void TestUpdaterFolders::copyTreeCopiesFilesFoldersAndEmptyFolders_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    // Neither x nor x/y exists yet, so this row also needs the copy to create the missing parents
    // of its destination.
    QTest::newRow("plain folders") << "src"
                                   << "x/y/dst";
    QTest::newRow("source with trailing separator") << "src/"
                                                    << "dst";
    QTest::newRow("doubled separators") << "src//"
                                        << "x//dst";
}

// Each row must give the same tree as src, however the separators in the two paths are written,
// and without a single log line.
void TestUpdaterFolders::copyTreeCopiesFilesFoldersAndEmptyFolders()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    UpdaterLog log = capturingLog(&m_lines);
    QVERIFY(copyTree(fsPath(path(from)), fsPath(path(to)), log, PathStyle::Posix));
    QCOMPARE(tree(path(to)), tree(path("src")));
    // Checked by name as well, since comparing two trees would also pass if both came out empty.
    QVERIFY(QFileInfo(path(to) + "/empty/inner").isDir());
    QCOMPARE(m_lines, QStringList());
}

// A copy merges into a destination that already exists. The old content is longer than the new on
// purpose: writing "top" over "old top" without truncating would leave "top top".
void TestUpdaterFolders::copyTreeReplacesFilesAndKeepsOthers()
{
    writeFile(path("dst/top.txt"), "old top");
    writeFile(path("dst/extra.txt"), "extra");
    UpdaterLog log = capturingLog(&m_lines);
    QVERIFY(copyTree(fsPath(path("src")), fsPath(path("dst")), log, PathStyle::Posix));
    QCOMPARE(readFile(path("dst/top.txt")), QByteArray("top"));
    QCOMPARE(readFile(path("dst/extra.txt")), QByteArray("extra"));
}

// A link out of the source is passed over with a log line and does not fail the copy: the result
// is still true and the ordinary files beside it arrive.
void TestUpdaterFolders::copyTreePassesOverLinksLeadingOutside()
{
    QVERIFY(QFile::link(path("outside/secret.txt"), path("src/secret-link")));
    QVERIFY(QFile::link(path("outside"), path("src/a/outside-folder")));
    UpdaterLog log = capturingLog(&m_lines);
    QVERIFY(copyTree(fsPath(path("src")), fsPath(path("dst")), log, PathStyle::Posix));

    // exists() follows links and both targets exist, so this catches a copied link as well as
    // copied content.
    QVERIFY(!QFileInfo::exists(path("dst/secret-link")));
    QVERIFY(!QFileInfo::exists(path("dst/a/outside-folder")));
    QCOMPARE(readFile(path("dst/a/b/c.txt")), QByteArray("c"));
    QStringList expected{"Kaynak klasör dışını gösteren bağlantı atlandı: " + path("src/secret-link"),
                         "Kaynak klasör dışını gösteren bağlantı atlandı: " + path("src/a/outside-folder")};
    // The order in which a folder lists its entries is not fixed, so both lists are sorted before
    // they are compared.
    m_lines.sort();
    expected.sort();
    QCOMPARE(m_lines, expected);
}

// A link that stays within the source arrives as an ordinary file under the link's own name,
// holding the content of its target.
void TestUpdaterFolders::copyTreeCopiesLinkInsideUnderItsName()
{
    writeFile(path("src/lib.so.1"), "library");
    // A relative target is resolved from the link's own folder, so this points to src/lib.so.1.
    QVERIFY(QFile::link("lib.so.1", path("src/lib.so")));
    UpdaterLog log = capturingLog(&m_lines);
    QVERIFY(copyTree(fsPath(path("src")), fsPath(path("dst")), log, PathStyle::Posix));
    const QFileInfo copied(path("dst/lib.so"));
    QVERIFY(copied.isFile());
    // Needed beside isFile(), which follows links and would accept a copied link too.
    QVERIFY(!copied.isSymLink());
    QCOMPARE(readFile(path("dst/lib.so")), QByteArray("library"));
}

// $R stands for the temporary folder. Qt Test builds the rows before init() runs for them, so the
// real path is not known here and copyTreeFailures() fills it in.
void TestUpdaterFolders::copyTreeFailures_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("line");

    QTest::newRow("missing source") << ""
                                    << "nothing"
                                    << "dst"
                                    << "Kaynak klasör bulunamadı: $R/nothing";
    // top.txt is a file, so no folder can be created beneath it.
    QTest::newRow("destination below a file") << ""
                                              << "src"
                                              << "src/top.txt/dst"
                                              << "Klasör oluşturulamadı: $R/src/top.txt/dst";
    QTest::newRow("link whose target is missing") << "dangling"
                                                  << "src"
                                                  << "dst"
                                                  << "Dosya türü okunamadı: $R/src/a/broken";
}

void TestUpdaterFolders::copyTreeFailures()
{
    QFETCH(QString, scenario);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, line);
    if (scenario == "dangling")
        QVERIFY(QFile::link(path("gone"), path("src/a/broken")));
    UpdaterLog log = capturingLog(&m_lines);
    QVERIFY(!copyTree(fsPath(path(from)), fsPath(path(to)), log, PathStyle::Posix));
    // Only the last line is compared, so earlier lines don't matter. With nothing logged,
    // value(-1) gives an empty string and the comparison fails instead of reading out of range.
    QCOMPARE(m_lines.value(m_lines.size() - 1), line.replace("$R", m_dir->path()));
}

void TestUpdaterFolders::copyTreeNeverWritesThroughLinksAtDestination()
{
    // Kept installer entries could be links; a release entry of that name replaces the link.
    writeFile(path("src/unins000.dat"), "release");
    writeFile(path("src/uninsdir/file.txt"), "release file");
    writeFile(path("outside/victim.txt"), "victim");
    QVERIFY(QDir().mkpath(path("dst")));
    QVERIFY(QFile::link(path("outside/victim.txt"), path("dst/unins000.dat")));
    QVERIFY(QFile::link(path("outside"), path("dst/uninsdir")));

    UpdaterLog log = capturingLog(&m_lines);
    QVERIFY(copyTree(fsPath(path("src")), fsPath(path("dst")), log, PathStyle::Posix));

    QCOMPARE(readFile(path("outside/victim.txt")), QByteArray("victim"));
    QVERIFY(!QFileInfo::exists(path("outside/file.txt")));
    QVERIFY(!QFileInfo(path("dst/unins000.dat")).isSymLink());
    QCOMPARE(readFile(path("dst/unins000.dat")), QByteArray("release"));
    QCOMPARE(readFile(path("dst/uninsdir/file.txt")), QByteArray("release file"));
}

// A folder that can't be read is left out without failing the copy: the result stays true and the
// rest of the tree arrives.
void TestUpdaterFolders::copyTreePassesOverUnreadableFolder()
{
    writeFile(path("src/locked/inside.txt"), "x");
    // An empty permission set is mode 000, so even the owner can neither list nor enter the
    // folder.
    QVERIFY(QFile::setPermissions(path("src/locked"), QFileDevice::Permissions()));
    UpdaterLog log = capturingLog(&m_lines);
    // Wrapped in a lambda so the same call can run on the thread without the capabilities or
    // directly here; the direct branch uses the comma operator to store the result and then yield
    // true for `bound`.
    const auto copy = [&] { return copyTree(fsPath(path("src")), fsPath(path("dst")), log, PathStyle::Posix); };
    bool copied = false;
    // Root reads any folder unless it gives that up; the CI runs as root.
    const bool bound = ::geteuid() == 0 ? runBoundByFilePermissions(copy, &copied) : (copied = copy(), true);
    // Restored before the checks, because a failing QVERIFY returns at once and the temporary
    // folder could then not be fully removed by an ordinary user.
    QFile::setPermissions(path("src/locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY2(bound, "the capabilities that let root read any folder could not be dropped");
    QVERIFY(copied);
    QCOMPARE(readFile(path("dst/a/b/c.txt")), QByteArray("c"));
    QVERIFY(!QFileInfo::exists(path("dst/locked/inside.txt")));
}

// The names kept all begin with "unins" in some mix of case, and a kept folder keeps its content.
// The same kind of name one level down, sub/unins001.exe, goes with its folder, and so does the
// hidden file.
void TestUpdaterFolders::clearKeepsTopLevelInstallerEntriesOnly()
{
    writeFile(path("install/korvane_erp"), "app");
    writeFile(path("install/data/version.txt"), "1");
    writeFile(path("install/unins000.exe"), "u");
    writeFile(path("install/Unins000.dat"), "d");
    writeFile(path("install/UNINSTALL/readme.txt"), "r");
    writeFile(path("install/sub/unins001.exe"), "nested");
    writeFile(path("install/.hidden"), "h");

    UpdaterLog log = capturingLog(&m_lines);
    QVERIFY(clearInstallFolder(fsPath(path("install")), log, PathStyle::Posix));

    const QMap<QString, QString> expected{{"unins000.exe", "u"},
                                          {"Unins000.dat", "d"},
                                          {"UNINSTALL", "<dir>"},
                                          {"UNINSTALL/readme.txt", "r"}};
    QCOMPARE(tree(path("install")), expected);
    // Sorting is by character code, capitals first, which puts UNINSTALL before Unins000.dat
    // before unins000.exe, as in the expected list.
    m_lines.sort();
    QCOMPARE(m_lines, QStringList({"Installer bakım dosyası korunuyor: UNINSTALL",
                                   "Installer bakım dosyası korunuyor: Unins000.dat",
                                   "Installer bakım dosyası korunuyor: unins000.exe"}));
}

// Clearing must delete the link itself. Entering linked-folder would empty outside and lose
// secret.txt, which the last check reads back.
void TestUpdaterFolders::clearRemovesLinksNotTheirTargets()
{
    writeFile(path("install/korvane_erp"), "app");
    QVERIFY(QFile::link(path("outside"), path("install/linked-folder")));
    QVERIFY(QFile::link(path("outside/secret.txt"), path("install/linked-file")));
    UpdaterLog log = capturingLog(&m_lines);
    QVERIFY(clearInstallFolder(fsPath(path("install")), log, PathStyle::Posix));
    // The extra parentheses keep the comma of the template arguments from splitting the macro's
    // arguments.
    QCOMPARE(tree(path("install")), (QMap<QString, QString>()));
    QCOMPARE(readFile(path("outside/secret.txt")), QByteArray("secret"));
}

// An install folder that does not exist counts as already clear: the answer is true and nothing is
// logged.
void TestUpdaterFolders::clearMissingFolderSucceeds()
{
    UpdaterLog log = capturingLog(&m_lines);
    QVERIFY(clearInstallFolder(fsPath(path("nothing")), log, PathStyle::Posix));
    QCOMPARE(m_lines, QStringList());
}

void TestUpdaterFolders::removeOldBackupRemovesTreeOrLinkOnly()
{
    writeFile(path("backup/a/b.txt"), "b");
    removeOldBackup(fsPath(path("backup")));
    QVERIFY(!QFileInfo::exists(path("backup")));

    // The same path is now a link to a folder with content; only the link may go.
    QVERIFY(QFile::link(path("outside"), path("backup")));
    removeOldBackup(fsPath(path("backup")));
    QVERIFY(!QFileInfo(path("backup")).isSymLink());
    QCOMPARE(readFile(path("outside/secret.txt")), QByteArray("secret"));

    removeOldBackup(fsPath(path("nothing"))); // nothing there: nothing happens
}

// Each row changes little from the accepted "separate folders" row, so its refusal can be put down
// to that change. $R is replaced in runFolders(), and backups/b1 is not created there, so a backup
// folder that does not exist yet is accepted.
void TestUpdaterFolders::runFolders_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("exe");
    QTest::addColumn<bool>("safe");
    QTest::addColumn<QString>("line"); // the reason logged before the step's error, if any

    const QString app = "korvane_erp";
    QTest::newRow("separate folders") << "$R/staging"
                                      << "$R/install"
                                      << "$R/backups/b1" << app << true << "";
    QTest::newRow("install folder is the root") << "$R/staging"
                                                << "/"
                                                << "$R/backups/b1" << app << false << "";
    QTest::newRow("install folder is the root written with a dot") << "$R/staging"
                                                                   << "/."
                                                                   << "$R/backups/b1" << app << false << "";
    QTest::newRow("install folder is a bare name") << "$R/staging"
                                                   << "install"
                                                   << "$R/backups/b1" << app << false << "";
    QTest::newRow("source equals install written with doubled separator") << "$R//install"
                                                                          << "$R/install"
                                                                          << "$R/backups/b1" << app << false << "";
    QTest::newRow("backup equals source") << "$R/staging"
                                          << "$R/install"
                                          << "$R/staging" << app << false << "";
    // The message repeats the path as it was given, "./" included, although the comparison sees
    // through it.
    QTest::newRow("source equals install through a dot")
        << "$R/./install"
        << "$R/install"
        << "$R/backups/b1" << app << false << "Klasörler iç içe olamaz: $R/./install ve $R/install";
    // The two paths differ as text and meet only once the link is resolved, so comparing spellings
    // would let this pair through.
    QTest::newRow("source equals install through a link")
        << "$R/install-link"
        << "$R/install"
        << "$R/backups/b1" << app << false << "Klasörler iç içe olamaz: $R/install-link ve $R/install";
    QTest::newRow("install folder without the application (a home folder)")
        << "$R/staging"
        << "$R/home"
        << "$R/backups/b1" << app << false << "Kurulum klasöründe uygulama dosyası bulunamadı: $R/home/korvane_erp";
    QTest::newRow("application name is a folder there")
        << "$R/staging"
        << "$R/install"
        << "$R/backups/b1"
        << "data" << false << "Kurulum klasöründe uygulama dosyası bulunamadı: $R/install/data";
    // From $R/home this name leads to $R/install/korvane_erp, which exists. A check for the file
    // alone would pass, so the name itself has to be refused.
    QTest::newRow("executable name climbs out")
        << "$R/staging"
        << "$R/home"
        << "$R/backups/b1"
        << "../install/korvane_erp" << false << "Uygulama dosya adı geçersiz: ../install/korvane_erp";
    QTest::newRow("relative source") << "staging"
                                     << "$R/install"
                                     << "$R/backups/b1" << app << false << "Klasör yolu tam yol değil: staging";
    QTest::newRow("source inside install")
        << "$R/install/staging"
        << "$R/install"
        << "$R/backups/b1" << app << false << "Klasörler iç içe olamaz: $R/install/staging ve $R/install";
    QTest::newRow("backup inside install")
        << "$R/staging"
        << "$R/install"
        << "$R/install/backup" << app << false << "Klasörler iç içe olamaz: $R/install/backup ve $R/install";
    // With $R as the backup, staging lies inside it as well. The one line expected names backup
    // and install, so that pair has to be reported ahead of source and backup.
    QTest::newRow("install inside backup") << "$R/staging"
                                           << "$R/install"
                                           << "$R" << app << false << "Klasörler iç içe olamaz: $R ve $R/install";
    QTest::newRow("backup inside source")
        << "$R/staging"
        << "$R/install"
        << "$R/staging/backup" << app << false << "Klasörler iç içe olamaz: $R/staging ve $R/staging/backup";
    QTest::newRow("backup holds other files")
        << "$R/staging"
        << "$R/install"
        << "$R/home" << app << false << "Yedek klasörü başka dosyalar içeriyor: $R/home";
    QTest::newRow("backup is a file") << "$R/staging"
                                      << "$R/install"
                                      << "$R/backups/file" << app << false
                                      << "Yedek klasörü başka dosyalar içeriyor: $R/backups/file";
    // The link leads to backups/empty, which is accepted when named directly in the last row; here
    // it is refused for being a link.
    QTest::newRow("backup is a link") << "$R/staging"
                                      << "$R/install"
                                      << "$R/backups/link" << app << false
                                      << "Yedek klasörü başka dosyalar içeriyor: $R/backups/link";
    // backups/old holds korvane_erp, and that sets it apart from $R/home, whose other files make
    // it unfit as a backup.
    QTest::newRow("backup is an earlier backup") << "$R/staging"
                                                 << "$R/install"
                                                 << "$R/backups/old" << app << true << "";
    QTest::newRow("backup is empty") << "$R/staging"
                                     << "$R/install"
                                     << "$R/backups/empty" << app << true << "";
}

// Builds the same layout for every row, so only the parameters decide the outcome. install/staging
// holds a release of its own, which leaves its place inside install as the reason for refusing it.
void TestUpdaterFolders::runFolders()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, backup);
    QFETCH(QString, exe);
    QFETCH(bool, safe);
    QFETCH(QString, line);

    writeFile(path("install/korvane_erp"), "v1");
    QVERIFY(QDir().mkpath(path("install/data")));
    writeFile(path("staging/korvane_erp"), "v2");
    QVERIFY(QDir().mkpath(path("staging/data")));
    writeFile(path("install/staging/korvane_erp"), "v2");
    writeFile(path("home/documents/cv.odt"), "cv");
    writeFile(path("backups/file"), "file");
    writeFile(path("backups/old/korvane_erp"), "v0");
    QVERIFY(QDir().mkpath(path("backups/empty")));
    QVERIFY(QFile::link(path("install"), path("install-link")));
    QVERIFY(QFile::link(path("backups/empty"), path("backups/link")));

    const QString root = m_dir->path();
    RunParameters p;
    p.pid = "1";
    p.source = QString(source).replace("$R", root).toStdString();
    p.target = QString(target).replace("$R", root).toStdString();
    p.backup = QString(backup).replace("$R", root).toStdString();
    p.exe = exe.toStdString();
    p.log = path("log.txt").toStdString();

    UpdaterLog log = capturingLog(&m_lines);
    QCOMPARE(checkRunFolders(p, PathStyle::Posix, log), safe);
    // Compares the whole list, so a row without a line also requires that nothing was logged, even
    // when the folders are refused.
    QCOMPARE(m_lines, line.isEmpty() ? QStringList() : QStringList{line.replace("$R", root)});
}

KORVANE_TEST_APPLESS_MAIN(TestUpdaterFolders)

} // namespace tst_updaterfolders
#include "tst_updaterfolders.moc"
