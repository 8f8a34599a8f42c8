/*
 * Starts the updater from argc and argv, with a wait limit from the environment, and returns the
 * result of the run as exit code.
 */
#include "platform/commandLine.h"
#include "platform/platform.h"
#include "runOrder.h"
#include "runSettings.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    using namespace korvane::updater;
    SystemPlatform platform;
    RunSettings settings;
    settings.waitLimit = waitLimitFromText(std::getenv("KORVANE_UPDATER_WAIT_MS"));
    return runUpdater(commandLineArguments(argc, argv), platform, settings);
}
