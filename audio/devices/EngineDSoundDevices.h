#pragma once

#include "playback/DSound.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class CDeviceRenderer;

// The audio engine's PulseAudio output ("DS: "): the rendered float blocks go
// as 16-bit stereo into the half of the looped buffer that is not playing.
// While it clocks the render (StartClock), each half the stream leaves has
// the next block rendered at once, on the notification thread: the output
// sets the pace, no capture is opened for it.
//
// Threads: opened, started, stopped and closed, and the clock started and
// stopped, on the user-interface thread. WriteOutput runs on the thread that
// rendered (the notification thread while the output clocks, else the work
// thread); the conversion buffer is that thread's alone, and is made when the
// device opens, before anything renders. The clock's lock is held while a
// block renders and while the clock starts and stops, so that no render runs
// once StopClock has returned.
class CSpecDSoundOutDevice : public CDSoundOutDevice {
public:
    using CDSoundOutDevice::CDSoundOutDevice;
    ~CSpecDSoundOutDevice() override;

    // Silence into both halves, the position back to the start.
    void PrimeBuffer();
    // Up to a half's frames, converted, into the half not playing; the rest of
    // that half silent. Nothing while the buffer does not play.
    void WriteOutput(const float* left, const float* right, int frames);
    void OnOpened() override { PrimeBuffer(); }
    void OnHalfReady(int half) override;

    void StartClock(CDeviceRenderer& renderer);
    void StopClock();
    // The half the stream left last; -1 before the first.
    int GetReadyHalf() const { return m_readyHalf.load(); }
    int GetHalfFrames() const { return static_cast<int>(GetHalfSize() / 4); }

private:
    std::vector<std::int16_t> m_conversion;
    std::atomic<int> m_readyHalf{-1};
    std::mutex m_clockLock;
    CDeviceRenderer* m_renderer = nullptr; // under the clock's lock
    std::vector<float> m_silence;          // under the clock's lock
};

// The audio engine's PulseAudio capture ("DS: "): each half the stream has
// filled is converted to two float channels and queued for the renderer's work
// thread, so that the capture clocks the render.
//
// Threads: opened, started, stopped and closed on the user-interface thread;
// OnHalfReady runs on the notification thread, which alone touches the
// sample and float buffers (made when the device opens). The renderer is set
// while the device is closed or stopped.
class CSpecDSoundInDevice : public CDSoundInDevice {
public:
    using CDSoundInDevice::CDSoundInDevice;
    ~CSpecDSoundInDevice() override;

    // Where ready halves go; null drops them. Not owned.
    void SetRenderer(CDeviceRenderer* renderer) { m_renderer.store(renderer); }
    void OnOpened() override;
    void OnHalfReady(int half) override;
    int GetReadyHalf() const { return m_readyHalf.load(); }

private:
    std::atomic<CDeviceRenderer*> m_renderer{nullptr};
    std::atomic<int> m_readyHalf{-1};
    std::vector<std::int16_t> m_samples;
    std::vector<float> m_floats[2];
    const float* m_channels[2] = {nullptr, nullptr};
    std::uint64_t m_halvesSeen = 0;
};
