#include "symbols/GlyphSymbol.h"

#include <typeinfo>

CGlyphSymbol::CGlyphSymbol(std::int32_t pageRole, std::int32_t placement, SymbolKind kind, std::int32_t glyphCode) {
    SetPageRole(pageRole);
    SetPlacement(placement);
    SetKind(kind);
    m_spec.glyphCode = glyphCode;
    SetColor(new_symbol::kToolColour);
}

void CGlyphSymbol::CopyFrom(const CSymbolBase& other) {
    CSymbolBase::CopyFrom(other);
    if (typeid(other) != typeid(*this))
        return;
    const auto& glyph = static_cast<const CGlyphSymbol&>(other);
    m_spare = glyph.m_spare;
    m_spec = glyph.m_spec;
}
