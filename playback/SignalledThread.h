#pragma once

#include "platform/WorkerThread.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread that runs its job each time it is signalled (signals given while the
// job runs are kept for one more run), until it is destroyed.
class CSignalledThread : public CThread {
public:
    explicit CSignalledThread(std::function<void()> job);
    // Waits for the job in progress, then joins the thread.
    ~CSignalledThread() override;

    void Signal();
    // Whether the caller runs on this thread.
    bool IsCurrent() const { return std::this_thread::get_id() == m_id.load(); }

protected:
    int Run() override;

private:
    std::function<void()> m_job;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_signalled = false;
    bool m_quit = false;
    std::atomic<std::thread::id> m_id{};
};
