/*
 * Jobs pass through a queue that one worker loop empties in order, with a single lock and
 * condition variable in a shared state guarding it. Finish marks the end, waits within a limit for
 * the queue to drain, then joins the thread or abandons it. The token given to each job checks for
 * abandonment under that same lock before it delivers.
 */
#include "audio/devices/DeviceThread.h"

struct CDeviceJobToken::State {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<CDeviceThread::Job> jobs;
    bool running = false;
    bool ending = false;
    bool abandoned = false;
};

// The lock stays held while the callback runs, so Finish cannot abandon the job midway; the
// callback must not call Post, IsBusy or Finish, which take the same lock.
bool CDeviceJobToken::Deliver(const std::function<void()>& deliver) const {
    const std::lock_guard<std::mutex> lock(m_state->lock);
    if (m_state->abandoned)
        return false;
    deliver();
    return true;
}

bool CDeviceJobToken::IsAbandoned() const {
    const std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->abandoned;
}

CDeviceThread::CDeviceThread(std::chrono::milliseconds endWait)
    : m_endWait(endWait), m_state(std::make_shared<CDeviceJobToken::State>()), m_thread([state = m_state] { Run(state); }) {}

CDeviceThread::~CDeviceThread() { Finish(); }

bool CDeviceThread::Finish() {
    // After a join or detach, a repeated call, such as the destructor's, only reports the earlier
    // result.
    if (!m_thread.joinable())
        return !m_state->abandoned;
    std::unique_lock<std::mutex> lock(m_state->lock);
    m_state->ending = true;
    m_state->changed.notify_all();
    const bool ended = m_state->changed.wait_for(
        lock, m_endWait, [this] { return !m_state->running && m_state->jobs.empty(); });
    if (ended) {
        lock.unlock();
        m_thread.join();
        return true;
    }
    // A server holds a job: it finishes alone and delivers nothing.
    m_state->abandoned = true;
    m_state->jobs.clear();
    lock.unlock();
    m_thread.detach();
    return false;
}

void CDeviceThread::Post(Job job) {
    const std::lock_guard<std::mutex> lock(m_state->lock);
    if (m_state->ending)
        return;
    m_state->jobs.push_back(std::move(job));
    m_state->changed.notify_all();
}

bool CDeviceThread::IsBusy() const {
    const std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->running || !m_state->jobs.empty();
}

void CDeviceThread::Run(const std::shared_ptr<CDeviceJobToken::State>& state) {
    const CDeviceJobToken token(state);
    std::unique_lock<std::mutex> lock(state->lock);
    for (;;) {
        state->changed.wait(lock, [&state] { return state->ending || !state->jobs.empty(); });
        // Ending alone does not stop the loop: jobs queued before it still run, until the queue is
        // empty or abandoned.
        if (state->jobs.empty() || state->abandoned)
            return;
        Job job = std::move(state->jobs.front());
        state->jobs.pop_front();
        state->running = true;
        lock.unlock();
        job(token);
        lock.lock();
        state->running = false;
        state->changed.notify_all();
    }
}
