/*
 * Offers the system's local wall-clock time as a LocalTime.
 */
#pragma once

#include "../logLine.h"

namespace korvane::updater {

LocalTime localTimeNow();

} // namespace korvane::updater
