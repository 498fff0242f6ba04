// Time-grid queries: ticks and x positions, the widths and areas of measures,
// beats and splits.
#include "render/GridQueries.h"

#include "render/RowPainter.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TripletGroups.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Converts between ticks, grid points and x positions, and derives widths and hit areas from them.
// MeasureBeatStepToX gives the x of a grid point; beat widths are differences of two such
// positions, and the exact conversions add the part of a split past the point. The object keeps
// only a reference to its drawing context, which must outlive it, so grid and zoom are read at the
// time of the call.
constexpr int kNamedRowIndent = 64;
constexpr int kPlainRowIndent = 10;

} // namespace

MeasurePos CGridQueries::TickToGridPos(int tick) const {
    MeasurePos pos;
    TickToMeasurePos(m_context.Grid(), pos, tick,
                     m_context.State().IsPlaying() ? GridRounding::kTruncate : GridRounding::kNearest);
    return pos;
}

int CGridQueries::XToTick(int x) const {
    const CMeasureInfo& grid = m_context.Grid();
    MeasurePos pos;
    XToMeasureBeatStep(grid, x, pos, nullptr, kScrollViewOriginX, m_context.XScale());
    const int tick = MeasurePosToTick(grid, pos);
    const int width = GetSplitWidth(pos.measure, pos.beat, pos.split, nullptr);
    // A split without width would divide by zero below, so the grid point's tick is the answer.
    if (width <= 0)
        return tick;
    const int pointX =
        MeasureBeatStepToX(grid, pos.measure, pos.beat, pos.split, nullptr, kScrollViewOriginX, m_context.XScale());
    // Multiplying before dividing keeps the fraction: at 480 ticks a quarter a split has 60, so 5
    // pixels into a split 15 wide adds 60 * 5 / 15 = 20.
    return tick + grid.TicksPerQuarter() / 8 * (x - pointX) / width;
}

int CGridQueries::TickToXExact(int tick, const CScoreRowGeometry* system, int indent) const {
    const CMeasureInfo& grid = m_context.Grid();
    const int measure = grid.TickToMeasure(tick);
    const MeasureStepInfo& record = grid.GetMeasure(measure);
    // Needs at least 8 ticks a quarter. At 480, a tick 730 past the measure's start is split 12
    // with 10 ticks over; with 8 splits a beat that is beat 1, split 4, and a split 18 pixels wide
    // adds 10 * 18 / 60 = 3.
    const int splitTicks = grid.TicksPerQuarter() / 8;
    const int offset = tick - record.nTicks;
    const int splits = offset / splitTicks;
    const int beat = splits / record.nSplitsPerBeat;
    const int split = splits % record.nSplitsPerBeat;
    const int x = MeasureBeatStepToX(grid, measure, beat, split, system, indent, m_context.XScale());
    return x + offset % splitTicks * GetSplitWidth(measure, beat, split, system) / splitTicks;
}

int CGridQueries::SnapTickToInputGrid(int tick) const {
    const int duration = m_context.State().GetInputDuration();
    if (!m_context.State().IsInputSnapOn() || m_context.State().IsTripletInput() || duration < 1 || duration > 6)
        return tick;
    // The grid position drops what lies between splits, so a tick near an even split is moved onto
    // it too.
    MeasurePos pos = TickToGridPos(tick);
    // Split 8 of a beat of eight splits is the next beat's first.
    if (pos.split == 1 || pos.split == 3 || pos.split == 5 || pos.split == 7)
        pos.split += pos.split == 7 ? 1 : -1;
    return MeasurePosToTick(m_context.Grid(), pos);
}

int CGridQueries::GetKeyAreaX(int measure, const CScoreRowGeometry* system, int indent) const {
    const CMeasureInfo& grid = m_context.Grid();
    if (!grid.IsKeyShown(measure))
        return -1;
    return MeasurePointToX(grid, measure, CMeasureInfo::kAfterMargin, system, indent, m_context.XScale());
}

int CGridQueries::GetMeterAreaX(int measure, const CScoreRowGeometry* system, int indent) const {
    const CMeasureInfo& grid = m_context.Grid();
    if (!grid.IsMeterShown(measure))
        return -1;
    return MeasurePointToX(grid, measure, CMeasureInfo::kAfterKey, system, indent, m_context.XScale());
}

int CGridQueries::GetStepWidth(int measure, int beat, const CScoreRowGeometry* system) const {
    const CMeasureInfo& grid = m_context.Grid();
    const int splits = grid.GetMeasure(measure).nSplitsPerBeat;
    // The beat's right edge is asked for as the split after its last, so no next beat is needed.
    // The shared origin drops out of the difference.
    return MeasureBeatStepToX(grid, measure, beat, splits, system, kScrollViewOriginX, m_context.XScale()) -
           MeasureBeatStepToX(grid, measure, beat, 0, system, kScrollViewOriginX, m_context.XScale());
}

int CGridQueries::GetBeatsWidth(int measure, const CScoreRowGeometry* system) const {
    const CMeasureInfo& grid = m_context.Grid();
    const MeasureStepInfo& record = grid.GetMeasure(measure);
    // Measured from the first beat's start to the last beat's right edge, which leaves out the key
    // and meter areas.
    return MeasureBeatStepToX(grid, measure, record.numerator - 1, record.nSplitsPerBeat, system, kScrollViewOriginX,
                              m_context.XScale()) -
           MeasureBeatStepToX(grid, measure, 0, 0, system, kScrollViewOriginX, m_context.XScale());
}

int CGridQueries::GetSplitWidth(int measure, int beat, int split, const CScoreRowGeometry* system) const {
    return ::SplitWidth(m_context.Grid(), measure, beat, split, system, kScrollViewOriginX, m_context.XScale());
}

int CGridQueries::HitTestMeasurePart(int x, int& measure, int& beat, int& split, const CScoreRowGeometry* system,
                                     int indent) const {
    const CMeasureInfo& grid = m_context.Grid();
    MeasurePos pos;
    XToMeasureBeatStep(grid, x, pos, system, indent, m_context.XScale());
    measure = pos.measure;
    beat = pos.beat;
    split = pos.split;
    if (x < MeasureBeatStepToX(grid, measure, 0, 0, system, indent, m_context.XScale())) {
        // The meter area starts after the key, so it is tested first: a point in it is also right
        // of keyX. The >= 0 checks keep the -1 of an area not shown from matching.
        const int meterX = GetMeterAreaX(measure, system, indent);
        if (meterX >= 0 && x >= meterX)
            return kAreaMeter;
        const int keyX = GetKeyAreaX(measure, system, indent);
        return keyX >= 0 && x >= keyX ? kAreaKey : kAreaHead;
    }
    const MeasureStepInfo& record = grid.GetMeasure(measure);
    const int beatsEnd = MeasureBeatStepToX(grid, measure, record.numerator - 1, record.nSplitsPerBeat, system, indent,
                                            m_context.XScale());
    return x >= beatsEnd ? kAreaTail : kAreaBeats;
}

int CGridQueries::GetNoteX(int measure, int beat, const midi::AnalysisNote& entry,
                           const CScoreRowGeometry* system) const {
    return MeasureBeatStepToX(m_context.Grid(), measure, beat, entry.StartSplit, system, kScrollViewOriginX,
                              m_context.XScale());
}

void CGridQueries::GetTupletNoteXs(const TripletGroup& group, int& x0, int& x1, int& x2,
                                   const CScoreRowGeometry* system) const {
    const CMeasureInfo& grid = m_context.Grid();
    const MeasureStepInfo& record = grid.GetMeasure(group.bar);
    x0 = MeasureBeatStepToX(grid, group.bar, group.beat, 0, system, kScrollViewOriginX, m_context.XScale());
    int width = 0;
    // Such a group fills half a beat, divided at split 4; the others take whole beats.
    const bool halfBeat = (record.denominator == 2 || record.denominator == 4) && group.kind == 0;
    if (halfBeat) {
        const int middle =
            MeasureBeatStepToX(grid, group.bar, group.beat, 4, system, kScrollViewOriginX, m_context.XScale());
        width = middle - x0;
        if (group.firstHalf == 0) {
            // The second half gets what is left of the beat's width, which need not equal the
            // first half.
            width = GetStepWidth(group.bar, group.beat, system) - width;
            x0 = middle;
        }
    } else {
        // Cut at the measure's end, so a group that starts late asks for no beat beyond it.
        const int last = std::min(group.beat + CRowPainter::GetTupletBeatSpan(group.kind, record.denominator),
                                  int{record.numerator});
        for (int beat = group.beat; beat < last; ++beat)
            width += GetStepWidth(group.bar, beat, system);
    }
    // A tenth of the width stays free on the right. x2 builds on the truncated x1: x0 100 and
    // width 45 give a step of 13.5, hence 113 and then 126.
    const double step = width * 0.9 / 3;
    x1 = static_cast<int>(x0 + step);
    x2 = static_cast<int>(x1 + step);
}

int CGridQueries::GetKeyAtX(int x) const {
    const CMeasureInfo& grid = m_context.Grid();
    // An empty grid has no position to convert, so key 0 is returned first.
    if (grid.GetMeasureCount() == 0)
        return 0;
    return grid.GetKey(TickToGridPos(XToTick(x)).measure);
}

int CGridQueries::GetRowIndent() const { return m_context.IsTrackNamesShown() ? kNamedRowIndent : kPlainRowIndent; }

// The :: is needed, as the plain name would find this one-argument member instead of the grid
// function.
bool CGridQueries::IsInLastBeat(int tick) const { return ::IsInLastBeat(m_context.Grid(), tick); }

bool CGridQueries::IsInFirstBeat(int tick) const { return ::IsInFirstBeat(m_context.Grid(), tick); }
