// Records from and plays to JACK clients of the test through the wave devices,
// on a JACK server with the dummy driver, as the audio engine does.
#include "playback/WaveDevice.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/JackServerTest.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWaveSampleRate = nvtest::CJackServerTest::kSampleRate;
// The tone's peak on the left and on the right channel, in full scale.
constexpr float kLeftPeak = 0.5F;
constexpr float kRightPeak = 0.25F;

// A JACK client of the test with two audio ports, whose cycle runs on JACK's
// thread until the client is destroyed.
class CStereoClient {
public:
    using Cycle = std::function<void(float* left, float* right, jack_nframes_t frames)>;

    bool Open(const char* name, unsigned long portFlags, Cycle cycle) {
        m_cycle = std::move(cycle);
        m_client = midi::CJackClient::Open(name);
        if (m_client == nullptr)
            return false;
        const char* portNames[] = {"ch_1", "ch_2"};
        for (int i = 0; i < 2; ++i) {
            m_ports[i] = m_client->RegisterPort(portNames[i], JACK_DEFAULT_AUDIO_TYPE, portFlags);
            if (m_ports[i] == nullptr)
                return false;
        }
        return m_client->Activate(&CStereoClient::Process, this);
    }

private:
    static int Process(jack_nframes_t frames, void* self) {
        auto* client = static_cast<CStereoClient*>(self);
        client->m_cycle(static_cast<float*>(jack_port_get_buffer(client->m_ports[0], frames)),
                        static_cast<float*>(jack_port_get_buffer(client->m_ports[1], frames)), frames);
        return 0;
    }
    Cycle m_cycle;
    jack_port_t* m_ports[2] = {nullptr, nullptr};
    // Last, to close first: the cycle uses the members above.
    std::unique_ptr<midi::CJackClient> m_client;
};

// Plays a 441 Hz sine, louder on the left.
class CToneSource {
public:
    bool Open() {
        return m_client.Open("nvtone", JackPortIsOutput, [this](float* left, float* right, jack_nframes_t frames) {
            for (jack_nframes_t i = 0; i < frames; ++i) {
                const double phase = 2.0 * std::numbers::pi * 441.0 * static_cast<double>(m_frame++) / kWaveSampleRate;
                left[i] = kLeftPeak * static_cast<float>(std::sin(phase));
                right[i] = kRightPeak * static_cast<float>(std::sin(phase));
            }
        });
    }

private:
    std::uint64_t m_frame = 0;
    // Last, so that JACK stops calling before the rest goes.
    CStereoClient m_client;
};

// Keeps the loudest sample that reached each of its inputs.
class CPeakSink {
public:
    bool Open() {
        return m_client.Open("nvsink", JackPortIsInput, [this](float* left, float* right, jack_nframes_t frames) {
            const float* inputs[2] = {left, right};
            for (int channel = 0; channel < 2; ++channel) {
                float peak = m_peaks[channel].load();
                for (jack_nframes_t i = 0; i < frames; ++i)
                    peak = std::max(peak, std::fabs(inputs[channel][i]));
                m_peaks[channel] = peak;
            }
        });
    }
    float Peak(int channel) const { return m_peaks[channel].load(); }

private:
    std::atomic<float> m_peaks[2] = {0.0F, 0.0F};
    CStereoClient m_client;
};

class JackWave : public nvtest::CJackServerTest {};

bool Listed(const std::vector<QString>& names, const QString& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Keeps every recorded buffer's peak per channel, its length and time stamp.
class CCapturingWaveIn : public CWaveInDevice {
public:
    ~CCapturingWaveIn() override { Close(); }
    struct Block {
        std::uint32_t length;
        std::uint32_t time;
        int peaks[2];
    };
    std::vector<Block> Blocks() {
        std::lock_guard lock(m_lock);
        return m_blocks;
    }
    void OnData(CVstWaveBuffer& buffer) override {
        Block block{buffer.GetDataLength(), buffer.GetTime(), {0, 0}};
        const int frames = static_cast<int>(block.length / GetFormat().blockAlign);
        for (int frame = 0; frame < frames; ++frame) {
            for (int channel = 0; channel < 2; ++channel)
                block.peaks[channel] =
                    std::max(block.peaks[channel], std::abs(int{buffer.ReadSample(GetFormat(), frame, channel)}));
        }
        std::lock_guard lock(m_lock);
        m_blocks.push_back(block);
    }

private:
    std::mutex m_lock;
    std::vector<Block> m_blocks;
};

TEST_F(JackWave, AWaveInputRecordsAJackSourceIntoTimeStampedBuffers) {
    CToneSource tone;
    ASSERT_TRUE(tone.Open());
    ASSERT_TRUE(Listed(CWaveInDeviceList().GetNames(), QStringLiteral("nvtone")));

    CCapturingWaveIn device;
    ASSERT_EQ(device.OpenByName(QStringLiteral("nvtone"), nullptr, nullptr, mmsys::kDefaultInstance,
                                mmsys::kCallbackEvent),
              1);
    ASSERT_EQ(device.Start(), 1);
    ASSERT_TRUE(nvtest::WaitUntil([&] { return device.Blocks().size() >= 4; })) << "recorded buffers arrive";
    EXPECT_EQ(device.Stop(), 1);
    EXPECT_EQ(device.Reset(), 1);
    EXPECT_EQ(device.CountQueued(), 0);
    EXPECT_EQ(device.Close(), 1);

    const std::vector<CCapturingWaveIn::Block> blocks = device.Blocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(blocks[i].length, 17640u);
        EXPECT_NEAR(blocks[i].peaks[0], kLeftPeak * 32767, 600);
        EXPECT_NEAR(blocks[i].peaks[1], kRightPeak * 32767, 600);
        if (i > 0) {
            EXPECT_GE(blocks[i].time, blocks[i - 1].time) << "stamped in recording order";
        }
    }
}

// Recycles its own buffers, as the audio engine's output does: the worker of
// event mode collects the ones that came back.
class CRecyclingWaveOut : public CWaveOutDevice {
public:
    ~CRecyclingWaveOut() override { Close(); }
    std::vector<std::unique_ptr<CVstWaveBuffer>> buffers;
    std::atomic<int> returned{0};

    void CollectDone() override {
        for (const std::unique_ptr<CVstWaveBuffer>& buffer : buffers) {
            if (buffer->GetHeader()->IsDone() && buffer->GetHeader()->IsPrepared())
                OnDone(buffer->GetHeader());
        }
    }
    void OnDone(mmsys::WaveHeader* header) override {
        if (UnprepareHeader(header) != 0)
            ++returned;
    }
};

TEST_F(JackWave, AWaveOutputPlaysToAJackSinkAndItsBuffersComeBackDone) {
    CPeakSink sink;
    ASSERT_TRUE(sink.Open());
    ASSERT_TRUE(Listed(CWaveOutDeviceList().GetNames(), QStringLiteral("nvsink")));

    CRecyclingWaveOut device;
    // The buffers are made before the worker can look at them.
    const mmsys::WaveFormat& format = device.GetFormat();
    constexpr int kFrames = 4410;
    for (int b = 0; b < 3; ++b) {
        auto buffer = std::make_unique<CVstWaveBuffer>(std::size_t{kFrames} * format.blockAlign);
        for (int frame = 0; frame < kFrames; ++frame) {
            const bool high = (frame / 50) % 2 == 0;
            buffer->WriteSample(format, frame, 0, static_cast<std::int16_t>(high ? 16384 : -16384));
            buffer->WriteSample(format, frame, 1, static_cast<std::int16_t>(high ? 8192 : -8192));
        }
        device.buffers.push_back(std::move(buffer));
    }
    ASSERT_EQ(device.OpenByName(QStringLiteral("nvsink"), nullptr, nullptr, mmsys::kDefaultInstance,
                                mmsys::kCallbackEvent),
              1);
    for (const std::unique_ptr<CVstWaveBuffer>& buffer : device.buffers)
        ASSERT_EQ(device.Write(*buffer, false), 1);
    ASSERT_TRUE(nvtest::WaitUntil([&] { return device.returned == 3; })) << "every buffer comes back done";
    EXPECT_NEAR(sink.Peak(0), 0.5F, 0.01F);
    EXPECT_NEAR(sink.Peak(1), 0.25F, 0.01F);
    mmsys::MmTime position{mmsys::kTimeSamples, 0};
    ASSERT_EQ(device.GetPosition(position), 1);
    EXPECT_GE(position.value, 3u * kFrames);
    EXPECT_EQ(device.Close(), 1);
}

} // namespace
