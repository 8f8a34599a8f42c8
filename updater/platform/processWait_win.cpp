#include "processWait.h"

#include <algorithm>
#include <limits>
#include <windows.h>

namespace korvane::updater {

namespace {

class WinWatch final : public ProcessWatch
{
public:
    explicit WinWatch(HANDLE process) : m_process(process) {}
    ~WinWatch() override { ::CloseHandle(m_process); }

    // Anything but the signalled state (time-out, failure) counts as "still running".
    bool waitForExit(std::chrono::milliseconds limit) override
    {
        const auto ms = static_cast<DWORD>(std::min<long long>(limit.count(), INFINITE - 1));
        return ::WaitForSingleObject(m_process, ms) == WAIT_OBJECT_0;
    }

private:
    HANDLE m_process;
};

} // namespace

std::unique_ptr<ProcessWatch> openProcessWatch(ProcessId pid)
{
    if (pid == 0)
        return nullptr;
    // SYNCHRONIZE alone: enough to wait, nothing more is asked of the application.
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return nullptr;
    return std::make_unique<WinWatch>(process);
}

ProcessId largestProcessId() { return std::numeric_limits<DWORD>::max(); }

} // namespace korvane::updater
