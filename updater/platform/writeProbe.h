#pragma once

#include <string>

namespace korvane::updater {

// Creates the write-test file (writeProbeFileName of this process) in the folder and
// removes it again at once. True when it could be created.
bool canCreateFilesIn(const std::string &folder);

} // namespace korvane::updater
