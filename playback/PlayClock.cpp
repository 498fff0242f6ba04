/*
 * Reads the system's monotonic clock as a single nanosecond count carrying that clock's id.
 */
#include "playback/PlayClock.h"

#include <ctime>

namespace midi {

ClockTime MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return {kMonotonicClock, static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec};
}

} // namespace midi
