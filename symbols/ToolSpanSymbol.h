#pragma once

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

    std::int32_t GetGlyphCode() const { return m_glyphCode; }
    std::int32_t GetWidthWord() const { return m_widthWord; }
    const QString& GetText() const { return m_text; }

protected:
    CToolSpanSymbol(std::int32_t pageRole, std::int32_t placement, SymbolKind kind);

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
