#pragma once

#include "platform/Rect.h"

#include <cstdint>
#include <vector>

class CScoreFont;
namespace gdi {
class CDcState;
}

// What a staff bracket asks the painter to draw in its rectangle: its kind (0
// left and 1 right square bracket, 2 left and 3 right curly brace, 4 the bar
// line alone), the bar line that joins the rows at a spacing from the bracket,
// and the lead line that lengthens it upwards.
struct StaffBracketShape {
    std::int32_t kind = 0;
    bool withBarLine = true;
    bool withLeadLine = false;
    int leadLength = 0;
    int spacing = 7;
};

// What score symbols ask of the glyph painter while they draw: its drawing
// bracket, inside which they draw on the painter's current DC. The painter's
// library lies above the symbols', so the painter implements this and the
// scene symbols are drawn in hands it out (CSymbolScene::GetPainter).
// User-interface thread only.
class CSymbolPainter {
public:
    virtual ~CSymbolPainter() = default;
    // The first BeginDraw makes the DC the current one; nested ones do nothing.
    virtual void BeginDraw(gdi::CDcState& graphics) = 0;
    virtual void EndDraw(gdi::CDcState& graphics) = 0;
    // Null outside a bracket.
    virtual gdi::CDcState* CurrentDc() const = 0;
    // One glyph of the font selected into the DC, by the painter's glyph rule.
    virtual void DrawGlyph(gdi::CDcState* dc, int x, int y, int code) = 0;
    // An octave dot with its cell's top-left corner at (x, y), sized for digits
    // in the note font; it stays selected into the DC.
    virtual void DrawOctaveDot(gdi::CDcState* dc, int x, int y, const CScoreFont& noteFont) = 0;

    // The painter's curves, for the shapes drawn as slurs; colours are ARGB.
    // Parts and clips as the painter defines them: part 0 whole, 1 the left
    // piece, 2 the middle, 3 the right.
    virtual void FillSlur(gdi::CDcState& graphics, int x1, int baseY, int x2, int height, float thickness,
                          bool below, int endOffset, std::uint32_t colour) = 0;
    virtual void FillSlurPart(gdi::CDcState& graphics, int x1, int baseY, int x2, int height, float thickness,
                              bool below, int endOffset, int clipX, int part, std::uint32_t colour) = 0;
    // The default slur thickness of the row last drawn, which tuplet arcs and
    // ending brackets take.
    virtual float GetArcLineWidth() const = 0;
    // The curve height of a slur over a span in pixels.
    virtual float GetSlurHeight(int span) const = 0;
    // A piece of the tie crescent over x1 to x2 from its base up to its apex
    // (part 0 whole, 1 up to clip x2, 2 between the clip x, 3 from clip x1 on),
    // in a colour 0xAARRGGBB.
    virtual void FillTie(gdi::CDcState& graphics, float x1, float apexY, float x2, float baseY, float clipX1,
                         float clipX2, int part, float thickness, std::uint32_t colour) = 0;
    // A beam bar of the given vertical width between the two points (a line up
    // to width 1), in a colour 0xAARRGGBB.
    virtual void FillBeamLine(gdi::CDcState& graphics, float x1, float y1, float x2, float y2, float width,
                              std::uint32_t colour) = 0;
    virtual void FillRoundedSlur(gdi::CDcState& graphics, float x1, float y, float x2, float radius,
                                 float thickness, std::uint32_t colour) = 0;
    virtual void FillRoundedSlurPart(gdi::CDcState& graphics, float x1, float topY, float x2, float bottomY,
                                     float clipX1, float clipX2, int part, float thickness,
                                     std::uint32_t colour) = 0;
    // A staff bracket's square bracket (kinds 0 and 1; other kinds nothing)
    // and curly brace (kinds 2 to 4, kind 4 its bar line alone), black;
    // nothing where top and bottom are one.
    virtual void DrawBracket(gdi::CDcState& graphics, const platform::Rect& rect, const StaffBracketShape& shape) = 0;
    virtual void DrawBrace(gdi::CDcState& graphics, const platform::Rect& rect, const StaffBracketShape& shape) = 0;
    // Called after each score symbol a row or a page drew, with its bounds: a
    // painter that frames symbols for diagnosis draws the frame.
    virtual void FrameSymbol(gdi::CDcState& graphics, const platform::Rect& bounds) {
        (void)graphics;
        (void)bounds;
    }
};

// A symbol's drawing inside the bracket of a painter (the scene's), for the
// length of the object. Without a painter the symbol draws straight on the DC
// it was given.
class CSymbolDrawBracket {
public:
    CSymbolDrawBracket(CSymbolPainter* painter, gdi::CDcState& graphics);
    ~CSymbolDrawBracket();
    CSymbolDrawBracket(const CSymbolDrawBracket&) = delete;
    CSymbolDrawBracket& operator=(const CSymbolDrawBracket&) = delete;

    // The painter's current DC, or the given one where there is none.
    gdi::CDcState& Dc() const;
    // A glyph of the font selected into Dc(): by the painter's rule, or without a
    // painter as the character of the code.
    void DrawGlyph(int x, int y, int code) const;
    // Glyphs one after another, the first with its baseline's start at (x, y),
    // along the direction of the selected font's escapement, each advanced by
    // its own width.
    void DrawGlyphsOnBaseline(int x, int y, const std::vector<int>& codes) const;
    // An octave dot sized for the note font: the painter's, or without a
    // painter a full stop in the font selected into Dc().
    void DrawOctaveDot(int x, int y, const CScoreFont& noteFont) const;
    // The painter's slur thickness; 0 without a painter.
    float ArcLineWidth() const;
    // A piece of a tie crescent, as the painter fills it; nothing without a painter.
    void FillTie(float x1, float apexY, float x2, float baseY, float clipX1, float clipX2, int part, float thickness,
                 std::uint32_t colour) const;

private:
    CSymbolPainter* m_painter;
    gdi::CDcState& m_graphics;
};
