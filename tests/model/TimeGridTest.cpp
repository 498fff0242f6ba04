/*
 * Converts between ticks and positions of measure, beat and step, all counted from zero, and
 * checks the rounding and the edges of the grid. The measures have to be laid out with
 * UpdateMeasureCount first, after any change of meter or of ticks per quarter. At 96 ticks per
 * quarter a 4/4 measure has 384 ticks, a quarter beat 96 and a step 12. Ticks past the last
 * measure still get a position, while snapping and the way back to ticks hold to the last measure.
 */
#include "model/TimeGrid.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

struct PositionCase {
    GridRounding rounding;
    int tick;
    MeasurePos position;
};

class TickToPosition : public ::testing::TestWithParam<PositionCase> {
protected:
    CMusicScore m_song;
};

TEST_P(TickToPosition, RoundsToTheNearestStepOrTruncatesThePlayPosition) {
    const PositionCase& c = GetParam();
    // Sixty measures are numbered 0 to 59, so the case at 384 * 60 lies just behind the last one.
    CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 60);
    MeasurePos pos;
    TickToMeasurePos(m_song.GetMeasureInfo(), pos, c.tick, c.rounding);
    EXPECT_EQ(pos, c.position);
    int measure = -1;
    int beat = -1;
    int step = -1;
    TickToMeasureBeatStep(m_song.GetMeasureInfo(), c.tick, c.rounding, measure, beat, step);
    EXPECT_EQ((MeasurePos{measure, beat, step}), c.position);
}

constexpr GridRounding kEdit = GridRounding::kNearest;
constexpr GridRounding kPlay = GridRounding::kTruncate;

// Nearest rounds up from half a step, so 5 stays at step 0 and 6 goes to step 1, and 383 carries
// over into the next measure. Truncating keeps 383 in its measure: 3 beats are 288, and the 95
// left hold 7 whole steps.
INSTANTIATE_TEST_SUITE_P(
    FourFourAt96, TickToPosition,
    ::testing::Values(PositionCase{kEdit, 0, {0, 0, 0}}, PositionCase{kEdit, 5, {0, 0, 0}},
                      PositionCase{kEdit, 6, {0, 0, 1}}, PositionCase{kEdit, 383, {1, 0, 0}},
                      PositionCase{kEdit, 100, {0, 1, 0}}, PositionCase{kPlay, 11, {0, 0, 0}},
                      PositionCase{kPlay, 12, {0, 0, 1}}, PositionCase{kPlay, 383, {0, 3, 7}},
                      PositionCase{kEdit, 384 * 60, {60, 0, 0}}));

class TimeGrid : public ::testing::Test {
protected:
    CMeasureInfo& Grid() { return CSongBuilder(m_song).MeasureInfo(); }

    CMusicScore m_song;
};

TEST_F(TimeGrid, SnapsToTheNearestStep) {
    Grid().UpdateMeasureCount(0, 60);
    // 17 is nearer to 12, while 18 is halfway between 12 and 24 and goes up.
    EXPECT_EQ(SnapTickToGrid(Grid(), 17), 12);
    EXPECT_EQ(SnapTickToGrid(Grid(), 18), 24);
    EXPECT_EQ(SnapTickToGrid(Grid(), 384 * 60 + 7), 384 * 59) << "past the last measure";
}

TEST_F(TimeGrid, PositionsBackToTicks) {
    Grid().UpdateMeasureCount(0, 60);
    // A negative measure gives 0 whatever the beat and step are.
    EXPECT_EQ(MeasureBeatStepToTick(Grid(), -1, 2, 3), 0);
    EXPECT_EQ(MeasureBeatStepToTick(Grid(), 0, 1, 2), 120);
    // Measure 500 is held to the last one, 59, but the beat is still added.
    EXPECT_EQ(MeasureBeatStepToTick(Grid(), 500, 1, 0), 384 * 59 + 96);
    EXPECT_EQ(MeasurePosToTick(Grid(), {2, 0, 4}), 768 + 48);
}

TEST_F(TimeGrid, SixEightBeatsAreEighths) {
    // The meter is set before the measures are counted, so that they are laid out with 6 beats of
    // 48 ticks, 288 in all. A step is still 12 ticks: 5 * 48 + 3 * 12 is 276.
    Grid().ResetMeterKey(0, 6, 8);
    Grid().UpdateMeasureCount(0, 60);
    const int start = Grid().GetMeasure(3).nTicks;
    EXPECT_EQ(start, 3 * 288);
    EXPECT_EQ(MeasureBeatStepToTick(Grid(), 3, 1, 0) - start, 48);
    EXPECT_EQ(MeasureBeatStepToTick(Grid(), 3, 5, 3) - start, 276);
    MeasurePos pos;
    TickToMeasurePos(Grid(), pos, start + 276, GridRounding::kNearest);
    EXPECT_EQ(pos, (MeasurePos{3, 5, 3}));
}

TEST_F(TimeGrid, StepsOfNonMultipleTicksPerQuarterDoNotRoundTrip) {
    ASSERT_TRUE(CSongBuilder(m_song).SetPPQ(100));
    Grid().UpdateMeasureCount(0, 60);
    // Seven eighths of a 100-tick beat are 87.5, cut to 87, and two beats add 200. Reading 287
    // back gives the next beat, so positions at such a resolution must not be expected to survive
    // both conversions.
    EXPECT_EQ(MeasureBeatStepToTick(Grid(), 0, 2, 7), 287);
    MeasurePos pos;
    TickToMeasurePos(Grid(), pos, 287, GridRounding::kNearest);
    EXPECT_EQ(pos, (MeasurePos{0, 3, 0}));
}

TEST_F(TimeGrid, AWalkOverRisingTicksFindsTheMeasuresTheSearchFinds) {
    struct Case {
        const char* name;
        int numerator;
        int denominator;
    };
    for (const Case c : {Case{"4/4", 4, 4}, Case{"6/8", 6, 8}, Case{"3/4", 3, 4}}) {
        Grid().ResetMeterKey(0, c.numerator, c.denominator);
        Grid().UpdateMeasureCount(0, 12);
        // The end lies one whole measure past the last one, so the walk is also compared beyond
        // the grid.
        const int end = Grid().GetMeasure(11).nTicks + Grid().GetMeasureTicks(11) * 2;
        // Every few ticks, and leaps over whole measures.
        for (const auto& [rounding, stride] : {std::pair{GridRounding::kNearest, 5}, std::pair{GridRounding::kTruncate, 5},
                                              std::pair{GridRounding::kNearest, 997}}) {
            // Each run gets a new walk, because the ticks start again at 0 and a walk is meant for
            // rising ones. A stride of 5 falls at varying places within a step, and 997 skips at
            // least one whole measure in each meter.
            CMeasureWalk walk(Grid(), rounding);
            for (int tick = 0; tick < end; tick += stride) {
                SCOPED_TRACE(::testing::Message() << c.name << " tick " << tick);
                int measure = 0;
                int beat = 0;
                int step = 0;
                TickToMeasureBeatStep(Grid(), tick, rounding, measure, beat, step);
                ASSERT_EQ(walk.MeasureOf(tick), measure);
            }
        }
    }
    CMusicScore empty;
    EXPECT_EQ(CMeasureWalk(empty.GetMeasureInfo(), GridRounding::kNearest).MeasureOf(1000), 0);
}

TEST_F(TimeGrid, EmptyGrid) {
    // The position starts as fives to show that an empty grid sets it to zeros and does not leave
    // it alone.
    MeasurePos pos{5, 5, 5};
    TickToMeasurePos(Grid(), pos, 1000, GridRounding::kNearest);
    EXPECT_EQ(pos, (MeasurePos{0, 0, 0}));
    EXPECT_THROW(MeasureBeatStepToTick(Grid(), 0, 0, 0), std::out_of_range);
    // The negative measure is answered before the grid is looked at, so it gives 0 even where
    // measure 0 throws.
    EXPECT_EQ(MeasureBeatStepToTick(Grid(), -1, 0, 0), 0);
}

} // namespace
