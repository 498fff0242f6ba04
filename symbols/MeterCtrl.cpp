#include "symbols/MeterCtrl.h"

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
