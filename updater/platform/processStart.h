#pragma once

#include <memory>
#include <optional>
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

// A program we started and wait for.
class ChildProcess
{
public:
    virtual ~ChildProcess() = default;
    // Blocks until the program ends; its exit code, or nullopt when that cannot be learnt.
    virtual std::optional<long> waitForExitCode() = 0;
};

struct ChildLaunch
{
    LaunchResult result;
    std::unique_ptr<ChildProcess> process; // set when started
};

// Starts a program without standard streams from us, in our working folder, to wait for.
ChildLaunch startChild(const std::string &executable, const std::vector<std::string> &arguments);

} // namespace korvane::updater
