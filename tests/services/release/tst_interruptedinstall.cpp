// The application's start and an update whose install was cut off: the marker the updater left
// beside its backup, read and handed back to the updater.
#include "services/release/interruptedInstall.h"

#include "core/environment.h"
#include "core/processServices.h"
#include "support/testEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace tst_interruptedinstall {

using namespace korvane;

namespace {

// Makes the parent folders first, because QFile::open does not create them, and replaces old
// content. A failed open or a short write ends the whole test program through qFatal, so callers
// have no result to check.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

void writeProgram(const QString &path)
{
    // The script ends at once with code 0, so a start made for real succeeds and leaves no process
    // behind.
    writeFile(path, "#!/bin/sh\nexit 0\n");
    // setPermissions replaces the whole set, so read and write are listed again beside the execute
    // bit. Without that bit the system would refuse to start the script.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The running program moved into a scratch install folder; starts are made for real and counted.
class ScratchProcess final : public SystemProcessServices
{
public:
    QString executable;
    QString started;
    QStringList arguments;

    // A fixed id lets the expected "--pid" argument be written out as "4242".
    qint64 currentProcessId() const override { return 4242; }
    QString executablePath() const override { return executable; }
    DetachedStart startDetached(const QString &program, const QStringList &args, const QString &folder) override
    {
        // Recorded before the real start, so an attempt that fails leaves its trace too. A later
        // start would overwrite an earlier one.
        started = program;
        arguments = args;
        return SystemProcessServices::startDetached(program, args, folder);
    }
};

} // namespace

class TestInterruptedInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handedToTheUpdaterAtStart_data();
    void handedToTheUpdaterAtStart();
};

void TestInterruptedInstall::handedToTheUpdaterAtStart_data()
{
    // The test compares this text to choose what it leaves out or alters. A misspelt kind matches
    // no branch and runs as the complete, valid case.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("updater"); // "copy", "installed" or "" for nothing started
    QTest::newRow("a cut-off install of this folder") << "this folder"
                                                      << "copy";
    QTest::newRow("the updater's copy is gone: the installed one") << "copy gone"
                                                                   << "installed";
    QTest::newRow("no updater at all") << "no updater"
                                       << "";
    QTest::newRow("another folder's install") << "other folder"
                                              << "";
    QTest::newRow("a field missing") << "no log"
                                     << "";
    // The updater would take one source and the application another: neither takes it.
    QTest::newRow("a field repeated") << "two sources"
                                      << "";
    QTest::newRow("a run value empty") << "empty exe"
                                       << "";
    QTest::newRow("another format") << "other format"
                                    << "";
    QTest::newRow("no marker") << "none"
                               << "";
}

void TestInterruptedInstall::handedToTheUpdaterAtStart()
{
    QFETCH(QString, kind);
    QFETCH(QString, updater);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // The blanks and the apostrophe show that each path reaches the updater as one whole argument,
    // with nothing split or quoted.
    const QString installDir = base.filePath(QStringLiteral("Program Files/Kor vane's"));
    const QString localAppData = base.filePath(QStringLiteral("Local App Data"));
    const QString root = localAppData + QStringLiteral("/Korvane/Updater");
    const QString work = root + QStringLiteral("/work_16_1");
    ScratchProcess process;
    process.executable = installDir + QStringLiteral("/korvane_erp");
    writeFile(process.executable, "current build");
    const QString installed = installDir + QStringLiteral("/KorvaneUpdater");
    const QString copy = work + QStringLiteral("/KorvaneUpdater");
    if (kind != QLatin1String("no updater"))
        writeProgram(installed);
    // Where both programs exist, the copy in the work folder is expected to win. "copy gone"
    // leaves the installed one, and "no updater" leaves neither.
    if (kind != QLatin1String("copy gone") && kind != QLatin1String("no updater"))
        writeProgram(copy);

    const QString backup = root + QStringLiteral("/backups/build_16_1");
    // The order matters: the branches below change lines by position, with 0 for the format, 4 for
    // the program name and 5 for the log.
    QStringList lines{"korvane-install-in-progress 1",
                      "source=" + work + "/staging",
                      "target=" + (kind == QLatin1String("other folder") ? base.filePath("other") : installDir),
                      "backup=" + backup,
                      "exe=korvane_erp",
                      "log=" + root + "/logs/update_16_1.log",
                      "updater=" + copy};
    // Removing index 5 moves the updater line up to 5. No other branch runs for the same kind, so
    // the positions used below stay right.
    if (kind == QLatin1String("no log"))
        lines.removeAt(5);
    if (kind == QLatin1String("two sources"))
        lines << "source=" + base.filePath(QStringLiteral("elsewhere"));
    if (kind == QLatin1String("empty exe"))
        lines[4] = QStringLiteral("exe=");
    if (kind == QLatin1String("other format"))
        lines[0] = QStringLiteral("korvane-install-in-progress 2");
    // The marker is a sibling of the backup folder, build_16_1.installing beside build_16_1. The
    // backup folder itself is not created.
    if (kind != QLatin1String("none"))
        writeFile(backup + QStringLiteral(".installing"), lines.join(u'\n').toUtf8() + '\n');

    const FixedEnvironment environment({{QStringLiteral("LOCALAPPDATA"), localAppData}});
    // The return value must say whether an updater was started, so it is false for each row with
    // an empty updater column.
    QCOMPARE(resumeInterruptedInstallAtStart(environment, process), !updater.isEmpty());
    if (updater.isEmpty()) {
        QCOMPARE(process.started, QString());
        return;
    }
    QCOMPARE(process.started, updater == QLatin1String("copy") ? copy : installed);
    // The run's own options, with this process as the one to wait for.
    QCOMPARE(process.arguments,
             (QStringList{"--pid", "4242", "--source", work + "/staging", "--target", installDir, "--backup", backup,
                          "--exe", "korvane_erp", "--log", root + "/logs/update_16_1.log"}));
    // Looked up again after the handover: starting the updater must leave the marker in place, and
    // the script started here does not touch it.
    const std::optional<InterruptedInstall> found = findInterruptedInstall(root, installDir);
    QVERIFY(found);
    QCOMPARE(found->marker, backup + QStringLiteral(".installing"));
}

KORVANE_TEST_GUILESS_MAIN(TestInterruptedInstall)

} // namespace tst_interruptedinstall
#include "tst_interruptedinstall.moc"
