// The program's master volume on a JACK server with the dummy driver: the
// built-in synthesizer's sound at a test input follows the master line and the
// synthesizer's line of the output stage's mixer.
#include "playback/SystemMidiOutputs.h"
#include "playback/mixer/Mixer.h"
#include "playback/mixer/OutputStageMixer.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/JackServerTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class JackMasterVolume : public nvtest::CJackServerTest {
protected:
    // The loudest sample of the next cycles, once what was rendered before has passed.
    float PeakOfNextCycles() {
        Settle();
        m_ears.RestartPeak();
        Settle();
        const std::uint64_t start = m_ears.Cycles();
        EXPECT_TRUE(nvtest::WaitUntil([&] { return m_ears.Cycles() >= start + 40; }));
        return m_ears.Peak();
    }
    void Settle() {
        const std::uint64_t start = m_ears.Cycles();
        EXPECT_TRUE(nvtest::WaitUntil([&] { return m_ears.Cycles() >= start + 4; }));
    }

    nvtest::CAudioCatcher m_ears;
};

TEST_F(JackMasterVolume, TheSynthesizersSoundFollowsTheMasterAndSynthLines) {
    if (midi::CSoftSynth::FindSoundFont().empty())
        GTEST_SKIP() << "no GM SoundFont is installed";
    auto stage = std::make_shared<COutputStage>();
    CMixers mixers;
    mixers.Init(std::make_unique<mixer::COutputStageMixer>(stage, std::vector<QString>{}));
    const CMixerLines& lines = mixers.Playback().ControlledLines();
    ASSERT_NE(lines.FindMasterVolume(), -1);
    ASSERT_NE(lines.FindSynth(), -1);
    CMixerLine& master = *lines.At(lines.FindMasterVolume());
    CMixerLine& synth = *lines.At(lines.FindSynth());

    ASSERT_TRUE(m_ears.Open());
    midi::CSystemMidiOutputs outputs([] { return midi::SynthAudioDriver::kJack; }, stage);
    const std::unique_ptr<midi::CMidiOutputDevice> device = outputs.Open(0);
    ASSERT_NE(device, nullptr);
    ASSERT_GE(m_ears.ConnectToPlayers(), 2);
    // An organ holds its level while the key is down.
    device->SendShort(0xC0 | (19 << 8));
    device->SendShort(0x90 | (60 << 8) | (110 << 16));
    ASSERT_TRUE(nvtest::WaitUntil([&] { return m_ears.Peak() > nvtest::CAudioCatcher::kLoud; }));
    const float full = PeakOfNextCycles();
    ASSERT_GT(full, nvtest::CAudioCatcher::kLoud);

    master.ApplyVolume(25, 0, true);
    const float quarter = PeakOfNextCycles();
    EXPECT_LT(quarter, full * 0.4F);
    EXPECT_GT(quarter, full * 0.1F);

    master.SetMute(1);
    EXPECT_EQ(PeakOfNextCycles(), 0.0F);
    master.SetMute(0);
    master.ApplyVolume(100, 0, true);
    EXPECT_GT(PeakOfNextCycles(), full * 0.6F);

    synth.SetMute(1);
    EXPECT_EQ(PeakOfNextCycles(), 0.0F);
    synth.SetMute(0);
    synth.ApplyVolume(0, 0, true);
    EXPECT_EQ(PeakOfNextCycles(), 0.0F);
    device->SendShort(0x80 | (60 << 8));
}

} // namespace
