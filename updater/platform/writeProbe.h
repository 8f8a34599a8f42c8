#pragma once

#include <string>

namespace korvane::updater {

// Creates a write-test file in the folder and removes it again at once: one without a name where
// the system has such files (nothing stays behind if the updater is killed in between), else
// writeProbeFileName of this process. True when it could be created.
bool canCreateFilesIn(const std::string &folder);

} // namespace korvane::updater
