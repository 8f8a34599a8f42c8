/*
 * Formats one log line from a time the caller supplies: 5 March 2024, 9:07:02 with text "x" gives
 * "[2024-3-5 9:7:2] x".
 */
#include "logLine.h"

namespace korvane::updater {

std::string formatLogLine(const LocalTime &at, std::string_view text)
{
    std::string line = "[";
    line += std::to_string(at.year) + '-' + std::to_string(at.month) + '-' + std::to_string(at.day);
    line += ' ';
    line += std::to_string(at.hour) + ':' + std::to_string(at.minute) + ':' + std::to_string(at.second);
    line += "] ";
    line += text;
    line += "\r\n";
    return line;
}

} // namespace korvane::updater
