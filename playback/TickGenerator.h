#pragma once

#include "playback/MMTimer.h"

#include <atomic>
#include <cstdint>

namespace midi {

// Turns the periods of its timer into MIDI ticks at the current tempo, with exact
// integer arithmetic and a remainder carried from period to period.
class CTickGenerator : public CMMTimerListener {
public:
    static constexpr std::int32_t kDefaultTempo = 500000;

    CTickGenerator();
    ~CTickGenerator() override;

    void Reset(int ticksPerQuarter, int startTick);
    bool Start();
    void Pause();
    // Stops and rewinds to tick 0; clears the tempo override.
    void Stop();
    // A tempo from a track is ignored while the user's tempo overrides it.
    void SetTempo(int microsecondsPerQuarter, int fromTrack);
    int GetTempo() const { return m_tempo; }
    void SetSpeedFactor(float factor) { m_speedFactor = factor; }
    float GetSpeedFactor() const { return m_speedFactor; }

    void OnTimer(CMMTimer& timer) override;

    CMMTimer& GetTimer() { return m_timer; }

private:
    std::int32_t m_periodMicros;
    std::int32_t m_ticksPerQuarter = 96;
    std::int32_t m_ticksDue = 0;
    std::int32_t m_remainder = 0;
    std::int32_t m_periodTimesPpq;
    CMMTimer m_timer;
    std::atomic<float> m_speedFactor{1.0f};
    std::atomic<std::int32_t> m_tempo{kDefaultTempo};
};

} // namespace midi
