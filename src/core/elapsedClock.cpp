/*
 * Serves the process-wide elapsed time from the steady clock unless a replacement is set.
 */
#include "core/elapsedClock.h"

#include <chrono>

namespace korvane {

namespace {

class SteadyClock final : public ElapsedClock
{
public:
    qint64 elapsedMs() const override
    {
        using namespace std::chrono;
        // Only the difference between two readings means anything; fractions of a millisecond are
        // cut off.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

ElapsedClock *g_elapsed = nullptr;

} // namespace

ElapsedClock &ElapsedClock::instance()
{
    static SteadyClock steady;
    return g_elapsed ? *g_elapsed : steady;
}

void ElapsedClock::setInstance(ElapsedClock *clock) { g_elapsed = clock; }

} // namespace korvane
