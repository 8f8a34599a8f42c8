#pragma once

#include "pathRules.h"
#include "processId.h"

#include <string>
#include <string_view>

namespace korvane::updater {

// A top-level entry of the install folder that belongs to the installer: its last name,
// lower-cased, begins with "unins". Such entries survive the clearing of the folder.
bool isInstallerMaintenanceEntry(std::string_view path, PathStyle style);

// ".korvane_updater_write_" + pid + ".tmp": the write-test file. The process identifier
// keeps the first instance and its elevated copy apart.
std::string writeProbeFileName(ProcessId ownPid);

} // namespace korvane::updater
