#pragma once

#include "processWait.h"

namespace korvane::updater {

// The watch used where pidfd is missing (kernels before 5.3): looks at the process every
// 50 ms and counts a zombie as ended. Null when the process is gone already.
std::unique_ptr<ProcessWatch> openPollingProcessWatch(ProcessId pid);

} // namespace korvane::updater
