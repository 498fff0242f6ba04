#include "tests/render/RowPainterHost.h"
#include "tests/render/StaffReadBack.h"

#include <QRectF>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace nvtest {
namespace {

constexpr int kQ = 96;
constexpr int kE = kQ / 2;
constexpr int kS = kQ / 4;
// The treble staff's middle line.
constexpr int kMiddleLine = 71;

struct BeamLayoutCase {
    std::string name;
    // Tick, length and key of each note, in one beat of 4/4.
    std::vector<std::array<int, 3>> notes;
    // Per head, left to right: stem up, and its beams (flags of a lone stem).
    std::vector<bool> stemsUp;
    std::vector<int> beams;
    friend void PrintTo(const BeamLayoutCase& c, std::ostream* os) { *os << c.name; }
};

// A beat of beamed notes read back from the staff's drawing: each head's stem
// direction, stem length and beams, and that no beam or stem runs over a rest.
class StaffBeamLayout : public RowPainterTest, public ::testing::WithParamInterface<BeamLayoutCase> {};

TEST_P(StaffBeamLayout, BeamsFollowTheirHeadsAndLeaveRestsClear) {
    const BeamLayoutCase& c = GetParam();
    for (const auto& [tick, length, key] : c.notes)
        Note(tick, length, key);
    Analyze();
    // The bar gets the widths its notes need, as an opened song's bars do.
    m_song.ShowAllTracks();
    Grid().UpdateMinWidths();
    Grid().UpdatePositions();
    AnalyzeOnGrid();
    SetScoreType(1);
    DrawRow(0, 1, true);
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

} // namespace
} // namespace nvtest
