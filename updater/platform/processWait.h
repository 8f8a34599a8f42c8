#pragma once

#include "../processId.h"

#include <chrono>
#include <memory>

namespace korvane::updater {

// An open handle on a running process.
class ProcessWatch
{
public:
    virtual ~ProcessWatch() = default;
    // True when the process ended within the limit (a zombie counts as ended).
    virtual bool waitForExit(std::chrono::milliseconds limit) = 0;
};

// Null when the process cannot be opened: it has ended already or is out of reach.
std::unique_ptr<ProcessWatch> openProcessWatch(ProcessId pid);

// The largest identifier the system's process type can hold.
ProcessId largestProcessId();

} // namespace korvane::updater
