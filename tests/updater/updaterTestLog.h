#pragma once

// A log sink that keeps the texts of the lines, without stamp and line end, for the
// updater's in-process tests.

#include "platform/logFile.h"
#include "updaterLog.h"

#include <QStringList>

#include <memory>

class CapturingLogSink final : public korvane::updater::LogSink
{
public:
    explicit CapturingLogSink(QStringList *lines) : m_lines(lines) {}

    void write(std::string_view line) override
    {
        QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
        Q_ASSERT(text.endsWith(QLatin1String("\r\n")));
        text.chop(2);
        m_lines->append(text.mid(text.indexOf(QLatin1String("] ")) + 2));
    }

private:
    QStringList *m_lines;
};

inline korvane::updater::UpdaterLog capturingLog(QStringList *lines)
{
    return korvane::updater::UpdaterLog([] { return korvane::updater::LocalTime{2026, 9, 3, 7, 5, 9}; },
                                        std::make_unique<CapturingLogSink>(lines));
}
