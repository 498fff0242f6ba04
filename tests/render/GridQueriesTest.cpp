// The glyph painter's time-grid queries on small songs made in the tests.
#include "model/MidiTrack.h"
#include "model/SongBuilder.h"
#include "model/TextDraw.h"
#include "model/TripletGroups.h"
#include "tests/render/PainterHost.h"
#include "tests/support/TrackBuilder.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

using nvtest::PainterTest;

// One row of the snapping table. Positions are measure, beat and split, counted from 0. The name
// becomes part of the test's name, so it must be unique and made of letters and digits only.
struct SnapCase {
    const char* name;
    MeasurePos at;
    int duration;
    bool snap;
    bool triplet;
    MeasurePos expected;
};

// PainterTest is also used directly by the plain tests below, so the parameter interface is added
// here by a second base rather than in the shared fixture.
class InputGridSnap : public PainterTest, public ::testing::WithParamInterface<SnapCase> {};

// The three input settings are put into the state before the query is made, because the result
// depends on them as well as on the tick.
TEST_P(InputGridSnap, MovesOddSplitsToTheInputGrid) {
    const SnapCase& c = GetParam();
    m_state.inputDuration = c.duration;
    m_state.snap = c.snap;
    m_state.triplet = c.triplet;
    const int tick = Tick(c.at.measure, c.at.beat, c.at.split);
    EXPECT_EQ(CGridQueries(Context()).SnapTickToInputGrid(tick),
              Tick(c.expected.measure, c.expected.beat, c.expected.split));
}

// With snapping on, a non-zero duration and no triplet input, odd splits move: 1, 3 and 5 go down
// to 0, 2 and 4, while 7 goes up to the next beat. At 12 ticks a split, measure 0, beat 1, split 7
// is tick (8 + 7) * 12 = 180 and becomes 192, the start of beat 2. In the last beat, tick 372
// becomes 384, the start of measure 1. The last three cases each switch off one condition and must
// return the tick unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputGridSnap,
    ::testing::Values(SnapCase{"EvenSplitKept", {0, 1, 2}, 3, true, false, {0, 1, 2}},
                      SnapCase{"SplitOneFallsBack", {0, 1, 1}, 3, true, false, {0, 1, 0}},
                      SnapCase{"SplitThreeFallsBack", {1, 2, 3}, 1, true, false, {1, 2, 2}},
                      SnapCase{"SplitFiveFallsBack", {1, 0, 5}, 6, true, false, {1, 0, 4}},
                      SnapCase{"SplitSevenGoesToTheNextBeat", {0, 1, 7}, 3, true, false, {0, 2, 0}},
                      SnapCase{"SplitSevenOfTheLastBeatGoesToTheNextMeasure", {0, 3, 7}, 3, true, false, {1, 0, 0}},
                      SnapCase{"DurationZeroChangesNothing", {0, 1, 1}, 0, true, false, {0, 1, 1}},
                      SnapCase{"SnapOffChangesNothing", {0, 1, 1}, 3, false, false, {0, 1, 1}},
                      SnapCase{"TripletInputChangesNothing", {0, 1, 7}, 3, true, true, {0, 1, 7}}),
    [](const ::testing::TestParamInfo<SnapCase>& test) { return std::string(test.param.name); });

// The ticks chosen include places inside a split, such as 5 and 47, and 383, the last tick of the
// first measure, where the next grid point belongs to another measure.
TEST_F(PainterTest, TicksAndXGoBothWaysBetweenGridPoints) {
    // A split is 12 ticks and, at the scroll view's scale, 4 or 8 pixels wide.
    for (int tick : {0, 5, 12, 47, 100, 383, 400, 1000}) {
        const int x = CGridQueries(Context()).TickToXExact(tick, nullptr, kScrollViewOriginX);
        // An x is a whole pixel, so the way back cannot be exact. Where a split is 4 pixels wide,
        // one pixel stands for 12 / 4 = 3 ticks, which is the tolerance; at 8 pixels it is 1.5.
        EXPECT_LE(std::abs(CGridQueries(Context()).XToTick(x) - tick), 3) << tick;
    }
    // Exactly on a grid point both agree with the grid's own conversion.
    EXPECT_EQ(CGridQueries(Context()).TickToXExact(Tick(1, 2, 3), nullptr, kScrollViewOriginX), X(1, 2, 3));
    EXPECT_EQ(CGridQueries(Context()).XToTick(X(2, 1, 0)), Tick(2, 1, 0));
    // Halfway between two neighbouring splits the tick must lie strictly between theirs, which
    // shows that XToTick interpolates and does not snap to the grid.
    const int middle = (X(0, 0, 1) + X(0, 0, 2)) / 2;
    EXPECT_GT(CGridQueries(Context()).XToTick(middle), Tick(0, 0, 1)) << "between grid points";
    EXPECT_LT(CGridQueries(Context()).XToTick(middle), Tick(0, 0, 2));
}

// Widths must add up exactly, without tolerance: eight splits make a beat and four beats make the
// beats' width. A pixel lost in rounding at one level would fail here, and in drawing it would let
// positions summed from splits drift away from those summed from beats.
TEST_F(PainterTest, WidthsAddUpAndFollowTheFixedWidth) {
    for (int measure : {0, 3}) {
        int beats = 0;
        for (int beat = 0; beat < 4; ++beat) {
            int splits = 0;
            for (int split = 0; split < 8; ++split)
                splits += CGridQueries(Context()).GetSplitWidth(measure, beat, split, nullptr);
            EXPECT_EQ(splits, CGridQueries(Context()).GetStepWidth(measure, beat, nullptr));
            beats += CGridQueries(Context()).GetStepWidth(measure, beat, nullptr);
        }
        EXPECT_EQ(beats, CGridQueries(Context()).GetBeatsWidth(measure, nullptr));
    }
    // The splits of a beat are not equally wide in this layout, so code must not get a split's
    // width by dividing the beat's width by eight.
    EXPECT_GT(CGridQueries(Context()).GetSplitWidth(0, 0, 0, nullptr),
              CGridQueries(Context()).GetSplitWidth(0, 0, 1, nullptr))
        << "a beat's first split is the wider";

    // Taken before the fixed width mode is switched on, as the unscaled width to compare with.
    const int free = CGridQueries(Context()).GetBeatsWidth(1, nullptr);
    Grid().SetFixedWidthMode(1);
    // The scale of a measure is read after the positions are updated, since setting the mode comes
    // first and the layout has to follow it.
    Grid().UpdatePositions();
    const float ratio = Grid().GetMeasure(1).scale;
    // With a ratio of 1 the comparison below would hold even if the scale were ignored, so the
    // test stops instead of passing for nothing.
    ASSERT_NE(ratio, 1.0f);
    // The sum is made of whole-pixel widths, so it may differ from the scaled total by a little
    // rounding.
    EXPECT_NEAR(CGridQueries(Context()).GetBeatsWidth(1, nullptr), free * ratio, 2.0);
}

// A missing song is reported by an exception, not by a default value, so callers need a song in
// the state before they ask for positions or widths.
TEST_F(PainterTest, WithoutASongTheGridQueriesRefuse) {
    m_state.song = nullptr;
    EXPECT_THROW(CGridQueries(Context()).XToTick(200), std::logic_error);
    EXPECT_THROW(CGridQueries(Context()).GetBeatsWidth(0, nullptr), std::logic_error);
}

TEST_F(PainterTest, EveryAreaOfAMeasureIsFound) {
    // Measure 2 shows its key and its time signature, measure 1 neither.
    Grid().GetMeasure(2).keyDisplayMode = 1;
    // The display modes change how much room the head of the measure takes, so the positions are
    // updated before any x is read.
    Grid().GetMeasure(2).meterDisplayMode = 1;
    Grid().UpdatePositions();
    const int indent = kScrollViewOriginX;
    const int keyX = CGridQueries(Context()).GetKeyAreaX(2, nullptr, indent);
    const int meterX = CGridQueries(Context()).GetMeterAreaX(2, nullptr, indent);
    const int edge = MeasureToX(Grid(), 2, nullptr, indent, Context().XScale());
    const int next = MeasureToX(Grid(), 3, nullptr, indent, Context().XScale());
    // These checks fix the order from left to right: bar edge, key, time signature, first beat.
    // The cases below step one pixel into an area and would mean nothing if two areas fell
    // together.
    ASSERT_LT(edge, keyX);
    ASSERT_LT(keyX, meterX);
    ASSERT_LT(meterX, X(2, 0, 0));
    // A measure that does not show the signature answers -1, so a caller must test for it before
    // using the value as an x.
    EXPECT_EQ(CGridQueries(Context()).GetKeyAreaX(1, nullptr, indent), -1);
    EXPECT_EQ(CGridQueries(Context()).GetMeterAreaX(1, nullptr, indent), -1);

    struct Case {
        const char* name;
        int x;
        int area;
        MeasurePos pos;
    };
    // Splits run from 0 to 7, so split 8 of the last beat is the point just past the beats. The
    // check that follows makes sure there is room left before the next bar for the tail area.
    const int beatsEnd = X(2, 3, 8);
    ASSERT_LT(beatsEnd, next);
    // Areas outside the beats still report a usable position: the head, key and time areas give
    // the first split of the measure, and the tail gives the last one, beat 3, split 7. Measure 1
    // shows no signatures, so 10 pixels after its edge is still head.
    for (const Case& c : {Case{"left margin", edge + 1, CGridQueries::kAreaHead, {2, 0, 0}},
                          Case{"key area", keyX + 1, CGridQueries::kAreaKey, {2, 0, 0}},
                          Case{"time area", meterX + 1, CGridQueries::kAreaMeter, {2, 0, 0}},
                          Case{"first beat", X(2, 0, 0), CGridQueries::kAreaBeats, {2, 0, 0}},
                          Case{"inside a beat", X(2, 2, 3) + 1, CGridQueries::kAreaBeats, {2, 2, 3}},
                          Case{"after the beats", beatsEnd + 1, CGridQueries::kAreaTail, {2, 3, 7}},
                          Case{"head without signatures",
                               MeasureToX(Grid(), 1, nullptr, indent, Context().XScale()) + 10,
                               CGridQueries::kAreaHead,
                               {1, 0, 0}}}) {
        // Starting from -1 shows that the query fills in all three values in each area, since no
        // expected position contains -1.
        MeasurePos pos{-1, -1, -1};
        EXPECT_EQ(CGridQueries(Context()).HitTestMeasurePart(c.x, pos.measure, pos.beat, pos.split, nullptr, indent),
                  c.area)
            << c.name;
        EXPECT_EQ(pos, c.pos) << c.name;
    }
}

// One meter and group kind with the expected width. The firstHalf field matters for groups shorter
// than a beat: with 0 the group of the second case starts half a beat later than with 1.
struct TupletCase {
    int numerator;
    int denominator;
    int kind;
    int firstHalf;
    // The group's width in beats.
    double beats;
    // Where its first note stands, in beats from the group's beat.
    double start;
};

// The same pairing of the shared fixture with a parameter as for the snapping cases.
class TupletXs : public PainterTest, public ::testing::WithParamInterface<TupletCase> {};

// The notes stand at 0, 0.3 and 0.6 of the group's width, so three steps cover nine tenths of it.
// A group of two beats therefore has its notes 0.6 of a beat apart.
TEST_P(TupletXs, TheThreeNotesShareNineTenthsOfTheGroupsWidth) {
    const TupletCase& c = GetParam();
    // Beat mode gives every split of the measure one width.
    Grid().SetLayoutMode(CMeasureInfo::kBeatMode);
    MakeGrid(c.numerator, c.denominator, 4);
    const int beat = 1;
    // Measured from the grid as the distance between two neighbouring beats. This stands for any
    // beat of the measure only because the layout gives the splits one width.
    const double beatWidth = X(1, 2, 0) - X(1, 1, 0);
    TripletGroup group;
    group.kind = c.kind;
    group.bar = 1;
    group.beat = beat;
    group.firstHalf = c.firstHalf;
    int x0 = 0;
    int x1 = 0;
    int x2 = 0;
    CGridQueries(Context()).GetTupletNoteXs(group, x0, x1, x2, nullptr);
    EXPECT_NEAR(x0, X(1, beat, 0) + c.start * beatWidth, 1.0);
    const double step = c.beats * beatWidth * 0.3;
    EXPECT_NEAR(x1, x0 + step, 1.0);
    // The allowance is twice that of the second note, because two steps are added to an x that is
    // already rounded.
    EXPECT_NEAR(x2, x0 + 2 * step, 2.0);
}

// The group starts on beat 1, so the meter must leave room for the widest kind. Kind 3 covers four
// beats and is tried in 6/4, since in 4/4 it would run past the bar line. In 12/8 the kinds 0 to 3
// take 1, 2, 4 and 8 beats. The last two cases expect a width of 0, where the three notes share
// one x.
INSTANTIATE_TEST_SUITE_P(Cases, TupletXs,
                         ::testing::Values(TupletCase{4, 4, 0, 1, 0.5, 0.0}, TupletCase{4, 4, 0, 0, 0.5, 0.5},
                                           TupletCase{4, 4, 1, 1, 1, 0}, TupletCase{4, 4, 2, 1, 2, 0},
                                           TupletCase{6, 4, 3, 1, 4, 0}, TupletCase{6, 2, 0, 1, 0.25, 0},
                                           TupletCase{6, 2, 3, 1, 4, 0}, TupletCase{12, 8, 0, 1, 1, 0},
                                           TupletCase{12, 8, 1, 1, 2, 0}, TupletCase{12, 8, 2, 1, 4, 0},
                                           TupletCase{12, 8, 3, 1, 8, 0}, TupletCase{20, 16, 0, 1, 2, 0},
                                           TupletCase{20, 16, 1, 1, 4, 0}, TupletCase{20, 16, 2, 1, 8, 0},
                                           TupletCase{20, 16, 3, 1, 16, 0}, TupletCase{4, 1, 2, 1, 0, 0},
                                           TupletCase{4, 4, 4, 1, 0, 0}));

TEST_F(PainterTest, AGroupNeverReachesPastItsBarLine) {
    Grid().SetLayoutMode(CMeasureInfo::kBeatMode);
    MakeGrid(4, 8, 4);
    TripletGroup group;
    // In a meter of eighths this kind spans eight beats, as the 12/8 case above shows. From beat 2
    // of a 4/8 measure only two are left.
    group.kind = 3;
    group.bar = 1;
    group.beat = 2;
    int x0 = 0;
    int x1 = 0;
    int x2 = 0;
    CGridQueries(Context()).GetTupletNoteXs(group, x0, x1, x2, nullptr);
    // A beat of an eighth has four splits, so split 4 of beat 3 is the end of the measure. The
    // step is 0.3 of the remaining two beats, not of the full eight.
    EXPECT_NEAR(x1 - x0, (X(1, 3, 4) - X(1, 2, 0)) * 0.3, 1.0) << "the two beats the measure has left";
}

// Several small queries that share the default grid. The key is set on measure 2 alone, so measure
// 1 must still answer 0.
TEST_F(PainterTest, KeyBeatsIndentAndChordDotsAtAPoint) {
    Grid().GetMeasure(2).key = 3;
    EXPECT_EQ(CGridQueries(Context()).GetKeyAtX(X(2, 1, 0)), 3);
    EXPECT_EQ(CGridQueries(Context()).GetKeyAtX(X(1, 1, 0)), 0);

    struct BeatCase {
        int tick;
        bool first;
        bool last;
    };
    // The tick Tick(1, 3, 7) + 11 is the last one before measure 2 and counts as the first beat,
    // not the last: so close to the bar line it is taken for the measure that follows. Tick(1, 3,
    // 5) is still in the last beat. The start of measure 1000 counts as neither.
    for (const BeatCase& c : {BeatCase{Tick(1, 0, 3), true, false}, BeatCase{Tick(1, 2, 0), false, false},
                              BeatCase{Tick(1, 3, 5), false, true}, BeatCase{Tick(1, 3, 7) + 11, true, false},
                              BeatCase{1000 * 384, false, false}}) {
        EXPECT_EQ(CGridQueries(Context()).IsInFirstBeat(c.tick), c.first) << c.tick;
        EXPECT_EQ(CGridQueries(Context()).IsInLastBeat(c.tick), c.last) << c.tick;
    }

    m_state.trackNames = true;
    // The query is made once with the names on and once with them off. The comparison needs no
    // pixel count, so it does not depend on how wide the name column is.
    const int named = CGridQueries(Context()).GetRowIndent();
    m_state.trackNames = false;
    EXPECT_GT(named, CGridQueries(Context()).GetRowIndent()) << "room for the names";

    const float space = Painter().Metrics().DoubleDotSpace;
    // The gap is not a fixed amount: 10 pixels are added at 100 but none at 0, and the dot space
    // is added in both cases. The sum is cut to a whole pixel.
    EXPECT_EQ(Painter().GetChordDotX(100), static_cast<int>(110 + space));
    EXPECT_EQ(Painter().GetChordDotX(0), static_cast<int>(space));
}

// Only the start split is set on the entry, so the x must come from that split and the given
// measure and beat: 1, 2 and 5.
TEST_F(PainterTest, NoteXIsItsStartSplit) {
    midi::AnalysisNote entry;
    entry.StartSplit = 5;
    EXPECT_EQ(CGridQueries(Context()).GetNoteX(1, 2, entry, nullptr), X(1, 2, 5));
}

TEST_F(PainterTest, FontMetricsOfVisibleTracksFollowTheirFonts) {
    // This reference is still used after the second track is added, so the song has to keep its
    // tracks at fixed addresses.
    midi::CMidiTrack& shown = nvtest::AddTrack(m_song);
    midi::CMidiTrack& hidden = nvtest::AddTrack(m_song);
    // Only the first track, index 0, is visible. Both tracks get the same fonts below, so
    // visibility is the only difference the update can act on.
    CSongBuilder(m_song).SetVisibleTracks({0});
    for (midi::CMidiTrack* track : {&shown, &hidden}) {
        midi::NotationSettings& notation = track->GetNotation();
        LogFont note = CScoreFont::PlainDescription(CScoreFont::DefaultNumberedFace(), 30);
        notation.noteFont.CreateScaled(note, 1.0f);
        LogFont lyric = CScoreFont::PlainDescription(QStringLiteral("DejaVu Sans"), 24);
        notation.lyricFont.CreateScaled(lyric, 1.0f);
    }
    // Copied before the update, because the later comparison needs the old values and not a view
    // of the current ones.
    const midi::TrackFontMeasures hiddenMeasures = hidden.FontMeasures();
    const int hiddenSymbolHeight = hidden.GetNotation().symbolFont.GetBaseHeight();
    Painter().UpdateTrackFontMetrics(m_song);

    const midi::NotationSettings& notation = shown.GetNotation();
    const midi::TrackFontMeasures& measures = shown.FontMeasures();
    const QFontMetrics digit(shown.GetNotation().noteFont.Font());
    EXPECT_EQ(measures.noteHeight, digit.height());
    // The note width is the advance of the digit 7, which stands for the digits in general.
    EXPECT_EQ(measures.noteWidth, digit.horizontalAdvance(QStringLiteral("7")));
    // Lyrics are drawn as score texts.
    EXPECT_EQ(measures.lyricHeight, QFontMetrics(ScoreTextFont(shown.GetNotation().lyricFont)).height());
    EXPECT_EQ(notation.symbolFont.GetBaseHeight(), 30) << "the symbol font follows the note font";
    // The second symbol font is larger than the first, 42 for a note font of 30, which is 1.4
    // times its height.
    EXPECT_EQ(notation.secondSymbolFont.GetBaseHeight(), 42);
    EXPECT_GT(measures.symbolMetric, 0);
    EXPECT_GT(measures.secondSymbolMetric, 0);

    // A larger note font gives larger digits.
    const int height = measures.noteHeight;
    LogFont larger = CScoreFont::PlainDescription(CScoreFont::DefaultNumberedFace(), 60);
    // Changing the note font alone does not renew the stored measures. They are compared after the
    // metrics are updated again.
    shown.GetNotation().noteFont.CreateScaled(larger, 1.0f);
    Painter().UpdateTrackFontMetrics(m_song);
    EXPECT_GT(shown.FontMeasures().noteHeight, height);
    EXPECT_EQ(shown.GetNotation().symbolFont.GetBaseHeight(), 60);

    // Two updates have run by now, and neither may have touched the hidden track. Its measures can
    // therefore be out of date until it is shown and the metrics are updated.
    EXPECT_EQ(hidden.FontMeasures(), hiddenMeasures) << "hidden tracks keep theirs";
    EXPECT_EQ(hidden.GetNotation().symbolFont.GetBaseHeight(), hiddenSymbolHeight);
}

} // namespace
