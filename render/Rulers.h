#pragma once

#include "render/DrawContext.h"

class CPageRowAccess;
class CScoreRowGeometry;
class CSymbolBase;
class CSymbolRow;
namespace gdi {
class CDcState;
}

// The rulers, grids and marks of the views that show the song of a drawing
// context: the ruler strip over score rows, the time ruler band, the piano
// roll's grid, the loop, play-head, marker and input-position marks and the
// anchor line. Tick positions come from the time grid: in a row when one is
// given, else in the scroll view from an indent, whose standard one is
// kScrollViewOriginX. User-interface thread only.
class CRulerPainter {
public:
    explicit CRulerPainter(CDrawContext& context) : m_context(context) {}

    // The 28-pixel ruler strip over a score row from the top y: the edit
    // selection in black, bar, beat and split ticks, the measure numbers and the
    // play head. Closes an open drawing bracket. Nothing without a row.
    void DrawRowRuler(gdi::CDcState& graphics, int top, const CPageRowAccess* row);
    // The 32-pixel time ruler band: the selection, the loop range, the visible
    // measures, the play head and, unless noLane, the chord lane and the markers.
    // Leaves a 1-pixel light grey current line pen.
    void DrawTimeRuler(gdi::CDcState& graphics, int left, int top, int right, int indent, bool noLane);
    // One measure of the time ruler, its edge lines in the current line pen;
    // returns the x after it (its first beat plus its width).
    int DrawRulerMeasure(gdi::CDcState& graphics, int measure, int indent);
    // The piano roll's bar, beat and split lines of a measure from y1 to y2;
    // returns the x after it. The DC's pen is restored.
    int DrawMeasureGrid(gdi::CDcState* dc, int measure, int y1, int y2, int indent);
    // The loop band and its red end flags, only while loop play and its second
    // flag are both on.
    void DrawLoopRange(gdi::CDcState& graphics, int indent);
    // The play-head triangle and line at the play position: inside the row's left
    // and right, or without a row at y 18 from the standard indent on.
    void DrawPlayHeadMark(gdi::CDcState& graphics, int y, const CScoreRowGeometry* row);
    // Every marker of the song, while the marker option is on.
    void DrawMarkers(gdi::CDcState& graphics);
    // The blue frame around the measure at the input cursor while the symbol
    // palette shows the clefs: over the whole measure in the scroll view, or
    // from the first beat in its page row. 0 when nothing is drawn.
    int DrawInputPositionFrame(gdi::CDcState& graphics, bool wholeMeasure);
    // Records in the context the dotted line from a symbol to its anchor, while
    // anchors are shown.
    void SetAnchorLine(const CSymbolBase* symbol, const CSymbolRow* row);
    // Draws the recorded anchor line, while anchors are shown: a page symbol's
    // two guide lines across the page, else the line to the symbol.
    void DrawAnchorLine(gdi::CDcState* dc);

private:
    CNotationPainter& Painter() const { return m_context.Painter(); }

    CDrawContext& m_context;
};
