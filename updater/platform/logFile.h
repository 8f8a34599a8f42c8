#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace korvane::updater {

// Where complete log lines go. The file is opened for appending and shared, so an elevated
// copy of the updater can append to it while the first instance still holds it.
class LogSink
{
public:
    virtual ~LogSink() = default;
    // Writes one complete line (its line end included) and flushes it at once.
    virtual void write(std::string_view line) = 0;
};

// Null when the file cannot be opened or created; the run goes on without a log.
std::unique_ptr<LogSink> openAppendLog(const std::string &path);

} // namespace korvane::updater
