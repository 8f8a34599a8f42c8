#pragma once

#include "pathRules.h"
#include "updaterLog.h"

#include <filesystem>
#include <string>

namespace korvane::updater {

// Not empty, not a bare name, and its full path is more than a root.
bool isSafeInstallFolder(const std::string &folder, PathStyle style);

// Status queries that follow links; an error counts as "no".
bool isRegularFile(const std::filesystem::path &path);
bool isFolder(const std::filesystem::path &path);

// Creates the folder with its parents; an existing folder is fine.
bool ensureFolder(const std::filesystem::path &folder, UpdaterLog &log);

// Copies the tree below `from` into `to`, replacing files there. Writes only inside `to`:
// links that lead out of `from` are passed over. Stops at the first failure; nothing
// copied is undone.
bool copyTree(const std::filesystem::path &from, const std::filesystem::path &to, UpdaterLog &log,
              PathStyle style);

// Removes every top-level entry except the installer's own ("unins*"). Stops at the first
// entry it cannot remove.
bool clearInstallFolder(const std::filesystem::path &folder, UpdaterLog &log, PathStyle style);

// Removes what is left of an earlier backup; failures are ignored.
void removeOldBackup(const std::filesystem::path &folder);

} // namespace korvane::updater
