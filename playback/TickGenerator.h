#pragma once

#include "playback/MMTimer.h"
#include "playback/PlayClock.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace midi {

// Turns time into MIDI ticks at the current tempo, with exact integer arithmetic
// and a remainder carried from period to period. The time is read from a clock
// every period (the system's monotonic clock, or the output's own), so the ticks
// follow real time, not the count of the timer's periods: a period that comes
// late brings every tick due meanwhile, each at the tempo in force when it falls.
// Every period begins with the period hook; its answer says whether the period
// brings ticks (a period without ticks lets its time pass unplayed).
//
// Each tick falls at an instant on the clock, which is where the events played
// for it are due (DueTime). The clock is read ahead by the output's look-ahead,
// so an output that writes messages at their due time gets them early enough.
//
// Threads: whoever owns the clock (the timer thread while the timer runs, the
// thread that stopped it otherwise) calls everything but Start, Pause and Stop,
// which belong to the thread that owns the timer. The tempo, the speed factor,
// the counter, the start time and the look-ahead in ticks are atomics others may
// read.
class CTickGenerator : public CMMTimerListener {
public:
    static constexpr std::int32_t kDefaultTempo = 500000;

    CTickGenerator();
    ~CTickGenerator() override;

    // Set while the timer is stopped: called on the timer thread at the start of
    // every period, before its ticks; false leaves the period without ticks.
    void SetPeriodHook(std::function<bool()> hook) { m_periodHook = std::move(hook); }
    // Set while the timer is stopped: where the time comes from (not owned; null
    // for the system's monotonic clock).
    void SetTimeSource(CTimeSource* source) { m_source = source != nullptr ? source : &m_monotonic; }

    // Stops the timer and starts counting again at the tick.
    void Reset(int ticksPerQuarter, int startTick);
    // Counts again from the tick, without a remainder, while the timer goes on.
    void Rewind(int ticksPerQuarter, int startTick);
    bool Start();
    void Pause();
    // Stops and rewinds to tick 0; clears the tempo override.
    void Stop();
    // A tempo from a track is ignored while the user's tempo overrides it.
    void SetTempo(int microsecondsPerQuarter, int fromTrack);
    int GetTempo() const { return m_tempo; }
    // Set while the user's tempo (the views' tempo sliders) overrides the tempo
    // changes of the tracks.
    void SetTempoOverride(bool on) { m_tempoOverride = on; }
    bool GetTempoOverride() const { return m_tempoOverride; }
    void SetSpeedFactor(float factor) { m_speedFactor = factor; }
    float GetSpeedFactor() const { return m_speedFactor; }

    void OnTimer(CMMTimer& timer) override;

    // Where what is sent now is due: while a tick is notified, the instant it fell;
    // otherwise, while the timer runs, the latest instant accounted for; with the
    // timer stopped, no instant (at once).
    ClockTime DueTime() const;
    // The instant at which the events of the tick counted from at the last Rewind
    // or Reset were due: where playback started on the clock. No instant until
    // they were.
    ClockTime GetStartTime() const;
    // The tick heard now: the counter less the ticks the look-ahead plays early
    // (0 at the least).
    int GetSoundingTick() const;

    CMMTimer& GetTimer() { return m_timer; }
    const CMMTimer& GetTimer() const { return m_timer; }

private:
    // The length of a quarter at the tempo and speed now, in nanoseconds.
    std::int64_t QuarterNanos();
    // Follows the clock to the instant of this period; the nanoseconds that passed.
    std::int64_t FollowClock();
    void NotifyDueTicks(CMMTimer& timer);

    std::int32_t m_periodMicros;
    std::int32_t m_ticksPerQuarter = 96;
    // The part of a tick carried to the next period, in nanosecond-ticks.
    std::int64_t m_remainder = 0;
    CMMTimer m_timer;
    std::function<bool()> m_periodHook;
    CMonotonicTimeSource m_monotonic;
    CTimeSource* m_source = &m_monotonic;
    // The clock followed (0 until the first period after Start) and the instant
    // on it up to which time has been turned into ticks.
    std::uint64_t m_clock = 0;
    std::int64_t m_accountedUntil = 0;
    // The clock followed before the last Start.
    std::uint64_t m_lastClock = 0;
    // Set while a tick is notified: the instant it fell.
    bool m_inTick = false;
    std::int64_t m_tickDue = 0;
    // The tick whose events mark the start; -1 once its time is known.
    int m_startTick = -1;
    std::atomic<std::uint64_t> m_startClock{0};
    std::atomic<std::int64_t> m_startNanos{0};
    std::atomic<std::int32_t> m_lookAheadTicks{0};
    std::atomic<float> m_speedFactor{1.0f};
    std::atomic<std::int32_t> m_tempo{kDefaultTempo};
    std::atomic<bool> m_tempoOverride{false};
};

} // namespace midi
