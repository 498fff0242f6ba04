#include "symbols/BarLineCtrls.h"

#include "symbols/NewSymbolDefaults.h"

namespace {

// The text font of new marks: SimSun, 12 pixels high.
constexpr int kTextHeight = 12;

} // namespace

CBarLineCtrls::CBarLineCtrls(std::int32_t pageRole, std::int32_t placement, const NewSymbolStyle& style)
    : m_catalogueCode(style.catalogueCode), m_text(QStringLiteral("1.")),
      m_font(MakePlainFont(QStringLiteral("宋体"), kTextHeight, 1.0f)) {
    SetPageRole(pageRole);
    SetPlacement(placement);
    SetKind(kSymbolBarLine);
    SetColor(new_symbol::kTextColour);
    SetMinSize(6, 15);
}

void CBarLineCtrls::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_font.SetTextColor(colour);
}

void CBarLineCtrls::CopyClassFrom(const CBarLineCtrls& mark) {
    m_spare = mark.m_spare;
    m_font = mark.m_font;
    m_catalogueCode = mark.m_catalogueCode;
    m_text = mark.m_text;
    CopySpanFrom(mark);
    m_borderStyle = mark.m_borderStyle;
}
