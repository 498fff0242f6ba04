#pragma once

#include "model/ScoreFont.h"
#include "model/SymbolBase.h"
#include "symbols/NewSymbolDefaults.h"
#include "symbols/RecordFields.h"

#include <QSize>
#include <QString>

#include <cstdint>

// What the glyph symbol and the user-defined glyph symbol share: the glyph they
// show and the spare words, with one record layout for both and the copy of both,
// and the glyph's measuring, placing and drawing. Their size is the glyph's, so
// the user moves them but cannot stretch them. Hung on a tick, a glyph's tick is
// the tick of its horizontal centre and its x offset runs from the tick to that
// centre. Neither keeps a realised font: each measuring and drawing realises the
// point font its glyph description gives, which the score font's table of
// realised fonts makes cheap.
class CGlyphSymbol : public CSymbolBase {
public:
    const GlyphFontSpec& GetGlyphSpec() const { return m_spec; }

    // The size of the glyph in its point font, at least 6 x 10.
    QSize MeasureGlyph() const;

    double GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const override;
    double GetBottom(const CSymbolScene& scene, const CSymbolRow* row) const override;
    // Places the glyph from its left and top: the size is the measured glyph's,
    // whatever right and bottom are given.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    // The body only: glyphs have no sizing handles.
    int HitTest(QPoint point, const platform::Rect& bounds) const override;
    // The glyph's top-left corner at the rectangle's top-left corner.
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;
    // The glyph at (GetLeft, GetTop) in the row.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;

protected:
    // Symbols made by the symbol tool take its current colour.
    CGlyphSymbol(std::int32_t pageRole, std::int32_t placement, SymbolKind kind, std::int32_t glyphCode);

    // Hung on a tick, whether an x offset beyond 300 pixels either way is taken
    // as 0: in GetLeft, and in SetBounds with a row.
    virtual bool LimitsXOffset() const = 0;

    void SetSpec(const GlyphFontSpec& spec) { m_spec = spec; }
    void SetPointSize(std::int32_t size) { m_spec.pointSize = size; }
    // On the page: the rectangle from (left, top) of the measured glyph's size.
    void PlaceOnPage(int left, int top, QSize glyph);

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
    // The x offset the glyph is drawn with.
    double ShownXOffset() const;
    void DrawAt(const CSymbolScene& scene, gdi::CDcState& dc, int x, int y);

    GlyphFontSpec m_spec;
    symbol_record::SpareWords m_spare{};
};
