#pragma once

#include "processStart.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane::updater {

bool isProcessElevated();

struct ElevatedLaunch
{
    LaunchResult result;
    // The elevated copy, to wait for; null when the system gave no handle on it.
    std::unique_ptr<ChildProcess> copy;
};

// Starts the updater again with administrator rights and the given arguments. Started
// means the system took the request; the elevated copy reports on its own.
ElevatedLaunch relaunchElevated(const std::string &ownExecutable, const std::vector<std::string> &arguments);

} // namespace korvane::updater
