#include "symbols/TempoCtrl.h"

namespace {

const CTextSymbol::Setup kTempoSetup{kSymbolTempo, "Tempo", 36, 20};

} // namespace

CTempoCtrl::CTempoCtrl(std::int32_t pageRole, std::int32_t placement)
    : CTextSymbol(kTempoSetup, pageRole, placement, QStringLiteral("120 "),
                  MakePlainFont(QStringLiteral("宋体"), 16, 1.0f)),
      m_signFont(MakePlainFont(new_symbol::SymbolFace(), 28, 1.0f)) {}

void CTempoCtrl::CopyFrom(const CSymbolBase& other) {
    CTextSymbol::CopyFrom(other);
    if (const auto* tempo = dynamic_cast<const CTempoCtrl*>(&other)) {
        CopyTextFrom(*tempo);
        m_signFont = tempo->m_signFont;
    }
}
