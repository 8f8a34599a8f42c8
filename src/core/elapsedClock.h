#pragma once

#include <QtGlobal>

namespace korvane {

// Time that only goes forward, from an arbitrary start: for waits, which a wall clock set forward
// or back must neither stretch nor cut short. Tests inject their own.
class ElapsedClock
{
public:
    virtual ~ElapsedClock() = default;
    virtual qint64 elapsedMs() const = 0;

    // The process-wide one; tests may replace it with their own.
    static ElapsedClock &instance();
    static void setInstance(ElapsedClock *clock); // nullptr restores the system's steady clock
};

} // namespace korvane
