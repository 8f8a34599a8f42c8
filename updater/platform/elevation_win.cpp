/*
 * Reads the elevation state from the process token and restarts the updater through the shell's
 * "runas" verb, which asks for administrator rights. The arguments travel as one parameter string,
 * and the shell's process handle goes back inside the result.
 */
#include "elevation.h"

#include "../argumentQuoting.h"
#include "processHandle_win.h"
#include "wideText_win.h"

#include <windows.h>
#include <shellapi.h>

namespace korvane::updater {

bool isProcessElevated()
{
    HANDLE token = nullptr;
    // A token that cannot be opened counts as not elevated.
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const BOOL read = ::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    ::CloseHandle(token);
    return read && elevation.TokenIsElevated != 0;
}

ElevatedLaunch relaunchElevated(const std::string &ownExecutable, const std::vector<std::string> &arguments)
{
    const std::wstring file = wideFromUtf8(ownExecutable);
    const std::wstring parameters = wideFromUtf8(buildElevatedParameters(arguments));
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The handle is kept: the first instance waits for the copy to start the application.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    // The structure only borrows these pointers, so both strings must live until ShellExecuteExW
    // returns.
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&info)) // a refused prompt gives ERROR_CANCELLED
        return {{false, ::GetLastError()}, nullptr};
    // The shell can succeed without starting a process of its own, so hProcess may be null here.
    return {{true, 0}, childFromProcessHandle(info.hProcess)};
}

} // namespace korvane::updater
