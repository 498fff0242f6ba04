#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include <cstdint>

class CScoreFont;
class QString;
namespace gdi {
class CDcState;
}

// How a text in a score font is drawn, as the glyph painter draws it and as the
// text symbols do. Each realises the font and releases it again afterwards.

// The font DrawScoreText draws the score font's texts in.
QFont ScoreTextFont(const CScoreFont& font);

// The advance width and cell height of a text as DrawScoreText draws it, on
// the DC when one is given: what places and spaces texts drawn so measures
// them in that font.
QSize ScoreTextExtent(gdi::CDcState* dc, const CScoreFont& font, const QString& text);

// Anti-aliased text in the font's face at the size of its description's height,
// bold for a weight above 400 (unless the italic byte is neither 0 nor 1),
// italic for an italic byte of 1, in the colour (COLORREF) over a transparent
// background. The line alignment places the text against y: 0 its top, 1 its
// middle, 2 its bottom.
void DrawScoreText(gdi::CDcState& dc, int x, int y, const QString& text, const CScoreFont& font, std::uint32_t colour,
                   int lineAlignment);

// Text turned 90 degrees clockwise, its cell's top against the rectangle's right
// edge at the rectangle's top, in the colour (COLORREF).
void DrawTurnedScoreText(gdi::CDcState& dc, const QRect& rect, const QString& text, const CScoreFont& font,
                         std::uint32_t colour);
