#include "symbols/MeterCtrl.h"

#include "platform/gdi/ColorRef.h"

#include <QPen>

#include <algorithm>

namespace {

const CTextSymbol::Setup kMeterSetup{kSymbolMeter, "Meter", 36, 20};

// The staff font's numbers stand this many times the given size high.
constexpr double kHeightPerSize = 3.3;

} // namespace

CMeterCtrl::CMeterCtrl(int, int fontSize, float fontScale, std::int32_t placement)
    : CRecordSymbol(kMeterSetup, kMeterItem, placement, QStringLiteral("4"),
                    MakePlainFont(QStringLiteral("Notavera Staff"), static_cast<int>(fontSize * kHeightPerSize),
                                  fontScale)) {
    SetLeadText(CScoreFont::DefaultNumberedFace());
}

void CMeterCtrl::CopyClassFrom(const CMeterCtrl& meter) {
    m_titleFlag = meter.m_titleFlag;
    m_numerator = meter.m_numerator;
    m_denominator = meter.m_denominator;
    CTextSymbol::CopyClassFrom(meter);
    SetLeadText(meter.GetLeadText());
}

void CMeterCtrl::WriteClassWords(std::ostream& os) const {
    for (std::int32_t word : {m_titleFlag, m_numerator, m_denominator})
        WriteInt32(os, word);
}

void CMeterCtrl::ReadClassWords(std::istream& is) {
    for (std::int32_t* word : {&m_titleFlag, &m_numerator, &m_denominator})
        ReadInt32(is, *word);
}

void CMeterCtrl::DrawMeterText(gdi::CDcState& dc, int x, int y, int numerator, int denominator) {
    CScoreFont& font = GetFont();
    const gdi::CDcState::SelectedFont previousFont = dc.SelectFont(font.Font(), font.GetDescription().escapement);
    const std::uint32_t previousColour = dc.SetTextColor(font.GetTextColor());
    const int ascent = dc.Ascent();
    const QPen previousPen = dc.SelectPen(QPen(ColorFromColorRef(font.GetTextColor()), 1));
    const int previousMode = dc.SetBkMode(gdi::kTransparent);
    const QString top = QString::number(numerator);
    const QString bottom = QString::number(denominator);
    const int topWidth = dc.TextExtent(top).width();
    const int bottomWidth = dc.TextExtent(bottom).width();
    const int width = std::max(topWidth, bottomWidth);
    const int left = x + 2;
    const int lineY = y + 12;
    dc.TextOut(static_cast<int>((width - topWidth) * 0.5 + left), lineY - ascent - 9, top);
    dc.DrawLine(x, lineY, left + width + 2, lineY);
    dc.TextOut(static_cast<int>((width - bottomWidth) * 0.5 + left), lineY - ascent + 9, bottom);
    dc.SetBkMode(previousMode);
    dc.SelectPen(previousPen);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
    font.DeleteFont();
}
