/*
 * Starts programs through one CreateProcessW path and wraps process handles to wait on. Both
 * launch functions go through createProcess, which turns the UTF-8 texts into wide ones and builds
 * the command line. On success startDetached closes both handles it was given, while startChild
 * closes only the thread handle and passes the process handle to childFromProcessHandle. The
 * WinChild made there owns that handle until it is destroyed.
 */
#include "processStart.h"

#include "../argumentQuoting.h"
#include "processHandle_win.h"
#include "wideText_win.h"

#include <windows.h>

namespace korvane::updater {

namespace {

class WinChild final : public ChildProcess
{
public:
    explicit WinChild(HANDLE process) : m_process(process) {}
    ~WinChild() override { ::CloseHandle(m_process); }

    std::optional<long> waitForExitCode() override
    {
        if (::WaitForSingleObject(m_process, INFINITE) != WAIT_OBJECT_0)
            return std::nullopt;
        DWORD code = 0;
        if (!::GetExitCodeProcess(m_process, &code))
            return std::nullopt;
        // long has 32 bits on Windows, so codes from 0x80000000 up come out negative: 0xC0000005
        // is returned as -1073741819.
        return static_cast<long>(code);
    }

private:
    HANDLE m_process;
};

// The executable always in double quotes (a Windows path holds none), each argument quoted
// so that the program's own split gives it back unchanged.
std::wstring commandLineFor(const std::string &executable, const std::vector<std::string> &arguments)
{
    std::string line = "\"" + executable + "\"";
    for (const std::string &argument : arguments)
        line += " " + quoteArgument(argument);
    return wideFromUtf8(line);
}

// CreateProcessW may write into the command line, so it gets a copy of its own.
bool createProcess(const std::string &executable, const std::vector<std::string> &arguments,
                   const std::string &workingFolder, PROCESS_INFORMATION &info)
{
    const std::wstring application = wideFromUtf8(executable);
    std::wstring commandLine = commandLineFor(executable, arguments);
    const std::wstring folder = wideFromUtf8(workingFolder);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // FALSE keeps our inheritable handles out of the new program. An empty folder must become a
    // null pointer, which is what makes the program start in our own working folder.
    return ::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder.empty() ? nullptr : folder.c_str(), &startup, &info);
}

} // namespace

LaunchResult startDetached(const std::string &executable, const std::vector<std::string> &arguments,
                           const std::string &workingFolder)
{
    PROCESS_INFORMATION info{};
    if (!createProcess(executable, arguments, workingFolder, info))
        return {false, ::GetLastError()};
    // Nobody waits for it.
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return {true, 0};
}

ChildLaunch startChild(const std::string &executable, const std::vector<std::string> &arguments)
{
    PROCESS_INFORMATION info{};
    if (!createProcess(executable, arguments, {}, info))
        return {{false, ::GetLastError()}, nullptr};
    ::CloseHandle(info.hThread);
    return {{true, 0}, childFromProcessHandle(info.hProcess)};
}

std::unique_ptr<ChildProcess> childFromProcessHandle(void *process)
{
    // WinChild waits on its handle and closes it without a test, so null has to be stopped here.
    if (!process)
        return nullptr;
    return std::make_unique<WinChild>(static_cast<HANDLE>(process));
}

} // namespace korvane::updater
