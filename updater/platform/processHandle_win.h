#pragma once

#include "processStart.h"

#include <memory>

namespace korvane::updater {

// Takes over a process handle (a Windows HANDLE) to wait on; null for a null handle.
std::unique_ptr<ChildProcess> childFromProcessHandle(void *process);

} // namespace korvane::updater
