#pragma once

#include "model/SymbolBase.h"
#include "symbols/NewSymbolDefaults.h"
#include "symbols/RecordFields.h"

#include <QString>

#include <cstdint>

// The font record of one glyph: the glyph symbol, the user-defined glyph symbol
// and the symbol tool share it. The glyph is the character of the code in a point
// font of the face.
struct GlyphFontSpec {
    std::int32_t bold = 0;
    std::int32_t italic = 0;
    std::int32_t pointSize = new_symbol::kToolPointSize;
    std::int32_t glyphCode = 0;
    QString faceName = new_symbol::SymbolFace();

    friend bool operator==(const GlyphFontSpec&, const GlyphFontSpec&) = default;
};

// What the glyph symbol and the user-defined glyph symbol share: the glyph they
// show and the spare words, with one record layout for both and the copy of both.
// Their size is the glyph's, so the user moves them but cannot stretch them.
class CGlyphSymbol : public CSymbolBase {
public:
    const GlyphFontSpec& GetGlyphSpec() const { return m_spec; }

protected:
    // Symbols made by the symbol tool take its current colour.
    CGlyphSymbol(std::int32_t pageRole, std::int32_t placement, SymbolKind kind, std::int32_t glyphCode);

    void SetSpec(const GlyphFontSpec& spec) { m_spec = spec; }
    void SetPointSize(std::int32_t size) { m_spec.pointSize = size; }

    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        symbol_record::WordFields(self.m_spare, io);
        io.Int(self.m_spec.bold);
        io.Int(self.m_spec.italic);
        io.Int(self.m_spec.pointSize);
        io.Int(self.m_spec.glyphCode);
        io.Text(self.m_spec.faceName);
    }
    void CopyClassFrom(const CGlyphSymbol& glyph);

private:
    GlyphFontSpec m_spec;
    symbol_record::SpareWords m_spare{};
};
