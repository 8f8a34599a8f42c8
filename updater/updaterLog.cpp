/*
 * Stamps text using the supplied time source and writes it to an owned sink.
 */
#include "updaterLog.h"

namespace korvane::updater {

UpdaterLog::UpdaterLog(TimeSource now, std::unique_ptr<LogSink> sink) : m_now(std::move(now)), m_sink(std::move(sink))
{}

void UpdaterLog::line(std::string_view text)
{
    if (m_sink)
        m_sink->write(formatLogLine(m_now(), text));
}

// Later calls to line() write nothing.
void UpdaterLog::close() { m_sink.reset(); }

} // namespace korvane::updater
