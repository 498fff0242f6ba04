#pragma once

// Small helpers the engine's part-track sources share: bar ticks of a song and
// the placing of a pattern copy in a part track's ordered pattern array.
#include "model/ChordBase.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"

#include <algorithm>
#include <vector>

namespace midi::parttracks {

// The start tick of the bar; -1 past the bar grid.
inline int BarStartTick(const CMusicScore& song, int bar) {
    const CMeasureInfo& grid = song.GetMeasureInfo();
    if (bar < 0 || bar >= grid.GetMeasureCount())
        return -1;
    return grid.GetMeasure(bar).nTicks;
}

// The tick of a beat of the bar; -1 past the bar grid.
inline int BeatTick(const CMusicScore& song, int bar, int beat) {
    const int start = BarStartTick(song, bar);
    if (start < 0)
        return -1;
    const int unit = song.GetMeasureInfo().GetMeasure(bar).denominator;
    return start + beat * (unit > 0 ? song.GetPPQ() * 4 / unit : song.GetPPQ());
}

// The pattern that starts at barTick is replaced, else a copy goes in before
// the first that starts later; either way it starts at startTick.
template <class Pattern>
Pattern& PlacePattern(std::vector<Pattern>& list, const CChordBase& pattern, int barTick, int startTick) {
    auto at = std::find_if(list.begin(), list.end(),
                           [barTick](const Pattern& each) { return each.header.nStartTick >= barTick; });
    if (at != list.end() && at->header.nStartTick == barTick)
        *at = Pattern(pattern);
    else
        at = list.insert(at, Pattern(pattern));
    at->header.nStartTick = startTick;
    return *at;
}

// The pattern of the list that starts exactly at the tick; null when none.
template <class List>
auto PatternStartingAt(List& list, int tick) -> decltype(&*list.begin()) {
    const auto at = std::find_if(list.begin(), list.end(),
                                 [tick](const auto& each) { return each.header.nStartTick == tick; });
    return at != list.end() ? &*at : nullptr;
}

} // namespace midi::parttracks
