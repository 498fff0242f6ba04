#pragma once

#include "playback/PlayClock.h"

#include <atomic>
#include <semaphore>
#include <thread>

class CTrackRenderer;

// The audio work thread: renders one block per request, and refuses a request
// while one is under way (the device decides what becomes of that block).
//
// Threads: one device thread at a time offers blocks (Queue, or RunInline to
// render on its own thread); the busy flag, taken by an atomic exchange, lets
// one request through at a time, so a refused caller never waits and the
// renderer never runs twice at once. The request is handed over through the
// semaphore that wakes the thread; the caller's buffers must stay valid until
// IsBusy turns false. Close and Restart come from the thread that owns the
// engine, once no device offers blocks any more.
class CWorkThread {
public:
    explicit CWorkThread(CTrackRenderer& renderer);
    ~CWorkThread();
    CWorkThread(const CWorkThread&) = delete;
    CWorkThread& operator=(const CWorkThread&) = delete;

    // 1 when the block was handed to the thread, 0 when refused.
    int Queue(const float* const* buffers, int frames, int channels, midi::ClockTime start);
    // 1 when the block was rendered on the calling thread, 0 when refused.
    int RunInline(const float* const* buffers, int frames, int channels, midi::ClockTime start);
    bool IsBusy() const { return m_busy.load(std::memory_order_acquire); }
    // Renders the request stored last on the calling thread, unless one is under way.
    int RunStored();
    // Ends the thread once the block under way is done, and waits for it.
    void Close();
    // Closes the thread and starts a new one.
    void Restart();

private:
    struct Request {
        const float* const* buffers = nullptr;
        int frames = 0;
        int channels = 0;
        midi::ClockTime start;
    };

    void Run();
    bool TakeBusy();
    void Render();

    CTrackRenderer& m_renderer;
    std::atomic<bool> m_busy{false};
    // Written by the caller that took the busy flag, read by the renderer after it.
    Request m_request;
    std::counting_semaphore<> m_wake{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
