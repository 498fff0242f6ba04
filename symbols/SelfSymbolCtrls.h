#pragma once

#include "symbols/GlyphSymbol.h"
#include "symbols/RecordSymbol.h"

#include <cstdint>

// A user-defined glyph: one character of any installed font, as the user chose
// it in the font symbol dialog or a catalogue entry supplies it. Its box is 12 x 30
// until it is placed, when it takes the measured size of its glyph.
class CSelfSymbolCtrls : public CRecordSymbol<CSelfSymbolCtrls, CGlyphSymbol> {
public:
    explicit CSelfSymbolCtrls(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows);

    // Compares the glyph alone, not where it is: 1 when the other is a
    // user-defined symbol with the same flags, size, code and face (case-sensitive).
    int IsEqual(const CSymbolBase& other) const override;
    // The glyph's point size; the box goes back to 12 x 30 until the symbol is placed again.
    void SetFontSize(int size) override;
    // Applies an edited glyph and colour to the symbol.
    void SetGlyphSpec(const GlyphFontSpec& spec, std::uint32_t colour);

private:
    void ResetBox();
};
