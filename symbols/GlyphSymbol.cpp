/*
 * Measures, places, hit-tests and draws a symbol that is one font glyph. SetBounds turns a left
 * edge into a tick and an offset from that tick to the glyph's centre, and GetLeft turns them back
 * into a left edge, so the two must change together. On the page the stored rectangle is used
 * directly. Draw and DrawInRect differ only in where they find the corner; DrawAt does the
 * painting for both.
 */
#include "symbols/GlyphSymbol.h"

#include "model/MusicScore.h"
#include "model/SymbolPainter.h"
#include "model/SymbolRow.h"
#include "model/SymbolScene.h"
#include "model/TextMeasure.h"
#include "platform/gdi/DcState.h"

#include <cmath>

namespace {

constexpr std::uint32_t kSelectedGlyphColour = 0x00FF0000; // RGB(0, 0, 255)

// The point font of a glyph record, realised.
CScoreFont PointFontOf(const GlyphFontSpec& spec) {
    CScoreFont font(1.0f);
    font.SetPointFont(spec);
    return font;
}

} // namespace

CGlyphSymbol::CGlyphSymbol(std::int32_t pageRole, std::int32_t placement, SymbolKind kind, std::int32_t glyphCode) {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(kind);
    m_spec.glyphCode = glyphCode;
    SetColor(new_symbol::kToolColour);
}

void CGlyphSymbol::CopyClassFrom(const CGlyphSymbol& glyph) {
    m_spare = glyph.m_spare;
    m_spec = glyph.m_spec;
}

QSize CGlyphSymbol::MeasureGlyph() const {
    CScoreFont font = PointFontOf(m_spec);
    return MeasureScoreText(nullptr, font, CharCodeToString(m_spec.glyphCode), 1).size();
}

// The stored offset is left as it is; only the value used for placing falls back to 0.
double CGlyphSymbol::ShownXOffset() const {
    const double offset = GetXOffset();
    return LimitsXOffset() && std::abs(offset) > kMaxXOffset ? 0.0 : offset;
}

// With the tick at x 400, a limited offset of 350 and a width of 20, the base gives 750, and 750 -
// 350 + 0 - 10 puts the left edge at 390.
double CGlyphSymbol::GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (GetPageRole() != kOnTick)
        return GetPageRect().left;
    // The base's left is the tick's x plus the stored offset.
    return CSymbolBase::GetLeft(scene, row) - GetXOffset() + ShownXOffset() - GetWidth() / 2;
}

double CGlyphSymbol::GetBottom(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (GetPageRole() != kOnTick)
        return GetPageRect().bottom;
    return CSymbolBase::GetBottom(scene, row);
}

void CGlyphSymbol::PlaceOnPage(int left, int top, QSize glyph) {
    SetPageRect({left, top, left + glyph.width(), top + glyph.height()});
}

void CGlyphSymbol::SetBounds(const CSymbolScene& scene, double left, double top, double, double,
                             const CSymbolRow* row) {
    const QSize glyph = MeasureGlyph();
    if (GetPageRole() != kOnTick) {
        PlaceOnPage(static_cast<int>(left), static_cast<int>(top), glyph);
        return;
    }
    const double w = glyph.width();
    const double h = glyph.height();
    // The base snaps the tick from the given left: hand it the centre.
    const double centre = left + w / 2;
    CSymbolBase::SetBounds(scene, static_cast<int>(centre), top, static_cast<int>(centre) + w, top + h, row);
    // Must follow the base's SetBounds, which chooses the tick measured from here. Left 95 and
    // width 20 give the centre 105; a tick at x 100 then gives the offset 5, and GetLeft returns
    // 100 + 5 - 10 = 95 again.
    double offset = centre - (CSymbolBase::GetLeft(scene, row) - GetXOffset());
    if (row != nullptr && LimitsXOffset() && std::abs(offset) > kMaxXOffset)
        offset = 0.0;
    SetXOffset(offset);
    SetExtent(w, h);
}

int CGlyphSymbol::HitTest(QPoint point, const platform::Rect& bounds) const {
    // Left and top edges count as inside, right and bottom edges do not.
    return point.x() >= bounds.left && point.x() < bounds.right && point.y() >= bounds.top && point.y() < bounds.bottom
               ? kHitBody
               : kHitNone;
}

void CGlyphSymbol::DrawAt(const CSymbolScene& scene, gdi::CDcState& graphics, int x, int y) {
    const CSymbolDrawBracket bracket(scene.GetPainter(), graphics);
    // Colours, mode and font go to the bracket's DC, where the glyph is drawn, and are put back
    // afterwards for whatever is drawn there next.
    gdi::CDcState& dc = bracket.Dc();
    CScoreFont font = PointFontOf(m_spec);
    const std::uint32_t colour = IsSelected(scene) ? kSelectedGlyphColour : GetDrawColor(scene);
    const std::uint32_t previousColour = dc.SetTextColor(colour);
    const int previousMode = dc.SetBkMode(gdi::kTransparent);
    const auto previousFont = dc.SelectFont(font.Font());
    bracket.DrawGlyph(x, y, m_spec.glyphCode);
    dc.SelectFont(previousFont);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
}

void CGlyphSymbol::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    DrawAt(scene, dc, rect.left, rect.top);
}

void CGlyphSymbol::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    DrawAt(scene, dc, static_cast<int>(GetLeft(scene, row)), static_cast<int>(GetTop(scene, row)));
}
