/*
 * Copies the staff bracket's class fields and draws it through the scene's painter. Both draw
 * entry points end in DrawShape, which gathers the fields into one shape and picks the painter
 * call by the bracket kind. The selection handles are drawn last, over the shape.
 */
#include "symbols/MultBarCtrl.h"

#include "model/SymbolPainter.h"
#include "model/SymbolScene.h"

CMultBarCtrl::CMultBarCtrl(std::int32_t pageRole, std::int32_t placement, const NewSymbolStyle& style)
    : CRecordSymbol(pageRole, placement, kSymbolMultiBar, style) {
    SizeLimits().SetMinSize(5, 10);
}

void CMultBarCtrl::CopyClassFrom(const CMultBarCtrl& bracket) {
    CopySharedFrom(bracket);
    m_bracketKind = bracket.m_bracketKind;
    m_withBarLine = bracket.m_withBarLine;
    m_withLeadLine = bracket.m_withLeadLine;
    m_leadLineLength = bracket.m_leadLineLength;
    m_barLineSpacing = bracket.m_barLineSpacing;
}

int CMultBarCtrl::EditProperties(const CSymbolScene& scene, QObject* parent, int) {
    return scene.OpenPropertyDialog(*this, parent);
}

void CMultBarCtrl::DrawShape(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) const {
    CSymbolPainter* painter = scene.GetPainter();
    if (painter == nullptr)
        return;
    const StaffBracketShape shape{m_bracketKind, m_withBarLine != 0, m_withLeadLine != 0, m_leadLineLength,
                                  m_barLineSpacing};
    // Kinds 0 and 1 go to DrawBracket; every other value, kNoStaffBracket included, goes to
    // DrawBrace with its kind in the shape.
    if (m_bracketKind == kLeftSquareBracket || m_bracketKind == kRightSquareBracket)
        painter->DrawBracket(dc, rect, shape);
    else
        painter->DrawBrace(dc, rect, shape);
}

void CMultBarCtrl::DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
    DrawShape(scene, dc, rect);
    if (IsSelected(scene))
        DrawHandles(scene, dc, rect);
}

void CMultBarCtrl::Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
    const platform::Rect rect = GetBounds(scene, row);
    // With another glyph code no shape is drawn in the row, but the handles still appear when the
    // symbol is selected.
    if (GetGlyphCode() == kRowGlyphCode)
        DrawShape(scene, dc, rect);
    if (IsSelected(scene))
        DrawHandles(scene, dc, rect);
}
