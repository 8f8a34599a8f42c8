#include "core/clock.h"

#include <chrono>

namespace korvane {

namespace {
Clock *g_clock = nullptr;
}

Clock &Clock::instance()
{
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

void Clock::setInstance(Clock *clock) { g_clock = clock; }

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

qint64 SystemClock::microsFraction() const
{
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return us % 1000;
}

} // namespace korvane
