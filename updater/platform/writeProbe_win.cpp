#include "writeProbe.h"

#include "../installFolderRules.h"
#include "wideText_win.h"

#include <windows.h>

namespace korvane::updater {

bool canCreateFilesIn(const std::string &folder)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path.push_back('\\');
    path += writeProbeFileName(static_cast<ProcessId>(::GetCurrentProcessId()));
    // Deleted when closed, also should we end in between. A link planted under the probe's
    // name is opened itself, so what it points to is never truncated.
    const HANDLE file =
        ::CreateFileW(wideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(file);
    return true;
}

} // namespace korvane::updater
