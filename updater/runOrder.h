#pragma once

#include "exitCodes.h"
#include "platform/platform.h"
#include "runSettings.h"

#include <string>
#include <vector>

namespace korvane::updater {

// The whole run: checks, elevation hand-over, wait, backup, install, test, rollback and
// restart. `arguments` are those after the program name; the result is the exit code.
int runUpdater(const std::vector<std::string> &arguments, Platform &platform, const RunSettings &settings = {});

} // namespace korvane::updater
