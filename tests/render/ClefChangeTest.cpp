/*
 * Checks where and how a clef change inside a staff is drawn, and when it is left out. The fixture
 * builds an eight-measure song with one track, the tests put clef items into that track, and Draw
 * records the painter's commands for one measure. Position, glyph, colour and size are then read
 * from the recording. Passing a row tests the page view, passing null the scroll view.
 */
#include "render/ClefChange.h"

#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/TimeGrid.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "tests/render/TestRow.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/SharedPainter.h"

#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

class ClefChange : public ::testing::Test {
protected:
    void SetUp() override {
        m_track = &nvtest::AddTrack(m_song);
        m_track->Settings().SetNoteColor(0x00336699);
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(1, 8);
        CSongBuilder(m_song).MeasureInfo().ResetStepWidths(0);
        CSongBuilder(m_song).MeasureInfo().UpdatePositions();
    }

    // The fourth value is the change flag, set here; an item that has it at 0 is not drawn.
    void SetClef(int measure, int kind) { m_track->Settings().GetClefs().SetClefAt(measure, {measure, kind, 0, 1, 0}); }

    std::vector<gdi::DrawCommand> Draw(int measure, const CSymbolRow* row) {
        gdi::CDcState dc;
        DrawClefChange(nvtest::SharedPainter(), &dc, m_track->Settings().GetClefs(), measure, kMiddleLine, *m_track,
                       row, GridXScale{});
        return dc.Commands();
    }

    // The ascent of the font a change is drawn in.
    int StaffAscent() {
        gdi::CDcState dc;
        return nvtest::SharedPainter().GetFontAscent(&dc,
                                                     nvtest::SharedPainter().Font(CNotationPainter::kSmallStaffFont));
    }
    // The ink height of a drawn text in a font of the painter's.
    static double InkHeight(int slot, const QString& text) {
        // The outline is measured instead of the font's size, so the ratio of two slots compares
        // what is really seen.
        QPainterPath outline;
        outline.addText(0.0, 0.0, nvtest::SharedPainter().Font(slot).Font(), text);
        return outline.boundingRect().height();
    }

    static constexpr int kMiddleLine = 200;
    CMusicScore m_song;
    midi::CMidiTrack* m_track = nullptr;
};

struct GlyphCase {
    int clef;
    int code;
    // Distance from the staff's middle line, positive downwards. Alto and tenor share one glyph
    // and differ only in this.
    int offset;
};

class ClefGlyphs : public ClefChange, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(ClefGlyphs, EachClefStandsLeftOfTheMeasureAtItsOffset) {
    SetClef(3, GetParam().clef);
    nvtest::CTestSymbolRow row;
    const std::vector<gdi::DrawCommand> commands = Draw(3, &row);
    ASSERT_EQ(commands.size(), 1u);
    const int x = MeasureToX(m_song.GetMeasureInfo(), 3, nullptr, 100, GridXScale{});
    EXPECT_EQ(commands[0].code, GetParam().code);
    // Text is placed by its top, so the ascent is taken off the baseline: for the treble clef that
    // is 200 + 8 less the ascent.
    EXPECT_EQ(commands[0].pos, QPoint(x - 32, kMiddleLine + GetParam().offset - StaffAscent()));
    EXPECT_EQ(commands[0].colour, 0x00336699u) << "the track's note colour";
    // Drawn as clef changes are: about two thirds of the staff's start clef.
    const double ratio = InkHeight(CNotationPainter::kSmallStaffFont, commands[0].text) /
                         InkHeight(CNotationPainter::kStaffFont, commands[0].text);
    EXPECT_GE(ratio, 0.6);
    EXPECT_LE(ratio, 0.8);
}

INSTANTIATE_TEST_SUITE_P(Clefs, ClefGlyphs,
                         ::testing::Values(GlyphCase{ClefItem::kTreble, 38, 8}, GlyphCase{ClefItem::kBass, 63, -8},
                                           GlyphCase{ClefItem::kAlto, 66, 0}, GlyphCase{ClefItem::kTenor, 66, -8},
                                           GlyphCase{ClefItem::kPercussion, 139, 8}));

TEST_F(ClefChange, NothingWithoutAChangeOrAtTheRowsFirstBar) {
    SetClef(3, ClefItem::kBass);
    nvtest::CTestSymbolRow row;
    EXPECT_TRUE(Draw(4, &row).empty()) << "the bass clef holds on, but no change is drawn";
    row.firstBar = 3;
    EXPECT_TRUE(Draw(3, &row).empty()) << "the row's start draws its own clef";
    m_track->Settings().GetClefs().SetClefAt(5, {5, ClefItem::kAlto, 0, 0, 0});
    // Put back so that the empty result comes from the missing flag and not from the row's first
    // bar.
    row.firstBar = 0;
    EXPECT_TRUE(Draw(5, &row).empty()) << "an item without the change flag";
}

TEST_F(ClefChange, ScrollViewSkipsTheOriginMeasure) {
    SetClef(2, ClefItem::kBass);
    // Drawn before the origin moves to this measure, which proves that the origin alone removes it
    // afterwards.
    EXPECT_EQ(Draw(2, nullptr).size(), 1u);
    CSongBuilder(m_song).MeasureInfo().SetOriginMeasure(2);
    EXPECT_TRUE(Draw(2, nullptr).empty());
}

} // namespace
