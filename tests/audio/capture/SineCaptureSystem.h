#pragma once

#include "audio/capture/Receiver.h"
#include "playback/WaveDriver.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace nvtest {

// The 16-bit sample of a sine test tone at a frame; both channels carry it.
inline std::int16_t SineSample(std::size_t frame, double frequency = 1000.0) {
    constexpr double kPi = 3.14159265358979323846;
    return static_cast<std::int16_t>(std::lround(12000.0 * std::sin(2.0 * kPi * frequency * frame / 44100.0)));
}

// Keeps everything it receives, on the recorder's thread, and counts the calls.
class CCollectingReceiver : public IReceiver {
public:
    void Receive(const std::uint8_t* bytes, std::size_t count) override {
        std::lock_guard lock(m_lock);
        m_sizes.push_back(count);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        ++m_calls;
    }
    int Calls() const { return m_calls.load(); }
    std::vector<std::size_t> Sizes() const {
        std::lock_guard lock(m_lock);
        return m_sizes;
    }
    std::vector<std::uint8_t> Bytes() const {
        std::lock_guard lock(m_lock);
        return m_bytes;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::size_t> m_sizes;
    std::vector<std::uint8_t> m_bytes;
    std::atomic<int> m_calls{0};
};

// Audio inputs whose streams deliver a sine tone as fast as the recorder takes
// it: a stream's thread hands over 0.1-second blocks and fills the third and
// every later 2-second buffer only once the receiver has been called for the
// one before it, so no block meets a full recorder and is lost. After the
// frames it was told to deliver, the stream stays quiet until stopped.
class CSineCaptureSystem : public mmsys::CWaveSystem {
public:
    struct Input {
        QString name;
        std::uint32_t formats = mmsys::kWaveFormat4S16;
    };
    std::vector<Input> inputs = {{QStringLiteral("Line In")}};
    std::size_t framesToDeliver = 0;
    double frequency = 1000.0;
    bool failOpen = false;
    bool failStart = false;
    // The id the last input opened was asked for; -1 before one.
    int openedId = -1;
    // Paces the stream; none lets it run free.
    const CCollectingReceiver* pace = nullptr;

    int CountInputs() override { return static_cast<int>(inputs.size()); }
    bool GetInputCaps(int id, mmsys::WaveInCaps& caps) override {
        if (id < 0 || id >= CountInputs())
            return false;
        caps.name = inputs[static_cast<std::size_t>(id)].name;
        caps.formats = inputs[static_cast<std::size_t>(id)].formats;
        return true;
    }
    int CountOutputs() override { return 0; }
    bool GetOutputCaps(int, mmsys::WaveOutCaps&) override { return false; }
    std::unique_ptr<mmsys::CWaveStream> OpenInput(int id, const mmsys::WaveFormat&,
                                                  mmsys::CWaveCapture& capture) override {
        if (failOpen || id < 0 || id >= CountInputs())
            return nullptr;
        openedId = id;
        return std::make_unique<CStream>(*this, capture);
    }
    std::unique_ptr<mmsys::CWaveStream> OpenOutput(int, const mmsys::WaveFormat&, mmsys::CWaveRender&) override {
        return nullptr;
    }
    // Whether the last started stream has delivered all its frames.
    bool Delivered() const { return m_delivered.load(); }

private:
    class CStream : public mmsys::CWaveStream {
    public:
        CStream(CSineCaptureSystem& system, mmsys::CWaveCapture& capture) : m_system(system), m_capture(capture) {}
        ~CStream() override { Stop(); }
        bool Start() override {
            if (m_system.failStart)
                return false;
            m_system.m_delivered = false;
            m_stop = false;
            m_thread = std::thread([this] { Run(); });
            return true;
        }
        void Stop() override {
            m_stop = true;
            if (m_thread.joinable())
                m_thread.join();
        }

    private:
        void Run() {
            constexpr std::size_t kBlock = 4410;
            constexpr std::size_t kBufferFrames = 88200;
            std::vector<std::int16_t> samples(kBlock * 2);
            std::size_t frame = 0;
            while (frame < m_system.framesToDeliver && !m_stop) {
                const std::size_t buffer = frame / kBufferFrames;
                if (m_system.pace != nullptr && buffer >= 2 &&
                    m_system.pace->Calls() < static_cast<int>(buffer)) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                const std::size_t frames = std::min(kBlock, m_system.framesToDeliver - frame);
                for (std::size_t i = 0; i < frames; ++i)
                    samples[2 * i] = samples[2 * i + 1] = SineSample(frame + i, m_system.frequency);
                m_capture.Capture(reinterpret_cast<const std::uint8_t*>(samples.data()), frames);
                frame += frames;
            }
            m_system.m_delivered = true;
        }

        CSineCaptureSystem& m_system;
        mmsys::CWaveCapture& m_capture;
        std::atomic<bool> m_stop{false};
        std::thread m_thread;
    };

    std::atomic<bool> m_delivered{false};
};

} // namespace nvtest
