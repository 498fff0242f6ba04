#include "symbols/SpanningSymbol.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SymbolRow.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"

namespace {

const CMeasureInfo* LiveGrid() {
    const CMusicScore* song = CSymbolScene::Current().GetLiveSong();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return nullptr;
    return &song->GetMeasureInfo();
}

const CScoreRowGeometry* SystemOf(const CSymbolRow* row) { return row != nullptr ? row->GetSystem() : nullptr; }

double TickXInRow(int tick, const CSymbolRow* row) {
    const CMeasureInfo* grid = LiveGrid();
    if (grid == nullptr)
        return 0.0;
    return TickToX(*grid, tick, GridRounding::kNearest, SystemOf(row), kScrollViewOriginX,
                   CSymbolScene::Current().GetXScale());
}

} // namespace

std::optional<RowBars> CSpanningSymbol::RowBarExtent(const CSymbolRow* row) {
    const CMeasureInfo* grid = LiveGrid();
    if (row == nullptr || grid == nullptr)
        return std::nullopt;
    const GridXScale scale = CSymbolScene::Current().GetXScale();
    RowBars bars;
    bars.left = MeasureBeatStepToX(*grid, row->GetFirstBar(), 0, 0, row->GetSystem(), kScrollViewOriginX, scale);
    bars.right = MeasureToX(*grid, row->GetEndBar(), row->GetSystem(), kScrollViewOriginX, scale) - 1;
    return bars;
}

double CSpanningSymbol::GetSpanRight(const CSymbolRow* row) const {
    if (GetPageRole() != kOnTick)
        return GetPageRect().right;
    return TickXInRow(m_endTick, row) + m_endXOffset;
}

void CSpanningSymbol::PlaceSpan(double x1, double y1, double x2, const CSymbolRow* row) {
    if (GetTrackIndex() == -1) {
        if (const CMusicScore* song = CSymbolScene::Current().GetLiveSong(); song != nullptr)
            SetTrackIndex(song->GetCurrentTrack());
    }
    SetTick(SnapXToTick(static_cast<int>(x1), SystemOf(row)));
    SetXOffset(x1 - TickXInRow(GetTick(), row));
    const CMeasureInfo* grid = LiveGrid();
    m_endTick = grid != nullptr ? XToTick(*grid, static_cast<int>(x2), SystemOf(row), kScrollViewOriginX,
                                          CSymbolScene::Current().GetXScale())
                                : 0;
    m_endXOffset = x2 - TickXInRow(m_endTick, row);
    SetYOffset(y1 - GetRowBaseY(row));
}
