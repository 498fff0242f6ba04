// The output stage's mixer as the program finds its lines: the master and the
// synthesizer's line over the stage's levels, and the recording multiplexer
// over the capture devices.
#include "playback/mixer/Mixer.h"
#include "playback/mixer/OutputStageMixer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The test and the mixer share one stage. What is set through a line is checked on the stage, and
// what is set on the stage is read through the line, so a level cached in between would show up as
// a wrong value.
class OutputStageMixer : public ::testing::Test {
protected:
    // Each name becomes a recording source. An empty list gives no recording destination.
    void Build(const std::vector<QString>& captures) {
        m_devices = m_mixers.Init(std::make_unique<mixer::COutputStageMixer>(m_stage, captures));
    }
    // Turns a finder's -1 into a null pointer, so the tests can stop at an ASSERT_NE instead of
    // passing -1 to At.
    CMixerLine* Find(const CMixerLines& lines, int index) { return index == -1 ? nullptr : lines.At(index); }

    // Made without a settings group, so each test starts from the default levels and stores
    // nothing.
    std::shared_ptr<COutputStage> m_stage = std::make_shared<COutputStage>();
    CMixers m_mixers;
    int m_devices = 0;
};

TEST_F(OutputStageMixer, MasterAndSynthLinesSetTheStagesLevels) {
    Build({});
    EXPECT_EQ(m_devices, 1);
    const CMixerLines& lines = m_mixers.Playback().ControlledLines();
    CMixerLine* master = Find(lines, lines.FindMasterVolume());
    CMixerLine* synth = Find(lines, lines.FindSynth());
    ASSERT_NE(master, nullptr);
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(master->GetName(), QStringLiteral("Master Volume"));
    EXPECT_EQ(synth->GetName(), QStringLiteral("SW Synth"));

    // 50 percent is 32767 on the louder right side, and a balance of 160 out of 320 leaves half of
    // it, 16383, on the left.
    master->ApplyVolume(50, 160, true);
    EXPECT_EQ(m_stage->GetLevel(COutputStage::kMaster, 0), 16383);
    EXPECT_EQ(m_stage->GetLevel(COutputStage::kMaster, 1), 32767);
    // The far left balance silences the right channel and leaves the left at full level. The
    // master, set just before, is a separate pair of levels.
    synth->ApplyVolume(100, -320, true);
    EXPECT_EQ(m_stage->GetLevel(COutputStage::kSynth, 0), 65535);
    EXPECT_EQ(m_stage->GetLevel(COutputStage::kSynth, 1), 0);
    synth->SetMute(1);
    EXPECT_TRUE(m_stage->IsMuted(COutputStage::kSynth));
    EXPECT_FALSE(m_stage->IsMuted(COutputStage::kMaster));
    // Reads come from the stage.
    m_stage->SetLevel(COutputStage::kMaster, 0, 40000);
    m_stage->SetLevel(COutputStage::kMaster, 1, 20000);
    EXPECT_EQ(master->BalanceSlider().position, -160);
    EXPECT_EQ(master->VolumeSlider(true).position, 61);
}

TEST_F(OutputStageMixer, WithoutCaptureDevicesThereIsNoRecordingDevice) {
    Build({});
    EXPECT_FALSE(m_mixers.HasRecordingDevice());
    EXPECT_EQ(m_mixers.Recording().ControlledLines().Count(), 0);
}

TEST_F(OutputStageMixer, TheMultiplexerPicksACaptureDeviceKeptInTheStage) {
    Build({QStringLiteral("Microphone (USB)"), QStringLiteral("Stereo Mix"), QStringLiteral("Line In")});
    EXPECT_TRUE(m_mixers.HasRecordingDevice());
    const CMixerLines& lines = m_mixers.Recording().ControlledLines();
    EXPECT_EQ(lines.Count(), 3);
    CMixerLine* stereoMix = Find(lines, lines.FindStereoMix());
    ASSERT_NE(stereoMix, nullptr);
    // Nothing chosen yet: the first device records.
    EXPECT_EQ(lines.At(0)->IsRecordingSource(), 1);
    stereoMix->SelectAsRecordingSource(1);
    // The stage keeps the choice as the device's name, not as its place in the list, which is how
    // a name that is no longer listed can turn up below.
    EXPECT_EQ(m_stage->GetCaptureSource(), QStringLiteral("Stereo Mix"));
    EXPECT_EQ(stereoMix->IsRecordingSource(), 1);
    EXPECT_EQ(lines.At(0)->IsRecordingSource(), 0);
    stereoMix->ApplyVolume(40, 0, true);
    EXPECT_EQ(m_stage->GetCaptureLevel(QStringLiteral("Stereo Mix"), 0), 26214);
    // Capture levels are kept for each device name: 40 percent, 26214, went to the stereo mix, and
    // the other device still has the full default.
    EXPECT_EQ(m_stage->GetCaptureLevel(QStringLiteral("Line In"), 0), 65535);
    // A chosen device that is gone leaves the first one recording.
    m_stage->SetCaptureSource(QStringLiteral("Unplugged"));
    EXPECT_EQ(lines.At(0)->IsRecordingSource(), 1);
}

} // namespace
