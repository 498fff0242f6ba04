/*
 * Checks how the widths of splits, beats and measures add up in each layout mode, how notes widen
 * them, and how they turn into x coordinates and back. Widths come first, UpdatePositions then
 * sums them into measure positions, and the x conversions scale those for the scroll view or
 * stretch them over a page row. Tests that change the meter therefore run Prepare again before
 * they measure. Many expected values rest on the default 4/4 measure: 80 before the beats, 720 of
 * beats and 50 after them, 850 in all.
 */
#include "model/MeasureInfo.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/TimeGrid.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

namespace {

// A 4/4 grid at PPQ 96 with default widths and positions.
class BarWidths : public ::testing::Test {
protected:
    void SetUp() override { Prepare(); }

    void Prepare() {
        Grid().UpdateMeasureCount(1, 60);
        Grid().ResetStepWidths(0);
        // Positions are running sums of the widths, so they are computed after the widths are
        // reset.
        Grid().UpdatePositions();
    }

    CMeasureInfo& Grid() { return CSongBuilder(m_song).MeasureInfo(); }

    CMusicScore m_song;
};

TEST_F(BarWidths, DefaultSplitModeMeasure) {
    EXPECT_EQ(Grid().GetMeasureWidth(0), 850);
    EXPECT_EQ(Grid().GetMeasureWidth(1), 850);
    EXPECT_EQ(Grid().GetBeatsWidth(1), 720);
    // The first split of a beat is 40 wide and the other seven 20 each: 40 + 7 * 20 = 180, and
    // four beats make 720.
    EXPECT_EQ(Grid().GetBeatWidth(1, 0), 180);
    EXPECT_EQ(Grid().GetStepWidth(1, 1, 0), 40);
    EXPECT_EQ(Grid().GetStepWidth(1, 1, 1), 20);
    EXPECT_EQ(Grid().GetSplitCount(1), 32);
    EXPECT_EQ(Grid().GetMeasure(5).x, 850 * 5);
}

TEST_F(BarWidths, ShownSignaturesAddTheirAreas) {
    Grid().GetMeasure(1).keyDisplayMode = 1;
    Grid().GetMeasure(1).meterDisplayMode = 1;
    // Showing both signatures adds 1306 - 850 = 456 to the measure.
    EXPECT_EQ(Grid().GetMeasureWidth(1), 1306);
    Grid().ResetMeterKey(6, 4, 4);
    Prepare();
    Grid().GetMeasure(1).keyDisplayMode = 1;
    Grid().GetMeasure(1).meterDisplayMode = 1;
    EXPECT_EQ(Grid().GetMeasureWidth(1), 1402);
}

TEST_F(BarWidths, ChangesAreShownOnlyWithTheShowChangesFlag) {
    Grid().SetMeterKey({3, 4, 1, 0, 0, 0, 2, 0}, 0);
    Grid().UpdateMeterKeyTicks();
    // The new meter alters the beats from measure 2 on, so the grid is built again once the change
    // has its tick.
    Prepare();
    EXPECT_FALSE(Grid().IsMeterShown(2));
    Grid().SetShowChanges(1);
    EXPECT_TRUE(Grid().IsMeterShown(2));
    EXPECT_TRUE(Grid().IsKeyShown(2)) << "a meter change carries its key as a change too";
    EXPECT_FALSE(Grid().IsMeterShown(0)) << "measure 0 never shows its signatures inside";
}

TEST_F(BarWidths, BeatModeSharesOneWidthPerBeat) {
    Grid().SetLayoutMode(CMeasureInfo::kBeatMode);
    EXPECT_EQ(Grid().GetBeatsWidth(1), 640);
    EXPECT_EQ(Grid().GetBeatWidth(1, 2), 160);
    EXPECT_EQ(Grid().GetStepWidth(1, 2, 5), 20);
    // Two beats of 160 and three steps of 20 after the 80 in front; the beat start gets no extra
    // width in this mode.
    EXPECT_EQ(Grid().GetPointOffsetInMeasure(1, 2, 3, CMeasureInfo::kGridPoint), 80 + 320 + 60);
}

TEST_F(BarWidths, EqualModeHasNoMarginsAndEqualSplits) {
    Grid().SetLayoutMode(CMeasureInfo::kEqualMode);
    EXPECT_EQ(Grid().UpdateMinWidths(), 1);
    // The 32 splits share 960, which is 30 each, with nothing before or after them.
    EXPECT_EQ(Grid().GetMeasureWidth(3), 960);
    EXPECT_EQ(Grid().GetMeasure(3).x, 3 * 960);
}

TEST_F(BarWidths, PointOffsets) {
    // Beat 0 takes 180, and the first two splits of beat 1 take 40 + 20.
    EXPECT_EQ(Grid().GetPointOffsetInMeasure(3, 1, 2, CMeasureInfo::kGridPoint), 80 + 180 + 60);
    EXPECT_EQ(Grid().GetPointOffsetInMeasure(3, 1, 2, CMeasureInfo::kMeasureEdge), 0);
    EXPECT_EQ(Grid().GetPointOffsetInMeasure(3, 0, 0, CMeasureInfo::kAfterMargin), 80);
    // No key is shown here, so the point after the key falls together with the one after the
    // margin.
    EXPECT_EQ(Grid().GetPointOffsetInMeasure(3, 0, 0, CMeasureInfo::kAfterKey), 80);
    EXPECT_EQ(Grid().GetPointOffsetInMeasure(3, 0, 0, CMeasureInfo::kBeatsEnd), 800);
    // An unknown kind of point gives 0 instead of an error.
    EXPECT_EQ(Grid().GetPointOffsetInMeasure(3, 0, 0, 9), 0);
    // The fourth argument is the measure to count from: measures 1 and 2 put 2 * 850 = 1700 in
    // front.
    EXPECT_EQ(Grid().GetPointOffset(3, 1, 2, 1, CMeasureInfo::kGridPoint), 1700 + 320);
    // The x conversions further down stop at measure 59, but asking for an offset inside it
    // throws.
    EXPECT_THROW(Grid().GetPointOffsetInMeasure(59, 0, 0, CMeasureInfo::kBeatsEnd), std::out_of_range);
}

TEST_F(BarWidths, FixedWidthModeScalesEveryMeasureToTheFixedWidth) {
    Grid().SetFixedWidthMode(1);
    Grid().UpdatePositions();
    const float scale = 960.0f / 850.0f;
    EXPECT_FLOAT_EQ(Grid().GetMeasure(3).scale, scale);
    EXPECT_EQ(Grid().GetPointOffset(3, 0, 0, 1, CMeasureInfo::kMeasureEdge), 1920);
    // The unscaled offset is 80 + 180 = 260. It is scaled and added to two fixed widths of 960
    // before the result is cut to a whole number.
    EXPECT_EQ(Grid().GetPointOffset(3, 1, 0, 1, CMeasureInfo::kGridPoint),
              static_cast<int>(260.0f * scale + 1920.0f));
}

TEST_F(BarWidths, ResetWidthsDropsTheBeatStartsAndStoresTheFlag) {
    Grid().GetMeasure(2).widthFactor = 2.0f;
    Grid().ResetWidths(1);
    EXPECT_EQ(Grid().GetWidthResetFlag(), 1);
    // The first split of each beat loses its extra 20, so all 32 are equal and the sum falls from
    // 720 to 640.
    EXPECT_EQ(Grid().GetBeatsWidth(2), 32 * 20);
    EXPECT_FLOAT_EQ(Grid().GetMeasure(2).widthFactor, 1.0f);
}

TEST_F(BarWidths, WidthFactorScalesEveryTermWithTruncation) {
    Grid().GetMeasure(2).widthFactor = 1.05f;
    // 4 × trunc-after-each-term of 40 × 1.05 and 28 of 20 × 1.05.
    int expected = 0;
    // The cast belongs inside the loop: cutting the sum after each split can give another result
    // than scaling 720 once.
    for (int s = 0; s < 32; ++s)
        expected = static_cast<int>(static_cast<float>(expected) + static_cast<float>(s % 8 == 0 ? 40 : 20) * 1.05f);
    EXPECT_EQ(Grid().GetBeatsWidth(2), expected);
}

// Unscaled widths sum as whole numbers only where the float sum is exact; past
// a float's whole numbers the sum rounds at each term as the scaled one does.
TEST_F(BarWidths, UnscaledWidthsSumAsTheFloatSumDoes) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> firstWidths;
    };
    const Case cases[] = {
        {"ordinary widths", {40, 20, 37}},
        {"a sum just past a float's whole numbers", {16777215, 2}},
        {"one width past them", {16777217, 1}},
        {"a negative width", {-300, 20, 20}},
        {"partial sums past them, the whole sum within", {16777215, 16777215, -16777215}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeasureStepInfo& record = Grid().GetMeasure(2);
        // Only the first splits are replaced. A shorter list leaves later values from the case
        // before, such as the 37 in split 2, which does no harm because the expected sum is taken
        // from the record itself.
        std::copy(c.firstWidths.begin(), c.firstWidths.end(), record.splitWidths.begin());
        int expected = 0;
        // From 2^24 = 16777216 on, a float cannot hold each whole number: 16777215 + 2 gives
        // 16777216 instead of 16777217. With small widths the sum is exact, for example 720 - 340
        // = 380 for the negative case.
        for (const std::int32_t width : record.splitWidths)
            expected = static_cast<int>(static_cast<float>(expected) + static_cast<float>(width) * 1.0f);
        EXPECT_EQ(Grid().GetBeatsWidth(2), expected);
    }
}

TEST_F(BarWidths, OnePassGridPointsMatchPointByPointOffsets) {
    MeasureStepInfo& record = Grid().GetMeasure(2);
    record.widthFactor = 1.05f;
    record.keyDisplayMode = 1;
    // Split mode reads the split widths and beat mode the beat widths, so one uneven value in each
    // makes both passes of the loop meaningful.
    record.splitWidths[5] = 37;
    record.beatWidths[1] = 33;
    for (const int mode : {CMeasureInfo::kSplitMode, CMeasureInfo::kBeatMode}) {
        SCOPED_TRACE(mode);
        Grid().SetLayoutMode(mode);
        std::vector<int> offsets;
        Grid().GetGridPointOffsets(2, offsets);
        ASSERT_EQ(offsets.size(), 32u);
        for (int beat = 0; beat < 4; ++beat) {
            for (int split = 0; split < 8; ++split)
                EXPECT_EQ(offsets[static_cast<std::size_t>(beat * 8 + split)],
                          Grid().GetPointOffsetInMeasure(2, beat, split, CMeasureInfo::kGridPoint))
                    << beat << "." << split;
        }
    }
}

class MinimumWidths : public BarWidths {
protected:
    // Replaces the base SetUp without calling it, so the grid has no measures prepared until a
    // test calls Refresh after adding its notes.
    void SetUp() override {
        nvtest::AddTrack(m_song);
        m_track = &nvtest::AddTrack(m_song);
        // Only track 1 is visible and current, and it is the one the tests put notes on.
        CSongBuilder(m_song).SetVisibleTracks({1});
        m_song.SetCurrentTrack(1);
    }

    void Refresh() {
        Grid().UpdateMeasureCount(1, 60);
        Grid().ResetStepWidths(0);
        // UpdateMinWidths reads the notation built here, so the analysis comes first. The widths
        // are reset before both, and the positions follow once the widths are final.
        Grid().AnalyzeTracks(0, 1);
        Grid().UpdateMinWidths();
        Grid().UpdatePositions();
    }

    midi::CMidiTrack* m_track = nullptr;
};

TEST_F(MinimumWidths, ThirtySecondNotesWidenTheirSplits) {
    // A split is 96 / 8 = 12 ticks long, so tick 12 is split 1 of beat 0, tick 48 is split 4, and
    // tick 96 + 84 is split 7 of beat 1.
    m_track->InsertNote(12, nvtest::NoteOnEvent(0, 60, 100, 12));
    m_track->InsertNote(48, nvtest::NoteOnEvent(0, 62, 100, 48));
    m_track->InsertNote(96 + 84, nvtest::NoteOnEvent(0, 64, 100, 12));
    Refresh();
    EXPECT_EQ(Grid().GetStepWidth(0, 0, 1), 93) << "a 32nd between other entries";
    EXPECT_EQ(Grid().GetStepWidth(0, 1, 7), 144) << "the last entry of a beat on its last split";
    EXPECT_EQ(Grid().GetStepWidth(0, 0, 4), 72 + 28) << "the last entry of its beat, in the middle";
    EXPECT_EQ(Grid().GetStepWidth(0, 0, 3), 20) << "no entry starts there";
}

TEST_F(MinimumWidths, BeatModeRaisesTheWholeBeat) {
    Grid().SetLayoutMode(CMeasureInfo::kBeatMode);
    m_track->InsertNote(24, nvtest::NoteOnEvent(0, 60, 100, 24));
    Refresh();
    // The note starts on split 2, yet split 0 is wider too, because a beat has one common step
    // width in this mode.
    EXPECT_EQ(Grid().GetStepWidth(0, 0, 0), 50) << "a sixteenth";
    EXPECT_EQ(Grid().GetStepWidth(0, 1, 0), 20);
}

TEST_F(MinimumWidths, BeatCountMismatchIsRepairedWithoutABox) {
    Refresh();
    // Leaves three beats in the notation and five in the grid, so the two counts disagree.
    m_track->GetNotationStructure()[1].beats.pop_back();
    Grid().GetMeasure(1).beatWidths.push_back(20);
    ::testing::internal::CaptureStderr();
    // Must run before the captured text is fetched, since fetching it ends the capture.
    EXPECT_EQ(Grid().UpdateMinWidths(), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("nBeatCount!=nMInfoBCount"), std::string::npos);
    // The repair ends at the four beats of the meter, which is neither of the two altered counts.
    EXPECT_EQ(Grid().GetMeasure(1).beatWidths.size(), 4u);
}

TEST_F(MinimumWidths, AccompanimentTracksDoNotWiden) {
    m_track->Accompaniment().SetKind(0);
    m_track->InsertNote(12, nvtest::NoteOnEvent(0, 36, 100, 12));
    Refresh();
    // An entry at this tick on an ordinary track widens the split to 93, as in the first test of
    // this fixture.
    EXPECT_EQ(Grid().GetStepWidth(0, 0, 1), 20);
}

// A row of the page view, as page layout gives it to the x conversions.
class CTestRow : public CScoreRowGeometry {
public:
    int GetLeft() const override { return 10; }
    int GetRight() const override { return 1010; }
    int GetFirstBar() const override { return firstBar; }
    int GetLeadInWidth() const override { return 40; }
    // Extra space that counts only for the row starting at measure 0.
    int GetFirstRowLeadIn() const override { return 25; }
    float GetLayoutWidth() const override { return 1700.0f; }
    int firstBar = 2;
};

TEST_F(BarWidths, ScrollViewXScalesByZoomAndScrollScale) {
    // Two views of one grid at different zooms.
    const GridXScale plain;
    const GridXScale doubled{2.0f, true};
    // At zoom 1 the scroll view shows a fifth of the layout width: (850 + 80) / 5 = 186. Zoom 2
    // doubles that to 372.
    EXPECT_EQ(MeasureBeatStepToX(Grid(), 1, 0, 0, nullptr, 100, plain), 100 + 186);
    EXPECT_EQ(MeasureBeatStepToX(Grid(), 1, 0, 0, nullptr, 100, doubled), 100 + 372);
    EXPECT_EQ(MeasureBeatStepToX(Grid(), 1, 0, 0, nullptr, 100, plain), 100 + 186) << "the other view keeps its zoom";
    EXPECT_EQ(MeasureToX(Grid(), 1, nullptr, 0, doubled), 340);
    EXPECT_EQ(MeasureToX(Grid(), 500, nullptr, 0, doubled), 59 * 850 * 2 / 5) << "past the end is the last measure";
    EXPECT_EQ(XToTick(Grid(), 100 + 372, nullptr, 100, doubled), 384);
    // 372 * 5 = 1860 lies 160 into measure 2. After the 80 in front, splits of 40, 20 and 20 use
    // up the rest, which leads to split 3.
    EXPECT_EQ(XToTick(Grid(), 100 + 372, nullptr, 100, plain), 2 * 384 + 3 * 12) << "measure 2's fourth step";
}

TEST_F(BarWidths, RowXStretchesOffsetsOverTheRow) {
    CTestRow row;
    const GridXScale withLeadIn;
    // The row is 1000 wide, less 40 of lead-in, and starts at 10 + 40 = 50. The point lies 850 +
    // 80 = 930 past the row's first measure, out of a layout width of 1700.
    EXPECT_EQ(MeasureBeatStepToX(Grid(), 3, 0, 0, &row, 0, withLeadIn),
              static_cast<int>(960.0f * 930.0f / 1700.0f + 50.0f));
    row.firstBar = 0;
    EXPECT_EQ(MeasureToX(Grid(), 0, &row, 0, withLeadIn), 10 + 40 + 25);
    row.firstBar = 2;
    // With the flag off the lead-in is dropped, so the row uses its full 1000 from the left edge
    // at 10.
    const GridXScale numberedOnly{1.0f, false};
    EXPECT_EQ(MeasureBeatStepToX(Grid(), 3, 0, 0, &row, 0, numberedOnly),
              static_cast<int>(1000.0f * 930.0f / 1700.0f + 10.0f));
    EXPECT_EQ(MeasureBeatStepToX(Grid(), 3, 0, 0, &row, 0, GridXScale{2.0f, false}),
              static_cast<int>(1000.0f * 930.0f / 1700.0f + 10.0f))
        << "rows stretch over their width whatever the scroll view's zoom";
}

TEST(XConversions, EmptyGrid) {
    CMusicScore song;
    // With no measures to look up, the result is the origin passed in, while MeasureToX below
    // throws.
    EXPECT_EQ(MeasureBeatStepToX(song.GetMeasureInfo(), 2, 0, 0, nullptr, 77, GridXScale{}), 77);
    EXPECT_THROW(MeasureToX(song.GetMeasureInfo(), 0, nullptr, 0, GridXScale{}), std::out_of_range);
}

TEST_F(BarWidths, XToGridPoint) {
    struct Case {
        int x;
        MeasurePos pos;
    };
    // The origin is 100 and the scale a fifth. For x 300 that is 1000, or 150 into measure 1; less
    // 80 this leaves 70, inside split 2, which spans 60 to 80. An x in front of the beats gives
    // the first step, and one after them, like 439, the last.
    const Case cases[] = {{50, {0, 0, 0}}, {100, {0, 0, 0}}, {280, {1, 0, 0}}, {290, {1, 0, 0}},
                          {294, {1, 0, 1}}, {300, {1, 0, 2}}, {439, {1, 3, 7}}, {1000000, {59, 0, 0}}};
    for (const Case& c : cases) {
        MeasurePos pos;
        EXPECT_EQ(XToMeasureBeatStep(Grid(), c.x, pos, nullptr, 100, GridXScale{}), 1);
        EXPECT_EQ(pos, c.pos) << "x " << c.x;
    }
    EXPECT_EQ(XToTick(Grid(), 300, nullptr, 100, GridXScale{}), 408);
    CTestRow row;
    MeasurePos pos;
    XToMeasureBeatStep(Grid(), 5, pos, &row, 0, GridXScale{});
    EXPECT_EQ(pos, (MeasurePos{2, 0, 0})) << "left of the row's first measure";
}

TEST_F(BarWidths, ThePlayPositionMovesSmoothlyBetweenGridPoints) {
    const GridXScale scale;
    // Tick 390 is half a step of 12 past the start of measure 1. Rounding goes on to the next step
    // at 294, while truncation with its share of the step lands midway between 286 and 294.
    EXPECT_EQ(TickToX(Grid(), 390, GridRounding::kNearest, nullptr, 100, scale), 294) << "rounded to the next step";
    EXPECT_EQ(TickToX(Grid(), 384, GridRounding::kTruncate, nullptr, 100, scale), 286);
    EXPECT_EQ(TickToX(Grid(), 390, GridRounding::kTruncate, nullptr, 100, scale), 290);
}

TEST_F(BarWidths, MeasureAtScrollX) {
    const GridXScale scale;
    EXPECT_EQ(Grid().GetMeasureAtX(150, scale), 0);
    // Measure 1 starts at 100 + 850 / 5 = 270, and an x up to that edge still gives measure 0.
    // Further right the next edge decides: 500 lies between 440 and 610, the starts of measures 2
    // and 3.
    EXPECT_EQ(Grid().GetMeasureAtX(270, scale), 0);
    EXPECT_EQ(Grid().GetMeasureAtX(500, scale), 3) << "the first measure whose left edge is at or right of x";
    EXPECT_EQ(Grid().GetMeasureAtX(10000000, scale), 59);
    EXPECT_EQ(Grid().GetMeasureAtX(500, GridXScale{2.0f, true}), 2) << "at twice the zoom measure 2 starts at 780";
}

} // namespace
