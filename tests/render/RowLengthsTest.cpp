#include "tests/render/RowPainterHost.h"
#include "tests/render/StaffReadBack.h"
#include "tests/support/SongTicks.h"

#include <QRectF>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace nvtest {
namespace {

// Lengths in 32nd steps: a quarter is 8.
constexpr int kQuarterSplits = 8;

// A numbered row read back from its recorded drawing: each digit with the
// length its underlines, augmentation dots and extension dashes give it.
// Fixtures keep to the octave without octave dots, so every dot lengthens.
struct ReadDigit {
    bool rest = false;
    int x = 0;
    QChar digit;
    int lines = 0;
    int dots = 0;
    int dashes = 0;
    int Length() const {
        const int base = kQuarterSplits >> lines;
        return (dots == 1 ? base * 3 / 2 : dots == 2 ? base * 7 / 4 : base) + kQuarterSplits * dashes;
    }
};

std::vector<ReadDigit> ReadNumberedRow(const std::vector<gdi::DrawCommand>& commands, int digitWidth,
                                      int digitHeight) {
    std::vector<ReadDigit> digits;
    std::vector<int> tops;
    for (const gdi::DrawCommand& c : commands) {
        const bool digit = c.kind == gdi::DrawCommand::Kind::Text && c.code < 0 && c.text.size() == 1 &&
                           c.text[0] >= u'0' && c.text[0] <= u'7';
        if (digit)
            digits.push_back({c.text[0] == u'0', c.pos.x(), c.text[0]});
        if (digit)
            tops.push_back(c.pos.y());
    }
    if (digits.empty())
        return digits;
    const int top = *std::min_element(tops.begin(), tops.end());
    std::sort(digits.begin(), digits.end(), [](const ReadDigit& a, const ReadDigit& b) { return a.x < b.x; });
    // Marks right of a digit belong to the nearest digit left of them.
    const auto ownerOf = [&](double x) -> ReadDigit* {
        ReadDigit* owner = nullptr;
        for (ReadDigit& d : digits)
            if (d.x < x)
                owner = &d;
        return owner;
    };
    for (const gdi::DrawCommand& c : commands) {
        if (c.kind == gdi::DrawCommand::Kind::Text && c.text == QStringLiteral(".")) {
            if (ReadDigit* owner = ownerOf(c.pos.x()))
                ++owner->dots;
        } else if (c.kind == gdi::DrawCommand::Kind::Line && c.pos.y() == c.end.y()) {
            if (ReadDigit* owner = ownerOf(c.pos.x()))
                ++owner->dashes;
        } else if (c.kind == gdi::DrawCommand::Kind::FillPath || c.kind == gdi::DrawCommand::Kind::StrokePath) {
            // An underline: a flat line under the digits (ties arch above them).
            const QRectF box = c.path.boundingRect();
            if (box.height() > 3.0 || box.center().y() < top + digitHeight / 2)
                continue;
            for (ReadDigit& d : digits)
                d.lines += box.left() < d.x + digitWidth / 2 && d.x + digitWidth / 2 < box.right() ? 1 : 0;
        }
    }
    return digits;
}

struct LengthCase {
    std::string name;
    // Tick and length of each note, the middle octave's C to B.
    std::vector<std::array<int, 2>> notes;
    int numerator = 4;
    friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }
};

// Notes as a MIDI file leaves them: lengths off the grid, short notes with
// rests after them, dotted values and notes held across beats. Both rows draw
// the one analysis: each note has the same length in both, and each bar's
// lengths fill the bar.
// One note as a row shows it: its pieces, each a different pitch from the
// note before in the fixtures, joined.
struct ReadPiece {
    bool rest = false;
    int pitch = 0;
    int length = 0;
};
std::vector<int> NoteLengths(const std::vector<ReadPiece>& pieces) {
    std::vector<int> notes;
    const ReadPiece* previous = nullptr;
    for (const ReadPiece& piece : pieces) {
        if (!piece.rest && previous != nullptr && !previous->rest && previous->pitch == piece.pitch)
            notes.back() += piece.length;
        else if (!piece.rest)
            notes.push_back(piece.length);
        previous = &piece;
    }
    return notes;
}
int Total(const std::vector<ReadPiece>& pieces) {
    int total = 0;
    for (const ReadPiece& piece : pieces)
        total += piece.length;
    return total;
}

// Notes as a MIDI file leaves them: lengths off the grid, short notes with
// rests after them, dotted values and notes held across beats. Both rows draw
// the one analysis: each note has the same length in both, and each bar's
// lengths fill the bar.
class RowLengths : public RowPainterTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(RowLengths, NumberedAndStaffRowsGiveEveryNoteOneLength) {
    const LengthCase& c = GetParam();
    int key = 60;
    for (const auto& [tick, length] : c.notes) {
        Note(tick, length, key);
        key = key == 71 ? 60 : key + 1;
    }
    Analyze(c.numerator, 4, 4);
    SetScoreType(1);
    const int barLength = c.numerator * kQuarterSplits;
    for (int bar = 0; bar < 2; ++bar) {
        SCOPED_TRACE("bar " + std::to_string(bar));
        DrawRow(bar, 1);
        const std::vector<ReadDigit> digits = ReadNumberedRow(m_dc.Commands(), Metrics().DigitWidth, Metrics().DigitHeight);
        DrawRow(bar, 1, true);
        const std::vector<ReadStaffSymbol> staffSymbols = ReadStaffRow(m_dc.Commands(), m_state.GetNoteHeadWidth());
        std::vector<ReadPiece> numbered;
        for (const ReadDigit& d : digits)
            numbered.push_back({d.rest, d.digit.unicode(), d.Length()});
        std::vector<ReadPiece> staff;
        for (const ReadStaffSymbol& symbol : staffSymbols)
            staff.push_back({symbol.rest, symbol.y, symbol.Length()});
        // A bar of rest is one whole rest whatever the meter.
        if (staff.size() == 1 && staff[0].rest)
            staff[0].length = barLength;
        EXPECT_EQ(NoteLengths(numbered), NoteLengths(staff));
        EXPECT_EQ(Total(numbered), barLength) << "the numbered bar is full";
        EXPECT_EQ(Total(staff), barLength) << "the staff bar is full";
    }
}

INSTANTIATE_TEST_SUITE_P(
    MidiLengths, RowLengths,
    ::testing::Values(
        LengthCase{"NearlyEighths", {{0, 43}, {kEighth, 43}, {2 * kEighth, 43}, {3 * kEighth, 43}}},
        LengthCase{"StaccatoEighths", {{0, 20}, {kEighth, 20}, {2 * kEighth, 20}, {3 * kEighth, 20}}},
        LengthCase{"ShortNotesBeforeRests", {{0, 22}, {kEighth, 22}, {2 * kEighth, 26}, {3 * kEighth, 24}}},
        LengthCase{"DottedEighthsAndSixteenths", {{0, 72}, {72, 24}, {kQuarter, 72}, {168, 24}}},
        LengthCase{"EighthsAcrossBeats", {{24, kEighth}, {72, kEighth}, {120, kEighth}, {168, 24}}},
        LengthCase{"DottedQuarterFirst", {{0, 144}, {144, kEighth}, {2 * kQuarter, 180}}},
        LengthCase{"DottedQuarterOnTheSecondBeat", {{kQuarter, 144}, {240, kEighth}}},
        LengthCase{"DottedQuarterOnTheThirdBeat", {{2 * kQuarter, 144}, {336, kEighth}}},
        LengthCase{"TwoAndAHalfBeats", {{0, 240}, {240, kEighth}}},
        LengthCase{"TwoAndAHalfBeatsFromTheSecond", {{kQuarter, 240}}},
        LengthCase{"ThreeAndAHalfBeats", {{0, 336}}},
        LengthCase{"ThreeBeatsInThreeFour", {{0, 3 * kQuarter}}, 3},
        LengthCase{"FiveBeatsInFiveFour", {{0, 5 * kQuarter}}, 5},
        LengthCase{"SixBeatsInSixFour", {{0, 6 * kQuarter}}, 6}),
    [](const ::testing::TestParamInfo<LengthCase>& param) { return param.param.name; });

} // namespace
} // namespace nvtest
