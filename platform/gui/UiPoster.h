#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// Hands calls from any thread to the user-interface thread, which runs them in
// order from its event loop. The calls wait in a list under a lock, and an event
// file descriptor wakes the loop: both are plain operating-system primitives, so
// the hand-over is one that ThreadSanitizer sees (unlike Qt's queued calls,
// whose locking lives in Qt's own uninstrumented code).
//
// Threads: made and destroyed on the user-interface thread; Post on any thread,
// but not after the poster is destroyed.
class CUiPoster {
public:
    CUiPoster();
    ~CUiPoster();
    CUiPoster(const CUiPoster&) = delete;
    CUiPoster& operator=(const CUiPoster&) = delete;

    void Post(std::function<void()> call);

private:
    void RunPosted();

    int m_wakeFd;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::mutex m_lock;
    std::vector<std::function<void()>> m_calls;
};

} // namespace platform
