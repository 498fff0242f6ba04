#include "audio/capture/CaptureDevices.h"

#include "playback/JackSession.h"
#include "playback/RtAudioWaveSystem.h"
#include "playback/mixer/Mixer.h"
#include "playback/mixer/OutputStageMixer.h"
#include "tests/audio/capture/SineCaptureSystem.h"
#include "tests/support/EventWait.h"
#include "tests/support/JackServerTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Plays a 1 kHz tone, counting the frames it rendered, on the stream's thread.
class CToneRender : public mmsys::CWaveRender {
public:
    void Render(std::uint8_t* bytes, std::size_t frames) override {
        auto* samples = reinterpret_cast<std::int16_t*>(bytes);
        const std::size_t first = m_frames.load();
        for (std::size_t i = 0; i < frames; ++i)
            samples[2 * i] = samples[2 * i + 1] = nvtest::SineSample(first + i);
        m_frames += frames;
    }
    std::size_t Frames() const { return m_frames.load(); }

private:
    std::atomic<std::size_t> m_frames{0};
};

int IndexOf(mmsys::CWaveSystem& system, const QString& name) {
    for (int id = 0; id < system.CountOutputs(); ++id) {
        mmsys::WaveOutCaps caps;
        if (system.GetOutputCaps(id, caps) && caps.name == name)
            return id;
    }
    return -1;
}

class StereoMixJack : public nvtest::CJackServerTest {};

TEST_F(StereoMixJack, StereoMixIsACaptureDeviceThatTheRecordingMixerTakesForItsOwn) {
    const auto session = std::make_shared<midi::CJackSession>("nvmixlist");
    CCaptureDevices devices(std::make_shared<mmsys::CRtAudioWaveSystem>(session));
    std::vector<QString> names;
    for (const auto& device : devices.GetCaptureDevices())
        names.push_back(device->GetName());
    ASSERT_NE(std::find(names.begin(), names.end(), QStringLiteral("Stereo Mix")), names.end());

    CMixers mixers;
    mixers.Init(std::make_unique<mixer::COutputStageMixer>(std::make_shared<COutputStage>(), names));
    const CMixerLines& lines = mixers.Recording().ControlledLines();
    ASSERT_NE(lines.FindStereoMix(), -1);
    EXPECT_EQ(lines.At(lines.FindStereoMix())->GetName(), QStringLiteral("Stereo Mix"));
}

// A server at the recording's own rate, and one at a user's server's usual
// 48 kHz, from which the streams convert to 44.1 kHz and back.
class StereoMixJackAtRate : public nvtest::CJackServerTest, public ::testing::WithParamInterface<int> {
protected:
    StereoMixJackAtRate() : CJackServerTest(GetParam()) {}
};

TEST_P(StereoMixJackAtRate, StereoMixRecordsWhatThePlaybackPortsAreFedFromWhenTheyStart) {
    const auto session = std::make_shared<midi::CJackSession>("nvmix");
    const auto system = std::make_shared<mmsys::CRtAudioWaveSystem>(session);
    CCaptureDevices devices(system);
    CCaptureDevice& mix = devices.FindCaptureDevice(QStringLiteral("Stereo Mix"));
    nvtest::CCollectingReceiver receiver;
    mix.StartRecording(&receiver);

    // The program starts to sound only now: the mix follows.
    CToneRender tone;
    std::unique_ptr<mmsys::CWaveStream> output =
        system->OpenOutput(IndexOf(*system, QStringLiteral("system")), mmsys::WaveFormat{}, tone);
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(output->Start());
    EXPECT_TRUE(nvtest::WaitFor([&] { return tone.Frames() >= 44100; }));
    mix.StopRecording();
    output->Stop();

    const std::vector<std::uint8_t> bytes = receiver.Bytes();
    ASSERT_GE(bytes.size(), 4u * 22050) << "half a second at least was recorded";
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    const std::size_t frames = bytes.size() / 4;
    // The last half second: the tone, on both channels, at its pitch. The pitch
    // is read from the median period between rising zero crossings, placed
    // between samples: a cycle a loaded server skipped leaves a gap in the
    // recording, which moves a count of crossings but not the median period.
    int peaks[2] = {0, 0};
    std::vector<double> crossings;
    for (std::size_t i = frames - 22050; i < frames; ++i) {
        for (int c = 0; c < 2; ++c)
            peaks[c] = std::max(peaks[c], std::abs(int{samples[2 * i + c]}));
        const double before = samples[2 * (i - 1)];
        const double after = samples[2 * i];
        if (before < 0 && after >= 0)
            crossings.push_back(static_cast<double>(i - 1) + before / (before - after));
    }
    EXPECT_NEAR(peaks[0], 12000, 600);
    EXPECT_NEAR(peaks[1], 12000, 600);
    ASSERT_GE(crossings.size(), 100u) << "the tone is in the recording";
    std::vector<double> periods;
    for (std::size_t i = 1; i < crossings.size(); ++i)
        periods.push_back(crossings[i] - crossings[i - 1]);
    std::nth_element(periods.begin(), periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2), periods.end());
    EXPECT_NEAR(44100.0 / periods[periods.size() / 2], 1000.0, 10.0);
}

INSTANTIATE_TEST_SUITE_P(ServerRates, StereoMixJackAtRate, ::testing::Values(44100, 48000));

} // namespace
