#pragma once

#include "symbols/NewSymbolStyle.h"
#include "symbols/RecordFields.h"
#include "symbols/SpanningSymbol.h"

#include <QString>

#include <cstdint>

// What the staff bracket and the picture share: spanning symbols that the symbol
// tool draws out as a rectangle, in its line colour, keeping its current glyph
// code, a width word and a text that nothing draws, and the spare words. Both
// store these fields in the same order and copy them alike.
class CToolSpanSymbol : public CSpanningSymbol {
public:
    int IsResizable() const override { return 1; }

    double GetRight(const CSymbolScene& scene, const CSymbolRow* row) const override {
        return GetSpanRight(scene, row);
    }
    // The rectangle between the two corners, whichever way it was drawn: on
    // the page as given; on a tick with both edges on the ticks under them,
    // unsnapped, and raised to the minimum size (the right edge moving out).
    void SetBounds(const CSymbolScene& scene, double x1, double y1, double x2, double y2,
                   const CSymbolRow* row) override;

    std::int32_t GetGlyphCode() const { return m_glyphCode; }
    std::int32_t GetWidthWord() const { return m_widthWord; }
    const QString& GetText() const { return m_text; }

protected:
    // The glyph code is the style's catalogue code, the colour its colour.
    CToolSpanSymbol(std::int32_t pageRole, std::int32_t placement, SymbolKind kind, const NewSymbolStyle& style);

    template <class Self, class Io>
    static void SharedFields(Self& self, Io& io) {
        symbol_record::WordFields(self.m_spare, io);
        io.Int(self.m_glyphCode);
        io.Int(self.m_widthWord);
        symbol_record::SpanFields(self, io);
        io.Text(self.m_text);
    }
    void CopySharedFrom(const CToolSpanSymbol& symbol);

private:
    std::int32_t m_glyphCode;
    std::int32_t m_widthWord;
    QString m_text;
    symbol_record::SpareWords m_spare{};
};
