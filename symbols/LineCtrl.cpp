#include "symbols/LineCtrl.h"

#include "symbols/NewSymbolDefaults.h"

namespace {

// The catalogue entries of plain straight lines.
constexpr std::int32_t kPlainLineCodes[] = {57, 101};
// The symbol font's point size of the glyph kinds.
constexpr std::int32_t kGlyphPointSize = 22;

std::int32_t GlyphSizeFor(std::int32_t code) {
    for (std::int32_t plain : kPlainLineCodes) {
        if (code == plain)
            return 0;
    }
    return kGlyphPointSize;
}

} // namespace

CLineCtrl::CLineCtrl(std::int32_t pageRole, std::int32_t placement, const NewSymbolStyle& style)
    : m_catalogueCode(style.catalogueCode),
      m_lineWidth(static_cast<std::int32_t>(new_symbol::kLineWidth)),
      m_glyphSize(GlyphSizeFor(m_catalogueCode)) {
    SetPageRole(pageRole);
    SetPlacement(placement);
    SetKind(kSymbolLine);
    SetColor(style.colour);
    SetMinSize(-1, -1);
}

void CLineCtrl::CopyClassFrom(const CLineCtrl& line) {
    m_catalogueCode = line.m_catalogueCode;
    m_lineWidth = line.m_lineWidth;
    m_glyphSize = line.m_glyphSize;
    CopySpanFrom(line);
}
