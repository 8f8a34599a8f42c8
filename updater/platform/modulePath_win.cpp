#include "modulePath.h"

#include "wideText_win.h"

#include <vector>
#include <windows.h>

namespace korvane::updater {

std::string ownExecutablePath()
{
    std::vector<wchar_t> buffer(32768);
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
    // A path that fills the buffer has been cut short.
    if (length == 0 || length >= size)
        return {};
    return utf8FromWide(std::wstring(buffer.data(), length));
}

} // namespace korvane::updater
