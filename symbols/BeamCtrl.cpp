/*
 * Places one straight beam and paints it. SetBounds stores the two points as a position and a
 * signed extent, and Draw strokes a line between the corners that GetBounds gives back. DrawInRect
 * leaves that stored place alone and paints across the rectangle handed to it.
 */
#include "symbols/BeamCtrl.h"

#include "model/SymbolPainter.h"
#include "model/SymbolScene.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"

#include <QCursor>
#include <QPen>

CBeamCtrl::CBeamCtrl(std::int32_t pageRole, std::int32_t placement, const NewSymbolStyle& style)
    : m_catalogueCode(style.catalogueCode), m_thickness(static_cast<std::int32_t>(style.lineWidth)) {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(kSymbolBeam);
    SetColor(style.colour);
    SizeLimits().SetMinSize(-1, -1);
}

void CBeamCtrl::CopyClassFrom(const CBeamCtrl& beam) {
    m_catalogueCode = beam.m_catalogueCode;
    m_thickness = beam.m_thickness;
    CopySpanFrom(beam);
}

void CBeamCtrl::SetBounds(const CSymbolScene& scene, double x1, double y1, double x2, double y2,
                          const CSymbolRow* row) {
    // The page rectangle is cut to whole pixels while the extent keeps its fractions: from (10.6,
    // 20.2) to (50.9, 12.7) the rectangle gets 10, 20, 50, 12 and the extent 40.3 by -7.5.
    if (GetPageRole() != kOnTick)
        SetPageRect({static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)});
    else
        PlaceSpan(scene, x1, y1, x2, row, SpanStart::kUnsnapped);
    // PlaceSpan is not given y2, so the right end's height comes from this extent. The sign must
    // stay: a beam from y 40 to y 32 has height -8, and 8 would make it fall.
    SetExtent(x2 - x1, y2 - y1);
}

void CBeamCtrl::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    const platform::Rect ends = GetBounds(scene, row);
    // The caller's pen is kept and selected again before the handles are drawn.
    const QPen previous = dc.SelectPen(QPen(ColorFromColorRef(GetColor()), static_cast<double>(m_thickness)));
    dc.DrawLine(ends.left, ends.top, ends.right, ends.bottom);
    dc.SelectPen(previous);
    if (IsSelected(scene))
        DrawHandles(scene, dc, ends);
}

void CBeamCtrl::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    if (CSymbolPainter* painter = scene.GetPainter()) {
        painter->FillBeamLine(dc, static_cast<float>(rect.left), static_cast<float>(rect.top),
                              static_cast<float>(rect.right), static_cast<float>(rect.bottom), kPreviewThickness,
                              OpaqueArgbFromColorRef(GetColor()));
    }
    if (IsSelected(scene))
        DrawHandles(scene, dc, rect);
}

void CBeamCtrl::DrawHandles(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds) {
    if (!scene.IsPrintPreview())
        OutlineHandles(dc, bounds, {kHitBottomRight});
}

std::optional<QCursor> CBeamCtrl::GetHandleCursor(int hit) const {
    if (hit == kHitBody || hit == kHitBottomRight)
        return CSymbolBase::GetHandleCursor(hit);
    return std::nullopt;
}
