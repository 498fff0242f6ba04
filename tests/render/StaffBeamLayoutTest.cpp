#include "tests/render/RowPainterHost.h"

#include "model/SongBuilder.h"
#include "tests/render/StaffReadBack.h"
#include "tests/support/SongTicks.h"

#include <QRectF>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace nvtest {
namespace {

// Short names of the lengths for the tables below.
constexpr int kQ = kQuarter;
constexpr int kE = kEighth;
constexpr int kS = kSixteenth;

struct BeamLayoutCase {
    std::string name;
    // Tick, length and key of each note, in one beat of 4/4.
    std::vector<std::array<int, 3>> notes;
    // Per head, left to right: stem up, and its beams (flags of a lone stem).
    std::vector<bool> stemsUp;
    std::vector<int> beams;
    friend void PrintTo(const BeamLayoutCase& c, std::ostream* os) { *os << c.name; }
};

// The melody's first bar analysed and drawn as a staff row alone.
class StaffBarTest : public RowPainterTest {
protected:
    void DrawStaffBar() {
        Analyze();
        // The bar gets the widths its notes need, as an opened song's bars do.
        CSongBuilder(m_song).ShowAllTracks();
        Grid().UpdateMinWidths();
        Grid().UpdatePositions();
        AnalyzeOnGrid();
        SetScoreType(1);
        DrawRow(0, 1, true);
    }
};

// A beat of beamed notes read back from the staff's drawing: each head's stem
// direction, stem length and beams, and that no beam or stem runs over a rest.
class StaffBeamLayout : public StaffBarTest, public ::testing::WithParamInterface<BeamLayoutCase> {};

TEST_P(StaffBeamLayout, BeamsFollowTheirHeadsAndLeaveRestsClear) {
    const BeamLayoutCase& c = GetParam();
    for (const auto& [tick, length, key] : c.notes)
        Note(tick, length, key);
    DrawStaffBar();
    const int headWidth = m_state.GetNoteHeadWidth();
    const std::vector<ReadStaffSymbol> symbols = ReadStaffRow(m_dc.Commands(), headWidth);
    std::vector<bool> stemsUp;
    std::vector<int> beams;
    const float space = static_cast<float>(m_track->Settings().GetStaffLineSpacing());
    // The staff's middle line stands where the row puts the staff.
    const int middle = m_row.BaseLineY() - m_track->Settings().GetBarYOffset(0, 2);
    for (const ReadStaffSymbol& s : symbols) {
        if (s.rest)
            continue;
        stemsUp.push_back(s.stemUp);
        beams.push_back(s.beams);
        EXPECT_GE(static_cast<float>(s.stemLength), 3.0f * space) << "a stem at x " << s.x << " is about 3.5 spaces";
    }
    // A group that lies off the staff has its stems reach the middle line,
    // and no further.
    const auto far = [&](const ReadStaffSymbol& s) {
        return s.rest || static_cast<float>(std::abs(s.stemHeadY - middle)) > 3.5f * space;
    };
    if (std::all_of(symbols.begin(), symbols.end(), far)) {
        for (const ReadStaffSymbol& s : symbols)
            EXPECT_TRUE(s.rest || static_cast<float>(std::abs(s.stemEndY - middle)) <= space) << "the stem at x " << s.x;
    }
    EXPECT_EQ(stemsUp, c.stemsUp);
    for (std::size_t i = 1; i < symbols.size(); ++i)
        EXPECT_GE(symbols[i].x - symbols[i - 1].x, headWidth) << "no two heads or rests overlap at x " << symbols[i].x;
    EXPECT_EQ(beams, c.beams);
    // A rest's glyph stands from its x over a head's width.
    for (const ReadStaffSymbol& rest : symbols) {
        if (!rest.rest)
            continue;
        const double left = rest.x;
        const double right = rest.x + headWidth;
        for (const QRectF& beam : StaffBeamBoxes(m_dc.Commands()))
            EXPECT_FALSE(beam.left() < right && left < beam.right()) << "a beam over the rest at x " << rest.x;
        for (const gdi::DrawCommand& stem : StaffStems(m_dc.Commands()))
            EXPECT_FALSE(left < stem.pos.x() && stem.pos.x() < right) << "a stem through the rest at x " << rest.x;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Beats, StaffBeamLayout,
    ::testing::Values(
        BeamLayoutCase{"EighthRestSixteenth", {{0, kE, 67}, {kE + kS, kS, 67}}, {true, true}, {1, 2}},
        BeamLayoutCase{"SixteenthRestEighth", {{0, kS, 67}, {kE, kE, 67}}, {true, true}, {2, 1}},
        BeamLayoutCase{"SixteenthRestTwoSixteenths",
                       {{0, kS, 67}, {kE, kS, 67}, {kE + kS, kS, 67}},
                       {true, true, true},
                       {2, 2, 2}},
        BeamLayoutCase{"FourSixteenthsBeamed",
                       {{0, kS, 67}, {kS, kS, 69}, {2 * kS, kS, 71}, {3 * kS, kS, 72}},
                       {true, true, true, true},
                       {2, 2, 2, 2}},
        // The note furthest from the middle line decides the group's stems.
        BeamLayoutCase{"FurthestNoteBelowTurnsStemsUp", {{0, kE, 60}, {kE, kE, 74}}, {true, true}, {1, 1}},
        BeamLayoutCase{"FurthestNoteAboveTurnsStemsDown", {{0, kE, 64}, {kE, kE, 84}}, {false, false}, {1, 1}},
        BeamLayoutCase{"MiddleLineStemsDown", {{0, kE, kMiddleLine}, {kE, kE, kMiddleLine}}, {false, false}, {1, 1}},
        // Far above the staff the stems reach the middle line.
        BeamLayoutCase{"FarAboveTheStaff",
                       {{0, kS, 88}, {kS, kS, 86}, {2 * kS, kS, 84}, {3 * kS, kS, 88}},
                       {false, false, false, false},
                       {2, 2, 2, 2}}),
    [](const ::testing::TestParamInfo<BeamLayoutCase>& param) { return param.param.name; });

struct ChordBeamCase {
    std::string name;
    // The keys of each chord, one after another from the beat's start, each
    // as long as the step.
    std::vector<std::vector<int>> chords;
    bool stemsUp;
    int step = kE;
    friend void PrintTo(const ChordBeamCase& c, std::ostream* os) { *os << c.name; }
};

// A head as drawn: its glyph's ink.
std::vector<QRectF> HeadInks(const std::vector<gdi::DrawCommand>& commands) {
    std::vector<QRectF> heads;
    for (const gdi::DrawCommand& c : commands)
        if (c.kind == gdi::DrawCommand::Kind::Text && IsHeadGlyph(c.code))
            heads.push_back(c.ink);
    return heads;
}

// A beat of beamed chords read back from the staff's drawing: every chord's
// stem runs through all its heads, the furthest note from the middle line turns
// the group's stems, the stem reaches about 3.5 spaces past the head nearest
// the beam (or the middle line, off the staff), and no beam crosses a head.
class StaffChordBeamLayout : public StaffBarTest, public ::testing::WithParamInterface<ChordBeamCase> {};

TEST_P(StaffChordBeamLayout, StemsRunThroughTheChordsToABeamClearOfTheHeads) {
    const ChordBeamCase& c = GetParam();
    for (std::size_t i = 0; i < c.chords.size(); ++i)
        for (const int key : c.chords[i])
            Note(static_cast<int>(i) * c.step, c.step, key);
    DrawStaffBar();
    const double space = m_track->Settings().GetStaffLineSpacing();
    const int middle = m_row.BaseLineY() - m_track->Settings().GetBarYOffset(0, 2);
    const std::vector<QRectF> heads = HeadInks(m_dc.Commands());
    const std::vector<gdi::DrawCommand> stems = StaffStems(m_dc.Commands());
    std::size_t noteCount = 0;
    for (const std::vector<int>& chord : c.chords)
        noteCount += chord.size();
    ASSERT_EQ(heads.size(), noteCount);
    ASSERT_EQ(stems.size(), c.chords.size()) << "one stem a chord";
    for (const gdi::DrawCommand& stem : stems) {
        const double top = std::min(stem.pos.y(), stem.end.y());
        const double bottom = std::max(stem.pos.y(), stem.end.y());
        // The stem's heads stand on its left (stem up) or right (stem down).
        std::vector<QRectF> own;
        bool up = false;
        for (const QRectF& head : heads) {
            if (std::abs(head.right() - stem.pos.x()) <= 1.5 || std::abs(head.left() - stem.pos.x()) <= 1.5) {
                own.push_back(head);
                up = std::abs(head.right() - stem.pos.x()) <= 1.5;
            }
        }
        SCOPED_TRACE("the stem at x " + std::to_string(stem.pos.x()));
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(up, c.stemsUp);
        const double end = up ? top : bottom;
        double nearest = 1e9;
        for (const QRectF& head : own) {
            EXPECT_TRUE(head.center().y() >= top - space / 2 && head.center().y() <= bottom + space / 2)
                << "the head at y " << head.center().y() << " on the stem from " << top << " to " << bottom;
            nearest = std::min(nearest, std::abs(end - head.center().y()));
        }
        EXPECT_GE(nearest, 2.75 * space) << "the stem's reach past the head nearest the beam";
        // Off the staff, a longer stem reaches the middle line, and no further.
        EXPECT_TRUE(nearest <= 4.5 * space || std::abs(end - middle) <= space)
            << "the stem reaches " << nearest << " past the head nearest the beam, to " << end;
    }
    for (const gdi::DrawCommand& beam : m_dc.Commands()) {
        if (beam.kind != gdi::DrawCommand::Kind::FillPath)
            continue;
        for (const QRectF& head : heads)
            EXPECT_FALSE(beam.path.intersects(head.adjusted(1, 1, -1, -1)))
                << "a beam over the head at " << head.center().x() << "," << head.center().y();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chords, StaffChordBeamLayout,
    ::testing::Values(
        ChordBeamCase{"HighChordsStemsDown", {{84, 88}, {86, 89}}, false},
        ChordBeamCase{"HighChordsWithALowMember", {{64, 84, 88}, {65, 86, 89}}, false},
        ChordBeamCase{"HighChordsWithALowMemberRising", {{65, 84}, {64, 86}, {67, 88}, {69, 91}}, false},
        ChordBeamCase{"LowChordsWithAHighMember", {{60, 64, 74}, {59, 62, 72}}, true},
        ChordBeamCase{"ChordsAcrossTheMiddleLineFurthestBelow", {{60, 79}, {62, 76}}, true},
        ChordBeamCase{"ChordsAcrossTheMiddleLineFurthestAbove", {{65, 84}, {67, 83}}, false},
        ChordBeamCase{"HighChordAndSingleNote", {{84, 88, 91}, {86}}, false},
        ChordBeamCase{"FourHighChords", {{81, 84, 88}, {83, 86, 89}, {84, 88, 91}, {86, 89, 93}}, false},
        ChordBeamCase{"HighSixteenthChords", {{84, 88}, {86, 89}, {88, 91}, {89, 93}}, false, kS},
        ChordBeamCase{"HighTripletChords", {{84, 88}, {86, 89}, {88, 91}}, false, kQ / 3},
        ChordBeamCase{"HighTripletChordsWithALowMember", {{64, 84, 88}, {65, 86, 89}, {67, 88, 91}}, false, kQ / 3},
        ChordBeamCase{"LowTripletChordsWithAHighMember", {{60, 64, 74}, {59, 62, 72}, {60, 65, 71}}, true, kQ / 3}),
    [](const ::testing::TestParamInfo<ChordBeamCase>& param) { return param.param.name; });

} // namespace
} // namespace nvtest
