#include "symbols/ArcNCtrl.h"

#include "symbols/NewSymbolDefaults.h"

CArcNCtrl::CArcNCtrl(std::int32_t pageRole, std::int32_t placement, std::int32_t shape, std::int32_t openUpward,
                     const NewSymbolStyle& style)
    : m_font(MakePlainFont(QStringLiteral("Notavera Num3"), 16, 1.0f, true)), m_openUpward(openUpward) {
    SetPageRole(pageRole);
    SetPlacement(placement);
    SetKind(kSymbolArc);
    SetShape(shape);
    SetColor(style.colour);
    m_catalogueCode = style.catalogueCode;
    SetMinSize(10, 6);
    SetEndTick(GetTick());
}

void CArcNCtrl::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_font.SetTextColor(colour);
}

void CArcNCtrl::CopyClassFrom(const CArcNCtrl& source) {
    m_reserved = source.m_reserved;
    CopySpanFrom(source);
    m_rightEndOffset = source.m_rightEndOffset;
    SetShape(source.GetShape());
    m_openUpward = source.m_openUpward;
    m_catalogueCode = source.m_catalogueCode;
    m_lineWidth = source.m_lineWidth;
    m_text = source.m_text;
    m_font = source.m_font;
}
