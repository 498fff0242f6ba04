/*
 * Simulates clicks with the bar line tools and compares the whole bar line list after them. Click
 * turns a grid point into an x, and SetBarLineAtX has to find the way back from that x to the
 * measure and beat, so the positions must be up to date before the first click. The tool number
 * either picks a kind of bar line or sets a mark on one.
 */
#include "model/MeasureInfo.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/TimeGrid.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 4/4 song whose notes fill measures 0 to 5, so measure 5 is the last in use.
class BarLineTool : public ::testing::Test {
protected:
    void SetUp() override {
        midi::CMidiTrack& melody = nvtest::AddTrack(m_song);
        melody.AssignChannel(0);
        melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        melody.InsertNote(5 * 384, nvtest::NoteOnEvent(0, 62, 100, 192));
        Grid().ResetBarLines();
        Grid().UpdateMeasureCount(0, 60);
        Grid().ResetStepWidths(0);
        // Clicks go through x coordinates, which depend on the widths set just before, so this
        // comes last.
        Grid().UpdatePositions();
    }

    CMeasureInfo& Grid() { return CSongBuilder(m_song).MeasureInfo(); }
    // A click in the scroll view on the grid point.
    void Click(int measure, int beat, int tool) {
        const GridXScale scale;
        Grid().SetBarLineAtX(MeasureBeatStepToX(Grid(), measure, beat, 2, nullptr, 0, scale), nullptr, 0, scale, tool);
    }
    // Returns a copy, so a comparison does not hold on to the grid's own list.
    std::vector<BarLineEntry> BarLines() { return Grid().GetBarLines(); }

    CMusicScore m_song;
};

// The third value is the mark, and -1 means none.
const BarLineEntry kFinal{5, kBarLineFinal, -1};

TEST_F(BarLineTool, TheResetListHoldsTheFinalBarLineAtTheLastMeasureInUse) {
    EXPECT_EQ(BarLines(), std::vector<BarLineEntry>{kFinal});
    EXPECT_EQ(Grid().FindBarLine(5), 0);
    EXPECT_EQ(Grid().FindBarLine(4), -1);
}

TEST_F(BarLineTool, AKindInTheLastBeatGoesToTheEndOfTheMeasureThenTakesAMark) {
    Click(4, 3, kBarLineEndRepeat);
    EXPECT_EQ(BarLines(), (std::vector<BarLineEntry>{{4, kBarLineEndRepeat, -1}, kFinal}));
    // A mark tool keeps the kind already there, while the kind tool below resets the mark to -1.
    Click(4, 3, 201);
    EXPECT_EQ(BarLines(), (std::vector<BarLineEntry>{{4, kBarLineEndRepeat, 201}, kFinal}));
    Click(4, 3, kBarLineNone);
    EXPECT_EQ(BarLines(), (std::vector<BarLineEntry>{{4, kBarLineNone, -1}, kFinal}));
}

TEST_F(BarLineTool, AClickBeforeTheLastBeatTargetsTheStartOfTheMeasure) {
    Click(3, 1, kBarLineDoubleThin);
    // The start of measure 2 is the bar line of measure 1. It has no entry yet, so the mark
    // creates a single one, placed ahead of the earlier click's entry.
    Click(2, 0, 199);
    EXPECT_EQ(BarLines(), (std::vector<BarLineEntry>{{1, kBarLineSingle, 199}, {2, kBarLineDoubleThin, -1}, kFinal}));
}

TEST_F(BarLineTool, TheSingleToolRemovesAnEntryOrClearsTheFinalMark) {
    Click(2, 3, kBarLineStartRepeat);
    Click(2, 3, kBarLineSingle);
    EXPECT_EQ(BarLines(), std::vector<BarLineEntry>{kFinal});

    Click(5, 3, 204);
    EXPECT_EQ(BarLines(), (std::vector<BarLineEntry>{{5, kBarLineFinal, 204}}));
    Click(5, 3, kBarLineSingle);
    EXPECT_EQ(BarLines(), std::vector<BarLineEntry>{kFinal}) << "the final bar line stays final";

    // Without an entry to remove, the same tool adds a single bar line.
    Click(1, 3, kBarLineSingle);
    EXPECT_EQ(BarLines(), (std::vector<BarLineEntry>{{1, kBarLineSingle, -1}, kFinal}));
}

TEST_F(BarLineTool, ClicksOutsideTheMeasuresInUseAndUnknownToolsChangeNothing) {
    struct Case {
        int measure, beat, tool;
    };
    // Measure 0 has no bar line before it, and measures 6 and 9 lie past the last one in use
    // although the grid reaches further. The last two cases use tool numbers that are neither kind
    // nor mark.
    for (const Case& c : {Case{0, 2, kBarLineFinal}, Case{6, 3, kBarLineFinal}, Case{9, 0, kBarLineDashed},
                          Case{2, 3, 150}, Case{2, 3, 206}}) {
        Click(c.measure, c.beat, c.tool);
        EXPECT_EQ(BarLines(), std::vector<BarLineEntry>{kFinal})
            << "measure " << c.measure << " beat " << c.beat << " tool " << c.tool;
    }
}

TEST_F(BarLineTool, LastBeatFollowsTheMeterOfTheMeasure) {
    Grid().SetMeterKey({3, 4, 1, 0, 0, 0, 2, 0}, 0);
    Grid().UpdateMeterKeyTicks();
    Grid().UpdateMeasureCount(1, 60);
    const int measureTwo = Grid().GetMeasure(2).nTicks;
    EXPECT_FALSE(IsInLastBeat(Grid(), measureTwo + 96));
    // In 3/4 the last beat starts at tick 192 of the measure; in 4/4, as in measure 0 below, it
    // starts at 288.
    EXPECT_TRUE(IsInLastBeat(Grid(), measureTwo + 2 * 96));
    EXPECT_TRUE(IsInLastBeat(Grid(), 3 * 96));
    EXPECT_FALSE(IsInLastBeat(Grid(), 1000 * 384)) << "past the grid";
}

} // namespace
