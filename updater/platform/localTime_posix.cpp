/*
 * Splits the current time into local calendar fields.
 */
#include "localTime.h"

#include <ctime>

namespace korvane::updater {

LocalTime localTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (!::localtime_r(&now, &parts))
        return {};
    // tm counts years from 1900 and months from 0.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

} // namespace korvane::updater
