#include "writeProbe.h"

#include "../installFolderRules.h"

#include <fcntl.h>
#include <unistd.h>

namespace korvane::updater {

bool canCreateFilesIn(const std::string &folder)
{
#ifdef O_TMPFILE
    // A file without a name: nothing is left in the folder should this process be killed
    // before it closes it. Where the file system has no such files, the named probe below.
    const int unnamed = ::open(folder.empty() ? "." : folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        ::close(unnamed);
        return true;
    }
#endif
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
