#pragma once

#include "symbols/NewSymbolStyle.h"
#include "symbols/RecordSymbol.h"
#include "symbols/SpanningSymbol.h"

#include <cstdint>

// A line between two points: the first is the symbol's left and top, the second
// its right and bottom, so width and height are signed. Its catalogue code picks
// a plain line, a dashed line led by a symbol-font glyph, or a wavy line of
// repeated glyphs; a glyph size of 0 or less always makes a plain line.
class CLineCtrl : public CRecordSymbol<CLineCtrl, CSpanningSymbol> {
public:
    explicit CLineCtrl(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows,
                       const NewSymbolStyle& style = {});

    int IsResizable() const override { return 1; }

    std::int32_t GetCatalogueCode() const { return m_catalogueCode; }
    // The pen width in pixels.
    std::int32_t GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(std::int32_t width) { m_lineWidth = width; }
    // The point size of the symbol font of the glyph kinds.
    std::int32_t GetGlyphSize() const { return m_glyphSize; }

private:
    friend CRecordSymbol<CLineCtrl, CSpanningSymbol>;

    // The record's order differs from the members' order.
    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        io.Int(self.m_catalogueCode);
        io.Int(self.m_lineWidth);
        io.Int(self.m_glyphSize);
        symbol_record::SpanFields(self, io);
    }
    void CopyClassFrom(const CLineCtrl& line);

    std::int32_t m_catalogueCode;
    std::int32_t m_lineWidth;
    std::int32_t m_glyphSize;
};
