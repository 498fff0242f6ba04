#pragma once

#include "symbols/GlyphSymbol.h"
#include "symbols/RecordSymbol.h"

#include <cstdint>

// One character of a music font, chosen from the symbol palettes. Its size is
// always its measured glyph's, which is also its minimum size. Hung on a tick it
// keeps within 300 pixels of its tick: a larger x offset is drawn as 0 and is
// set back to 0 when the symbol is next placed in a row.
class CSymbolCtrls : public CRecordSymbol<CSymbolCtrls, CGlyphSymbol> {
public:
    explicit CSymbolCtrls(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows);

    // The glyph's point size; the batch symbol size adjustment sets it. The
    // glyph is measured again.
    void SetFontSize(int size) override;
    // Hung on a tick as SetBounds places it; on the page the rectangle of the
    // measured glyph from (left, top).
    void SetBoundsInt(const CSymbolScene& scene, int left, int top, int right, int bottom,
                      const CSymbolRow* row) override;
    // The measured glyph, at least 6 x 10, becomes the size and the minimum
    // size; without a display the size stays.
    void UpdateGlyphSize();

protected:
    bool LimitsXOffset() const override { return true; }
};
