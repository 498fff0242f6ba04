#pragma once

#include "playback/MMTimer.h"

#include <chrono>
#include <thread>

namespace nvtest {

// A listener of the engine's clock that blocks the timer thread once, for the
// time given, when the clock reaches the tick: a stand-in for a loaded machine.
// Added and removed while the clock is stopped; OnTick runs on the timer thread.
class CTimerStall : public midi::CMMTimerListener {
public:
    CTimerStall(int tick, std::chrono::milliseconds length) : m_tick(tick), m_length(length) {}
    void OnTick(midi::CMMTimer& timer) override {
        if (!m_done && timer.tickCounter >= m_tick) {
            m_done = true;
            std::this_thread::sleep_for(m_length);
        }
    }

private:
    int m_tick;
    std::chrono::milliseconds m_length;
    bool m_done = false;
};

} // namespace nvtest
