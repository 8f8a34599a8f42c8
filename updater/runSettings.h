#pragma once

#include <chrono>

namespace korvane::updater {

struct RunSettings
{
    // How long the application gets to end before the run gives up with exit 14.
    std::chrono::milliseconds waitLimit{60000};
};

// The wait limit from an environment value in milliseconds. Only a shorter wait is taken
// (tests use it): a longer, negative or unreadable value keeps the default.
std::chrono::milliseconds waitLimitFromText(const char *text);

} // namespace korvane::updater
