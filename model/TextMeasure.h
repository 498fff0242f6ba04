#pragma once

#include <QRect>
#include <QSize>

class CScoreFont;
class QFont;
#include <QString>
namespace gdi {
class CDcState;
}

// How large a text is in a score font, as the glyph painter measures it and
// as the symbols that size themselves by a text do. Each measures on the DC
// when one is given, else on a display surface.

// The rectangle DrawText's calculate mode gives, from (0, 0): at least 6 by 10,
// half its height wide for a text of no width, turned for a vertical font.
// Variant 1 measures the font's point font.
QRect MeasureScoreText(gdi::CDcState* dc, const CScoreFont& font, const QString& text, int variant);

// The one-character string of a 16-bit character code.
QString CharCodeToString(int code);

// The advance width and cell height of a text; 4 by 8 for a text of no extent.
QSize MeasureTextExtent(gdi::CDcState* dc, const QFont& font, const QString& text);
