#include "services/release/interruptedInstall.h"

#include "core/environment.h"
#include "core/processServices.h"
#include "services/release/releasePlatform.h"
#include "services/release/windowsReleaseService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>


namespace korvane {

namespace {

const QByteArray kFormatLine("korvane-install-in-progress 1");
// The run's options in the marker, in the order the updater takes them.
const char *const kOptions[] = {"source", "target", "backup", "exe", "log"};

} // namespace

std::optional<InterruptedInstall> interruptedInstallFrom(const QByteArray &markerText, const QString &installFolder,
                                                         const QString &installedUpdater)
{
    const QList<QByteArray> lines = markerText.split('\n');
    if (lines.isEmpty() || lines.first() != kFormatLine)
        return std::nullopt;
    QMap<QString, QString> fields;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            fields.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    InterruptedInstall install;
    for (const char *option : kOptions) {
        const QString name = QString::fromLatin1(option);
        if (!fields.contains(name) || fields.value(name).isEmpty())
            return std::nullopt;
        install.arguments << QStringLiteral("--") + name << fields.value(name);
    }
    // The same folder however it is written (on Windows also in another letter case).
    if (QFileInfo(fields.value(QStringLiteral("target"))) != QFileInfo(installFolder))
        return std::nullopt;
    const QString writer = fields.value(QStringLiteral("updater"));
    if (!writer.isEmpty() && QFileInfo(writer).isFile())
        install.updater = writer;
    else if (QFileInfo(installedUpdater).isFile())
        install.updater = installedUpdater;
    else
        return std::nullopt;
    return install;
}

std::optional<InterruptedInstall> findInterruptedInstall(const QString &updaterRoot, const QString &installFolder)
{
    const QDir backups(QDir(updaterRoot).filePath(QStringLiteral("backups")));
    const QString installedUpdater =
        QDir(installFolder).filePath(releasePlatform::executableName(QStringLiteral("KorvaneUpdater")));
    const QFileInfoList markers = backups.entryInfoList({QStringLiteral("*.installing")}, QDir::Files, QDir::Time);
    for (const QFileInfo &marker : markers) {
        QFile file(marker.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (std::optional<InterruptedInstall> install = interruptedInstallFrom(file.readAll(), installFolder, installedUpdater)) {
            install->marker = marker.filePath();
            return install;
        }
    }
    return std::nullopt;
}

bool resumeInterruptedInstall(const InterruptedInstall &install, ProcessServices &process)
{
    const QStringList arguments = QStringList{QStringLiteral("--pid"), QString::number(process.currentProcessId())}
                                  + install.arguments;
    const ProcessServices::DetachedStart started =
        process.startDetached(install.updater, arguments, QFileInfo(install.updater).absolutePath());
    if (!started.started)
        qWarning("updater for an interrupted install not started: %s", qPrintable(started.errorText));
    return started.started;
}

bool resumeInterruptedInstallAtStart(const Environment &environment, ProcessServices &process)
{
    const QString executable = process.executablePath();
    if (executable.isEmpty())
        return false;
    const std::optional<InterruptedInstall> install =
        findInterruptedInstall(WindowsReleaseService::updaterRootFor(environment), QFileInfo(executable).absolutePath());
    return install && resumeInterruptedInstall(*install, process);
}

} // namespace korvane
