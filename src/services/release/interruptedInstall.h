#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

class Environment;
class ProcessServices;

// An update whose install was cut off (its updater killed, the power gone): the install folder
// may hold part of each version. KorvaneUpdater keeps a marker beside the backup of every install
// until the folder holds one whole version again; the application looks for it at its start and
// hands the run back to the updater, which puts the old version back, installs the new one and
// starts the application again.
struct InterruptedInstall
{
    QString marker;        // the marker's file
    QString updater;       // the program to start
    QStringList arguments; // the run's options after "--pid" and its value
};

// The marker's text as KorvaneUpdater writes it ("korvane-install-in-progress 1", then one
// name=value line per option), for the install folder `installFolder`; none when it is not a
// whole marker or names another folder. The updater that wrote it is started when it still
// exists, else `installedUpdater`; none when neither does.
std::optional<InterruptedInstall> interruptedInstallFrom(const QByteArray &markerText, const QString &installFolder,
                                                         const QString &installedUpdater);

// The newest marker under `updaterRoot`'s "backups" folder that names `installFolder`.
std::optional<InterruptedInstall> findInterruptedInstall(const QString &updaterRoot, const QString &installFolder);

// Starts the updater for it with this process's identifier; true when it started.
bool resumeInterruptedInstall(const InterruptedInstall &install, ProcessServices &process);

// The start-up step: finds an interrupted install of the running program's folder and hands it
// to the updater. True when the updater was started and the program is to end.
bool resumeInterruptedInstallAtStart(const Environment &environment, ProcessServices &process);

} // namespace korvane
