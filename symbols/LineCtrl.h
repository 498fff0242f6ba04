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

    double GetRight(const CSymbolScene& scene, const CSymbolRow* row) const override {
        return GetSpanRight(scene, row);
    }
    // Horizontal kinds keep the end on the start's height, vertical kinds on
    // its x; the start snaps to a tick, the end does not. The size is the signed
    // distance from the first point to the second, with no minimum.
    void SetBounds(const CSymbolScene& scene, double x1, double y1, double x2, double y2,
                   const CSymbolRow* row) override;
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;
    // The dashed kinds draw their piece of the row; the others the whole line.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;
    // Only the end point's handle; nothing while pages are printed or previewed.
    void DrawHandles(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds) override;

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
    // The line between the points; given a row's bars, the dashed kinds draw
    // only their piece of that row.
    void DrawLine(const CSymbolScene& scene, gdi::CDcState& graphics, const platform::Rect& points,
                  const std::optional<RowBars>& bars);

    std::int32_t m_catalogueCode;
    std::int32_t m_lineWidth;
    std::int32_t m_glyphSize;
};
