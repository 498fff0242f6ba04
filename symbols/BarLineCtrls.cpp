#include "symbols/BarLineCtrls.h"

#include "shell/Global.h"

namespace {

// The text font of new marks: SimSun, 12 pixels high.
constexpr int kTextHeight = 12;

} // namespace

CBarLineCtrls::CBarLineCtrls(std::int32_t pageRole, std::int32_t placement)
    : m_catalogueCode(Global::Instance().CurrentSymbolCode()), m_text(QStringLiteral("1.")), m_font(1.0f) {
    m_font.Describe(CScoreFont::PlainDescription(QStringLiteral("宋体"), kTextHeight));
    SetPageRole(pageRole);
    SetPlacement(placement);
    SetKind(kSymbolBarLine);
    SetColor(0);
    SetMinSize(6, 15);
}

void CBarLineCtrls::SetColor(std::uint32_t colour) {
    CSymbolBase::SetColor(colour);
    m_font.SetTextColor(colour);
}

void CBarLineCtrls::CopyFrom(const CSymbolBase& other) {
    CSymbolBase::CopyFrom(other);
    const auto* mark = dynamic_cast<const CBarLineCtrls*>(&other);
    if (mark == nullptr)
        return;
    m_spare = mark->m_spare;
    m_font = mark->m_font;
    m_catalogueCode = mark->m_catalogueCode;
    m_text = mark->m_text;
    CopySpanFrom(*mark);
    m_borderStyle = mark->m_borderStyle;
}
