#include "symbols/MultBarCtrl.h"

CMultBarCtrl::CMultBarCtrl(std::int32_t pageRole, std::int32_t placement)
    : CRecordedSymbol(pageRole, placement, kSymbolMultiBar) {
    SetMinSize(5, 10);
}

void CMultBarCtrl::CopyFrom(const CSymbolBase& other) {
    CToolSpanSymbol::CopyFrom(other);
    const auto* bracket = dynamic_cast<const CMultBarCtrl*>(&other);
    if (bracket == nullptr)
        return;
    m_bracketKind = bracket->m_bracketKind;
    m_withBarLine = bracket->m_withBarLine;
    m_withLeadLine = bracket->m_withLeadLine;
    m_leadLineLength = bracket->m_leadLineLength;
    m_barLineSpacing = bracket->m_barLineSpacing;
}
