/*
 * Does the same file work with Win32 calls, because links, junctions and read-only entries need
 * handling of their own. Removal is a recursion between removeWin and removeFolderContent that
 * stops at the first failure. Path resolution asks the system for the final name behind an open
 * handle, and weaklyResolvedPath climbs to the nearest parent for which that works.
 */
#include "fileEntries.h"

#include <string>
#include <system_error>
#include <vector>
#include <windows.h>

namespace fs = std::filesystem;

namespace korvane::updater {

namespace {

// A symbolic link or a junction stands for another name; other reparse points (cloud
// placeholders, deduplicated files) are the entry itself.
bool isNameSurrogate(const std::wstring &path)
{
    WIN32_FIND_DATAW data{};
    // The search reports on the entry itself and puts its reparse tag in dwReserved0, which is
    // meaningful only when the reparse attribute is set.
    const HANDLE find = ::FindFirstFileW(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(find);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(data.dwReserved0);
}

bool isLink(const std::wstring &path, DWORD attributes)
{
    // The attribute is tested first, so ordinary entries need no search.
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && isNameSurrogate(path);
}

bool isNotFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// A read-only file or folder cannot be deleted or overwritten; the update replaces it anyway.
void clearReadOnly(const std::wstring &path, DWORD attributes)
{
    // Only the read-only bit is dropped; the other attributes are written back as they were.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
}

// Declared ahead because it and removeWin call each other.
bool removeFolderContent(const std::wstring &folder);

// An entry that is already gone counts as removed, also when it disappears between the attribute
// query and the delete.
bool removeWin(const std::wstring &path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return isNotFound(::GetLastError());
    clearReadOnly(path, attributes);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ::DeleteFileW(path.c_str()) || isNotFound(::GetLastError());
    if (::RemoveDirectoryW(path.c_str()))
        return true;
    // A linked folder goes by itself above; only a real folder is emptied first.
    if (::GetLastError() != ERROR_DIR_NOT_EMPTY || isLink(path, attributes))
        return false;
    // The first RemoveDirectoryW failed only because of the content, so it is tried again once the
    // folder is empty.
    return removeFolderContent(path) && ::RemoveDirectoryW(path.c_str());
}

bool removeFolderContent(const std::wstring &folder)
{
    WIN32_FIND_DATAW data{};
    const HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool removed = true;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..")
            removed = removeWin(folder + L"\\" + name);
    } while (removed && ::FindNextFileW(find, &data));
    // Read before FindClose, which could change the last error. Any code other than "no more
    // files" means the listing broke off early, so the folder may still hold entries.
    const DWORD error = ::GetLastError();
    ::FindClose(find);
    return removed && error == ERROR_NO_MORE_FILES;
}

// "\\?\C:\x" -> "C:\x", "\\?\UNC\server\share" -> "\\server\share".
std::wstring withoutLongPathPrefix(std::wstring path)
{
    // The UNC form is tested first because it also starts with the shorter prefix. Its 8
    // characters are cut and the two leading backslashes put back.
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return path.substr(4);
    return path;
}

} // namespace

bool isLinkEntry(const fs::path &path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && isLink(path.native(), attributes);
}

std::optional<fs::path> resolvedPath(const fs::path &path)
{
    // No access is asked for: the handle only names the entry the links lead to.
    const HANDLE handle = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()), FILE_NAME_NORMALIZED);
    // When the buffer is too small, the call returns the size needed including the terminator; on
    // success, the length without it. A path of 300 characters first gives 301, and after the
    // resize 300, which is below 301.
    if (length >= buffer.size()) {
        buffer.resize(length);
        length = ::GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()), FILE_NAME_NORMALIZED);
    }
    ::CloseHandle(handle);
    // Zero is a failure; a length still not below the size means the name grew between the two
    // calls.
    if (length == 0 || length >= buffer.size())
        return std::nullopt;
    buffer.resize(length);
    return fs::path(withoutLongPathPrefix(buffer));
}

// If only C:\a exists and links to D:\x, then C:\a\b\c collects "c" and "b" on the way up, and
// appending them in reverse gives D:\x\b\c.
std::optional<fs::path> weaklyResolvedPath(const fs::path &path)
{
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec).lexically_normal();
    if (ec)
        return std::nullopt;
    fs::path existing = full;
    std::vector<fs::path> missing; // innermost first
    for (;;) {
        if (auto resolved = resolvedPath(existing)) {
            for (auto name = missing.rbegin(); name != missing.rend(); ++name)
                *resolved /= *name;
            return resolved->lexically_normal();
        }
        const fs::path parent = existing.parent_path();
        // A root is its own parent, so the climb ends here with the normalised text when nothing
        // could be resolved.
        if (parent == existing || parent.empty())
            return full;
        // A trailing separator gives an empty file name, which would add nothing to the result.
        if (!existing.filename().empty())
            missing.push_back(existing.filename());
        existing = parent;
    }
}

bool copyFileReplacing(const fs::path &from, const fs::path &to)
{
    // CopyFileW refuses a read-only target, so the attribute is cleared first. The FALSE below
    // allows overwriting.
    const DWORD attributes = ::GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        clearReadOnly(to.native(), attributes);
    return ::CopyFileW(from.c_str(), to.c_str(), FALSE);
}

// Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of turning into a copy
// that is not one step.
bool replaceFileByRename(const fs::path &from, const fs::path &to)
{
    const DWORD attributes = ::GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        clearReadOnly(to.native(), attributes);
    // Write-through: the call returns once the new name is on disk.
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool removeEntry(const fs::path &path) { return removeWin(path.native()); }

} // namespace korvane::updater
