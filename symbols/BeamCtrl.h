#pragma once

#include "symbols/NewSymbolStyle.h"
#include "symbols/RecordSymbol.h"
#include "symbols/SpanningSymbol.h"

#include <cstdint>

// One beam between two points of a row (symbol kind 22): the left end is the
// symbol's tick, x offset and y offset, the right end its end tick and end x
// offset, and the height the signed vertical distance between them (negative
// for a rising beam). Neither end snaps to the grid. Every free staff-note beam
// group carries one; no symbol list holds one.
class CBeamCtrl : public CRecordSymbol<CBeamCtrl, CSpanningSymbol> {
public:
    // The thickness in drawing rectangles, where the beam stands in for a
    // catalogue entry.
    static constexpr float kPreviewThickness = 4.0f;

    explicit CBeamCtrl(std::int32_t pageRole = kOnTick, std::int32_t placement = kNumberedRows,
                       const NewSymbolStyle& style = {});

    int IsResizable() const override { return 1; }
    std::int32_t GetCatalogueCode() const { return m_catalogueCode; }
    // Pixels.
    std::int32_t GetThickness() const { return m_thickness; }
    void SetThickness(std::int32_t thickness) { m_thickness = thickness; }

    double GetRight(const CSymbolScene& scene, const CSymbolRow* row) const override {
        return GetSpanRight(scene, row);
    }
    // Both ends on the ticks under them, unsnapped; the size is the signed
    // distance from the first point to the second.
    void SetBounds(const CSymbolScene& scene, double x1, double y1, double x2, double y2,
                   const CSymbolRow* row) override;
    // A line of the beam's thickness from its left end to its right end.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;
    // A beam bar of the preview thickness across the rectangle, through the
    // scene's painter; the beam's own thickness stays as it was.
    void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) override;
    // Only the bottom-right handle; nothing while pages are printed or previewed.
    void DrawHandles(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds) override;
    // The hand over the body, the sizing cursor over the bottom-right handle only.
    std::optional<QCursor> GetHandleCursor(int hit) const override;

private:
    friend CRecordSymbol<CBeamCtrl, CSpanningSymbol>;

    template <class Self, class Io>
    static void Fields(Self& self, Io& io) {
        io.Int(self.m_catalogueCode);
        io.Int(self.m_thickness);
        symbol_record::SpanFields(self, io);
    }
    void CopyClassFrom(const CBeamCtrl& beam);

    std::int32_t m_catalogueCode;
    std::int32_t m_thickness;
};
