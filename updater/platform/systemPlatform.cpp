/*
 * Hands the SystemPlatform calls on to free functions and returns their answers unchanged.
 * startApplication is the one that adds a step: it works out the working folder before it
 * launches.
 */
#include "platform.h"

#include "../pathConversion.h"
#include "elevation.h"
#include "localTime.h"
#include "messageBox.h"
#include "modulePath.h"
#include "pathStyle.h"
#include "writeProbe.h"

namespace korvane::updater {

PathStyle SystemPlatform::pathStyle() const { return nativePathStyle(); }

LocalTime SystemPlatform::localTime() { return localTimeNow(); }

std::unique_ptr<LogSink> SystemPlatform::openLog(const std::string &path) { return openAppendLog(path); }

void SystemPlatform::showErrorMessage(const std::string &caption, const std::string &text, bool bringToFront)
{
    // The namespace must be spelled out: the bare name would find this method first and call it
    // without end.
    updater::showErrorMessage(caption, text, bringToFront);
}

bool SystemPlatform::canWriteFolder(const std::string &folder) { return canCreateFilesIn(folder); }

bool SystemPlatform::isElevated() { return isProcessElevated(); }

std::string SystemPlatform::ownExecutablePath() { return updater::ownExecutablePath(); }

ElevatedLaunch SystemPlatform::relaunchElevated(const std::string &ownExecutable,
                                                const std::vector<std::string> &arguments)
{
    return updater::relaunchElevated(ownExecutable, arguments);
}

ProcessId SystemPlatform::largestProcessId() const { return updater::largestProcessId(); }

std::unique_ptr<ProcessWatch> SystemPlatform::openProcessWatch(ProcessId pid) { return updater::openProcessWatch(pid); }

LaunchResult SystemPlatform::startApplication(const std::string &executable)
{
    // The application starts in the folder that holds it, whatever ours is: "/opt/app/run" gives
    // "/opt/app". A bare file name has no parent, and the empty text then makes startDetached keep
    // our folder.
    const std::string folder = utf8FromPath(pathFromUtf8(executable).parent_path());
    return startDetached(executable, {}, folder);
}

} // namespace korvane::updater
