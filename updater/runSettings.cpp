/*
 * Turns decimal text into a wait limit that can shorten the default but not extend it.
 */
#include "runSettings.h"

#include <cstdint>

namespace korvane::updater {

std::chrono::milliseconds waitLimitFromText(const char *text)
{
    const std::chrono::milliseconds fallback = RunSettings{}.waitLimit;
    if (!text || !*text)
        return fallback;
    std::int64_t value = 0;
    for (const char *c = text; *c; ++c) {
        if (*c < '0' || *c > '9')
            return fallback;
        value = value * 10 + (*c - '0');
        // Checking after each digit stops long input before value can overflow.
        if (value > fallback.count())
            return fallback;
    }
    return std::chrono::milliseconds(value);
}

} // namespace korvane::updater
