#pragma once

#include "playback/MMTimer.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace midi {

// Turns the periods of its timer into MIDI ticks at the current tempo, with exact
// integer arithmetic and a remainder carried from period to period. Every period
// begins with the period hook; its answer says whether the period brings ticks.
//
// Threads: whoever owns the clock (the timer thread while the timer runs, the
// thread that stopped it otherwise) calls everything but Start, Pause and Stop,
// which belong to the thread that owns the timer. The tempo, the speed factor
// and the counter are atomics others may read.
class CTickGenerator : public CMMTimerListener {
public:
    static constexpr std::int32_t kDefaultTempo = 500000;

    CTickGenerator();
    ~CTickGenerator() override;

    // Set while the timer is stopped: called on the timer thread at the start of
    // every period, before its ticks; false leaves the period without ticks.
    void SetPeriodHook(std::function<bool()> hook) { m_periodHook = std::move(hook); }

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

    CMMTimer& GetTimer() { return m_timer; }
    const CMMTimer& GetTimer() const { return m_timer; }

private:
    std::int32_t m_periodMicros;
    std::int32_t m_ticksPerQuarter = 96;
    std::int32_t m_ticksDue = 0;
    std::int32_t m_remainder = 0;
    std::int32_t m_periodTimesPpq;
    CMMTimer m_timer;
    std::function<bool()> m_periodHook;
    std::atomic<float> m_speedFactor{1.0f};
    std::atomic<std::int32_t> m_tempo{kDefaultTempo};
    std::atomic<bool> m_tempoOverride{false};
};

} // namespace midi
