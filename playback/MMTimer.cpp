#include "playback/MMTimer.h"

#include "playback/PlayClock.h"

#include <algorithm>
#include <ctime>
#include <exception>

#include <pthread.h>
#include <sched.h>

namespace midi {
namespace {

// A thread that wakes this much behind its deadline starts afresh from now
// rather than firing the missed periods in a burst.
constexpr long kMaxLagNanos = 50 * kNanosPerMilli;

void AddNanos(timespec& time, long nanos) {
    time.tv_nsec += nanos;
    while (time.tv_nsec >= kNanosPerSecond) {
        time.tv_nsec -= kNanosPerSecond;
        ++time.tv_sec;
    }
}

long NanosBetween(const timespec& from, const timespec& to) {
    return (to.tv_sec - from.tv_sec) * kNanosPerSecond + (to.tv_nsec - from.tv_nsec);
}

thread_local bool t_onTimerThread = false;

void AskForRealTimeScheduling() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    // Refused without the right to it: the timer works all the same, only later under load.
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

} // namespace

bool CMMTimer::OnTimerThread() { return t_onTimerThread; }

void CMMTimerListener::OnTimer(CMMTimer&) {}
void CMMTimerListener::OnTick(CMMTimer&) {}

CMMTimer::~CMMTimer() {
    Stop();
    std::lock_guard<std::mutex> threads(m_threadsLock);
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    JoinFinishedThreads();
}

void CMMTimer::AddListener(CMMTimerListener* listener) { m_listeners.push_back(listener); }

void CMMTimer::RemoveListener(CMMTimerListener* listener) { std::erase(m_listeners, listener); }

void CMMTimer::SetErrorHandler(std::function<void(const std::string&)> handler) {
    m_errorHandler = std::move(handler);
}

template <typename Call> void CMMTimer::NotifyAll(Call call) {
    const std::vector<CMMTimerListener*> listeners = m_listeners;
    for (CMMTimerListener* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            call(*listener);
    }
}

void CMMTimer::NotifyTimer() {
    NotifyAll([this](CMMTimerListener& listener) { listener.OnTimer(*this); });
}

void CMMTimer::NotifyTick() {
    NotifyAll([this](CMMTimerListener& listener) { listener.OnTick(*this); });
}

void CMMTimer::ResetCounters() {
    NotifyTimer();
    tickCounter = 0;
    NotifyTick();
}

void CMMTimer::JoinFinishedThreads() {
    for (std::thread& thread : m_finished) {
        if (thread.get_id() != std::this_thread::get_id())
            thread.join();
    }
    std::erase_if(m_finished, [](const std::thread& thread) { return !thread.joinable(); });
}

bool CMMTimer::Start(int period, int) {
    if (m_running)
        return true;
    std::lock_guard<std::mutex> threads(m_threadsLock);
    if (m_thread.joinable()) {
        // Restarted from inside its own notification: that thread ends by itself.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_finished.push_back(std::move(m_thread));
        else
            m_thread.join();
    }
    JoinFinishedThreads();
    m_period = std::clamp(period, kMinPeriod, kMaxPeriod);
    const std::uint64_t generation = ++m_generation;
    m_running = true;
    m_thread = std::thread(&CMMTimer::Run, this, generation);
    return true;
}

void CMMTimer::Stop() {
    m_running = false;
    ++m_generation;
    std::lock_guard<std::mutex> threads(m_threadsLock);
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    // A thread that restarted the timer from its own notification may still be
    // finishing that notification: the listeners are the caller's again only
    // once it has ended too.
    JoinFinishedThreads();
}

void CMMTimer::Run(std::uint64_t generation) {
    t_onTimerThread = true;
    AskForRealTimeScheduling();
    const auto current = [this, generation] { return m_running && m_generation == generation; };
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (current()) {
        AddNanos(next, m_period * kNanosPerMilli);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        if (!current())
            return;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (NanosBetween(next, now) > kMaxLagNanos)
            next = now;
        try {
            NotifyTimer();
        } catch (const std::exception& error) {
            // A failing listener must not end the program: the timer stops and
            // the text goes to whoever shows it.
            m_running = false;
            if (m_errorHandler)
                m_errorHandler(error.what());
            return;
        }
    }
}

} // namespace midi
