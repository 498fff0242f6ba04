#include "playback/TickGenerator.h"

#include "platform/TextError.h"

#include <algorithm>

namespace midi {

CTickGenerator::CTickGenerator()
    : m_periodMicros(CMMTimer::GetMinPeriod() * 1000), m_periodTimesPpq(m_periodMicros * m_ticksPerQuarter) {
    m_timer.AddListener(this);
}

CTickGenerator::~CTickGenerator() {
    m_timer.Stop();
    m_timer.RemoveListener(this);
}

void CTickGenerator::Reset(int ticksPerQuarter, int startTick) {
    m_timer.Stop();
    Rewind(ticksPerQuarter, startTick);
}

void CTickGenerator::Rewind(int ticksPerQuarter, int startTick) {
    m_timer.tickCounter = startTick;
    m_ticksDue = 0;
    m_remainder = 0;
    m_periodMicros = CMMTimer::GetMinPeriod() * 1000;
    m_ticksPerQuarter = ticksPerQuarter;
    m_periodTimesPpq = m_periodMicros * ticksPerQuarter;
}

bool CTickGenerator::Start() {
    if (m_timer.IsRunning())
        return true;
    return m_timer.Start(CMMTimer::GetMinPeriod(), CMMTimer::GetMaxPeriod());
}

void CTickGenerator::Pause() { m_timer.Stop(); }

void CTickGenerator::Stop() {
    m_timer.Stop();
    m_timer.tickCounter = 0;
    m_ticksDue = 0;
    m_remainder = 0;
    m_tempoOverride = false;
}

void CTickGenerator::SetTempo(int microsecondsPerQuarter, int fromTrack) {
    if (fromTrack == 1 && m_tempoOverride)
        return;
    m_tempo = microsecondsPerQuarter;
}

void CTickGenerator::OnTimer(CMMTimer& timer) {
    if (m_periodHook && !m_periodHook())
        return;
    if (m_tempo <= 0)
        m_tempo = kDefaultTempo;
    // A tempo below the speed factor would give quarters of no length at all.
    const int quarter = std::max(1, static_cast<int>(static_cast<float>(m_tempo) / m_speedFactor));
    const std::int32_t sum = m_remainder + m_periodTimesPpq;
    m_ticksDue = sum / quarter;
    m_remainder = sum - m_ticksDue * quarter;
    try {
        while (m_ticksDue > 0) {
            timer.NotifyTick();
            ++timer.tickCounter;
            --m_ticksDue;
        }
    } catch (const std::exception&) {
        throw platform::CTextError("UpdateTimer error!");
    }
}

} // namespace midi
