/*
 * Turns 1-based bar and beat numbers into a 0-based measure or a tick.
 */
#include "dialogs/BarPosition.h"

#include "model/MeasureInfo.h"
#include "model/TimeGrid.h"

#include <algorithm>

int BarNumerator(const CMeasureInfo& grid, int bar) {
    if (grid.GetMeasureCount() == 0)
        return 4;
    // Bar 0 reads the first measure, bar 9 of 8 the last.
    return grid.GetMeasure(std::clamp(bar - 1, 0, grid.GetMeasureCount() - 1)).numerator;
}

int BarBeatTick(const CMeasureInfo& grid, int bar, int beat) {
    if (grid.GetMeasureCount() == 0)
        return 0;
    return MeasureBeatStepToTick(grid, bar - 1, beat - 1, 0);
}
