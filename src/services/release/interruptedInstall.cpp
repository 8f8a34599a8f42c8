/*
 * Finds an install run that left its marker behind and starts the updater again with the same
 * options. At start, the running executable's folder and the updater root lead to the marker files
 * under "backups"; each is parsed and checked against that folder, and the first that fits becomes
 * the argument list of a detached updater process. Nothing here deletes or changes a marker, so
 * one that stays on disk is found again at the next start.
 */
#include "services/release/interruptedInstall.h"

#include "core/environment.h"
#include "core/processServices.h"
#include "services/release/releasePlatform.h"
#include "services/release/windowsReleaseService.h"

#include "installMarkerFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvane {

namespace {

QString textOf(const std::string &utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

} // namespace

std::optional<InterruptedInstall> interruptedInstallFrom(const QByteArray &markerText, const QString &installFolder,
                                                         const QString &installedUpdater)
{
    // The updater's own reader: both take the same run from one marker.
    const std::optional<updater::InstallMarker> marker =
        updater::parseInstallMarker(std::string_view(markerText.constData(), size_t(markerText.size())));
    if (!marker)
        return std::nullopt;
    InterruptedInstall install;
    // The run's options in the order the updater takes them.
    install.arguments = QStringList{QStringLiteral("--source"), textOf(marker->source),     QStringLiteral("--target"),
                                    textOf(marker->target),     QStringLiteral("--backup"), textOf(marker->backup),
                                    QStringLiteral("--exe"),    textOf(marker->exe),        QStringLiteral("--log"),
                                    textOf(marker->log)};
    // The same folder however it is written (on Windows also in another letter case).
    if (QFileInfo(textOf(marker->target)) != QFileInfo(installFolder))
        return std::nullopt;
    // The updater named in the marker comes first, and the one in the install folder stands in
    // when that path is empty or is no existing file. With neither on disk there is nothing to
    // start, so the marker counts as no match.
    const QString writer = textOf(marker->updater);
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
    // QDir::Time puts the newest marker first, so of several that fit this folder the latest run
    // wins. A missing backups folder gives an empty list.
    const QFileInfoList markers = backups.entryInfoList({QStringLiteral("*.installing")}, QDir::Files, QDir::Time);
    for (const QFileInfo &marker : markers) {
        QFile file(marker.filePath());
        // A marker that can't be opened, parsed or matched is passed over, so it doesn't hide an
        // older usable one.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (std::optional<InterruptedInstall> install =
                interruptedInstallFrom(file.readAll(), installFolder, installedUpdater)) {
            install->marker = marker.filePath();
            return install;
        }
    }
    return std::nullopt;
}

bool resumeInterruptedInstall(const InterruptedInstall &install, ProcessServices &process)
{
    // The process id belongs to this run of the application, not the interrupted one, so it is
    // added here and not taken from the marker.
    const QStringList arguments =
        QStringList{QStringLiteral("--pid"), QString::number(process.currentProcessId())} + install.arguments;
    const ProcessServices::DetachedStart started =
        process.startDetached(install.updater, arguments, QFileInfo(install.updater).absolutePath());
    if (!started.started)
        qWarning("updater for an interrupted install not started: %s", qPrintable(started.errorText));
    return started.started;
}

bool resumeInterruptedInstallAtStart(const Environment &environment, ProcessServices &process)
{
    const QString executable = process.executablePath();
    // Without the executable's path there is no install folder to match markers against.
    if (executable.isEmpty())
        return false;
    const std::optional<InterruptedInstall> install =
        findInterruptedInstall(WindowsReleaseService::updaterRootFor(environment),
                               QFileInfo(executable).absolutePath());
    return install && resumeInterruptedInstall(*install, process);
}

} // namespace korvane
