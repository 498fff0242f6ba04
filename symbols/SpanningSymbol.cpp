/*
 * Converts between the x positions of a stretched symbol and what it stores: a start tick and an
 * end tick, each with an x offset. Placing splits an x into tick and offset, and reading the right
 * edge adds them up again. Both directions go through the same tick-to-x conversion, so they agree
 * while row and scale stay the same.
 */
#include "symbols/SpanningSymbol.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SymbolRow.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"

namespace {

// A song without measures counts as no song, so callers need only one null test before converting.
const CMeasureInfo* SceneGrid(const CSymbolScene& scene) {
    const CMusicScore* song = scene.GetLiveSong();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return nullptr;
    return &song->GetMeasureInfo();
}

const CScoreRowGeometry* SystemOf(const CSymbolRow* row) { return row != nullptr ? row->GetSystem() : nullptr; }

double TickXInRow(const CSymbolScene& scene, int tick, const CSymbolRow* row) {
    const CMeasureInfo* grid = SceneGrid(scene);
    if (grid == nullptr)
        return 0.0;
    return TickToX(*grid, tick, GridRounding::kNearest, SystemOf(row), kScrollViewOriginX, scene.GetXScale());
}

} // namespace

std::optional<RowBars> CSpanningSymbol::RowBarExtent(const CSymbolScene& scene, const CSymbolRow* row) {
    const CMeasureInfo* grid = SceneGrid(scene);
    if (row == nullptr || grid == nullptr)
        return std::nullopt;
    const GridXScale scale = scene.GetXScale();
    RowBars bars;
    bars.left = MeasureBeatStepToX(*grid, row->GetFirstBar(), 0, 0, row->GetSystem(), kScrollViewOriginX, scale);
    // The last pixel belongs to the row's own bars: with the end bar starting at x 400, right is
    // 399.
    bars.right = MeasureToX(*grid, row->GetEndBar(), row->GetSystem(), kScrollViewOriginX, scale) - 1;
    return bars;
}

double CSpanningSymbol::GetSpanRight(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (GetPageRole() != kOnTick)
        return GetPageRect().right;
    return TickXInRow(scene, m_endTick, row) + m_endXOffset;
}

void CSpanningSymbol::PlaceSpan(const CSymbolScene& scene, double x1, double y1, double x2, const CSymbolRow* row,
                                SpanStart start) {
    if (GetTrackIndex() == -1) {
        if (const CMusicScore* song = scene.GetLiveSong(); song != nullptr)
            SetTrackIndex(song->GetCurrentTrack());
    }
    const CMeasureInfo* grid = SceneGrid(scene);
    const auto tickUnder = [&](double x) {
        return grid != nullptr
                   ? XToTick(*grid, static_cast<int>(x), SystemOf(row), kScrollViewOriginX, scene.GetXScale())
                   : 0;
    };
    // The tick must be set before its offset, which is measured from that tick's x.
    SetTick(start == SpanStart::kSnapped ? SnapXToTick(scene, static_cast<int>(x1), SystemOf(row)) : tickUnder(x1));
    SetXOffset(x1 - TickXInRow(scene, GetTick(), row));
    m_endTick = tickUnder(x2);
    // The tick is found from the whole pixel but the offset keeps the fraction: for x2 = 130.6
    // with the tick's x at 120, the offset is 10.6 and GetSpanRight gives 130.6 again. Without a
    // grid the tick is 0 at x 0, so the offset holds all of x2.
    m_endXOffset = x2 - TickXInRow(scene, m_endTick, row);
    SetYOffset(y1 - GetRowBaseY(scene, row));
}
