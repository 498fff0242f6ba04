// Free notes drawn cell by cell: accidental, text, octave dots, augmentation
// dots and the duration lines under runs of short notes.
#include "render/NotationPainter.h"
#include "render/PainterBracket.h"

#include "model/MusicScore.h"
#include "model/NotationLayout.h"
#include "model/SymbolScene.h"
#include "model/TextDraw.h"
#include "symbols/NoteCodeRows.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The augmentation dots stand in the dots' room after the text: one 0.4 of
// the way in, two at 0.2 and 0.3 further.
constexpr float kOneDotAt = 0.4f;
constexpr float kFirstOfTwoDotsAt = 0.2f;
constexpr float kSecondDotGap = 0.3f;
// Their height: 0.6 of the text's down from its top.
constexpr float kDotsDown = 0.6f;
// Accidentals stand a little above the text's top.
constexpr int kAccidentalRaise = 2;
// At a point (note entry), the texts stand this far below it.
constexpr int kTextBelowPoint = 10;

} // namespace

// The y of one cell's parts.
struct CNotationPainter::FreeNoteCellY {
    int accidental;
    int textTop;
    // The first dot above and the first below; further ones go away from the
    // text.
    int firstDotAbove;
    int firstDotBelow;
};

// The distances the text font's height gives: between duration lines, from
// the text to the octave dots above and below, and between octave dots.
struct CNotationPainter::FreeNoteSpacing {
    int lines;
    int above;
    int below;
    int dots;

    FreeNoteSpacing(const NotationLayout& layout, int height, bool roundLinesUp) {
        const auto times = [height](float ratio) { return static_cast<int>(static_cast<float>(height) * ratio); };
        const float lineSpacing = static_cast<float>(height) * layout.shorteningLineSpacing;
        lines = roundLinesUp ? static_cast<int>(std::ceil(lineSpacing)) : static_cast<int>(lineSpacing);
        above = times(layout.highOctaveDotOffsetY);
        below = times(layout.lowOctaveDotOffsetY);
        dots = times(layout.octaveDotGap);
    }
};

void CNotationPainter::DrawFreeNoteText(gdi::CDcState& graphics, const QRect& rect, const QString& text,
                                        const CScoreFont& font, std::uint32_t colour) {
    const CBracketIfNone bracket(*this, graphics);
    if (font.IsVertical() != 0)
        DrawTurnedScoreText(bracket.Dc(), rect, text, font, colour);
    else
        DrawScoreText(bracket.Dc(), rect.left(), rect.top(), text, font, colour, 0);
}

void CNotationPainter::DrawFreeNoteCell(gdi::CDcState& graphics, CFreeNoteCtrl& note, const FreeNoteRow& row, int x,
                                        const FreeNoteCellY& at, const FreeNoteSpacing& spacing, std::uint32_t colour) {
    gdi::CDcState* dc = CurrentDc();
    CScoreFont& textFont = note.TextFont();
    if (const int glyph = FreeNoteAccidentalGlyph(row.accidental); glyph >= 0) {
        const gdi::CDcState::SelectedFont previous = dc->SelectFont(note.AccidentalFont().Font());
        DrawGlyph(dc, x, at.accidental, glyph);
        dc->SelectFont(previous);
    }
    const int textLeft = x + row.accidentalWidth;
    DrawFreeNoteText(graphics, QRect(QPoint(textLeft, at.textTop), QPoint(textLeft + row.textWidth - 1, at.textTop)),
                     row.text, textFont, colour);

    const int dotX = textLeft + row.textWidth / 2;
    for (int k = 0; k < FreeNoteRow::kNoOctave - row.octave; ++k)
        DrawOctaveDot(dc, dotX, at.firstDotAbove - k * spacing.dots, textFont);
    for (int k = 0; k < row.octave - FreeNoteRow::kNoOctave; ++k)
        DrawOctaveDot(dc, dotX, at.firstDotBelow + k * spacing.dots, textFont);

    const int dotsY = static_cast<int>(static_cast<float>(at.textTop) + static_cast<float>(row.textHeight) * kDotsDown);
    const float textEnd = static_cast<float>(textLeft + row.textWidth);
    const auto dotsWidth = static_cast<float>(row.dotsWidth);
    if (row.dots == 1) {
        DrawOctaveDot(dc, static_cast<int>(textEnd + dotsWidth * kOneDotAt), dotsY, textFont);
    } else if (row.dots == 2) {
        const int first = static_cast<int>(textEnd + dotsWidth * kFirstOfTwoDotsAt);
        DrawOctaveDot(dc, first, dotsY, textFont);
        DrawOctaveDot(dc, first + static_cast<int>(dotsWidth * kSecondDotGap), dotsY, textFont);
    }
}

void CNotationPainter::DrawFreeNoteLines(gdi::CDcState& dc, const std::vector<FreeNoteRow>& rows, int x, int y,
                                         int spacing, std::uint32_t colour) {
    std::vector<platform::Rect> lines;
    CFreeNoteCtrl::CollectUnderlines(rows, x, y, spacing, lines);
    if (lines.empty())
        return;
    SelectLinePen(&dc, colour, 1);
    for (const platform::Rect& line : lines)
        dc.DrawLine(line.left, line.top, line.right, line.bottom);
}

void CNotationPainter::DrawFreeNote(gdi::CDcState& graphics, const CSymbolScene& scene, CFreeNoteCtrl& note,
                                    const CSymbolRow* row) {
    const CBracketIfNone bracket(*this, graphics);
    gdi::CDcState& dc = bracket.Dc();
    // Measured for this drawing only: the symbol keeps the widths it stores.
    std::vector<FreeNoteRow> rows = note.MeasuredRows(&dc, false);
    CScoreFont& textFont = note.TextFont();
    const FreeNoteSpacing spacing(scene.GetNotationLayout(), std::abs(textFont.GetDescription().height), false);
    const platform::Rect bounds = note.GetBounds(scene, row);
    const std::uint32_t colour = note.GetFontDrawColor(textFont, scene);
    const std::uint32_t previousColour = dc.SetTextColor(colour);

    const CMusicScore* song = scene.GetLiveSong();
    // Laid out by time, each cell is as wide as its note's time in the row.
    const bool byTime = note.IsAutoPositioned() && song != nullptr;
    int tick = note.GetTick();
    const int firstX = byTime ? static_cast<int>(SymbolTickX(scene, tick, row)) : bounds.left;
    int x = firstX;
    for (FreeNoteRow& cell : rows) {
        const FreeNoteCellY at{bounds.top - kAccidentalRaise, bounds.top, bounds.top - spacing.above,
                               bounds.bottom + cell.duration * spacing.lines + spacing.below};
        DrawFreeNoteCell(graphics, note, cell, x, at, spacing, colour);
        if (byTime) {
            tick += FreeNoteRowTicks(cell, song->GetPPQ());
            const int next = static_cast<int>(SymbolTickX(scene, tick, row));
            cell.cellWidth = next - x;
            x = next;
        } else {
            x += cell.cellWidth;
        }
    }
    DrawFreeNoteLines(dc, rows, firstX, bounds.bottom + 1, spacing.lines, colour);

    dc.SetTextColor(previousColour);
    textFont.DeleteFont();
    note.AccidentalFont().DeleteFont();
}

void CNotationPainter::DrawFreeNoteAt(gdi::CDcState& graphics, CFreeNoteCtrl& note, QPoint p) {
    const CBracketIfNone bracket(*this, graphics);
    gdi::CDcState& dc = bracket.Dc();
    std::vector<FreeNoteRow> rows = note.MeasuredRows(&dc, false);
    CScoreFont& textFont = note.TextFont();
    const FreeNoteSpacing spacing(GetNotationLayout(), std::abs(textFont.GetDescription().height), true);
    const std::uint32_t colour = textFont.GetTextColor();
    const std::uint32_t previousColour = dc.SetTextColor(colour);
    const int textTop = p.y() + kTextBelowPoint;

    // Runs of typed triplet notes get a bracket from the first text to the last.
    std::optional<std::pair<int, int>> triplet;
    const auto closeTriplet = [&] {
        if (triplet) {
            SelectLinePen(&dc, colour, 1);
            DrawTripletBracket(&dc, triplet->first + 3, triplet->second + 5, p.y());
        }
        triplet.reset();
    };
    // A single note's bracket reaches a little either side of it.
    constexpr int kLoneReach = 6;
    int x = p.x();
    for (const FreeNoteRow& cell : rows) {
        const FreeNoteCellY at{p.y() - kAccidentalRaise, textTop, textTop - spacing.above,
                               textTop + cell.textHeight + 2 + cell.duration * spacing.lines + spacing.below};
        DrawFreeNoteCell(graphics, note, cell, x, at, spacing, colour);
        const int textLeft = x + cell.accidentalWidth;
        if (cell.tuplet == 0) {
            closeTriplet();
        } else if (rows.size() == 1) {
            triplet = {textLeft - kLoneReach, textLeft + kLoneReach};
        } else {
            triplet = {triplet ? triplet->first : textLeft, textLeft};
        }
        x += cell.cellWidth;
    }
    closeTriplet();
    const int lastHeight = rows.empty() ? 0 : rows.back().textHeight;
    DrawFreeNoteLines(dc, rows, p.x(), textTop + lastHeight + 1, spacing.lines, colour);

    dc.SetTextColor(previousColour);
    textFont.DeleteFont();
    note.AccidentalFont().DeleteFont();
}
