/*
 * Keeps a song's special bar lines as a list of entries, each with a measure, a kind and a mark,
 * where a mark of -1 means none. A click's x becomes a tick, then a target bar line, and the tool
 * changes, adds or removes that line's entry. New entries go in at the front, so the final bar
 * line stays last, which the single tool relies on.
 */
#include "model/MeasureInfo.h"

#include "model/TimeGrid.h"

#include <algorithm>

namespace {

bool IsMark(int code) { return code >= kBarLineFirstMark && code <= kBarLineLastMark; }

bool IsSpecialKind(int code) {
    return code == kBarLineNone || (code > kBarLineSingle && code <= kBarLineDoubleRepeat);
}

} // namespace

int CMeasureInfo::FindBarLine(int measure) const {
    const auto it = std::find_if(m_barLines.begin(), m_barLines.end(),
                                 [measure](const BarLineEntry& entry) { return entry.measure == measure; });
    return it == m_barLines.end() ? -1 : static_cast<int>(it - m_barLines.begin());
}

void CMeasureInfo::ResetBarLines() {
    m_barLines.clear();
    m_barLines.push_back({GetSongMeasureCount(), kBarLineFinal, -1});
}

void CMeasureInfo::SetBarLineAtX(int x, const CScoreRowGeometry* row, int x0, const GridXScale& scale, int tool) {
    const int tick = XToTick(*this, x, row, x0, scale);
    int measure = 0;
    int beat = 0;
    int step = 0;
    TickToMeasureBeatStep(*this, tick, GridRounding::kNearest, measure, beat, step);
    // A click in a measure's last beat means the line that ends it, any other click the line
    // before it: in measure 4 that gives 4 or 3. Early in measure 0 it gives -1, which is rejected
    // below.
    const int target = IsInLastBeat(*this, tick) ? measure : measure - 1;
    if (target < 0 || target > GetSongMeasureCount() - 1)
        return;

    const int index = FindBarLine(target);
    if (tool == kBarLineSingle) {
        if (index < 0)
            m_barLines.insert(m_barLines.begin(), {target, kBarLineSingle, -1});
        else if (index == static_cast<int>(m_barLines.size()) - 1)
            m_barLines.back().mark = -1; // the final bar line keeps its kind
        else
            m_barLines.erase(m_barLines.begin() + index);
        return;
    }
    // On an existing entry a kind leaves the mark alone and a mark leaves the kind alone; only
    // kBarLineNone resets both.
    if (index >= 0) {
        BarLineEntry& entry = m_barLines[static_cast<std::size_t>(index)];
        if (tool == kBarLineNone)
            entry = {target, kBarLineNone, -1};
        else if (IsSpecialKind(tool))
            entry.kind = tool;
        else if (IsMark(tool))
            entry.mark = tool;
        return;
    }
    if (IsSpecialKind(tool))
        m_barLines.insert(m_barLines.begin(), {target, tool, -1});
    else if (IsMark(tool))
        m_barLines.insert(m_barLines.begin(), {target, kBarLineSingle, tool});
}
