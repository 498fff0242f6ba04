#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Runs the audio engine's device work in order on a thread of its own: every
// listing, open, start, stop and close of a device, each of which may wait
// for a sound server. The window thread posts jobs and goes on; a job hands
// its outcome back through the poster of the one who posted it.
//
// A server that never answers holds its job for ever. The end (Finish) waits
// for the jobs only up to a limit; after that it leaves the thread to finish
// alone, and a job that then resumes finds itself abandoned: it delivers
// nothing to its owner (see CDeviceJobToken::Deliver). The owner keeps alive
// the devices such a job may still touch.
//
// Threads: Post, IsBusy, Finish and the destructor on the owner's thread; the jobs on
// the device thread, one at a time.
class CDeviceJobToken {
public:
    // Runs `deliver` unless the job was abandoned; whether it ran. The owner's
    // destructor cannot pass while a delivery runs.
    bool Deliver(const std::function<void()>& deliver) const;
    bool IsAbandoned() const;

private:
    friend class CDeviceThread;
    struct State;
    explicit CDeviceJobToken(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

class CDeviceThread {
public:
    using Job = std::function<void(const CDeviceJobToken&)>;

    // How long the destructor waits for a job under way.
    static constexpr std::chrono::seconds kEndWait{5};

    explicit CDeviceThread(std::chrono::milliseconds endWait = kEndWait);
    // Finishes, if not finished yet.
    ~CDeviceThread();
    CDeviceThread(const CDeviceThread&) = delete;
    CDeviceThread& operator=(const CDeviceThread&) = delete;

    // Runs the jobs waiting, posts no more, waits up to the end wait for
    // them and abandons what is left after that; whether nothing was left.
    bool Finish();
    void Post(Job job);
    // Whether a job runs or waits.
    bool IsBusy() const;
    // Whether the caller runs on the device thread.
    bool IsCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    // Touches only the state, which outlives this object when the thread is left behind.
    static void Run(const std::shared_ptr<CDeviceJobToken::State>& state);

    std::chrono::milliseconds m_endWait;
    std::shared_ptr<CDeviceJobToken::State> m_state;
    std::thread m_thread;
};
