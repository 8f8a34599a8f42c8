/*
 * Checks, resolves, copies, replaces and removes entries through std::filesystem, dropping to
 * POSIX calls where data must be forced to disk. File system errors come back as false or nullopt
 * through the error_code overloads.
 */
#include "fileEntries.h"

#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace korvane::updater {

bool isLinkEntry(const fs::path &path)
{
    std::error_code ec;
    // A missing or unreadable entry has no symlink type, so the answer is false and ec needs no
    // check.
    return fs::is_symlink(fs::symlink_status(path, ec));
}

std::optional<fs::path> resolvedPath(const fs::path &path)
{
    std::error_code ec;
    fs::path resolved = fs::canonical(path, ec);
    if (ec)
        return std::nullopt;
    return resolved;
}

std::optional<fs::path> weaklyResolvedPath(const fs::path &path)
{
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec)
        return std::nullopt;
    return resolved;
}

bool copyFileReplacing(const fs::path &from, const fs::path &to)
{
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

namespace {

bool syncToDisk(const fs::path &path)
{
    // Read-only access is enough for fsync and also lets a folder be opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

bool replaceFileByRename(const fs::path &from, const fs::path &to)
{
    // The new content is on disk before its name is: a power cut never leaves an empty program.
    if (!syncToDisk(from) || ::rename(from.c_str(), to.c_str()) != 0)
        return false;
    // The rename has already happened, so a failed folder sync does not change the result.
    syncToDisk(to.parent_path().empty() ? fs::path(".") : to.parent_path());
    return true;
}

bool removeEntry(const fs::path &path)
{
    std::error_code ec;
    fs::remove(path, ec);
    // Systems may report a full folder with either code. A missing path sets no error and counts
    // as removed.
    if (ec == std::errc::directory_not_empty || ec == std::errc::file_exists) {
        // remove_all removes links inside the folder, never what they point to.
        ec.clear();
        fs::remove_all(path, ec);
    }
    return !ec;
}

} // namespace korvane::updater
