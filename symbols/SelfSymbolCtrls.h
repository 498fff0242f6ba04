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
    // Hung on a tick as SetBounds places it; on the page the 12 x 30 box from
    // (left, top), unmeasured.
    void SetBoundsInt(const CSymbolScene& scene, int left, int top, int right, int bottom,
                      const CSymbolRow* row) override;
    // The symbol properties dialog of the scene, and what it answers: 0 when
    // it was cancelled and the glyph is as it was.
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;

protected:
    bool LimitsXOffset() const override { return false; }

private:
    void ResetBox();
};
