#pragma once

#include <cstdint>

namespace midi {

// An instant on one of the clocks playback can follow, in nanoseconds. Instants
// of different clocks do not compare. Clock 0 is no clock at all: a message due
// then goes out at once.
struct ClockTime {
    std::uint64_t clock = 0;
    std::int64_t nanos = 0;

    bool IsSet() const { return clock != 0; }
};

// Nanoseconds in the units playback counts in.
inline constexpr std::int64_t kNanosPerSecond = 1000000000;
inline constexpr std::int64_t kNanosPerMilli = 1000000;
inline constexpr std::int64_t kNanosPerMicro = 1000;

// The id of the system's monotonic clock; a device that keeps a clock of its own
// gives it another id.
inline constexpr std::uint64_t kMonotonicClock = 1;

ClockTime MonotonicNow();

// What the song's time follows: the clock of the output and how far ahead of
// that clock the output takes its messages.
struct OutputClock {
    ClockTime now;
    std::int64_t lookAheadNanos = 0;
};

// Where the song's time comes from.
class CTimeSource {
public:
    virtual ~CTimeSource() = default;
    virtual OutputClock ReadClock() = 0;
};

// The system's monotonic clock, without look-ahead.
class CMonotonicTimeSource : public CTimeSource {
public:
    OutputClock ReadClock() override { return {MonotonicNow(), 0}; }
};

} // namespace midi
