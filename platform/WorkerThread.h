#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// The base of objects that do one long job on a thread of their own while the
// user-interface thread waits for them (the file readers). The thread can start
// suspended, so that a derived object is completely built before its body runs.
class CThread {
public:
    // Raises std::runtime_error("Can not create thread") when no thread can be made.
    explicit CThread(int suspended);
    // Waits for the body; an object whose thread never started ends it unrun.
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    void Resume();
    // Waits up to timeoutMs (-1 for ever) for the body to end: 0 when it has
    // ended, 258 when the time ran out (the values of a wait on a thread).
    int Wait(int timeoutMs);
    int IsRunning() const;
    // The body's result once it has ended.
    int GetExitCode() const;

    static constexpr int kWaitObject0 = 0;
    static constexpr int kWaitTimeout = 258;

protected:
    virtual void SetRunning();
    virtual int Run() = 0;
    virtual void ClearRunning(int result);

private:
    void Start();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    bool m_cancelled = false;
    bool m_finished = false;
    int m_running = 0;
    int m_exitCode = 0;
    std::thread m_thread;
};
