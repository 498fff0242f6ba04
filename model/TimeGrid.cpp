/*
 * Converts between ticks, grid positions and x coordinates. A tick is rounded, looked up in the
 * grid's measures and split into beat and step; a position goes back to a tick by its measure's
 * start, or on to an x through its offset in a score row or the scroll view. Finding a position
 * from an x runs the forward conversion over candidate points instead of inverting it, so both
 * directions agree. CMeasureWalk caches the tick range of the last measure found for callers that
 * need only measures.
 */
#include "model/TimeGrid.h"

#include "model/MeasureInfo.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

// Adding half a step turns the later truncation into rounding to the nearest step. At 480 ticks
// per quarter a step is 60: tick 29 becomes 59 and stays in step 0, tick 30 becomes 60 and reaches
// step 1.
int RoundedTick(const CMeasureInfo& grid, int tick, GridRounding rounding) {
    return rounding == GridRounding::kTruncate ? tick : static_cast<int>(tick + grid.TicksPerQuarter() * 0.0625);
}

// Places the rounded tick in measure m, the one the grid's search gives it; a
// tick past the measure's beats goes to the next measure's start.
void PlaceInMeasure(const CMeasureInfo& grid, int m, int t, int& measure, int& beat, int& step) {
    const MeasureStepInfo& record = grid.GetMeasure(m);
    // With 480 ticks per quarter, 8 splits per beat and a measure starting at 1920, tick 2650 is
    // 730 / 60 = 12 steps in, so beat 1, step 4. The grid needs at least 8 ticks per quarter, or
    // the divisor is 0.
    const int steps = (t - record.nTicks) / (grid.TicksPerQuarter() / 8);
    const int b = steps / record.nSplitsPerBeat;
    // Beat and step aren't written here, so the caller must have set them to 0. After the last
    // measure the result equals the measure count, one past the grid.
    if (b >= record.numerator) {
        measure = m + 1;
        return;
    }
    measure = m;
    beat = b;
    step = steps % record.nSplitsPerBeat;
}

} // namespace

void TickToMeasureBeatStep(const CMeasureInfo& grid, int tick, GridRounding rounding, int& measure, int& beat,
                           int& step) {
    const int t = RoundedTick(grid, tick, rounding);
    measure = 0;
    beat = 0;
    step = 0;
    if (grid.GetMeasureCount() == 0)
        return;
    PlaceInMeasure(grid, grid.TickToMeasure(t), t, measure, beat, step);
}

void CMeasureWalk::Enter(int t) {
    const int count = m_grid.GetMeasureCount();
    // Rising ticks mostly go on to the next measure: tried before a search.
    const bool next = m_measure >= 0 && t >= m_to && m_measure + 1 < count &&
                      (m_measure + 2 == count || t < m_grid.GetMeasure(m_measure + 2).nTicks);
    // The shortcut holds only if the tick also lies before the start of the measure after the
    // next; a longer jump or a step back goes to the search.
    m_measure = next ? m_measure + 1 : m_grid.TickToMeasure(t);
    const MeasureStepInfo& record = m_grid.GetMeasure(m_measure);
    m_from = record.nTicks;
    // The last measure has no end, so ticks past the grid don't start a new search each time.
    m_to = m_measure + 1 < count ? m_grid.GetMeasure(m_measure + 1).nTicks : std::numeric_limits<int>::max();
    // As PlaceInMeasure counts: the steps from the start reach the beats.
    const std::int64_t beats = std::int64_t{record.numerator} * record.nSplitsPerBeat * (m_grid.TicksPerQuarter() / 8);
    // Summed in 64 bits and capped, so a long measure can't wrap the limit. Four beats of 8 splits
    // at 60 ticks a step put it 1920 ticks after the start.
    m_overflow = static_cast<int>(std::min<std::int64_t>(m_from + beats, std::numeric_limits<int>::max()));
}

int CMeasureWalk::MeasureOf(int tick) {
    if (m_grid.GetMeasureCount() == 0)
        return 0;
    const int t = RoundedTick(m_grid, tick, m_rounding);
    // The initial -1 forces a search for the first tick. Falling ticks are found too, at the cost
    // of a search.
    if (m_measure < 0 || t < m_from || t >= m_to)
        Enter(t);
    if (t >= m_from)
        return t < m_overflow ? m_measure : m_measure + 1;
    // Before the first measure, where the search gives the last one.
    int measure = 0;
    int beat = 0;
    int step = 0;
    PlaceInMeasure(m_grid, m_measure, t, measure, beat, step);
    return measure;
}

void TickToMeasurePos(const CMeasureInfo& grid, MeasurePos& pos, int tick, GridRounding rounding) {
    TickToMeasureBeatStep(grid, tick, rounding, pos.measure, pos.beat, pos.split);
}

namespace {

// The beat of the grid point nearest the tick, with the beats its measure has;
// none past the grid.
struct BeatPlace {
    int beat = 0;
    int beats = 0;
};

// A tick rounded past the last measure's beats gets a measure equal to the count and so no place;
// an empty grid gives none either, as 0 is already its count.
std::optional<BeatPlace> NearestBeat(const CMeasureInfo& grid, int tick) {
    int measure = 0;
    int beat = 0;
    int step = 0;
    TickToMeasureBeatStep(grid, tick, GridRounding::kNearest, measure, beat, step);
    if (measure >= grid.GetMeasureCount())
        return std::nullopt;
    return BeatPlace{beat, grid.GetMeasure(measure).numerator};
}

} // namespace

// Beats count from 0, so beat 3 of 4 is the last. In a measure of one beat both this and
// IsInFirstBeat hold.
bool IsInLastBeat(const CMeasureInfo& grid, int tick) {
    const std::optional<BeatPlace> place = NearestBeat(grid, tick);
    return place && place->beat + 1 == place->beats;
}

bool IsInFirstBeat(const CMeasureInfo& grid, int tick) {
    const std::optional<BeatPlace> place = NearestBeat(grid, tick);
    return place && place->beat == 0;
}

// A negative measure gives 0 even on an empty grid, as it is tested first. A measure past the grid
// uses the last one's record, while beat and step are added unchecked.
int MeasureBeatStepToTick(const CMeasureInfo& grid, int measure, int beat, int step) {
    if (measure < 0)
        return 0;
    if (grid.GetMeasureCount() == 0)
        throw std::out_of_range("the bar grid has no measures");
    const MeasureStepInfo& record = grid.GetMeasure(std::min(measure, grid.GetMeasureCount() - 1));
    const std::int32_t offset = (record.nSplitsPerBeat * beat + step) * grid.TicksPerQuarter();
    // Multiplying by the ticks per quarter before taking the eighth keeps fractions: at 100 ticks
    // per quarter, step 2 gives 200 * 0.125 = 25, where two whole steps of 12 would give 24.
    return static_cast<int>(offset * 0.125 + record.nTicks);
}

int MeasurePosToTick(const CMeasureInfo& grid, MeasurePos pos) {
    return MeasureBeatStepToTick(grid, pos.measure, pos.beat, pos.split);
}

// Goes to the position and back: at 480 ticks per quarter in a measure from 0, tick 89 snaps to 60
// and tick 95 to 120. An empty grid raises std::out_of_range on the way back.
int SnapTickToGrid(const CMeasureInfo& grid, int tick) {
    MeasurePos pos;
    TickToMeasurePos(grid, pos, tick, GridRounding::kNearest);
    return MeasurePosToTick(grid, pos);
}

namespace {

int PointToX(const CMeasureInfo& grid, int measure, int beat, int step, int kind, const CScoreRowGeometry* row,
             int x0, const GridXScale& scale) {
    // Callers rule out an empty grid first, for which this limit would be -1.
    measure = std::min(measure, grid.GetMeasureCount() - 1);
    return MeasureOffsetToX(grid, measure, grid.GetPointOffsetInMeasure(measure, beat, step, kind), row, x0, scale);
}

} // namespace

int MeasureOffsetToX(const CMeasureInfo& grid, int measure, int inMeasure, const CScoreRowGeometry* row, int x0,
                     const GridXScale& scale) {
    if (row != nullptr) {
        const int first = row->GetFirstBar();
        const int pos = grid.OffsetFromReference(measure, inMeasure, first);
        // The extra lead-in applies only to the row that begins with bar 0. The margin shifts the
        // bars right and also narrows the space they are stretched over.
        const int margin =
            scale.rowLeadIn ? row->GetLeadInWidth() + (first == 0 ? row->GetFirstRowLeadIn() : 0) : 0;
        // Offsets in the layout width are scaled to the row's remaining pixels. From 100 to 1100
        // with margin 50 and layout width 2000, offset 500 gives 950 * 500 / 2000 + 150 = 387.5,
        // cut to 387.
        const std::int32_t stretched = (row->GetRight() - row->GetLeft() - margin) * pos;
        return static_cast<int>(static_cast<float>(stretched) / row->GetLayoutWidth() +
                                static_cast<float>(margin + row->GetLeft()));
    }
    const int pos = grid.OffsetFromReference(measure, inMeasure, grid.GetOriginMeasure());
    // Offset 200 at zoom 1.5 and scroll scale 1 from x0 100 gives 400.
    return static_cast<int>(static_cast<float>(pos) * scale.zoom * grid.GetScrollScale() + static_cast<float>(x0));
}

int MeasureBeatStepToX(const CMeasureInfo& grid, int measure, int beat, int step, const CScoreRowGeometry* row,
                       int x0, const GridXScale& scale) {
    if (grid.GetMeasureCount() == 0)
        return x0;
    return PointToX(grid, measure, beat, step, CMeasureInfo::kGridPoint, row, x0, scale);
}

// Taken as a difference of whole-pixel positions, so the widths of neighbouring splits in a beat
// add up without rounding gaps.
int SplitWidth(const CMeasureInfo& grid, int measure, int beat, int split, const CScoreRowGeometry* row, int x0,
               const GridXScale& scale) {
    return MeasureBeatStepToX(grid, measure, beat, split + 1, row, x0, scale) -
           MeasureBeatStepToX(grid, measure, beat, split, row, x0, scale);
}

int MeasurePointToX(const CMeasureInfo& grid, int measure, int kind, const CScoreRowGeometry* row, int x0,
                    const GridXScale& scale) {
    if (grid.GetMeasureCount() == 0)
        throw std::out_of_range("the bar grid has no measures");
    return PointToX(grid, measure, 0, 0, kind, row, x0, scale);
}

int MeasureToX(const CMeasureInfo& grid, int measure, const CScoreRowGeometry* row, int x0, const GridXScale& scale) {
    return MeasurePointToX(grid, measure, CMeasureInfo::kMeasureEdge, row, x0, scale);
}

int TickToX(const CMeasureInfo& grid, int tick, GridRounding rounding, const CScoreRowGeometry* row, int x0,
            const GridXScale& scale) {
    MeasurePos pos;
    TickToMeasurePos(grid, pos, tick, rounding);
    const int x = MeasureBeatStepToX(grid, pos.measure, pos.beat, pos.split, row, x0, scale);
    if (rounding != GridRounding::kTruncate || grid.GetMeasureCount() == 0)
        return x;
    // While playing, move on between this grid point and the next.
    const int last = grid.GetMeasureCount() - 1;
    const MeasureStepInfo& record = grid.GetMeasure(std::min(pos.measure, last));
    MeasurePos next = pos;
    // The next point is the next split, else the next beat, else the next measure. At the last
    // point of the grid it stays the same, so the play position stops there.
    if (pos.split < record.nSplitsPerBeat - 1)
        next.split = pos.split + 1;
    else if (pos.beat < record.numerator - 1)
        next = {pos.measure, pos.beat + 1, 0};
    else if (pos.measure < last)
        next = {pos.measure + 1, 0, 0};
    const int nextX = MeasureBeatStepToX(grid, next.measure, next.beat, next.split, row, x0, scale);
    const int stepTicks = static_cast<int>(grid.TicksPerQuarter() * 0.125);
    // Moves by the share of the step already played: 15 ticks into a step of 60, between x 200 and
    // 212, gives 12 * 15 / 60 + 200 = 203.
    return static_cast<int>(static_cast<double>((nextX - x) * (tick - MeasurePosToTick(grid, pos))) / stepTicks + x);
}

int XToMeasureBeatStep(const CMeasureInfo& grid, int x, MeasurePos& pos, const CScoreRowGeometry* row, int x0,
                       const GridXScale& scale) {
    int measure = row != nullptr ? row->GetFirstBar() : grid.GetOriginMeasure();
    int left = MeasureToX(grid, measure, row, x0, scale);
    pos = {measure, 0, 0};
    // An x at or left of the first measure's edge takes that measure's start, so the walk below
    // only has to go right.
    if (x <= left)
        return 1;
    const int last = grid.GetMeasureCount() - 1;
    for (int next = measure + 1; next <= last; ++next) {
        const int right = MeasureToX(grid, next, row, x0, scale);
        if (left <= x && x < right) {
            pos = {measure, 0, 0};
            const MeasureStepInfo& record = grid.GetMeasure(measure);
            for (int beat = 0; beat < record.numerator; ++beat) {
                for (int step = 0; step < record.nSplitsPerBeat; ++step) {
                    // Points are tried in rising order and the last one not past the x stays. An x
                    // between the measure's edge and its first grid point keeps beat 0, step 0.
                    if (MeasureBeatStepToX(grid, measure, beat, step, row, x0, scale) <= x)
                        pos = {measure, beat, step};
                }
            }
            return 1;
        }
        measure = next;
        left = right;
    }
    // The last measure has no following edge to compare with, so an x from its edge on gets its
    // first position.
    pos = {last, 0, 0};
    return 1;
}

// The result is the tick of a grid point, so ticks between points don't survive a trip through x.
int XToTick(const CMeasureInfo& grid, int x, const CScoreRowGeometry* row, int x0, const GridXScale& scale) {
    MeasurePos pos;
    XToMeasureBeatStep(grid, x, pos, row, x0, scale);
    return MeasurePosToTick(grid, pos);
}
