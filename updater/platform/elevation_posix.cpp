#include "elevation.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace korvane::updater {

namespace {

// The desktop's elevation launcher, looked up on PATH; empty when there is none.
std::string findLauncher(std::string_view name)
{
    const char *path = std::getenv("PATH");
    if (!path)
        return {};
    std::string_view folders(path);
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        if (!folder.empty() && folder.front() == '/') { // relative PATH entries are not trusted
            std::string candidate(folder);
            candidate += '/';
            candidate += name;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos)
            break;
        folders.remove_prefix(colon + 1);
    }
    return {};
}

} // namespace

bool isProcessElevated() { return ::geteuid() == 0; }

ElevatedLaunch relaunchElevated(const std::string &ownExecutable, const std::vector<std::string> &arguments)
{
    const std::string launcher = findLauncher("pkexec");
    if (launcher.empty())
        return {{false, static_cast<unsigned long>(ENOENT)}, nullptr};
    std::vector<std::string> launcherArguments;
    launcherArguments.push_back(ownExecutable);
    launcherArguments.insert(launcherArguments.end(), arguments.begin(), arguments.end());
    // pkexec ends with the exit code of the program it ran, so waiting on it waits on the copy.
    ChildLaunch launch = startChild(launcher, launcherArguments);
    return {launch.result, std::move(launch.process)};
}

} // namespace korvane::updater
