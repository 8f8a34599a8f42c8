/*
 * Puts the operating system behind one abstract class, so the run order can be driven without
 * touching the real system. Log sinks, process watches and the elevated copy are handed over as
 * unique_ptr, so the caller decides how long each stays open.
 */
#pragma once

#include "../logLine.h"
#include "../pathRules.h"
#include "../processId.h"
#include "elevation.h"
#include "logFile.h"
#include "processStart.h"
#include "processWait.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane::updater {

// Everything the run order asks of the operating system beyond plain file and folder work
// (which goes through std::filesystem). SystemPlatform is the real one; tests give fakes.
class Platform
{
public:
    // Lets an implementation be destroyed through a Platform pointer.
    virtual ~Platform() = default;

    // The functions in pathRules.h take the style as a parameter, so a fake can answer either one
    // on any system.
    virtual PathStyle pathStyle() const = 0;
    virtual LocalTime localTime() = 0;
    // The result may be null, and the run then goes on without a log.
    virtual std::unique_ptr<LogSink> openLog(const std::string &path) = 0;
    virtual void showErrorMessage(const std::string &caption, const std::string &text, bool bringToFront) = 0;

    virtual bool canWriteFolder(const std::string &folder) = 0;
    virtual bool isElevated() = 0;
    virtual std::string ownExecutablePath() = 0;
    // A successful launch can still carry a null copy, so both members need checking before a
    // wait.
    virtual ElevatedLaunch relaunchElevated(const std::string &ownExecutable,
                                            const std::vector<std::string> &arguments) = 0;

    virtual ProcessId largestProcessId() const = 0;
    virtual std::unique_ptr<ProcessWatch> openProcessWatch(ProcessId pid) = 0;
    // Starts the executable without arguments, in its own folder.
    virtual LaunchResult startApplication(const std::string &executable) = 0;
};

// Holds no data members of its own, so its instances carry no state between calls.
class SystemPlatform final : public Platform
{
public:
    PathStyle pathStyle() const override;
    LocalTime localTime() override;
    std::unique_ptr<LogSink> openLog(const std::string &path) override;
    void showErrorMessage(const std::string &caption, const std::string &text, bool bringToFront) override;
    bool canWriteFolder(const std::string &folder) override;
    bool isElevated() override;
    std::string ownExecutablePath() override;
    ElevatedLaunch relaunchElevated(const std::string &ownExecutable,
                                    const std::vector<std::string> &arguments) override;
    ProcessId largestProcessId() const override;
    std::unique_ptr<ProcessWatch> openProcessWatch(ProcessId pid) override;
    LaunchResult startApplication(const std::string &executable) override;
};

} // namespace korvane::updater
