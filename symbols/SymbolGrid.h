#pragma once

#include "model/TimeGrid.h"

class CMeasureInfo;
class CSymbolRow;
class CSymbolScene;

// The bar grid of the scene's song as a symbol reads it in a score row, or in
// the scroll view without one: x positions from the scroll view's origin, at
// the scene's scale. Without a song or without measures every x and tick is 0.
class CSymbolGrid {
public:
    CSymbolGrid(const CSymbolScene& scene, const CSymbolRow* row);

    bool IsEmpty() const { return m_grid == nullptr; }
    int GetMeasureCount() const;
    // The x of the tick's nearest grid point.
    int TickToX(int tick) const;
    // The grid point under the x, unsnapped to notes.
    int XToTick(int x) const;
    // The x of a measure's bar line; a measure past the grid's last is taken
    // as the last.
    int MeasureToX(int measure) const;
    // The x of a measure's first grid point (beat 0, step 0).
    int FirstPointX(int measure) const;
    // The nearest grid point of a tick.
    MeasurePos TickToPos(int tick) const;
    // Whether a position is the last split of its measure's last beat.
    bool IsMeasureEnd(const MeasurePos& pos) const;

private:
    const CMeasureInfo* m_grid = nullptr;
    const CScoreRowGeometry* m_system = nullptr;
    GridXScale m_scale;
};
