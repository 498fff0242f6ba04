#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace midi {

class CMMTimer;

// Told by a timer when a period has passed and when a tick is due.
class CMMTimerListener {
public:
    virtual ~CMMTimerListener() = default;
    virtual void OnTimer(CMMTimer& timer);
    virtual void OnTick(CMMTimer& timer);
};

// A periodic timer on a thread of its own with absolute deadlines, and the
// ordered list of its listeners. Every period it calls each listener's OnTimer
// in list order; listeners may add or remove listeners and stop or restart the
// timer from inside a notification.
//
// The timer thread asks for real-time scheduling (first-in-first-out at the
// lowest real-time priority, below JACK's own threads) so that a busy machine
// does not hold back what it sends ahead of the sound server's cycles; where the
// system refuses, it runs at normal priority and says nothing.
//
// Threads: the thread that owns the timer (the user-interface thread in the
// program) starts and stops it; Stop returns once the timer thread has ended.
// The listener list and the error handler change only while the timer is
// stopped or on the timer thread itself, so the timer thread takes no lock that
// another thread could hold: Start and the join in Stop hand the list over.
class CMMTimer {
public:
    static constexpr int kMinPeriod = 1;
    static constexpr int kMaxPeriod = 1000;

    CMMTimer() = default;
    ~CMMTimer();
    CMMTimer(const CMMTimer&) = delete;
    CMMTimer& operator=(const CMMTimer&) = delete;

    void AddListener(CMMTimerListener* listener);
    void RemoveListener(CMMTimerListener* listener);

    // Starts the periodic timer; true when it runs (also when it already ran).
    bool Start(int period, int resolution);
    // Stops the timer and, unless called on the timer thread, joins it; also
    // joins a thread that ended by itself after an error, and the thread of an
    // earlier run that restarted the timer from inside its notification.
    void Stop();
    bool IsRunning() const { return m_running.load(); }
    int GetPeriod() const { return m_period; }

    void NotifyTick();
    void ResetCounters();

    // Whether the caller runs on a timer thread: no user interface may be shown there.
    static bool OnTimerThread();

    static int GetMinPeriod() { return kMinPeriod; }
    static int GetMaxPeriod() { return kMaxPeriod; }

    // The current tick, advanced by the tick generator and set by seeks.
    std::atomic<std::int32_t> tickCounter{0};

    // Called on the timer thread when a listener fails; the timer has stopped
    // (IsRunning is false) and its thread ends when the handler returns. The
    // handler hands the text on to the user-interface thread.
    void SetErrorHandler(std::function<void(const std::string&)> handler);

private:
    void Run(std::uint64_t generation);
    void NotifyTimer();
    // Calls the operation on every listener in list order; a listener removed
    // during the walk is not called any more.
    template <typename Call> void NotifyAll(Call call);
    void JoinFinishedThreads();

    std::vector<CMMTimerListener*> m_listeners;
    std::atomic<bool> m_running{false};
    std::atomic<std::uint64_t> m_generation{0};
    int m_period = kMinPeriod;
    std::thread m_thread;
    // Threads that were stopped from inside their own notification and still
    // have to be joined.
    std::vector<std::thread> m_finished;
    std::mutex m_threadsLock;
    std::function<void(const std::string&)> m_errorHandler;
};

} // namespace midi
