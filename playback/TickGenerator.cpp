#include "playback/TickGenerator.h"

#include "platform/TextError.h"

#include <algorithm>

namespace midi {

CTickGenerator::CTickGenerator() : m_periodMicros(CMMTimer::GetMinPeriod() * 1000) { m_timer.AddListener(this); }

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
    m_remainder = 0;
    m_periodMicros = CMMTimer::GetMinPeriod() * 1000;
    m_ticksPerQuarter = ticksPerQuarter;
    m_startTick = startTick;
    m_startClock = 0;
}

bool CTickGenerator::Start() {
    if (m_timer.IsRunning())
        return true;
    // The clock is taken up afresh at the first period: the time stopped passes unplayed.
    m_clock = 0;
    return m_timer.Start(CMMTimer::GetMinPeriod(), CMMTimer::GetMaxPeriod());
}

void CTickGenerator::Pause() { m_timer.Stop(); }

void CTickGenerator::Stop() {
    m_timer.Stop();
    m_timer.tickCounter = 0;
    m_remainder = 0;
    m_tempoOverride = false;
}

void CTickGenerator::SetTempo(int microsecondsPerQuarter, int fromTrack) {
    if (fromTrack == 1 && m_tempoOverride)
        return;
    m_tempo = microsecondsPerQuarter;
}

std::int64_t CTickGenerator::QuarterNanos() {
    if (m_tempo <= 0)
        m_tempo = kDefaultTempo;
    // A tempo below the speed factor would give quarters of no length at all.
    const int micros = std::max(1, static_cast<int>(static_cast<float>(m_tempo) / m_speedFactor));
    return micros * kNanosPerMicro;
}

std::int64_t CTickGenerator::FollowClock() {
    const OutputClock clock = m_source->ReadClock();
    const std::int64_t target = clock.now.nanos + clock.lookAheadNanos;
    const std::int64_t period = m_periodMicros * kNanosPerMicro;
    if (clock.now.clock != m_clock) {
        // The first period on this clock counts as one period; on the same clock
        // again (after a pause) time never runs backwards, so what is due keeps its order.
        const std::int64_t start = target - period;
        m_accountedUntil = m_clock == 0 && clock.now.clock == m_lastClock ? std::max(start, m_accountedUntil) : start;
        m_clock = clock.now.clock;
        m_lastClock = m_clock;
    }
    m_lookAheadTicks = static_cast<std::int32_t>(clock.lookAheadNanos * m_ticksPerQuarter / QuarterNanos());
    // A clock may step back a little (an estimate corrected); the song never does.
    const std::int64_t elapsed = std::max<std::int64_t>(0, target - m_accountedUntil);
    m_accountedUntil += elapsed;
    return elapsed;
}

void CTickGenerator::OnTimer(CMMTimer& timer) {
    const bool ticking = !m_periodHook || m_periodHook();
    const std::int64_t elapsed = FollowClock();
    if (!ticking)
        return;
    m_remainder += elapsed * m_ticksPerQuarter;
    try {
        NotifyDueTicks(timer);
    } catch (const std::exception&) {
        m_inTick = false;
        throw platform::CTextError("UpdateTimer error!");
    }
}

void CTickGenerator::NotifyDueTicks(CMMTimer& timer) {
    // The tempo is read afresh for every tick, so a tempo change played by one
    // tick sets the length of the next even within one period.
    for (std::int64_t quarter = QuarterNanos(); m_remainder >= quarter; quarter = QuarterNanos()) {
        m_remainder -= quarter;
        m_tickDue = m_accountedUntil - m_remainder / m_ticksPerQuarter;
        if (m_startTick >= 0 && timer.tickCounter == m_startTick + 1) {
            // The start tick's events are played by the tick after it.
            m_startNanos = m_tickDue;
            m_startClock = m_clock;
            m_startTick = -1;
        }
        m_inTick = true;
        timer.NotifyTick();
        m_inTick = false;
        ++timer.tickCounter;
    }
}

ClockTime CTickGenerator::DueTime() const {
    if (m_inTick)
        return {m_clock, m_tickDue};
    if (!m_timer.IsRunning() || m_clock == 0)
        return {};
    return {m_clock, m_accountedUntil};
}

ClockTime CTickGenerator::GetStartTime() const {
    const std::uint64_t clock = m_startClock.load();
    return clock == 0 ? ClockTime{} : ClockTime{clock, m_startNanos.load()};
}

int CTickGenerator::GetSoundingTick() const {
    return std::max(0, m_timer.tickCounter.load() - m_lookAheadTicks.load());
}

} // namespace midi
