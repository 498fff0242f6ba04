#include "symbols/GlyphSymbol.h"

CGlyphSymbol::CGlyphSymbol(std::int32_t pageRole, std::int32_t placement, SymbolKind kind, std::int32_t glyphCode) {
    SetPageRole(pageRole);
    SetPlacement(placement);
    SetKind(kind);
    m_spec.glyphCode = glyphCode;
    SetColor(new_symbol::kToolColour);
}

void CGlyphSymbol::CopyClassFrom(const CGlyphSymbol& glyph) {
    m_spare = glyph.m_spare;
    m_spec = glyph.m_spec;
}
