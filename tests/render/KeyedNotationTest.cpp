#include "tests/render/RowPainterHost.h"
#include "tests/support/SongTicks.h"
#include "tests/support/StaffGlyphs.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace nvtest {
namespace {

// The accidental glyphs, as the tokens below write them.
const std::map<int, std::string> kAccidentalGlyphs = {
    {214, "bb"}, {211, "b"}, {212, "n"}, {210, "#"}, {213, "x"}};

// Quarter notes in bars of 4/4, each bar in its key (sharps above 0, flats
// below), and what the rows show of them: the numbered row each note's digit
// after its accidental, the staff each head ("o") after its accidental.
struct KeyedCase {
    std::string name;
    std::vector<int> keys;
    std::vector<std::vector<int>> bars;
    std::string numbered;
    std::string staff;
    friend void PrintTo(const KeyedCase& c, std::ostream* os) { *os << c.name; }
};

// The notes are spelled before the bar grid has its keys, as a file's notes
// are: the analysis must write them in the keys of their measures.
class KeyedNotation : public RowPainterTest, public ::testing::WithParamInterface<KeyedCase> {
protected:
    void Build(const KeyedCase& c) {
        for (std::size_t bar = 0; bar < c.bars.size(); ++bar)
            for (std::size_t beat = 0; beat < c.bars[bar].size(); ++beat)
                Note(Tick(static_cast<int>(bar), static_cast<int>(beat), 0), kQuarter - 1, c.bars[bar][beat]);
        m_track->Events().UpdateNotation();
        CMeasureInfo& grid = Grid();
        grid.InsertTimeSignatureAt(0, 4, 4);
        for (std::size_t bar = 0; bar < c.keys.size(); ++bar)
            grid.InsertKeySignatureAt(static_cast<int>(bar) * 4 * kQuarter, c.keys[bar], 0);
        grid.LoadMeterKeyFromSong();
        grid.UpdateMeasureCount(1, 4);
        grid.ResetStepWidths(0);
        grid.UpdatePositions();
        for (int m = 0; m < grid.GetMeasureCount(); ++m)
            grid.GetMeasure(m).meterDisplayMode = 2;
        ASSERT_EQ(CMeasureAnalyzer(m_song).AnalyzeTrack(1), 1);
        m_state.lastMeasure = grid.GetMeasureCount();
        ASSERT_EQ(m_painter.SetTrack(m_context, 1), 1);
        m_painter.SetupRowMetrics(m_dc);
    }

    // The recorded texts, left to right, read as tokens: an accidental glyph
    // joins the note drawn after it.
    std::string Read(bool staff) const {
        std::vector<gdi::DrawCommand> texts = Of(Kind::Text);
        std::stable_sort(texts.begin(), texts.end(),
                         [](const gdi::DrawCommand& a, const gdi::DrawCommand& b) { return a.pos.x() < b.pos.x(); });
        const QString staffFace = m_glyphs.Font(CNotationPainter::kStaffFont).Font().family();
        std::string read;
        std::string pending;
        for (const gdi::DrawCommand& text : texts) {
            const auto glyph = kAccidentalGlyphs.find(text.code);
            // The staff's key signature is drawn in the staff's face, the notes' accidentals are not.
            if (glyph != kAccidentalGlyphs.end() && text.face != staffFace) {
                pending = glyph->second;
                continue;
            }
            const bool digit = text.code < 0 && text.text.size() == 1 && text.text[0] >= u'1' && text.text[0] <= u'7';
            if (staff ? text.code != kFilledHead : !digit)
                continue;
            read += (read.empty() ? "" : " ") + pending + (staff ? std::string("o") : text.text.toStdString());
            pending.clear();
        }
        return read;
    }
};

TEST_P(KeyedNotation, DigitsAndStaffAccidentalsFollowTheKeyOfEachMeasure) {
    const KeyedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Build(c));
    const int bars = static_cast<int>(c.bars.size());
    DrawRow(0, bars);
    EXPECT_EQ(Read(false), c.numbered);
    DrawRow(0, bars, true);
    EXPECT_EQ(Read(true), c.staff);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyedNotation,
    ::testing::Values(
        // G A F# F C#: the F sharp is the seventh, F natural the flat seventh.
        KeyedCase{"GMajor", {1}, {{67, 66, 65, 61}}, "1 7 b7 #4", "o o no #o"},
        KeyedCase{"FMajor", {-1}, {{65, 70, 71, 64}}, "1 4 #4 7", "o o no o"},
        KeyedCase{"DMajor", {2}, {{62, 73, 72, 66}}, "1 7 b7 3", "o o no o"},
        KeyedCase{"BFlatMajor", {-2}, {{70, 69, 63, 64}}, "1 7 4 #4", "o o o no"},
        KeyedCase{"EMajor", {4}, {{64, 63, 62, 67}}, "1 7 b7 b3", "o o no no"},
        KeyedCase{"AFlatMajor", {-4}, {{68, 67, 61, 62}}, "1 7 4 #4", "o o o no"},
        KeyedCase{"CMajor", {0}, {{60, 61, 70, 64}}, "1 #1 b7 3", "o #o bo o"},
        // The same F sharp is the raised fourth of C and the seventh of G.
        KeyedCase{"GMajorFromTheSecondBar", {0, 1}, {{60, 66}, {67, 66, 65}}, "1 #4 1 7 b7", "o #o o o no"}),
    [](const ::testing::TestParamInfo<KeyedCase>& param) { return param.param.name; });

} // namespace
} // namespace nvtest
