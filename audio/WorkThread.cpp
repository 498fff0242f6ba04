/*
 * Renders audio blocks on a thread of its own or on the caller's, one at a time. An accepted
 * request raises the busy flag, and Render lowers it once the block is done.
 */
#include "audio/WorkThread.h"

#include "audio/TrackRenderer.h"

CWorkThread::CWorkThread(CTrackRenderer& renderer) : m_renderer(renderer), m_thread([this] { Run(); }) {}

CWorkThread::~CWorkThread() {
    Close();
}

bool CWorkThread::TakeBusy() {
    bool idle = false;
    return m_busy.compare_exchange_strong(idle, true, std::memory_order_acq_rel);
}

int CWorkThread::Queue(const float* const* buffers, int frames, int channels, midi::ClockTime start) {
    // The thread is checked first, so a call after Close is refused without leaving the busy flag
    // raised.
    if (!m_thread.joinable() || !TakeBusy())
        return 0;
    m_request = Request{buffers, frames, channels, start};
    m_wake.release();
    return 1;
}

int CWorkThread::RunInline(const float* const* buffers, int frames, int channels, midi::ClockTime start) {
    if (!TakeBusy())
        return 0;
    m_request = Request{buffers, frames, channels, start};
    Render();
    return 1;
}

int CWorkThread::RunStored() {
    if (!TakeBusy())
        return 0;
    Render();
    return 1;
}

void CWorkThread::Render() {
    m_renderer.ProcessTracks(m_request.buffers, m_request.frames, m_request.channels, m_request.start);
    // The release pairs with the acquire in TakeBusy: the next caller overwrites m_request only
    // after this render has finished reading it.
    m_busy.store(false, std::memory_order_release);
}

void CWorkThread::Run() {
    for (;;) {
        m_wake.acquire();
        if (m_stop.load(std::memory_order_acquire))
            return;
        Render();
    }
}

void CWorkThread::Close() {
    if (!m_thread.joinable())
        return;
    // Set before the wake-up, so the thread finds the stop when it wakes instead of rendering once
    // more.
    m_stop.store(true, std::memory_order_release);
    m_wake.release();
    m_thread.join();
    // A block queued behind the stop is not rendered.
    m_busy.store(false, std::memory_order_release);
}

void CWorkThread::Restart() {
    Close();
    m_stop.store(false, std::memory_order_release);
    // A wake-up left over from a request the closed thread did not take.
    while (m_wake.try_acquire()) {
    }
    // Started last: a stop flag still set would end the new thread at once, and a leftover wake-up
    // would make it render an old request.
    m_thread = std::thread([this] { Run(); });
}
