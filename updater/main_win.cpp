#include "platform/commandLine.h"
#include "platform/platform.h"
#include "runOrder.h"
#include "runSettings.h"

#include <cstdlib>
#include <windows.h>

// A GUI-subsystem program without a window of its own: it speaks through its log and
// message boxes only. The arguments come from the wide command line, not from here.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    using namespace korvane::updater;
    SystemPlatform platform;
    RunSettings settings;
    settings.waitLimit = waitLimitFromText(std::getenv("KORVANE_UPDATER_WAIT_MS"));
    return runUpdater(commandLineArguments(0, nullptr), platform, settings);
}
