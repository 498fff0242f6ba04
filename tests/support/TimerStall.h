#pragma once

#include "playback/MMTimer.h"

#include <functional>
#include <utility>

namespace nvtest {

// A listener of the engine's clock that blocks the timer thread once, in the
// stall given, when the clock reaches the tick: a stand-in for a loaded machine.
// Added and removed while the clock is stopped; OnTick runs on the timer thread.
class CTimerStall : public midi::CMMTimerListener {
public:
    CTimerStall(int tick, std::function<void()> stall) : m_tick(tick), m_stall(std::move(stall)) {}
    void OnTick(midi::CMMTimer& timer) override {
        if (m_done || timer.tickCounter < m_tick)
            return;
        m_done = true;
        m_stall();
    }

private:
    int m_tick;
    std::function<void()> m_stall;
    bool m_done = false;
};

} // namespace nvtest
