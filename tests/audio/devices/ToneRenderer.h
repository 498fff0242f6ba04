/*
 * Stands in for the audio engine in device tests: a request for a block is recorded, then either
 * refused or answered with the next stretch of a sine. Immediate and queued requests take the same
 * path and call the output on the caller's thread before they return. The lists of requests and
 * live messages are guarded by a lock and the counters are atomic, so a test can watch from
 * another thread. The sine position and the sample buffers have no lock.
 */
#pragma once

#include "audio/devices/DeviceRenderer.h"
#include "playback/MidiDevice.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

namespace nvtest {

// A renderer that plays a 441 Hz sine, louder on the left, into the output the
// test hands it: what the audio engine would render, without plug-ins. It
// keeps what each request brought and can refuse requests, as a renderer
// busy with a block does.
class CToneRenderer : public CDeviceRenderer {
public:
    static constexpr float kLeftPeak = 0.5f;
    static constexpr float kRightPeak = 0.25f;
    using Output = std::function<void(const float* left, const float* right, int frames)>;

    struct Request {
        bool now;
        int frames;
        std::uint32_t stamp;
        // The first left and right input samples, or 0 for a request without frames.
        float firstInput[2];
        std::thread::id thread;
    };

    // The output must hold a callable, since an empty std::function throws when a block is
    // rendered. The block size is only reported, and requests of other lengths are accepted.
    CToneRenderer(int blockFrames, Output output) : m_blockFrames(blockFrames), m_output(std::move(output)) {}

    bool RenderNow(const float* const input[2], int frames, std::uint32_t stamp) override {
        return Take(true, input, frames, stamp);
    }
    bool QueueInput(const float* const input[2], int frames, std::uint32_t stamp) override {
        return Take(false, input, frames, stamp);
    }
    bool IsBusy() const override { return m_refusing.load(); }
    int BlockFrames() const override { return m_blockFrames; }
    // Messages are kept even while requests are refused.
    void PlayLive(const CMidiDeviceMsg& message) override {
        std::lock_guard lock(m_lock);
        m_live.push_back(message.GetValue());
    }

    // While set, every request is refused.
    void Refuse(bool refuse) { m_refusing = refuse; }
    int Rendered() const { return m_rendered.load(); }
    int Refused() const { return m_refused.load(); }
    std::vector<Request> Requests() {
        std::lock_guard lock(m_lock);
        return m_requests;
    }
    std::vector<std::uint32_t> LiveMessages() {
        std::lock_guard lock(m_lock);
        return m_live;
    }

private:
    bool Take(bool now, const float* const input[2], int frames, std::uint32_t stamp) {
        {
            // Recorded before the refusal check, so refused requests are listed too. The lock ends
            // with this scope, which lets the output call Requests() without a deadlock.
            std::lock_guard lock(m_lock);
            m_requests.push_back({now, frames, stamp, {frames > 0 ? input[0][0] : 0.0f, frames > 0 ? input[1][0] : 0.0f},
                                  std::this_thread::get_id()});
        }
        if (m_refusing.load()) {
            ++m_refused;
            return false;
        }
        m_left.resize(static_cast<std::size_t>(frames));
        m_right.resize(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            // 441 Hz at 44100 frames a second is 100 frames a period, so frame 25 is the peak, 0.5
            // left and 0.25 right. The counter runs on across blocks and stands still on a
            // refusal, which keeps the sine unbroken.
            const double phase = 2.0 * std::numbers::pi * 441.0 * static_cast<double>(m_frame++) / 44100.0;
            m_left[static_cast<std::size_t>(i)] = kLeftPeak * static_cast<float>(std::sin(phase));
            m_right[static_cast<std::size_t>(i)] = kRightPeak * static_cast<float>(std::sin(phase));
        }
        m_output(m_left.data(), m_right.data(), frames);
        // Counted after the output returns, so a test that sees the count knows the block was
        // delivered.
        ++m_rendered;
        return true;
    }

    const int m_blockFrames;
    Output m_output;
    std::atomic<bool> m_refusing{false};
    std::atomic<int> m_rendered{0};
    std::atomic<int> m_refused{0};
    // The render's own: one request renders at a time.
    std::uint64_t m_frame = 0;
    std::vector<float> m_left;
    std::vector<float> m_right;
    std::mutex m_lock;
    std::vector<Request> m_requests;
    std::vector<std::uint32_t> m_live;
};

} // namespace nvtest
