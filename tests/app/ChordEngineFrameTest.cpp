// The main frame's accompaniment engine as the pattern windows reach it: the
// score views' chord dialogs, the cursor and the player moved to a bar, the
// source track soloed and shown alone, and a preview heard through the frame's
// MIDI output with the current track's instrument.
#include "accomp/ChordManager.h"
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "model/MidiTrack.h"
#include "shell/Global.h"

#include "tests/accomp/PreviewRecorders.h"
#include "tests/app/FrameTestBench.h"

#include <gtest/gtest.h>

namespace {

class ChordEngineInFrame : public nvtest::CFrameTest {
protected:
    ChordEngineInFrame() {
        Frame().show();
        // The second track plays program 24, the third has none.
        const std::filesystem::path midi = m_home.Folder() / "three.mid";
        EXPECT_TRUE(nvtest::WriteThreeTrackMidi(midi, {-1, 24, -1}));
        m_files.Queue(QString::fromStdString(midi.string()));
        Frame().OnCommand(commands::kFileOpen);
    }
    ~ChordEngineInFrame() override { Frame().Engine().Stop(); }

    midi::CChordManager& Engine() { return Frame().Accompaniment().Chords(); }
    CMusicScore& Song() { return Frame().Document().Song(); }
};

TEST_F(ChordEngineInFrame, GotoBarMovesTheCursorAndThePlayersStart) {
    const int ppq = Song().GetPPQ();
    Engine().Cursor().GotoBar(2, 1, 1);
    // Bar 2 of a 4/4 song, its second beat: nine quarters in.
    EXPECT_EQ(Global::Instance().Work().CursorTick(), 9 * ppq);
    EXPECT_EQ(Frame().Engine().GetStartTick(), 9 * ppq);
    Engine().Cursor().GotoBar(Song().GetMeasureInfo().GetMeasureCount(), 0, 1);
    EXPECT_EQ(Global::Instance().Work().CursorTick(), 9 * ppq) << "a bar past the grid is ignored";
}

TEST_F(ChordEngineInFrame, AFocusedPatternTrackPlaysAndShowsAlone) {
    ASSERT_GE(Song().GetTrackCount(), 4);
    Engine().Cursor().FocusPatternTrack(2, true);
    for (int track = 1; track < 4; ++track) {
        EXPECT_EQ(Frame().Engine().IsTrackMuted(track), track != 2) << track;
        EXPECT_EQ(Song().GetTrack(track)->Settings().GetVisible() != 0, track == 2) << track;
    }
    Engine().Cursor().FocusPatternTrack(2, false);
    for (int track = 1; track < 4; ++track) {
        EXPECT_FALSE(Frame().Engine().IsTrackMuted(track)) << track;
        EXPECT_NE(Song().GetTrack(track)->Settings().GetVisible(), 0) << track;
    }
}

TEST_F(ChordEngineInFrame, APreviewPlaysWithTheCurrentTracksProgramThroughTheFramesOutput) {
    struct Case {
        int track;
        std::vector<std::uint32_t> messages;
    } const cases[] = {
        {2, {0x18CF, 0x643D9F, 0x003D9F}},  // program 24, key 62 moved down by 1
        {3, {0x643D9F, 0x003D9F}},          // no program change on a track without one
    };
    for (const Case& c : cases) {
        Song().SetCurrentTrack(c.track);
        m_log->Clear();
        Engine().Preview().PreviewChordPattern(nvtest::MakePattern<midi::CChord>({{0, 62, 100}, {24, 62, 0}}, -1, 600));
        ASSERT_TRUE(nvtest::WaitFor([this] { return !Engine().Preview().IsPreviewPlaying(); })) << c.track;
        EXPECT_EQ(m_log->ShortMessages(), c.messages) << c.track;
        EXPECT_TRUE(Frame().Engine().OutPort().IsOpen()) << "the output was open before the preview";
    }
}

} // namespace
