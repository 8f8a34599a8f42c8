#pragma once

#include <string>
#include <string_view>

namespace korvane::updater {

struct LocalTime
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// "[Y-M-D h:m:s] text" with plain numbers (no leading zeros), ended by CR LF.
std::string formatLogLine(const LocalTime &at, std::string_view text);

} // namespace korvane::updater
