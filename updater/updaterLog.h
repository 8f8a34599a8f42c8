#pragma once

#include "logLine.h"
#include "platform/logFile.h"

#include <functional>
#include <memory>
#include <string_view>

namespace korvane::updater {

// The run's log: one stamped line per step. Without a sink (the file could not be opened)
// lines are lost and the run goes on.
class UpdaterLog
{
public:
    using TimeSource = std::function<LocalTime()>;

    UpdaterLog(TimeSource now, std::unique_ptr<LogSink> sink);

    void line(std::string_view text);
    void close();

private:
    TimeSource m_now;
    std::unique_ptr<LogSink> m_sink;
};

} // namespace korvane::updater
