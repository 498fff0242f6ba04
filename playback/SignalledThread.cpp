/*
 * Sleeps on a condition variable until a flag wakes it, then runs the job with the mutex released.
 */
#include "playback/SignalledThread.h"

CSignalledThread::CSignalledThread(std::function<void()> job) : CThread(1), m_job(std::move(job)) {
    Resume();
}

CSignalledThread::~CSignalledThread() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    Wait(-1);
}

void CSignalledThread::Signal() {
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    m_wake.notify_one();
}

int CSignalledThread::Run() {
    m_id = std::this_thread::get_id();
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_signalled || m_quit; });
            // Quit wins over a pending signal, so a run requested just before destruction may be
            // dropped.
            if (m_quit)
                return 0;
            m_signalled = false;
        }
        m_job();
    }
}
