/*
 * Sets up, copies and places a symbol that is drawn out as a rectangle between two corners.
 * Placing puts the corners in order, then either stores a page rectangle or passes the span to the
 * spanning base, and in both cases takes the extent from the resulting edges.
 */
#include "symbols/ToolSpanSymbol.h"

#include "symbols/NewSymbolDefaults.h"

#include <algorithm>

CToolSpanSymbol::CToolSpanSymbol(std::int32_t pageRole, std::int32_t placement, SymbolKind kind,
                                 const NewSymbolStyle& style)
    : m_glyphCode(style.catalogueCode),
      m_widthWord(static_cast<std::int32_t>(new_symbol::kArcLineWidth)),
      m_text(QStringLiteral("3")) {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(kind);
    SetColor(style.colour);
}

void CToolSpanSymbol::CopySharedFrom(const CToolSpanSymbol& symbol) {
    m_spare = symbol.m_spare;
    CopySpanFrom(symbol);
    m_glyphCode = symbol.m_glyphCode;
    m_widthWord = symbol.m_widthWord;
    m_text = symbol.m_text;
}

void CToolSpanSymbol::SetBounds(const CSymbolScene& scene, double x1, double y1, double x2, double y2,
                                const CSymbolRow* row) {
    const double left = std::min(x1, x2);
    const double top = std::min(y1, y2);
    double right = std::max(x1, x2);
    double bottom = std::max(y1, y2);
    if (GetPageRole() != kOnTick) {
        // The rectangle drops fractions while the extent keeps them: edges 10.5 and 20.25 are
        // stored as 10 and 20, with a width of 9.75. No minimum size applies here.
        SetPageRect({static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)});
        SetExtent(right - left, bottom - top);
        return;
    }
    // Must come before PlaceSpan, which is given the right edge: with a minimum width of 30,
    // corners at 110 and 100 give 100 to 130.
    right = std::max(right, left + SizeLimits().minWidth);
    bottom = std::max(bottom, top + SizeLimits().minHeight);
    PlaceSpan(scene, left, top, right, row, SpanStart::kUnsnapped);
    SetExtent(right - left, bottom - top);
}
