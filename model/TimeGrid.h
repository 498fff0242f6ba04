#pragma once

#include <cstdint>

class CMeasureInfo;

// Conversions between ticks and grid positions (measure, beat, 32nd step) on a
// song's bar grid. A step is PPQ / 8 ticks; a beat holds the measure's splits per
// beat. While the song plays positions are truncated to the step, otherwise
// rounded to the nearest step.

struct MeasurePos {
    std::int32_t measure = 0;
    std::int32_t beat = 0;
    std::int32_t split = 0;

    friend bool operator==(const MeasurePos&, const MeasurePos&) = default;
};

void TickToMeasureBeatStep(const CMeasureInfo& grid, int tick, int& measure, int& beat, int& step);
void TickToMeasurePos(const CMeasureInfo& grid, MeasurePos& pos, int tick);
// Raises std::out_of_range on a grid without measures.
int MeasureBeatStepToTick(const CMeasureInfo& grid, int measure, int beat, int step);
int MeasurePosToTick(const CMeasureInfo& grid, MeasurePos pos);
int SnapTickToGrid(const CMeasureInfo& grid, int tick);
