#pragma once

#include "render/DrawContext.h"
#include "render/NotationPainter.h"

#include <span>

class CScoreRowGeometry;
namespace midi {
class CMidiTrack;
}

// The staff elements that depend on the song of a drawing context: bar lines
// by the bar grid's kinds and marks, staff starts in the key the track shows
// at a measure, and note heads and rests with their dots. Colours are
// COLORREF values; the glyph painter draws. While previewing, bar lines from
// the last measure to draw on are left out.
// User-interface thread only.
class CStaffElements {
public:
    explicit CStaffElements(const CDrawContext& context) : m_context(context) {}

    // The bar line at the end of a measure in the song's bar grid: 190 and no
    // mark where the grid lists none.
    void GetMeasureBarLine(int measure, int& kind, int& mark) const;
    // A bar line across a system from top to bottom, with repeat dots on every
    // staff that shows them and its mark in black: below the staff for marks
    // 198 to 200, above it for the others.
    void DrawMeasureBarLine(gdi::CDcState& graphics, int top, int bottom, const BarLinePlacement& bar,
                            std::span<const BarLineStaffPair> staves, std::uint32_t colour);
    // The same for one staff, all in its colour, moved up by the y offset.
    void DrawMeasureBarLineColored(gdi::CDcState& graphics, const BarLinePlacement& bar, const ColoredBarStaff& staff,
                                   int yOffset);
    // The staff lines, the clef and the key signature of the measure for the
    // track; returns the width of the start area.
    int DrawStaffStart(gdi::CDcState* dc, int x, int y, int width, int gap, int clef, int measure,
                       const midi::CMidiTrack& track);
    // The width of a staff start whose key signature has so many sharps or flats.
    static int StaffStartWidth(int accidentals);
    // A note head with its accidental, ledger lines and dots, or a rest; the
    // rectangle of the head (empty for a rest or nothing drawn).
    platform::Rect DrawStaffNoteHead(gdi::CDcState* dc, const StaffNoteDraw& draw);
    // How far right of a numbered note at x its dot stands, for a duration
    // level (0, 1 or 2), by the room the grid gives the dotted value; kept as
    // the dot distance of the glyph painter's row metrics.
    int GetDotOffset(int x, int level, const CScoreRowGeometry* row);
    // The first of two dots: 2 pixels nearer, at least 3.
    int GetSecondDotOffset(int x, int level, const CScoreRowGeometry* row);

private:
    // A bar line with its dots and mark; the mark in its own colour.
    void DrawPlacedBarLine(gdi::CDcState& graphics, const BarLinePlacement& bar, int top, int bottom,
                           std::span<const int> dotsY, std::uint32_t colour, std::uint32_t markColour);
    // The pixel width of a measure's beats in the row, or in the scroll view.
    int BeatsWidthInRow(int measure, const CScoreRowGeometry* row) const;

    CNotationPainter& Painter() const { return m_context.Painter(); }

    const CDrawContext& m_context;
};
