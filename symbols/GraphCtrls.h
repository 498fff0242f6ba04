#pragma once

#include "symbols/NewSymbolStyle.h"
#include "symbols/RecordSymbol.h"
#include "symbols/SpanningSymbol.h"

#include <QString>

#include <cstdint>

// A shape drawn in the rectangle between its tick and its end tick (or at a fixed
// place on a page): slurs, a rectangle, an ellipse, hairpins, an H-shaped bar or
// a bracket with a symbol-font glyph, chosen by its catalogue code.
class CGraphCtrls : public CRecordSymbol<CGraphCtrls, CSpanningSymbol> {
public:
    // Records hold the right-end offset from this version on.
    static constexpr int kRightEndOffsetVersion = 860;

    explicit CGraphCtrls(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows,
                         const NewSymbolStyle& style = {});

    int IsResizable() const override { return 1; }

    std::int32_t GetCatalogueCode() const { return m_catalogueCode; }
    void SetCatalogueCode(std::int32_t code);
    // The pen width of the shape and the thickness of its slurs.
    float GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(float width) { m_lineWidth = width; }
    // Kept with the shape; nothing draws it.
    const QString& GetText() const { return m_text; }
    // How far a slur's right end is moved.
    std::int32_t GetRightEndOffset() const { return m_rightEndOffset; }
    void SetRightEndOffset(std::int32_t offset) { m_rightEndOffset = offset; }

    double GetRight(const CSymbolScene& scene, const CSymbolRow* row) const override {
        return GetSpanRight(scene, row);
    }
    // The start on the exact tick under x1, the end on the tick under x2; the
    // size is raised to the minimum, except on the page.
    void SetBounds(const CSymbolScene& scene, double x1, double y1, double x2, double y2,
                   const CSymbolRow* row) override;
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;
    // The shape's piece in the row; the H-bar and the brackets always whole.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;

private:
    friend CRecordSymbol<CGraphCtrls, CSpanningSymbol>;

    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        symbol_record::WordFields(self.m_spare, io);
        io.Int(self.m_catalogueCode);
        io.Float(self.m_lineWidth);
        symbol_record::SpanFields(self, io);
        if (io.Holds(kRightEndOffsetVersion))
            io.Int(self.m_rightEndOffset);
        else if constexpr (Io::kReads)
            self.m_rightEndOffset = 0;
        io.Text(self.m_text);
        if constexpr (Io::kReads)
            self.KeepBarHeight();
    }
    void CopyClassFrom(const CGraphCtrls& shape);
    // The H-shaped bar is always of the same height.
    void KeepBarHeight();
    // With a row's bars, only the shape's piece in that row.
    void DrawShape(const CSymbolScene& scene, gdi::CDcState& graphics, const platform::Rect& rect,
                   const std::optional<RowBars>& bars);
    void DrawBracketGlyph(const CSymbolScene& scene, gdi::CDcState& graphics, int x, int y, bool beforeLeft);

    std::int32_t m_catalogueCode;
    float m_lineWidth;
    QString m_text;
    std::int32_t m_rightEndOffset = 0;
    symbol_record::SpareWords m_spare{};
};
