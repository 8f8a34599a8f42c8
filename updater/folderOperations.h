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
// copied is undone. A top-level entry named `kept` is left to the caller.
bool copyTree(const std::filesystem::path &from, const std::filesystem::path &to, UpdaterLog &log, PathStyle style,
              const std::string &kept = {});

// Removes every top-level entry except the installer's own ("unins*") and the one named `kept`.
// Stops at the first entry it cannot remove.
bool clearInstallFolder(const std::filesystem::path &folder, UpdaterLog &log, PathStyle style,
                        const std::string &kept = {});

// Puts a copy of the file `from` in the place of the file `to` as a whole: copied beside it under
// a temporary name, then renamed over it, so that `to` is at every moment the old file or the new.
bool replaceFileWhole(const std::filesystem::path &from, const std::filesystem::path &to, UpdaterLog &log);

// Removes what is left of an earlier backup; failures are ignored.
void removeOldBackup(const std::filesystem::path &folder);

} // namespace korvane::updater
