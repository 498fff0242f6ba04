#include "symbols/TempoCtrl.h"

namespace {

const CTextSymbol::Setup kTempoSetup{kSymbolTempo, "Tempo", 36, 20};

} // namespace

CTempoCtrl::CTempoCtrl(std::int32_t pageRole, std::int32_t placement)
    : CRecordSymbol(kTempoSetup, pageRole, placement, QStringLiteral("120 "),
                    MakePlainFont(QStringLiteral("宋体"), 16, 1.0f)),
      m_signFont(MakePlainFont(new_symbol::SymbolFace(), 28, 1.0f)) {}

void CTempoCtrl::CopyClassFrom(const CTempoCtrl& tempo) {
    CTextSymbol::CopyClassFrom(tempo);
    m_signFont = tempo.m_signFont;
}
