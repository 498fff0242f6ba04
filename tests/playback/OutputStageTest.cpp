// The program's output stage and its master volume: levels held to their
// range, the synthesizer's gain, the settings they are kept in, and the master
// volume's percentages.
#include "playback/mixer/OutputStage.h"
#include "playback/mixer/SystemVolume.h"
#include "tests/support/ScratchFolder.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

class OutputStage : public ::testing::Test {
protected:
    // Sends the settings to a scratch folder, which keeps the user's own out of the tests. The
    // path applies to QSettings objects created afterwards, so it has to be set before the first
    // one. The folder is a member, so it exists before this body runs.
    OutputStage() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((m_scratch.Path() / "settings").string()));
        // Starts each test from no stored values, so that the defaults can be checked.
        QSettings(QStringLiteral("notavera")).clear();
    }
    nvtest::CScratchFolder m_scratch;
};

TEST_F(OutputStage, LevelsAreHeldToTheirRange) {
    COutputStage stage;
    EXPECT_EQ(stage.GetLevel(COutputStage::kMaster, 0), 65535);
    stage.SetLevel(COutputStage::kMaster, 0, -4);
    stage.SetLevel(COutputStage::kMaster, 1, 70000);
    stage.SetCaptureLevel(QStringLiteral("Mic"), 1, 99999);
    EXPECT_EQ(stage.GetLevel(COutputStage::kMaster, 0), 0);
    EXPECT_EQ(stage.GetLevel(COutputStage::kMaster, 1), 65535);
    EXPECT_EQ(stage.GetCaptureLevel(QStringLiteral("Mic"), 1), 65535);
    // A device whose level was not set reads as full, not as 0 or as the level of the device set
    // before.
    EXPECT_EQ(stage.GetCaptureLevel(QStringLiteral("Other"), 0), 65535);
}

TEST_F(OutputStage, TheSynthesizersGainIsMasterTimesSynthAndSilentWhenEitherIsMuted) {
    COutputStage stage;
    stage.SetLevel(COutputStage::kMaster, 0, 32767);
    stage.SetLevel(COutputStage::kSynth, 0, 32767);
    stage.SetLevel(COutputStage::kSynth, 1, 0);
    // Each level is 32767 / 65535, a little under a half, so the product falls just short of 0.25
    // and needs a tolerance. The 0 and 1 below come out exact.
    EXPECT_NEAR(stage.SynthGain(0), 0.25F, 1e-4F);
    EXPECT_EQ(stage.SynthGain(1), 0.0F);
    stage.SetLevel(COutputStage::kSynth, 1, 65535);
    EXPECT_EQ(stage.SynthGain(1), 1.0F);
    for (const COutputStage::Line line : {COutputStage::kMaster, COutputStage::kSynth}) {
        stage.SetMuted(line, true);
        // The right channel is at full gain by now, so a 0 can come from the mute alone. Unmuting
        // at the end of each round tests the two mutes one at a time.
        EXPECT_EQ(stage.SynthGain(1), 0.0F);
        stage.SetMuted(line, false);
    }
}

TEST_F(OutputStage, AStageWithASettingsGroupKeepsItsValues) {
    {
        // The inner block destroys this stage before the next one is made, so the values read
        // there have been through the settings.
        COutputStage stage(QStringLiteral("OutputStage"));
        stage.SetLevel(COutputStage::kMaster, 1, 1234);
        stage.SetLevel(COutputStage::kSynth, 0, 4321);
        stage.SetMuted(COutputStage::kSynth, true);
        stage.SetCaptureSource(QStringLiteral("Line In"));
        stage.SetCaptureLevel(QStringLiteral("Line In"), 0, 777);
    }
    const COutputStage again(QStringLiteral("OutputStage"));
    // The left master level was not set and still reads as the default: channels are kept one by
    // one.
    EXPECT_EQ(again.GetLevel(COutputStage::kMaster, 0), 65535);
    EXPECT_EQ(again.GetLevel(COutputStage::kMaster, 1), 1234);
    EXPECT_EQ(again.GetLevel(COutputStage::kSynth, 0), 4321);
    EXPECT_TRUE(again.IsMuted(COutputStage::kSynth));
    EXPECT_FALSE(again.IsMuted(COutputStage::kMaster));
    EXPECT_EQ(again.GetCaptureSource(), QStringLiteral("Line In"));
    EXPECT_EQ(again.GetCaptureLevel(QStringLiteral("Line In"), 0), 777);
    // A stage without a group neither reads nor writes them.
    COutputStage loose;
    loose.SetLevel(COutputStage::kMaster, 1, 5);
    EXPECT_EQ(loose.GetLevel(COutputStage::kSynth, 0), 65535);
    // The 5 set on the loose stage did not reach the group.
    EXPECT_EQ(COutputStage(QStringLiteral("OutputStage")).GetLevel(COutputStage::kMaster, 1), 1234);
}

TEST(SystemVolume, ScalarsReadAsTruncatedPercentages) {
    struct Case {
        double scalar;
        int percent;
    };
    // The scalar times 100 is cut, not rounded. In floating point 0.29 * 100 falls just below 29
    // and gives 28, and 50.5 gives 50. Values outside 0 to 1 are held to the ends.
    const Case cases[] = {{0.29, 28}, {1.0, 100}, {0.0, 0}, {0.505, 50}, {1.5, 100}, {-0.2, 0}};
    for (const Case& test : cases)
        EXPECT_EQ(CSystemVolume::PercentOf(test.scalar), test.percent) << test.scalar;
}

TEST(SystemVolume, SetVolumeIsHeldToPercentsAndReadsBackOnTheSameOutput) {
    COutputStage stage;
    const CSystemVolume volume(stage);
    // Reading cuts the fraction off, so setting has to store a level high enough to read back the
    // same. For 29 percent, 65535 * 0.29 cut down is 19005, which reads as 28; the stored level
    // must be higher than that.
    for (int percent = 0; percent <= 100; ++percent) {
        EXPECT_TRUE(volume.SetVolume(percent));
        EXPECT_EQ(volume.GetVolume(), percent);
    }
    EXPECT_EQ(stage.GetLevel(COutputStage::kMaster, 0), 65535);
    volume.SetVolume(0);
    EXPECT_EQ(stage.GetLevel(COutputStage::kMaster, 1), 0);
    EXPECT_TRUE(volume.SetVolume(250));
    EXPECT_EQ(volume.GetVolume(), 100);
    EXPECT_TRUE(volume.SetVolume(-3));
    EXPECT_EQ(volume.GetVolume(), 0);
    // The louder channel is the volume.
    stage.SetLevel(COutputStage::kMaster, 1, 19005);
    // The left channel is at 0 after the call with -3, so the 28 can come from the right alone:
    // 19005 / 65535 is 28.99 percent, cut to 28.
    EXPECT_EQ(volume.GetVolume(), 28);
}

TEST(SystemVolume, MuteIsTheMasterMute) {
    COutputStage stage;
    const CSystemVolume volume(stage);
    volume.SetMute(1);
    EXPECT_EQ(volume.GetMute(), 1);
    EXPECT_TRUE(stage.IsMuted(COutputStage::kMaster));
    // The master mute reaches the synthesizer's gain although the synthesizer's own line is not
    // muted.
    EXPECT_EQ(stage.SynthGain(0), 0.0F);
    volume.SetMute(0);
    EXPECT_EQ(volume.GetMute(), 0);
}

} // namespace
