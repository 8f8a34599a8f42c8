#pragma once

#include "pathRules.h"
#include "updaterLog.h"
#include "updaterOptions.h"

namespace korvane::updater {

// The folder-safety test, run before anything is changed. Besides the root and bare-name
// rules and the pairwise comparison of the texts, it requires absolute folders, a plain
// executable name, an install folder that really holds the application, folders that do
// not lie inside one another, and a backup folder that is new, empty or an earlier backup.
// `interruptedInstall`: an install of this folder was cut off, and the executable may be gone
// from it; the marker of that install vouches for the folder instead.
bool checkRunFolders(const RunParameters &parameters, PathStyle style, UpdaterLog &log,
                     bool interruptedInstall = false);

// The prepared release holds the executable as a regular file and a "data" folder.
bool isPackageComplete(const RunParameters &parameters);

// The installed executable is a regular file.
bool isInstalledExecutablePresent(const RunParameters &parameters);

std::string installedExecutable(const RunParameters &parameters);

// Earlier backup removed, then the install folder copied into the backup folder.
bool backupInstallation(const RunParameters &parameters, PathStyle style, UpdaterLog &log);

// Install folder cleared, then the release copied into it.
bool installRelease(const RunParameters &parameters, PathStyle style, UpdaterLog &log);

// Install folder cleared (result ignored), then the backup copied back.
bool rollBack(const RunParameters &parameters, PathStyle style, UpdaterLog &log);

} // namespace korvane::updater
