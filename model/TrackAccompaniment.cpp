/*
 * Copies, names and clears the patterns of an accompaniment track and deletes the track's notes
 * and pitch bends. The kind decides which pattern list a copy takes and whether the two removals
 * act at all; for kind -1 they return 0. Deletion works directly on the track's own event list, so
 * the end-of-track rule is applied and the notation analysis cleared right after it.
 */
#include "model/TrackAccompaniment.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"

namespace midi {
namespace {

// The second name of the pattern that starts at the tick; the patterns are in
// start-tick order.
template <class Pattern>
QString SecondNameAt(const std::vector<Pattern>& patterns, int tick) {
    for (const Pattern& pattern : patterns) {
        if (pattern.header.nStartTick == tick)
            return pattern.strName2;
        // With starts 0, 480 and 1920, a search for 960 stops at 1920 and gives the empty name.
        if (pattern.header.nStartTick > tick)
            break;
    }
    return {};
}

} // namespace

CTrackAccompaniment::CTrackAccompaniment(CMidiTrack& track) : m_track(track) {}

void CTrackAccompaniment::CopyFrom(const CTrackAccompaniment& source) {
    m_drumPatterns.clear();
    m_chordPatterns.clear();
    m_kind = source.m_kind;
    if (m_kind == 0)
        m_drumPatterns = source.m_drumPatterns;
    else if (m_kind > 0)
        m_chordPatterns = source.m_chordPatterns;
}

QString CTrackAccompaniment::GetPatternNameAt(int bar) const {
    const CMusicScore* song = m_track.GetSong();
    if (song == nullptr || bar < 0 || bar >= song->GetMeasureInfo().GetMeasureCount())
        return {};
    const int tick = song->GetMeasureInfo().GetMeasure(bar).nTicks;
    return m_track.Properties().GetChannel() == 9 ? SecondNameAt(m_drumPatterns, tick)
                                                  : SecondNameAt(m_chordPatterns, tick);
}

int CTrackAccompaniment::RemoveGeneratedNotes() {
    if (!IsAccompaniment())
        return 0;
    EventList& events = m_track.Events().List();
    std::erase_if(events, [](const CMidiEvent& event) { return event.IsNote() || event.IsPitchBend(); });
    ApplyEndOfTrackRule(events);
    // The analysis refers to events by index, and the erase has moved those.
    m_track.Analysis().Clear();
    return 1;
}

int CTrackAccompaniment::ResetPart() {
    if (!IsAccompaniment())
        return 0;
    m_drumPatterns.clear();
    m_chordPatterns.clear();
    return RemoveGeneratedNotes();
}

} // namespace midi
