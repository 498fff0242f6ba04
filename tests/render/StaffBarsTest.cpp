/*
 * Checks how a melody track's staff is drawn by reading back the draw commands the row painter
 * records, not pixels. Most tests follow one order: put notes in the song, analyse it, set the
 * score type, draw a row, then count or measure the recorded commands by kind. Text commands give
 * heads, flags, dots, rests and numbers, filled paths give beams and ties, and stroked paths give
 * tuplet brackets. The shared fixture holds the drawing and counting helpers, and tables of named
 * cases feed the parameterised tests built on it. The marks and colour tests ask the painter
 * directly instead of drawing a row.
 */
#include "tests/render/RowPainterHost.h"
#include "tests/support/SongTicks.h"
#include "tests/support/StaffGlyphs.h"

#include "model/MusicScore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace nvtest {
namespace {

// Triplet notes of an eighth and of a quarter.
constexpr int kTripletEighth = kQuarter / 3;
// Three of these fill two quarters. The product is taken before the division, so rounding down can
// happen only once.
constexpr int kTripletQuarter = 2 * kQuarter / 3;
// Three of these fill half a quarter, so a group that starts at 0 ends where a note at kEighth
// begins.
constexpr int kTripletSixteenth = kQuarter / 6;
// The staff font's half head and its eighth rest.
constexpr int kHalfHead = 250;
constexpr int kEighthRest = 228;

// A staff row of the melody track; the score type decides which rows a track has.
class StaffBarsTest : public RowPainterTest {
protected:
    void DrawStaff(int first, int count) { DrawRow(first, count, true); }
    // Each text command adds at most one, whichever listed code it matches, so the result is a
    // number of drawn glyphs and not of distinct codes.
    int GlyphCount(const std::vector<int>& codes) const {
        int count = 0;
        for (const gdi::DrawCommand& text : Of(Kind::Text))
            count += std::find(codes.begin(), codes.end(), text.code) != codes.end() ? 1 : 0;
        return count;
    }
    // The six codes are counted together: an expected count of 1 passes whichever of them was
    // drawn, so this says nothing about the flag's direction.
    int Flags() const { return GlyphCount({'j', 'J', 144, 145, 146, 147}); }
    int Dots() const { return GlyphCount({'.'}); }
};

// One bar of 4/4 and what its staff shows of it.
struct StaffNoteCase {
    // Becomes the last part of the gtest name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    std::string name;
    // Ticks count from the start of the bar. Only tick and length are used; the test puts each
    // note on the middle line.
    std::vector<TimedNote> notes;
    int stems = 0;
    int flags = 0;
    int dots = 0;
};

// TEST_P needs one class that has both the drawing helpers and GetParam(), so each table gets an
// empty class like this one that joins the two.
class StaffNoteCases : public StaffBarsTest, public ::testing::WithParamInterface<StaffNoteCase> {};

TEST_P(StaffNoteCases, DrawsHeadsStemsFlagsAndDots) {
    const StaffNoteCase& c = GetParam();
    for (const TimedNote& note : c.notes)
        Note(note.tick, note.length, kMiddleLine);
    // The notes have to be in the song before this call, or the analysis would not take them in.
    Analyze();
    SetScoreType(1);
    DrawStaff(0, 1);
    EXPECT_EQ(Stems(), c.stems);
    EXPECT_EQ(Flags(), c.flags);
    EXPECT_EQ(Dots(), c.dots);
}

// The three numbers after the notes are stems, flags and dots. The dotted eighth and its sixteenth
// fill one beat: two stems, no flags because a beam joins them, and one dot. In RestsHaveNoStems
// the note fills only the third beat, so rests stand on both sides of it and the count must still
// be one stem.
INSTANTIATE_TEST_SUITE_P(
    Bars, StaffNoteCases,
    ::testing::Values(StaffNoteCase{"WholeNoteHasNoStem", {{0, 4 * kQuarter}}, 0, 0, 0},
                      StaffNoteCase{"DottedHalfHasAStemAndADot", {{0, 3 * kQuarter}}, 1, 0, 1},
                      StaffNoteCase{"QuarterHasAStemAndNoFlag", {{0, kQuarter}}, 1, 0, 0},
                      StaffNoteCase{"LoneEighthHasAFlag", {{0, kEighth}}, 1, 1, 0},
                      StaffNoteCase{"BeamedEighthsHaveNoFlags", {{0, kEighth}, {kEighth, kEighth}}, 2, 0, 0},
                      StaffNoteCase{"DottedEighthAndSixteenthHaveNoFlags",
                                    {{0, kEighth + kSixteenth}, {kEighth + kSixteenth, kSixteenth}},
                                    2,
                                    0,
                                    1},
                      StaffNoteCase{"RestsHaveNoStems", {{2 * kQuarter, kQuarter}}, 1, 0, 0}),
    [](const ::testing::TestParamInfo<StaffNoteCase>& test) { return test.param.name; });

// One bar of 4/4 and the beams its staff shows: whole beams between two stems,
// and stubs from one stem to the left or to the right.
struct BeamCase {
    std::string name;
    std::vector<TimedNote> notes;
    // Stacked beams count one by one: four sixteenths under a double beam give 2.
    int beams = 0;
    // A left stub has its right edge on a stem and its left edge free, as the second beam of a
    // sixteenth that follows a dotted eighth.
    int leftStubs = 0;
    int rightStubs = 0;
    int flags = 0;
    // The meter handed to Analyze. It decides the beat groups, so the 6/8 case sets it while the
    // others keep 4/4.
    int numerator = 4;
    int denominator = 4;
};

class StaffBeamCases : public StaffBarsTest, public ::testing::WithParamInterface<BeamCase> {};

// Sorts beams by geometry alone: each filled path is compared with the stem positions at its left
// and right edges, and the pair of answers tells a whole beam from a stub.
TEST_P(StaffBeamCases, BeamsJoinTheStemsOfABeatGroup) {
    const BeamCase& c = GetParam();
    for (const TimedNote& note : c.notes)
        Note(note.tick, note.length, kMiddleLine);
    Analyze(c.numerator, c.denominator);
    SetScoreType(1);
    DrawStaff(0, 1);
    const std::vector<int> stems = StemXs();
    // Stems have whole-pixel positions while path edges are doubles, so an edge within one pixel
    // counts as touching. For a stem at 40, edges from 39.0 to 41.0 match.
    const auto atStem = [&](double x) {
        return std::any_of(stems.begin(), stems.end(), [x](int stem) { return std::abs(stem - x) <= 1.0; });
    };
    int beams = 0;
    int left = 0;
    int right = 0;
    for (const gdi::DrawCommand& bar : Of(Kind::FillPath)) {
        const QRectF box = bar.path.boundingRect();
        const bool fromStem = atStem(box.left());
        const bool toStem = atStem(box.right());
        // At most one of the three counters grows for a path: both edges on stems is a whole beam,
        // only the right edge a left stub, only the left edge a right stub.
        beams += fromStem && toStem ? 1 : 0;
        left += !fromStem && toStem ? 1 : 0;
        right += fromStem && !toStem ? 1 : 0;
    }
    EXPECT_EQ(beams, c.beams);
    EXPECT_EQ(left, c.leftStubs);
    EXPECT_EQ(right, c.rightStubs);
    EXPECT_EQ(Flags(), c.flags) << "beamed notes have no flags";
}

// The numbers after the notes are beams, left stubs, right stubs, flags and then the meter. In
// HalfBeatTripletBeforeAnEighth three notes of kQuarter / 6 fill the first half beat under two
// beams, and the eighth at kEighth stays alone with the one flag. In the 6/8 case the same triplet
// sits between two eighths of one group, so no flag is left over.
INSTANTIATE_TEST_SUITE_P(
    Bars, StaffBeamCases,
    ::testing::Values(BeamCase{"TwoEighthsShareOneBeam", {{0, kEighth}, {kEighth, kEighth}}, 1, 0, 0},
                      BeamCase{"DottedEighthAndSixteenthStubLeft",
                               {{0, kEighth + kSixteenth}, {kEighth + kSixteenth, kSixteenth}},
                               1,
                               1,
                               0},
                      BeamCase{"SixteenthAndDottedEighthStubRight",
                               {{0, kSixteenth}, {kSixteenth, kEighth + kSixteenth}},
                               1,
                               0,
                               1},
                      BeamCase{"FourSixteenthsShareTwoBeams",
                               {{0, kSixteenth},
                                {kSixteenth, kSixteenth},
                                {2 * kSixteenth, kSixteenth},
                                {3 * kSixteenth, kSixteenth}},
                               2,
                               0,
                               0},
                      BeamCase{"QuartersHaveNoBeams", {{0, kQuarter}, {kQuarter, kQuarter}}, 0, 0, 0},
                      BeamCase{"EighthTripletSharesOneBeam",
                               {{0, kTripletEighth}, {kTripletEighth, kTripletEighth},
                                {2 * kTripletEighth, kTripletEighth}},
                               1,
                               0,
                               0},
                      // A triplet in half a beat is beamed apart from the
                      // flagged eighth beside it.
                      BeamCase{"HalfBeatTripletBeforeAnEighth",
                               {{0, kTripletSixteenth}, {kTripletSixteenth, kTripletSixteenth},
                                {2 * kTripletSixteenth, kTripletSixteenth}, {kEighth, kEighth}},
                               2,
                               0,
                               0,
                               1},
                      BeamCase{"SecondHalfTripletAfterAnEighth",
                               {{0, kEighth}, {kEighth, kTripletSixteenth},
                                {kEighth + kTripletSixteenth, kTripletSixteenth},
                                {kEighth + 2 * kTripletSixteenth, kTripletSixteenth}},
                               2,
                               0,
                               0,
                               1},
                      // In 6/8 a triplet that fills a beat joins the beams of
                      // its beat group.
                      BeamCase{"TripletJoinsItsBeatGroupsBeam",
                               {{0, kEighth}, {kEighth, kTripletSixteenth},
                                {kEighth + kTripletSixteenth, kTripletSixteenth},
                                {kEighth + 2 * kTripletSixteenth, kTripletSixteenth}, {kQuarter, kEighth}},
                               2,
                               0,
                               0,
                               0,
                               6,
                               8}),
    [](const ::testing::TestParamInfo<BeamCase>& test) { return test.param.name; });

// Bar-start marks by grid and score type: the meter's numbers, if any.
struct MarksCase {
    std::string name;
    bool pickup = false;
    // As the cases use it, 0 is the numbered row alone, 1 the staff, and 2 the numbered row above
    // the staff.
    int scoreType = 1;
    // Listed in drawing order, upper number first. Empty means that neither number may appear.
    std::vector<QString> meter;
};

class StaffMarksCases : public StaffBarsTest, public ::testing::WithParamInterface<MarksCase> {};

TEST_P(StaffMarksCases, FirstMeasureShowsTheMeterOfTheScore) {
    const MarksCase& c = GetParam();
    Analyze(3, 4);
    // Comes after the 3/4 analysis. With a pickup the expected numbers change from 3 and 4 to 4
    // and 4, since the marks show the meter that follows the pickup.
    if (c.pickup)
        MakePickupGrid();
    // The display modes belong to a measure of the grid, so they are set once the grid has its
    // final form.
    Grid().GetMeasure(0).keyDisplayMode = 1;
    Grid().GetMeasure(0).meterDisplayMode = 1;
    SetScoreType(c.scoreType);
    // Only what DrawStaffMarks itself records may be counted below.
    m_dc.ClearCommands();
    m_painter.DrawStaffMarks(m_dc, 0, 24, nullptr);
    std::vector<QString> numbers;
    for (const gdi::DrawCommand& text : Of(Kind::Text))
        if (text.text == QStringLiteral("3") || text.text == QStringLiteral("4"))
            numbers.push_back(text.text);
    // Compares order as well as content, so a 4 drawn before the 3 fails.
    EXPECT_EQ(numbers, c.meter);
    // The staff start's lines come with the marks, or nothing at all.
    EXPECT_EQ(Of(Kind::Line).empty(), c.scoreType == 0);
}

// The row's time signature: each number within its half of the staff, the two
// meeting at the middle line.
TEST_F(StaffBarsTest, TheTimeSignatureKeepsEachNumberToItsHalfOfTheStaff) {
    // Two different digits let each number be found by its text alone; a 4/4 meter would give two
    // equal ones.
    Analyze(3, 4);
    Grid().GetMeasure(0).meterDisplayMode = 1;
    SetScoreType(1);
    DrawStaff(0, 1);
    // The staff's middle line, where the row places its staff, and its spaces.
    const double middle = m_row.BaseLineY() - m_track->Settings().GetBarYOffset(0, 2);
    // Two of the staff's four spaces. With a spacing of 8 and the middle line at y 100, the upper
    // number's ink must lie from 83.5 to 100.5 and the lower one's from 99.5 to 116.5, as y grows
    // downwards.
    const double half = 2.0 * m_track->Settings().GetStaffLineSpacing();
    const std::vector<gdi::DrawCommand> numerator = Texts(QStringLiteral("3"));
    const std::vector<gdi::DrawCommand> denominator = Texts(QStringLiteral("4"));
    // Both sizes are asserted first because the checks below index element 0.
    ASSERT_EQ(numerator.size(), 1u);
    ASSERT_EQ(denominator.size(), 1u);
    // Anti-aliased ink may reach half a pixel past a line.
    EXPECT_GE(numerator[0].ink.top(), middle - half - 0.5);
    EXPECT_LE(numerator[0].ink.bottom(), middle + 0.5);
    EXPECT_GE(denominator[0].ink.top(), middle - 0.5);
    EXPECT_LE(denominator[0].ink.bottom(), middle + half + 0.5);
}

// The last case expects no numbers and, through the test's check on score type 0, no lines either.
INSTANTIATE_TEST_SUITE_P(
    Grids, StaffMarksCases,
    ::testing::Values(MarksCase{"PlainBarShowsItsMeter", false, 1, {"3", "4"}},
                      MarksCase{"PickupShowsTheMeterAfterIt", true, 1, {"4", "4"}},
                      MarksCase{"NumberedAboveStaffShowsTheMarks", false, 2, {"3", "4"}},
                      MarksCase{"NumberedOnlyDrawsNoStaffMarks", false, 0, {}}),
    [](const ::testing::TestParamInfo<MarksCase>& test) { return test.param.name; });

// Each note starts on the fourth beat and lasts two quarters, so the bar line splits it into two
// tied quarters. Quarters carry no beams, which leaves the ties as the only filled paths, one for
// each chord note.
TEST_F(StaffBarsTest, ChordTiedOverTheBarLineHasEveryTieInTheNoteColour) {
    Note(3 * kQuarter, 2 * kQuarter, kMiddleLine);
    Note(3 * kQuarter, 2 * kQuarter, kMiddleLine + 4);
    m_track->GetNotation().noteFont.SetTextColor(0x00336699);
    Analyze();
    SetScoreType(1);
    // Two bars are drawn so that both ends of the ties are in the row.
    DrawStaff(0, 2);
    const std::vector<gdi::DrawCommand> ties = Of(Kind::FillPath);
    ASSERT_EQ(ties.size(), 2u);
    for (const gdi::DrawCommand& tie : ties)
        EXPECT_EQ(tie.colour, 0x00336699u);
    // Ties at the same height would lie on top of each other and look like one.
    EXPECT_NE(ties[0].path.boundingRect().top(), ties[1].path.boundingRect().top());
}

TEST_F(StaffBarsTest, DashPiecesAreNotDrawnOnTheStaff) {
    // A half note is one head on the staff where the numbered row has a digit and a dash.
    Note(0, 2 * kQuarter, kMiddleLine);
    Analyze();
    SetScoreType(1);
    DrawStaff(0, 1);
    // A second head for the dash piece would bring a second stem, and a tie between the pieces
    // would be a filled path.
    EXPECT_EQ(Stems(), 1);
    EXPECT_TRUE(Of(Kind::FillPath).empty());
}

// One triplet group at the start of a 4/4 bar and what its staff shows: heads,
// rests, stems, flags, the bracket's lines (with its two hooks) and the "3".
struct TupletCase {
    std::string name;
    std::vector<TimedNote> notes;
    // Matched to the notes by index. Notes past the end of this list go on the middle line, so an
    // empty list puts them all there.
    std::vector<int> keys;
    int heads = 0;
    // Counts eighth rests only, which are the empty slots of an eighth triplet.
    int rests = 0;
    int stems = 0;
    int flags = 0;
    bool bracket = false;
    // Looked at only when bracket is true, because the test returns before the side checks
    // otherwise.
    bool above = false;
};

class StaffTupletCases : public StaffBarsTest, public ::testing::WithParamInterface<TupletCase> {};

TEST_P(StaffTupletCases, DrawsTheGroupsNotesBracketAndThree) {
    const TupletCase& c = GetParam();
    for (std::size_t i = 0; i < c.notes.size(); ++i)
        Note(c.notes[i].tick, c.notes[i].length, i < c.keys.size() ? c.keys[i] : kMiddleLine);
    Analyze();
    // Without exactly one recognised group the counts below would describe ordinary notes, so the
    // test stops here.
    ASSERT_EQ(m_track->Analysis().GetTripletGroups().GetGroups().size(), 1u);
    SetScoreType(1);
    DrawStaff(0, 1);
    EXPECT_EQ(GlyphCount({kFilledHead, kHalfHead}), c.heads);
    // The rests of the rest of the bar are longer.
    EXPECT_EQ(GlyphCount({kEighthRest}), c.rests);
    EXPECT_EQ(Stems(), c.stems);
    EXPECT_EQ(Flags(), c.flags);
    int threes = 0;
    // The italic face tells the tuplet's "3" from any other "3" in the row.
    for (const gdi::DrawCommand& text : Texts(QStringLiteral("3")))
        threes += text.italic ? 1 : 0;
    EXPECT_EQ(threes, 1) << "the \"3\" in the tuplet font";
    const std::vector<gdi::DrawCommand> lines = Of(Kind::StrokePath);
    // A bracket is three stroked paths in a fixed order: left hook, line, right hook. The indexes
    // below depend on it.
    ASSERT_EQ(lines.size(), c.bracket ? 3u : 0u);
    if (!c.bracket)
        return;
    // The hooks stand at the bracket line's ends and point towards the notes:
    // down from a bracket above the staff.
    const QRectF line = lines[1].path.boundingRect();
    const QRectF left = lines[0].path.boundingRect();
    const QRectF right = lines[2].path.boundingRect();
    EXPECT_GT(line.width(), 0.0);
    for (const QRectF& hook : {left, right}) {
        EXPECT_EQ(hook.width(), 0.0);
        EXPECT_EQ(hook.height(), 4.0);
    }
    EXPECT_EQ(left.left(), line.left());
    EXPECT_EQ(right.left(), line.right());
    // A smaller y is higher up, so a centre less than the base line's y means the bracket is
    // above.
    EXPECT_EQ(line.center().y() < m_row.BaseLineY(), c.above) << "the bracket stands on the stems' side";
    // Element 0 is where a hook starts and element 1 where it ends. Ending at a larger y means
    // pointing down, which is expected just when the bracket is above.
    for (const std::size_t hook : {0u, 2u})
        EXPECT_EQ(lines[hook].path.elementAt(1).y > lines[hook].path.elementAt(0).y, c.above)
            << "hooks point to the notes";
}

// After the keys come heads, rests, stems, flags, bracket and side. With the first slot empty, two
// heads, one rest and two stems remain, and the two eighths are still beamed, so there are no
// flags. A single note in the middle slot has two rests and needs its own flag. The keys 60, 62
// and 64 lie low, so their stems go up and take the bracket with them.
INSTANTIATE_TEST_SUITE_P(
    Groups, StaffTupletCases,
    ::testing::Values(TupletCase{"EighthTripletIsBeamedWithoutABracket",
                                 {{0, kTripletEighth}, {kTripletEighth, kTripletEighth},
                                  {2 * kTripletEighth, kTripletEighth}},
                                 {},
                                 3,
                                 0,
                                 3,
                                 0,
                                 false},
                      TupletCase{"QuarterTripletHasABracketWithHooks",
                                 {{0, kTripletQuarter}, {kTripletQuarter, kTripletQuarter},
                                  {2 * kTripletQuarter, kTripletQuarter}},
                                 {},
                                 3,
                                 0,
                                 3,
                                 0,
                                 true},
                      TupletCase{"EmptyFirstSlotIsARestUnderABracket",
                                 {{kTripletEighth, kTripletEighth}, {2 * kTripletEighth, kTripletEighth}},
                                 {},
                                 2,
                                 1,
                                 2,
                                 0,
                                 true},
                      TupletCase{"LoneNoteIsFlaggedBetweenTwoRests",
                                 {{kTripletEighth, kTripletEighth}},
                                 {},
                                 1,
                                 2,
                                 1,
                                 1,
                                 true},
                      TupletCase{"LowNotesHaveTheBracketAbove",
                                 {{0, kTripletQuarter}, {kTripletQuarter, kTripletQuarter},
                                  {2 * kTripletQuarter, kTripletQuarter}},
                                 {60, 62, 64},
                                 3,
                                 0,
                                 3,
                                 0,
                                 true,
                                 true}),
    [](const ::testing::TestParamInfo<TupletCase>& test) { return test.param.name; });

// A quarter triplet's bracket follows the line of its notes by a staff space,
// and its "3" stands over the middle slot.
struct SlopeCase {
    std::string name;
    std::array<int, 3> keys{};
    // In staff spaces; negative when the right end is lower.
    int rise = 0; // how far the bracket's right end stands above its left
};

class StaffBracketSlopeCases : public StaffBarsTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(StaffBracketSlopeCases, BracketSlopesWithTheNotes) {
    const SlopeCase& c = GetParam();
    for (int i = 0; i < 3; ++i)
        Note(i * kTripletQuarter, kTripletQuarter, c.keys[static_cast<std::size_t>(i)]);
    Analyze();
    SetScoreType(1);
    DrawStaff(0, 1);
    const std::vector<gdi::DrawCommand> lines = Of(Kind::StrokePath);
    ASSERT_EQ(lines.size(), 3u);
    const QPainterPath& line = lines[1].path;
    // Left y minus right y is positive for a line that rises to the right. With a spacing of 8, a
    // rise of 1 expects exactly 8.
    EXPECT_EQ(line.elementAt(0).y - line.elementAt(1).y, c.rise * m_track->Settings().GetStaffLineSpacing());
    std::vector<int> heads;
    for (const gdi::DrawCommand& text : Of(Kind::Text))
        if (text.code == kFilledHead)
            heads.push_back(text.pos.x());
    ASSERT_EQ(heads.size(), 3u);
    // The heads were collected in drawing order, so index 1 is the middle slot; the "3" is placed
    // one pixel left of that head's x.
    EXPECT_EQ(Texts(QStringLiteral("3")).front().pos.x(), heads[1] - 1);
}

// Keys rising by 4 and keys falling by 7 both expect one space, so the slope takes the direction
// of the notes and not the size of their interval.
INSTANTIATE_TEST_SUITE_P(
    Lines, StaffBracketSlopeCases,
    ::testing::Values(SlopeCase{"LevelNotesLevelBracket", {kMiddleLine, kMiddleLine, kMiddleLine}, 0},
                      SlopeCase{"RisingNotesUnderTheStaff", {60, 62, 64}, 1},
                      SlopeCase{"FallingNotesOverTheStaff", {84, 81, 77}, -1}),
    [](const ::testing::TestParamInfo<SlopeCase>& test) { return test.param.name; });

TEST_F(StaffBarsTest, ScrollViewDrawsTheTripletAtItsOwnStaffRow) {
    for (int i = 0; i < 3; ++i)
        Note(i * kTripletQuarter, kTripletQuarter, kMiddleLine);
    Analyze();
    SetScoreType(1);
    DrawStaff(0, 1);
    // Kept in a vector of its own because the command list is cleared before the second drawing.
    const std::vector<gdi::DrawCommand> page = Of(Kind::StrokePath);
    const int pageBase = m_row.BaseLineY();
    // The same bar without a row: at the track's staff row in the scroll view.
    midi::ScrollRowMetrics metrics;
    // Puts the scroll staff 150 above the page's base line, which is the shift expected of each
    // bracket path below.
    metrics.staffY = pageBase - 150;
    m_track->Settings().SetScrollRowMetrics(metrics);
    m_painter.InitScrollTieMemory(-1);
    // Otherwise the page's three bracket paths would still be there and the count would be 6.
    m_dc.ClearCommands();
    m_painter.DrawStaffBar(m_dc, 0, 0);
    const std::vector<gdi::DrawCommand> scroll = Of(Kind::StrokePath);
    ASSERT_EQ(page.size(), 3u);
    ASSERT_EQ(scroll.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(scroll[i].path.boundingRect(), page[i].path.boundingRect().translated(0, -150)) << i;
    EXPECT_EQ(Stems(), 3);
}

// A stem runs from its head, moved by the head glyph's offset for the stem's
// side, to its stem end, which the offset leaves where it is.
struct StemCase {
    std::string name;
    int key = kMiddleLine;
    bool up = false;
};

class StaffStemCases : public StaffBarsTest, public ::testing::WithParamInterface<StemCase> {
protected:
    // Takes lines with equal x and different y as stems, which leaves out the level staff lines.
    // EXPECT is used because gtest's ASSERT macros work only in functions that return void; an
    // empty command is returned if no stem was found.
    gdi::DrawCommand OnlyStem() const {
        std::vector<gdi::DrawCommand> stems;
        for (const gdi::DrawCommand& line : Of(Kind::Line))
            if (line.pos.x() == line.end.x() && line.pos.y() != line.end.y())
                stems.push_back(line);
        EXPECT_EQ(stems.size(), 1u);
        return stems.empty() ? gdi::DrawCommand{} : stems.front();
    }
};

TEST_P(StaffStemCases, HeadEndFollowsTheHeadGlyphOffsetOfItsSide) {
    const StemCase& c = GetParam();
    Note(0, kQuarter, c.key);
    Analyze();
    SetScoreType(1);
    DrawStaff(0, 1);
    const gdi::DrawCommand plain = OnlyStem();
    // Only the offset of the stem's own side moves the stem's head end.
    m_state.headOffsetUp = {1, c.up ? -5 : 40};
    // The other side's offset is a large 40, so using the wrong one would show at once as a move
    // of 40 instead of -5 or 3.
    m_state.headOffsetDown = {0, c.up ? 40 : 3};
    DrawStaff(0, 1);
    // Expects a single stem again, so this relies on the second drawing not adding to the commands
    // of the first.
    const gdi::DrawCommand moved = OnlyStem();
    // A stem's pos is its free end and its end is at the head, so only the latter may move.
    EXPECT_EQ(moved.pos, plain.pos) << "the stem end stays";
    EXPECT_EQ(moved.end.x(), plain.end.x());
    EXPECT_EQ(moved.end.y() - plain.end.y(), c.up ? -5 : 3);
}

// A head on the middle line itself takes its stem down; key 64 lies below it and turns the stem
// up.
INSTANTIATE_TEST_SUITE_P(Sides, StaffStemCases,
                         ::testing::Values(StemCase{"StemDownOnTheMiddleLine", kMiddleLine, false},
                                           StemCase{"StemUpBelowIt", 64, true}),
                         [](const ::testing::TestParamInfo<StemCase>& test) { return test.param.name; });

// The staff note colour by selection, printing and preview.
struct BarColourCase {
    std::string name;
    bool selected = false;
    bool printable = true;
    bool preview = false;
    std::optional<std::uint32_t> colour; // none: the track's note colour
};

class StaffColourCases : public StaffBarsTest, public ::testing::WithParamInterface<BarColourCase> {};

// Nothing is drawn here: the painter is asked for the colour after the note's selection, its print
// flag and the preview state are set.
TEST_P(StaffColourCases, ColourFollowsTheNotesState) {
    const BarColourCase& c = GetParam();
    Note(0, kQuarter, kMiddleLine);
    Analyze();
    m_track->GetNotation().noteFont.SetTextColor(0x00102030);
    midi::CNoteOnMessage* note = NoteOn(EventAt(0));
    ASSERT_NE(note, nullptr);
    m_song.Selection().Select(*m_track, *note, c.selected);
    note->SetShowNote(c.printable ? 1 : 0);
    m_state.preview = c.preview;
    EXPECT_EQ(m_painter.GetStaffNoteColour(note), c.colour.value_or(0x00102030u));
    // With no note there is no selection or print flag to apply, so the track's colour is expected
    // in each case.
    EXPECT_EQ(m_painter.GetStaffNoteColour(nullptr), 0x00102030u);
}

// Selection and not printing each have a colour, and together they give a third one rather than
// either of the two. The last case sets both and still expects the track's colour, so preview
// takes precedence over them.
INSTANTIATE_TEST_SUITE_P(
    States, StaffColourCases,
    ::testing::Values(BarColourCase{"Plain", false, true, false, std::nullopt},
                      BarColourCase{"Selected", true, true, false, 0xE83824u},
                      BarColourCase{"SelectedNotPrinted", true, false, false, 0xF38D79u},
                      BarColourCase{"NotPrinted", false, false, false, 0x989898u},
                      BarColourCase{"PreviewKeepsTheNoteColour", true, false, true, std::nullopt}),
    [](const ::testing::TestParamInfo<BarColourCase>& test) { return test.param.name; });

} // namespace
} // namespace nvtest
