#pragma once

#include "exitCodes.h"
#include "platform/platform.h"
#include "runSettings.h"

#include <string>
#include <vector>

namespace korvane::updater {

// Added to the arguments of the elevated copy. The copy then leaves the start of the
// application to the first instance, which waits for it and starts the application with
// the signed-in user's rights, never with administrator rights.
inline constexpr const char *kHandoverOption = "--handover";

// The whole run: checks, elevation hand-over, wait, backup, install, test, rollback and
// restart. `arguments` are those after the program name; the result is the exit code.
int runUpdater(const std::vector<std::string> &arguments, Platform &platform, const RunSettings &settings = {});

} // namespace korvane::updater
