#include "symbols/GraphCtrls.h"

#include "symbols/NewSymbolDefaults.h"

namespace {

// The H-shaped bar has a pen of its own width.
constexpr std::int32_t kHBarCode = 89;
constexpr float kHBarLineWidth = 1.6f;

} // namespace

CGraphCtrls::CGraphCtrls(std::int32_t pageRole, std::int32_t placement, const NewSymbolStyle& style)
    : m_catalogueCode(style.catalogueCode),
      m_lineWidth(m_catalogueCode == kHBarCode ? kHBarLineWidth : new_symbol::kArcLineWidth),
      m_text(QStringLiteral("3")) {
    SetPageRole(pageRole);
    SetPlacement(placement);
    SetKind(kSymbolGraph);
    SetColor(style.colour);
    SetMinSize(10, 6);
}

void CGraphCtrls::CopyClassFrom(const CGraphCtrls& shape) {
    m_spare = shape.m_spare;
    CopySpanFrom(shape);
    m_rightEndOffset = shape.m_rightEndOffset;
    m_catalogueCode = shape.m_catalogueCode;
    m_lineWidth = shape.m_lineWidth;
    m_text = shape.m_text;
}
