#include "symbols/MultBarCtrl.h"

CMultBarCtrl::CMultBarCtrl(std::int32_t pageRole, std::int32_t placement)
    : CRecordSymbol(pageRole, placement, kSymbolMultiBar) {
    SizeLimits().SetMinSize(5, 10);
}

void CMultBarCtrl::CopyClassFrom(const CMultBarCtrl& bracket) {
    CopySharedFrom(bracket);
    m_bracketKind = bracket.m_bracketKind;
    m_withBarLine = bracket.m_withBarLine;
    m_withLeadLine = bracket.m_withLeadLine;
    m_leadLineLength = bracket.m_leadLineLength;
    m_barLineSpacing = bracket.m_barLineSpacing;
}
