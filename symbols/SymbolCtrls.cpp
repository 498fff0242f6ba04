#include "symbols/SymbolCtrls.h"

CSymbolCtrls::CSymbolCtrls(std::int32_t pageRole, std::int32_t placement)
    : CRecordSymbol(pageRole, placement, kSymbolSymbol, new_symbol::kToolGlyphCode) {}

void CSymbolCtrls::SetFontSize(int size) { SetPointSize(size); }
