#pragma once

#include <string>
#include <vector>

namespace korvane::updater {

struct LaunchResult
{
    bool started = false;
    unsigned long errorCode = 0; // the system's error number when not started
};

// Starts a program that outlives the updater: no standard streams from us, nobody waits
// for it. An empty working folder keeps ours.
LaunchResult startDetached(const std::string &executable, const std::vector<std::string> &arguments,
                           const std::string &workingFolder);

} // namespace korvane::updater
