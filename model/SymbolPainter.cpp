/*
 * Draws score glyphs through a painter, or straight on the given DC without one. The constructor
 * opens the painter's drawing bracket and the destructor closes it, so the object's scope sets how
 * long it lasts. Drawing goes to Dc(), which in a nested bracket can be the outer one's DC.
 */
#include "model/SymbolPainter.h"

#include "model/TextMeasure.h"
#include "platform/gdi/DcState.h"

#include <cmath>
#include <numbers>

CSymbolDrawBracket::CSymbolDrawBracket(CSymbolPainter* painter, gdi::CDcState& graphics)
    : m_painter(painter), m_graphics(graphics) {
    if (m_painter != nullptr)
        m_painter->BeginDraw(graphics);
}

CSymbolDrawBracket::~CSymbolDrawBracket() {
    // The painter and the DC must outlive this object, as both are used here.
    if (m_painter != nullptr)
        m_painter->EndDraw(m_graphics);
}

gdi::CDcState& CSymbolDrawBracket::Dc() const {
    gdi::CDcState* current = m_painter != nullptr ? m_painter->CurrentDc() : nullptr;
    return current != nullptr ? *current : m_graphics;
}

void CSymbolDrawBracket::DrawGlyph(int x, int y, int code) const {
    // Without a painter a negative code draws nothing.
    if (m_painter != nullptr)
        m_painter->DrawGlyph(&Dc(), x, y, code);
    else if (code >= 0)
        Dc().TextOut(x, y, CharCodeToString(code), code);
}

void CSymbolDrawBracket::DrawGlyphsOnBaseline(int x, int y, const std::vector<int>& codes) const {
    gdi::CDcState& dc = Dc();
    // The turn as the DC draws it: escapement counts counter-clockwise, y runs down.
    const double turn = -dc.CurrentFont().escapement / 10.0 * std::numbers::pi / 180.0;
    const double ascent = dc.Ascent();
    double along = 0.0;
    for (const int code : codes) {
        // Steps from the baseline to the cell's top-left corner, one ascent away at right angles
        // to the text. Escapement 900 gives a turn of -90 degrees: with ascent 20 and (100, 200)
        // the first glyph lands at (80, 200) and, after a width of 12, the next at (80, 188).
        const double left = x + along * std::cos(turn) + ascent * std::sin(turn);
        const double top = y + along * std::sin(turn) - ascent * std::cos(turn);
        DrawGlyph(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), code);
        along += dc.TextExtent(CharCodeToString(code)).width();
    }
}

void CSymbolDrawBracket::DrawOctaveDot(int x, int y, const CScoreFont& noteFont) const {
    if (m_painter != nullptr)
        m_painter->DrawOctaveDot(&Dc(), x, y, noteFont);
    else
        Dc().TextOut(x, y, QStringLiteral("."));
}

float CSymbolDrawBracket::ArcLineWidth() const { return m_painter != nullptr ? m_painter->GetArcLineWidth() : 0.0f; }

void CSymbolDrawBracket::FillTie(float x1, float apexY, float x2, float baseY, float clipX1, float clipX2, int part,
                                 float thickness, std::uint32_t colour) const {
    if (m_painter != nullptr)
        m_painter->FillTie(Dc(), x1, apexY, x2, baseY, clipX1, clipX2, part, thickness, colour);
}
