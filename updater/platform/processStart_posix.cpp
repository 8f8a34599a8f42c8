#include "processStart.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane::updater {

namespace {

// The executable and its arguments as execv wants them; the texts live in `storage`.
std::vector<char *> argvFor(const std::string &executable, const std::vector<std::string> &arguments,
                            std::vector<std::string> &storage)
{
    storage.clear();
    storage.push_back(executable);
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &text : storage)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    return argv;
}

[[noreturn]] void failInChild(int reportFd)
{
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

// In the child: standard streams to /dev/null, then the program. Returns only by failing.
[[noreturn]] void execInChild(char *const *argv, const std::string &workingFolder, int reportFd)
{
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull < 0)
        failInChild(reportFd);
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(devNull, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
    if (devNull > STDERR_FILENO)
        ::close(devNull);
    if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0)
        failInChild(reportFd);
    ::execv(argv[0], argv);
    failInChild(reportFd);
}

void collect(pid_t child)
{
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The exec failure travels back through a pipe that a successful exec closes: 0 when the
// program runs, else the child's errno.
int readChildError(int reportFd)
{
    int childError = 0;
    ssize_t got = 0;
    do {
        got = ::read(reportFd, &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    ::close(reportFd);
    return got == static_cast<ssize_t>(sizeof childError) ? childError : 0;
}

class PosixChild final : public ChildProcess
{
public:
    explicit PosixChild(pid_t pid) : m_pid(pid) {}

    std::optional<long> waitForExitCode() override
    {
        int status = 0;
        pid_t ended = 0;
        do {
            ended = ::waitpid(m_pid, &status, 0);
        } while (ended < 0 && errno == EINTR);
        if (ended != m_pid || !WIFEXITED(status))
            return std::nullopt;
        return WEXITSTATUS(status);
    }

private:
    pid_t m_pid;
};

} // namespace

LaunchResult startDetached(const std::string &executable, const std::vector<std::string> &arguments,
                           const std::string &workingFolder)
{
    // Everything the child needs is built before fork: the child only makes system calls.
    std::vector<std::string> storage;
    const std::vector<char *> argv = argvFor(executable, arguments, storage);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return {false, static_cast<unsigned long>(errno)};

    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return {false, static_cast<unsigned long>(error)};
    }
    if (child == 0) {
        ::close(report[0]);
        // A second fork in a session of its own: the program is nobody's child here and
        // keeps running when the updater ends.
        if (::setsid() < 0)
            failInChild(report[1]);
        const pid_t grandchild = ::fork();
        if (grandchild < 0)
            failInChild(report[1]);
        if (grandchild > 0)
            ::_exit(0);
        execInChild(argv.data(), workingFolder, report[1]);
    }

    ::close(report[1]);
    collect(child);
    const int childError = readChildError(report[0]);
    if (childError != 0)
        return {false, static_cast<unsigned long>(childError)};
    return {true, 0};
}

ChildLaunch startChild(const std::string &executable, const std::vector<std::string> &arguments)
{
    std::vector<std::string> storage;
    const std::vector<char *> argv = argvFor(executable, arguments, storage);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return {{false, static_cast<unsigned long>(errno)}, nullptr};

    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return {{false, static_cast<unsigned long>(error)}, nullptr};
    }
    if (child == 0) {
        ::close(report[0]);
        execInChild(argv.data(), {}, report[1]);
    }

    ::close(report[1]);
    const int childError = readChildError(report[0]);
    if (childError != 0) {
        collect(child);
        return {{false, static_cast<unsigned long>(childError)}, nullptr};
    }
    return {{true, 0}, std::make_unique<PosixChild>(child)};
}

} // namespace korvane::updater
