// Free notes measured, placed and drawn: each cell's accidental, text, octave
// dots and augmentation dots, the duration lines under runs of short notes,
// cells laid out by time, and note entry's drawing at a point.
#include "model/NotationLayout.h"
#include "model/SongBuilder.h"
#include "model/TextMeasure.h"
#include "render/NotationPainter.h"
#include "symbols/FreeNoteCtrl.h"
#include "tests/render/PainterHost.h"
#include "tests/support/NoteRowValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using gdi::DrawCommand;

// An accidental of 1 is a flat, 2 none and 3 a sharp. Octave 3 has no octave dots, smaller numbers
// put dots above and larger ones below, so 1 gives two above and 6 three below. Durations 0, 1 and
// 2 are a quarter, an eighth and a sixteenth. A cell width of 0 lets measuring widen the cell to
// its content.
FreeNoteRow Row(const char* text, int accidental, int octave, int dots, int duration, int cellWidth = 0) {
    return nvtest::NoteRowOf<FreeNoteRow>(text, accidental, octave, dots, duration, cellWidth);
}

std::vector<int> CellWidths(const CFreeNoteCtrl& note) {
    std::vector<int> widths;
    for (const FreeNoteRow& row : note.GetRows())
        widths.push_back(row.cellWidth);
    return widths;
}

class FreeNoteDrawing : public nvtest::PainterTest {
protected:
    // A free note of the rows on the page with its top-left at (x, y).
    CFreeNoteCtrl PageNote(const std::vector<FreeNoteRow>& rows, int x, int y) {
        CFreeNoteCtrl note(kOnPage, kNoRow);
        // A new control already holds a row, the "1" that the first test measures, so it is
        // cleared before the wanted rows go in.
        note.ClearRows();
        // An index of 1000 lies past the end and appends, which keeps the rows in the order given.
        for (const FreeNoteRow& row : rows)
            note.InsertRow(1000, row);
        // The zero right and bottom edges don't matter: a free note takes its size from its rows,
        // and this call just places the corner.
        note.SetBounds(m_scene, x, y, 0, 0, nullptr);
        return note;
    }

    // Matches the whole string, so "." finds octave and augmentation dots alike, and "3" finds a
    // tuplet's number as well as a note.
    std::vector<DrawCommand> Texts(const gdi::CDcState& dc, const QString& text) const {
        std::vector<DrawCommand> found;
        for (const DrawCommand& command : nvtest::CommandsOfKind(dc, DrawCommand::Kind::Text)) {
            if (command.text == text)
                found.push_back(command);
        }
        return found;
    }
    // Accidentals are drawn by character code. Plain strings carry a negative code, so dropping
    // those leaves the accidentals.
    static std::vector<DrawCommand> Glyphs(const gdi::CDcState& dc) {
        std::vector<DrawCommand> found = nvtest::CommandsOfKind(dc, DrawCommand::Kind::Text);
        std::erase_if(found, [](const DrawCommand& command) { return command.code < 0; });
        return found;
    }
    static std::vector<QPoint> Positions(const std::vector<DrawCommand>& commands) {
        std::vector<QPoint> points;
        for (const DrawCommand& command : commands)
            points.push_back(command.pos);
        return points;
    }

    // The expected offsets are worked out from these default ratios, not written as pixel numbers,
    // so they follow a change of the defaults.
    const NotationLayout layout{};
};

TEST_F(FreeNoteDrawing, RowsMeasureTheirTextAccidentalAndDots) {
    CFreeNoteCtrl note(kOnPage, kNoRow);
    CScoreFont font = note.GetTextFont();
    // A plain cell is its text plus 2 pixels, and the row as a whole is at least 16 wide. The
    // variant with a margin adds 30 to the width and nothing to the height.
    const QSize one = MeasureTextExtent(nullptr, font.Font(), QStringLiteral("1"));
    EXPECT_EQ(note.MeasureRows(nullptr, true), QSize(std::max(one.width() + 2, 16), one.height()));
    EXPECT_EQ(note.MeasureRowsWithMargin(nullptr, true), QSize(std::max(one.width() + 2, 16) + 30, one.height()));

    CScoreFont accidentals = note.GetAccidentalFont();
    // Character 210 is the sharp, accidental 3. Accidental 2 draws nothing and has to measure as
    // an empty size, or each plain note would be pushed to the right.
    const QSize sharp = MeasureScoreText(nullptr, accidentals, CharCodeToString(210), 0).size();
    EXPECT_EQ(note.MeasureAccidental(nullptr, 3), sharp);
    EXPECT_EQ(note.MeasureAccidental(nullptr, 2), QSize(0, 0));
    EXPECT_GT(sharp.width(), 0);

    // A sharp dotted "5" and a double-dotted "6" in a cell set wider than it.
    note.ClearRows();
    note.InsertRow(0, Row("5", 3, 3, 1, 0));
    note.InsertRow(1, Row("6", 2, 3, 2, 0, 500));
    const QSize five = MeasureTextExtent(nullptr, font.Font(), QStringLiteral("5"));
    const QSize six = MeasureTextExtent(nullptr, font.Font(), QStringLiteral("6"));
    // A cell is accidental, text plus 2, then dots. One dot takes the width of the text and two
    // take one and a half times that, cut to whole pixels: a text 10 wide with two dots gives 10 +
    // 2 + 15 = 27.
    const int firstContent = sharp.width() + five.width() + 2 + five.width();
    const int secondContent = six.width() + 2 + static_cast<int>(1.5f * static_cast<float>(six.width()));
    // Without the reset a cell grows to fit its content but does not shrink, so the first goes
    // from 0 to its content and the second stays at 500. The height comes from the texts alone,
    // not from the taller accidental glyph.
    EXPECT_EQ(note.MeasureRows(nullptr, false), QSize(firstContent + 500, std::max(five.height(), six.height())));
    const FreeNoteRow& measured = note.GetRows()[0];
    EXPECT_EQ(measured.accidentalWidth, sharp.width());
    EXPECT_EQ(measured.textWidth, five.width() + 2);
    EXPECT_EQ(measured.dotsWidth, five.width());
    EXPECT_EQ(CellWidths(note), (std::vector{firstContent, 500})) << "a wider cell keeps its width";
    note.MeasureRows(nullptr, true);
    EXPECT_EQ(CellWidths(note), (std::vector{firstContent, secondContent})) << "reset to the content";

    note.ClearRows();
    EXPECT_EQ(note.MeasureRows(nullptr, true), QSize(16, 0)) << "never narrower than 16";
}

TEST_F(FreeNoteDrawing, PlacedAtTheRequestedCornerWithTheSizeOfItsContent) {
    CFreeNoteCtrl onPage = PageNote({Row("1", 2, 3, 0, 0), Row("2", 2, 3, 0, 1)}, 40, 30);
    const QSize content = CFreeNoteCtrl::RowsExtent(onPage.GetRows());
    // The corner is cut to whole pixels, 40.6 to 40 and 30.2 to 30, and the 1000s for the right
    // and bottom edges are ignored in favour of the content's size.
    onPage.SetBounds(m_scene, 40.6, 30.2, 1000, 1000, nullptr);
    EXPECT_EQ(onPage.GetPageRect(), (platform::Rect{40, 30, 40 + content.width(), 30 + content.height()}));
    EXPECT_EQ(onPage.GetBounds(m_scene, nullptr), onPage.GetPageRect());

    CSongBuilder(m_song).NewSong();
    MakeGrid(4, 4, 8);
    // The control takes its track from the song when it is placed, so the current track has to be
    // set before SetBounds.
    m_song.SetCurrentTrack(1);
    CFreeNoteCtrl onTick(kOnTick, kNumberedRows);
    // Three pixels right of the first beat still belongs to that beat: the tick is the beat's own
    // and the remainder is kept as an offset of 3, so the left edge lands back on x.
    const int x = X(1, 0, 0) + 3;
    onTick.SetBounds(m_scene, x, 70, x + 3, 71, nullptr);
    const QSize one = CFreeNoteCtrl::RowsExtent(onTick.GetRows());
    EXPECT_EQ(onTick.GetTick(), Tick(1, 0, 0));
    EXPECT_EQ(onTick.GetXOffset(), 3.0);
    EXPECT_EQ(onTick.GetTrackIndex(), 1) << "the current track";
    EXPECT_EQ(onTick.GetWidth(), one.width());
    EXPECT_EQ(onTick.GetHeight(), one.height());
    const platform::Rect bounds = onTick.GetBounds(m_scene, nullptr);
    EXPECT_EQ(bounds.left, x);
    EXPECT_EQ(bounds.right - bounds.left, one.width());

    // Its rows are edited in the scene's property dialog for the class.
    EXPECT_EQ(onTick.EditProperties(m_scene, nullptr, 1), 1);
    EXPECT_EQ(m_scene.propertyDialogSymbols, std::vector<const CSymbolBase*>{&onTick});
}

TEST_F(FreeNoteDrawing, CellsDrawTheirAccidentalTextOctaveDotsAndAugmentationDots) {
    // A sharp "5" two octaves up with a dot, an eighth; a flat "3" three
    // octaves down with two dots, a sixteenth; a plain quarter "1".
    CFreeNoteCtrl note = PageNote({Row("5", 3, 1, 1, 1), Row("3", 1, 6, 2, 2), Row("1", 2, 3, 0, 0)}, 100, 50);
    note.SetColor(0x00123456);
    const std::vector<FreeNoteRow> rows = note.GetRows();
    const platform::Rect bounds = note.GetBounds(m_scene, nullptr);
    gdi::CDcState dc;
    note.Draw(m_scene, dc, nullptr);
    // A depth other than 0 would mean that drawing opened a bracket on the shared painter and did
    // not close it.
    EXPECT_EQ(Painter().BracketDepth(), 0);

    // The description's height is negative, and the layout ratios apply to its absolute value.
    const int h = std::abs(note.GetTextFont().GetDescription().height);
    // Each product is cut to whole pixels by itself, as the expected positions need. With a height
    // of 20 and a ratio of 0.13 one step is 2 and two steps are 4, whereas cutting the doubled
    // value would give 5.
    const auto times = [h](float ratio) { return static_cast<int>(static_cast<float>(h) * ratio); };
    const int x1 = bounds.left;
    const int x2 = x1 + rows[0].cellWidth;
    const int x3 = x2 + rows[1].cellWidth;

    // Glyph 210 is the sharp and 211 the flat. Both stand at the left edge of their cell, 2 pixels
    // above the top of the text.
    const std::vector<DrawCommand> glyphs = Glyphs(dc);
    ASSERT_EQ(glyphs.size(), 2u) << "the quarter has no accidental";
    EXPECT_EQ(glyphs[0].code, 210);
    EXPECT_EQ(glyphs[0].pos, QPoint(x1, bounds.top - 2));
    EXPECT_EQ(glyphs[1].code, 211);
    EXPECT_EQ(glyphs[1].pos, QPoint(x2, bounds.top - 2));

    // The text starts behind its accidental. The "1" has none, so it stands right at the left edge
    // of its cell.
    const int text1 = x1 + rows[0].accidentalWidth;
    const int text2 = x2 + rows[1].accidentalWidth;
    EXPECT_EQ(Positions(Texts(dc, QStringLiteral("5"))), std::vector{QPoint(text1, bounds.top)});
    EXPECT_EQ(Positions(Texts(dc, QStringLiteral("3"))), std::vector{QPoint(text2, bounds.top)});
    EXPECT_EQ(Positions(Texts(dc, QStringLiteral("1"))), std::vector{QPoint(x3, bounds.top)});
    EXPECT_EQ(Texts(dc, QStringLiteral("5"))[0].colour, 0x00123456u);

    // Octave dots: two above the "5", three below the "3" and its two lines;
    // then the augmentation dots beside the texts.
    const int above = bounds.top - times(layout.highOctaveDotOffsetY);
    // Low dots hang below the duration lines so that they don't run into them: two line spacings
    // for the sixteenth, then the dot's own offset.
    const int below = bounds.bottom + 2 * times(layout.shorteningLineSpacing) + times(layout.lowOctaveDotOffsetY);
    const int gap = times(layout.octaveDotGap);
    // Octave dots are centred on the text's width, which leaves out the accidental and the
    // augmentation dots.
    const int dot1 = text1 + rows[0].textWidth / 2;
    const int dot2 = text2 + rows[1].textWidth / 2;
    // Augmentation dots sit six tenths of the way down the text.
    const int dotsY1 = static_cast<int>(bounds.top + rows[0].textHeight * 0.6f);
    const int dotsY2 = static_cast<int>(bounds.top + rows[1].textHeight * 0.6f);
    const float end1 = static_cast<float>(text1 + rows[0].textWidth);
    const float end2 = static_cast<float>(text2 + rows[1].textWidth);
    // A single dot starts 0.4 of the dots' width behind the text. Two dots start at 0.2 and stand
    // 0.3 apart, so both fit in their wider space.
    const int first2 = static_cast<int>(end2 + rows[1].dotsWidth * 0.2f);
    // The comparison is ordered, so it also fixes the drawing order: cell by cell, octave dots
    // before augmentation dots, each stack going outwards from the text.
    EXPECT_EQ(Positions(Texts(dc, QStringLiteral("."))),
              (std::vector{QPoint(dot1, above), QPoint(dot1, above - gap),
                           QPoint(static_cast<int>(end1 + rows[0].dotsWidth * 0.4f), dotsY1), QPoint(dot2, below),
                           QPoint(dot2, below + gap), QPoint(dot2, below + 2 * gap), QPoint(first2, dotsY2),
                           QPoint(first2 + static_cast<int>(rows[1].dotsWidth * 0.3f), dotsY2)}));

    // One line under the eighth and the sixteenth, a second under the sixteenth.
    const int y = bounds.bottom + 1;
    const int spacing = times(layout.shorteningLineSpacing);
    const std::vector<DrawCommand> lines = nvtest::CommandsOfKind(dc, DrawCommand::Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pos, QPoint(x1, y));
    // The line stops where the last cell's content ends, not at the edge of the cell, and both
    // levels share that end. The second level starts at the sixteenth's cell, its accidental
    // included.
    EXPECT_EQ(lines[0].end, QPoint(text2 + rows[1].textWidth + rows[1].dotsWidth, y));
    EXPECT_EQ(lines[1].pos, QPoint(x2, y + spacing));
    EXPECT_EQ(lines[1].end, lines[0].end + QPoint(0, spacing));
    EXPECT_EQ(lines[0].colour, 0x00123456u);
}

TEST_F(FreeNoteDrawing, LaidOutByTimeTheCellsFollowTheTicksAndTheStoredWidthsStay) {
    CFreeNoteCtrl note(kOnTick, kNumberedRows);
    note.ClearRows();
    // A dotted eighth, a sixteenth and a quarter, with cells set narrow and wide.
    note.InsertRow(0, Row("1", 2, 3, 1, 1, 3));
    note.InsertRow(1, Row("2", 3, 3, 0, 2, 400));
    note.InsertRow(2, Row("3", 2, 3, 0, 0, 7));
    note.SetTick(Tick(1, 0, 0));
    // Layout by time needs this flag together with a row binding; the end of the test takes the
    // binding away and the flag alone no longer counts.
    note.SetReservedWord2(1);
    ASSERT_TRUE(note.IsAutoPositioned());
    // The widths are taken before anything is measured or drawn. MeasuredRows hands back measured
    // rows and leaves the symbol's own alone, which the comparison after drawing confirms as well.
    const std::vector<int> stored = CellWidths(note);
    const std::vector<FreeNoteRow> measured = note.MeasuredRows(nullptr, false);

    gdi::CDcState dc;
    note.Draw(m_scene, dc, nullptr);
    EXPECT_EQ(CellWidths(note), stored) << "drawing leaves the symbol's widths as they were";

    const int quarter = m_song.GetPPQ();
    const int x1 = static_cast<int>(SymbolTickX(m_scene, Tick(1, 0, 0), nullptr));
    // A dotted eighth lasts three quarters of a quarter, so the sixteenth starts at 3/4 and the
    // last note one whole quarter after the first. The stored widths of 3, 400 and 7 would put the
    // cells elsewhere.
    const int x2 = static_cast<int>(SymbolTickX(m_scene, Tick(1, 0, 0) + quarter * 3 / 4, nullptr));
    const int x3 = static_cast<int>(SymbolTickX(m_scene, Tick(1, 1, 0), nullptr));
    // If the three ticks fell on one x, the position checks below could pass without any layout by
    // time.
    ASSERT_LT(x1, x2);
    ASSERT_LT(x2, x3);
    const int top = note.GetBounds(m_scene, nullptr).top;
    EXPECT_EQ(Positions(Texts(dc, QStringLiteral("1"))), std::vector{QPoint(x1, top)});
    // The cell's left edge is on the tick, so the sharp stands there and the text follows behind
    // it.
    EXPECT_EQ(Positions(Texts(dc, QStringLiteral("2"))), std::vector{QPoint(x2 + measured[1].accidentalWidth, top)});
    EXPECT_EQ(Positions(Texts(dc, QStringLiteral("3"))), std::vector{QPoint(x3, top)});
    // The line under the eighth and the sixteenth ends with the sixteenth's text.
    const std::vector<DrawCommand> lines = nvtest::CommandsOfKind(dc, DrawCommand::Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pos.x(), x1);
    EXPECT_EQ(lines[0].end.x(), x2 + measured[1].accidentalWidth + measured[1].textWidth);
    EXPECT_EQ(lines[1].pos.x(), x2);

    // Set by time but hung on no row: the stored cells.
    note.SetRowBinding(kNoRow);
    EXPECT_FALSE(note.IsAutoPositioned());
}

TEST_F(FreeNoteDrawing, AtAPointTypedTripletsGetABracket) {
    CFreeNoteCtrl note(kOnPage, kNoRow);
    note.ClearRows();
    for (const char* text : {"1", "2", "3", "4"}) {
        FreeNoteRow row = Row(text, 2, 3, 0, 1, 0);
        // The first three rows form the triplet and the fourth stays outside, which shows where
        // the bracket ends.
        row.tuplet = text[0] == '4' ? 0 : 3;
        note.InsertRow(1000, row);
    }
    // Drawing at a point takes its colour from the text font, so the marker is set there and not
    // with SetColor.
    note.TextFont().SetTextColor(0x00345678);
    const std::vector<FreeNoteRow> rows = note.MeasuredRows(nullptr, false);
    gdi::CDcState dc;
    Painter().DrawFreeNoteAt(dc, note, QPoint(20, 40));
    EXPECT_EQ(Painter().BracketDepth(), 0);

    // The texts start 10 pixels below the point that was passed in, which leaves room for the
    // bracket at 45, halfway between.
    EXPECT_EQ(Positions(Texts(dc, QStringLiteral("1"))), std::vector{QPoint(20, 50)});
    EXPECT_EQ(Texts(dc, QStringLiteral("1"))[0].colour, 0x00345678u);
    const int third = 20 + rows[0].cellWidth + rows[1].cellWidth;
    const std::vector<DrawCommand> lines = nvtest::CommandsOfKind(dc, DrawCommand::Kind::Line);
    // The bracket's three strokes, then the eighths' duration line.
    ASSERT_EQ(lines.size(), 4u);
    // The bracket's long stroke begins 3 pixels into the first cell and ends 5 pixels into the
    // third, so the fourth note stays clear of it.
    EXPECT_EQ(lines[0].pos, QPoint(20 + 3, 45));
    EXPECT_EQ(lines[0].end, QPoint(third + 5, 45));
    EXPECT_EQ(Texts(dc, QStringLiteral("3")).size(), 2u) << "the bracket's number beside the note";
    // One duration line runs under all four eighths: the end of the triplet does not break it. It
    // stops at the fourth note's text.
    EXPECT_EQ(lines[3].pos, QPoint(20, 50 + rows[3].textHeight + 1));
    EXPECT_EQ(lines[3].end.x(), third + rows[2].cellWidth + rows[3].textWidth);
}

} // namespace
