#include "processStart.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane::updater {

namespace {

[[noreturn]] void failInChild(int reportFd)
{
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

} // namespace

LaunchResult startDetached(const std::string &executable, const std::vector<std::string> &arguments,
                           const std::string &workingFolder)
{
    // Everything the child needs is built before fork: the child only makes system calls.
    std::vector<std::string> argvText;
    argvText.push_back(executable);
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &text : argvText)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    // The exec failure travels back through a pipe that a successful exec closes.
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
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull < 0)
            failInChild(report[1]);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        if (devNull > STDERR_FILENO)
            ::close(devNull);
        if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0)
            failInChild(report[1]);
        ::execv(argv[0], argv.data());
        failInChild(report[1]);
    }

    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int childError = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof childError))
        return {false, static_cast<unsigned long>(childError)};
    return {true, 0};
}

} // namespace korvane::updater
