#include "writeProbe.h"

#include "../installFolderRules.h"

#include <fcntl.h>
#include <unistd.h>

namespace korvane::updater {

bool canCreateFilesIn(const std::string &folder)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    path += writeProbeFileName(static_cast<ProcessId>(::getpid()));
    // Never follow a link planted under the probe's name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::unlink(path.c_str());
    ::close(fd);
    return true;
}

} // namespace korvane::updater
