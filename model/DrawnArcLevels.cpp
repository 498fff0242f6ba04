#include "model/DrawnArcLevels.h"

#include "model/MidiTrack.h"

#include <iterator>

const CDrawnArcLevels::Drawn* CDrawnArcLevels::Find(const midi::CMidiTrack& track) const {
    const auto found = m_tracks.find(&track);
    if (found == m_tracks.end() || found->second.track.expired())
        return nullptr;
    return &found->second;
}

int CDrawnArcLevels::Level(const midi::CMidiTrack& track, int bar) const {
    if (const Drawn* drawn = Find(track)) {
        if (bar >= 0 && bar < static_cast<int>(drawn->levels.size()) && drawn->levels[static_cast<std::size_t>(bar)] >= 0)
            return drawn->levels[static_cast<std::size_t>(bar)];
    }
    return StoredLevel(track, bar);
}

int CDrawnArcLevels::StoredLevel(const midi::CMidiTrack& track, int bar) {
    return track.Settings().GetBarRecord(bar).values[midi::TrackBarRecord::kArcLevelWord];
}

void CDrawnArcLevels::Set(const SharedTrack& track, int bar, int level) {
    if (track == nullptr || bar < 0)
        return;
    Drawn& drawn = m_tracks[track.get()];
    if (drawn.track.expired())
        drawn = Drawn{track, {}};
    if (bar >= static_cast<int>(drawn.levels.size()))
        drawn.levels.resize(static_cast<std::size_t>(bar) + 1, -1);
    drawn.levels[static_cast<std::size_t>(bar)] = level;
}

void CDrawnArcLevels::CarryOver(const midi::CMidiTrack& original, const SharedTrack& copy) {
    const Drawn* drawn = Find(original);
    if (drawn == nullptr || copy == nullptr)
        return;
    std::vector<int> levels = drawn->levels;
    m_tracks[copy.get()] = Drawn{copy, std::move(levels)};
}

void CDrawnArcLevels::DropGone() {
    for (auto it = m_tracks.begin(); it != m_tracks.end();)
        it = it->second.track.expired() ? m_tracks.erase(it) : std::next(it);
}
