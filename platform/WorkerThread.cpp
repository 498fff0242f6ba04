/*
 * Runs one virtual job on its own std::thread behind a start gate: Start sleeps until the
 * constructor, Resume or the destructor has set m_released, then calls SetRunning, Run and
 * ClearRunning and publishes the result. One mutex guards the flags, and one condition variable
 * serves both the gate and the waiters for the end, hence notify_all.
 */
#include "platform/WorkerThread.h"

#include <chrono>
#include <stdexcept>
#include <system_error>

CThread::CThread(int suspended) : m_released(suspended == 0) {
    try {
        m_thread = std::thread([this] { Start(); });
    } catch (const std::system_error&) {
        throw std::runtime_error("Can not create thread");
    }
}

CThread::~CThread() {
    {
        std::lock_guard lock(m_mutex);
        // A thread still held at the gate is let through cancelled, so it returns without calling
        // Run and the join below can end.
        if (!m_released) {
            m_cancelled = true;
            m_released = true;
        }
    }
    m_changed.notify_all();
    m_thread.join();
}

void CThread::Start() {
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_released; });
        if (m_cancelled)
            return;
    }
    SetRunning();
    const int result = Run();
    // Called without the lock, since the hook takes m_mutex itself.
    ClearRunning(result);
    {
        std::lock_guard lock(m_mutex);
        m_exitCode = result;
        m_finished = true;
    }
    m_changed.notify_all();
}

void CThread::Resume() {
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

int CThread::Wait(int timeoutMs) {
    std::unique_lock lock(m_mutex);
    const auto finished = [this] { return m_finished; };
    if (timeoutMs < 0) {
        m_changed.wait(lock, finished);
        return kWaitObject0;
    }
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished) ? kWaitObject0 : kWaitTimeout;
}

int CThread::IsRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

int CThread::GetExitCode() const {
    std::lock_guard lock(m_mutex);
    return m_exitCode;
}

void CThread::SetRunning() {
    std::lock_guard lock(m_mutex);
    m_running = 1;
}

void CThread::ClearRunning(int /*result*/) {
    std::lock_guard lock(m_mutex);
    m_running = 0;
}
