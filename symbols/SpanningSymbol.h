#pragma once

#include "model/SymbolBase.h"

#include <optional>

// The x range of a score row where its bars lie: from the first bar's start to
// the pixel before the bar after its last.
struct RowBars {
    int left = 0;
    int right = 0;
};

// A symbol that runs from its tick to an end tick (tuplet marks, ending marks,
// lines, graphs, staff brackets, pictures, beams): the right edge is the x of the
// end tick plus an end x offset. Each class stores the two in its own record.
class CSpanningSymbol : public CSymbolBase {
public:
    int GetEndTick() const override { return m_endTick; }
    void SetEndTick(int tick) override { m_endTick = tick; }
    double GetEndXOffset() const { return m_endXOffset; }
    void SetEndXOffset(double offset) { m_endXOffset = offset; }

    // None without a row (the scroll view), a song or bars.
    static std::optional<RowBars> RowBarExtent(const CSymbolScene& scene, const CSymbolRow* row);

protected:
    CSpanningSymbol() = default;

    void CopySpanFrom(const CSpanningSymbol& other) {
        m_endTick = other.m_endTick;
        m_endXOffset = other.m_endXOffset;
    }

    // The x of the end tick in the row (or the scroll view) plus the end x offset.
    double GetSpanRight(const CSymbolScene& scene, const CSymbolRow* row) const;
    // How the start of a span finds its tick: snapped by SnapXToTick, or the
    // tick under it as the end's.
    enum class SpanStart { kSnapped, kUnsnapped };
    // Hangs the symbol between two points of a row: the start by its rule, the
    // end on the tick under x2 (unsnapped), each with the rest as its x
    // offset, the y offset from the row's base line; a symbol without a track
    // takes the live song's current track. The size is the caller's.
    void PlaceSpan(const CSymbolScene& scene, double x1, double y1, double x2, const CSymbolRow* row,
                   SpanStart start = SpanStart::kSnapped);

private:
    std::int32_t m_endTick = 0;
    double m_endXOffset = 0.0;
};
