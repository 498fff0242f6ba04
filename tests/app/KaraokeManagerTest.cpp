/*
 * Tests the karaoke manager against a fake wave system, so sound goes in and out only when a test
 * calls Record or Play on the fake. The fixture gives each test its own scratch folder and a list
 * of the message boxes shown. One test takes a recording through stop, save, reading back and
 * playing; the others cover names and times, and the boxes that failures bring up.
 */
#include "app/KaraokeManager.h"

#include "tests/support/FakeWaveSystem.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class KaraokeManager : public ::testing::Test {
protected:
    KaraokeManager() { fs::create_directories(m_folder); }
    ~KaraokeManager() override {
        std::error_code error;
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the whole test run.
        fs::remove_all(m_folder, error);
    }
    platform::MessageBoxRequest Box(const QString& text) const {
        return {text, QString::fromUtf8(CKaraokeManager::kTitle), platform::MsgButtons::Ok, platform::MsgIcon::Error};
    }

    fs::path m_folder = nvtest::CScratchFolder::ForRunningTest("", "");
    nvtest::CScriptedMessageBoxes m_boxes;
    std::shared_ptr<nvtest::CFakeWaveSystem> m_system = std::make_shared<nvtest::CFakeWaveSystem>();
};

TEST_F(KaraokeManager, NamesAndTimesAsTheManagerShowsThem) {
    struct Case {
        const char* name;
        bool midi;
    };
    // Letter case is ignored and only the ending counts: "mid.txt" is no MIDI file, nor is an
    // empty name.
    for (const Case& c : {Case{"song.mid", true}, Case{"SONG.MIDI", true}, Case{"a.Mid", true},
                          Case{"take.wav", false}, Case{"mid.txt", false}, Case{"", false}})
        EXPECT_EQ(CKaraokeManager::IsMidiFile(QString::fromLatin1(c.name)), c.midi) << c.name;
    EXPECT_EQ(CKaraokeManager::FormatTime(65), QStringLiteral("01:05"));
    EXPECT_EQ(CKaraokeManager::FormatTime(0), QStringLiteral("00:00"));

    m_system->inputs = {QStringLiteral("Mic"), QStringLiteral("Line")};
    const CKaraokeManager manager(m_system);
    EXPECT_EQ(manager.InputNames(), (QStringList{QStringLiteral("Mic"), QStringLiteral("Line")}));
    EXPECT_EQ(manager.OutputNames(), QStringList{QStringLiteral("Speakers")});
}

TEST_F(KaraokeManager, ARecordingIsSavedAsAWavFileThatPlaysBack) {
    CKaraokeManager manager(m_system);
    ASSERT_TRUE(manager.StartRecording());
    // 1,500 frames of 8,000 Hz mono 16-bit, less than a buffer: all of it comes with the stop.
    m_system->Record(1500, 321);
    ASSERT_TRUE(manager.StopRecording());
    const fs::path path = m_folder / "take.wav";
    ASSERT_TRUE(manager.SaveRecording(path));

    audio::CWave read;
    // Load returns an error if it has one, so an empty result means success.
    ASSERT_FALSE(read.Load(path).has_value());
    EXPECT_EQ(read.GetFormat(), audio::PcmFormat(1, 8000, 16));
    ASSERT_EQ(read.GetBuffer().GetFrameCount(), 1500u);
    const auto* samples = reinterpret_cast<const std::int16_t*>(read.GetBuffer().GetData());
    // In mono a frame is one sample, so the count reaches 1500 only if no sample was lost or
    // altered.
    EXPECT_EQ(std::count(samples, samples + 1500, 321), 1500);

    ASSERT_TRUE(manager.PlayFile(path));
    EXPECT_TRUE(manager.Pause());
    EXPECT_TRUE(manager.Resume());
    // The limit of 20 rounds lets a playback that never ends fail the check below instead of
    // hanging the test.
    for (int round = 0; round < 20 && !manager.IsPlayDone(); ++round)
        m_system->Play(1000);
    EXPECT_TRUE(manager.IsPlayDone());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(KaraokeManager, FailuresAreShownInTheManagersBoxes) {
    m_system->inputs.clear();
    CKaraokeManager manager(m_system);
    EXPECT_FALSE(manager.StartRecording());
    EXPECT_FALSE(manager.PlayFile(m_folder / "missing.wav"));
    const fs::path text = m_folder / "notes.txt";
    {
        // The unnamed stream closes at the end of the statement, so the text is on disk before
        // PlayFile reads it.
        std::ofstream(text) << "not a sound";
    }
    EXPECT_FALSE(manager.PlayFile(text));
    const std::vector<platform::MessageBoxRequest> expected = {
        Box(QString::fromLatin1(audio::kWaveBadFormat)), Box(QString::fromUtf8(CKaraokeManager::kPlayFailed)),
        Box(QString::fromUtf8(CKaraokeManager::kPlayFailed))};
    // The comparison covers order and number: first the recording without an input, then the
    // missing file, then the text file.
    EXPECT_EQ(m_boxes.Shown(), expected);
}

} // namespace
