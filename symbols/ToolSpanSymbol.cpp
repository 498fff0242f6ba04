#include "symbols/ToolSpanSymbol.h"

#include "symbols/NewSymbolDefaults.h"

CToolSpanSymbol::CToolSpanSymbol(std::int32_t pageRole, std::int32_t placement, SymbolKind kind)
    : m_glyphCode(new_symbol::kToolGlyphCode),
      m_widthWord(static_cast<std::int32_t>(new_symbol::kArcLineWidth)),
      m_text(QStringLiteral("3")) {
    SetPageRole(pageRole);
    SetRowBinding(placement);
    SetKind(kind);
    SetColor(new_symbol::kToolLineColour);
}

void CToolSpanSymbol::CopySharedFrom(const CToolSpanSymbol& symbol) {
    m_spare = symbol.m_spare;
    CopySpanFrom(symbol);
    m_glyphCode = symbol.m_glyphCode;
    m_widthWord = symbol.m_widthWord;
    m_text = symbol.m_text;
}
