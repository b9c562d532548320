/*
 * Hands out the system clock unless a test has filled the static slot, which instance() reads on
 * each call.
 */
#include "app/core/clock.h"

namespace pelorin {

namespace {
Clock*& clockOverride()
{
    static Clock* slot = nullptr;
    return slot;
}
} // namespace

Clock& Clock::instance()
{
    static SystemClock system;
    Clock* fake = clockOverride();
    return fake ? *fake : system;
}

void Clock::setInstanceForTesting(Clock* clock)
{
    clockOverride() = clock;
}

} // namespace pelorin
