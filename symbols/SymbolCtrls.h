#pragma once

#include "symbols/GlyphSymbol.h"
#include "symbols/RecordSymbol.h"

#include <cstdint>

// One character of a music font, chosen from the symbol palettes. Its tick is the
// tick of its horizontal centre.
class CSymbolCtrls : public CRecordSymbol<CSymbolCtrls, CGlyphSymbol> {
public:
    explicit CSymbolCtrls(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows);

    // The glyph's point size; the batch symbol size adjustment sets it.
    void SetFontSize(int size) override;
};
