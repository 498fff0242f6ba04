/*
 * Answers from the levels recorded while drawing and falls back to the track's bar record when a
 * bar has no entry or a negative one.
 */
#include "model/DrawnArcLevels.h"

#include "model/MidiTrack.h"

int CDrawnArcLevels::Level(const midi::CMidiTrack& track, int bar) const {
    if (const std::vector<int>* levels = m_levels.Find(track)) {
        if (bar >= 0 && bar < static_cast<int>(levels->size()) && (*levels)[static_cast<std::size_t>(bar)] >= 0)
            return (*levels)[static_cast<std::size_t>(bar)];
    }
    return StoredLevel(track, bar);
}

int CDrawnArcLevels::StoredLevel(const midi::CMidiTrack& track, int bar) {
    return track.Settings().GetBarRecord(bar).values[midi::TrackBarRecord::kArcLevelWord];
}

void CDrawnArcLevels::Set(const SharedTrack& track, int bar, int level) {
    if (track == nullptr || bar < 0)
        return;
    std::vector<int>& levels = m_levels.Entry(track);
    // Growing fills skipped bars with -1: setting bar 5 first leaves bars 0 to 4 on their stored
    // levels.
    if (bar >= static_cast<int>(levels.size()))
        levels.resize(static_cast<std::size_t>(bar) + 1, -1);
    levels[static_cast<std::size_t>(bar)] = level;
}
