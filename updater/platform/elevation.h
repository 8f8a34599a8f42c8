#pragma once

#include "processStart.h"

#include <string>
#include <vector>

namespace korvane::updater {

bool isProcessElevated();

// Starts the updater again with administrator rights and the same arguments. Started
// means the system took the request; the elevated copy reports on its own.
LaunchResult relaunchElevated(const std::string &ownExecutable, const std::vector<std::string> &arguments);

} // namespace korvane::updater
