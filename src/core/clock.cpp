/*
 * Hands out the process-wide clock: a replacement when one is set, the system clock otherwise.
 */
#include "core/clock.h"

#include <chrono>

namespace korvane {

namespace {
// Not owned: whoever sets a clock keeps it alive until another one or null is set.
Clock *g_clock = nullptr;
}

Clock &Clock::instance()
{
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

void Clock::setInstance(Clock *clock) { g_clock = clock; }

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

qint64 SystemClock::microsSinceEpoch() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The part below a millisecond: 1234567 gives 567.
qint64 SystemClock::microsFraction() const { return microsSinceEpoch() % 1000; }

} // namespace korvane
