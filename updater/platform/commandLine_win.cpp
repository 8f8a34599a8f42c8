#include "commandLine.h"

#include "wideText_win.h"

#include <windows.h>
#include <shellapi.h>

namespace korvane::updater {

// argc and argv are not used here: the C runtime's split of an ANSI command line would lose
// characters outside the code page, so the wide command line is split the system's way.
std::vector<std::string> commandLineArguments(int, char **)
{
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR *split = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!split)
        return arguments; // no options: the run ends with "parameters missing"
    for (int i = 1; i < count; ++i)
        arguments.push_back(utf8FromWide(split[i]));
    ::LocalFree(split);
    return arguments;
}

} // namespace korvane::updater
