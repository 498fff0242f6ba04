#include "model/TimeGrid.h"

#include "model/MeasureInfo.h"
#include "shell/Global.h"

#include <stdexcept>

namespace {

bool IsPlaying() { return Global::Instance().GetWorkMode() == Global::kWorkPlaying; }

} // namespace

void TickToMeasureBeatStep(const CMeasureInfo& grid, int tick, int& measure, int& beat, int& step) {
    const int ppq = grid.TicksPerQuarter();
    const int t = IsPlaying() ? tick : static_cast<int>(tick + ppq * 0.0625);
    measure = 0;
    beat = 0;
    step = 0;
    if (grid.GetMeasureCount() == 0)
        return;
    const int m = grid.TickToMeasure(t);
    const MeasureStepInfo& record = grid.GetMeasure(m);
    const int steps = (t - record.nTicks) / (ppq / 8);
    const int b = steps / record.nSplitsPerBeat;
    if (b >= record.numerator) {
        measure = m + 1;
        return;
    }
    measure = m;
    beat = b;
    step = steps % record.nSplitsPerBeat;
}

void TickToMeasurePos(const CMeasureInfo& grid, MeasurePos& pos, int tick) {
    TickToMeasureBeatStep(grid, tick, pos.measure, pos.beat, pos.split);
}

int MeasureBeatStepToTick(const CMeasureInfo& grid, int measure, int beat, int step) {
    if (measure < 0)
        return 0;
    if (grid.GetMeasureCount() == 0)
        throw std::out_of_range("the bar grid has no measures");
    const MeasureStepInfo& record = grid.GetMeasure(std::min(measure, grid.GetMeasureCount() - 1));
    const std::int32_t offset = (record.nSplitsPerBeat * beat + step) * grid.TicksPerQuarter();
    return static_cast<int>(offset * 0.125 + record.nTicks);
}

int MeasurePosToTick(const CMeasureInfo& grid, MeasurePos pos) {
    return MeasureBeatStepToTick(grid, pos.measure, pos.beat, pos.split);
}

int SnapTickToGrid(const CMeasureInfo& grid, int tick) {
    MeasurePos pos;
    TickToMeasurePos(grid, pos, tick);
    return MeasurePosToTick(grid, pos);
}
