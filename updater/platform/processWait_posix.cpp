/*
 * Waits, up to a limit, for a process that need not be our child, which waitpid could not do.
 * openProcessWatch asks for a pidfd first and lets PidFdWatch poll it; when that fails for another
 * reason than a missing process, PollingWatch looks at the process number again and again through
 * isAlive. Both measure against a steady-clock deadline, so setting the system time does not
 * change the wait.
 */
#include "processWait.h"
#include "processWait_posix.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/syscall.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace korvane::updater {

namespace {

using Clock = std::chrono::steady_clock;

// A zombie has ended; it only waits for its parent to collect it.
bool isZombie(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!stat || !std::getline(stat, text))
        return false;
    // The program name stands in parentheses and may hold blanks or a ')' itself, so the last one
    // counts: in "42 (a) b) Z 1" the state is two characters after it.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size())
        return false;
    const char state = text[close + 2];
    return state == 'Z' || state == 'X';
}

bool isAlive(pid_t pid)
{
    // Signal 0 delivers nothing and only tests for the process. EPERM means it exists but may not
    // be signalled by us, so it still counts as alive.
    if (::kill(pid, 0) != 0 && errno != EPERM)
        return false;
    return !isZombie(pid);
}

#if defined(SYS_pidfd_open)
int openPidFd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
#else
int openPidFd(pid_t)
{
    // The same error as from a kernel without the call, so openProcessWatch goes on to the polling
    // watch.
    errno = ENOSYS;
    return -1;
}
#endif

// The descriptor becomes readable when the process ends.
class PidFdWatch final : public ProcessWatch
{
public:
    explicit PidFdWatch(int fd) : m_fd(fd) {}
    ~PidFdWatch() override { ::close(m_fd); }

    bool waitForExit(std::chrono::milliseconds limit) override
    {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd entry{m_fd, POLLIN, 0};
            // The rest is worked out anew after each EINTR, so signals cannot stretch the limit.
            // It is held at 0 or more because poll takes a negative time-out as "wait forever".
            const int ready = ::poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count())));
            if (ready > 0)
                return true;
            if (ready == 0)
                return false;
            if (errno != EINTR)
                return false;
        }
    }

private:
    int m_fd;
};

// Where pidfd is missing: look at the process every 50 ms.
class PollingWatch final : public ProcessWatch
{
public:
    explicit PollingWatch(pid_t pid) : m_pid(pid) {}

    bool waitForExit(std::chrono::milliseconds limit) override
    {
        const auto deadline = Clock::now() + limit;
        while (isAlive(m_pid)) {
            // Tested after the look at the process, so even a limit of 0 reports one that has
            // ended. The wait can overrun by about one sleep: 120 ms gives up near 150.
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    pid_t m_pid;
};

} // namespace

std::unique_ptr<ProcessWatch> openProcessWatch(ProcessId id)
{
    // 0 and negative values address process groups or every process: never use them.
    if (id == 0 || id > largestProcessId())
        return nullptr;
    const auto pid = static_cast<pid_t>(id);
    const int fd = openPidFd(pid);
    if (fd >= 0)
        return std::make_unique<PidFdWatch>(fd);
    if (errno == ESRCH)
        return nullptr;
    return openPollingProcessWatch(id);
}

std::unique_ptr<ProcessWatch> openPollingProcessWatch(ProcessId id)
{
    if (id == 0 || id > largestProcessId() || !isAlive(static_cast<pid_t>(id)))
        return nullptr;
    return std::make_unique<PollingWatch>(static_cast<pid_t>(id));
}

ProcessId largestProcessId() { return static_cast<ProcessId>(std::numeric_limits<pid_t>::max()); }

} // namespace korvane::updater
