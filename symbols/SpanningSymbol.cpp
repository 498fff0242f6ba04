#include "symbols/SpanningSymbol.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SymbolRow.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"

namespace {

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
    bars.right = MeasureToX(*grid, row->GetEndBar(), row->GetSystem(), kScrollViewOriginX, scale) - 1;
    return bars;
}

double CSpanningSymbol::GetSpanRight(const CSymbolScene& scene, const CSymbolRow* row) const {
    if (GetPageRole() != kOnTick)
        return GetPageRect().right;
    return TickXInRow(scene, m_endTick, row) + m_endXOffset;
}

void CSpanningSymbol::PlaceSpan(const CSymbolScene& scene, double x1, double y1, double x2, const CSymbolRow* row) {
    if (GetTrackIndex() == -1) {
        if (const CMusicScore* song = scene.GetLiveSong(); song != nullptr)
            SetTrackIndex(song->GetCurrentTrack());
    }
    SetTick(SnapXToTick(scene, static_cast<int>(x1), SystemOf(row)));
    SetXOffset(x1 - TickXInRow(scene, GetTick(), row));
    const CMeasureInfo* grid = SceneGrid(scene);
    m_endTick = grid != nullptr
                    ? XToTick(*grid, static_cast<int>(x2), SystemOf(row), kScrollViewOriginX, scene.GetXScale())
                    : 0;
    m_endXOffset = x2 - TickXInRow(scene, m_endTick, row);
    SetYOffset(y1 - GetRowBaseY(scene, row));
}
