/*
 * Looks up the chord sounding at a tick by picking one part track, bass before guitar, and binary
 * searching its chord patterns; nothing is cached between calls.
 */
#include "model/BarChords.h"

#include "model/ChordBase.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include <algorithm>
#include <vector>

namespace midi {

const CMidiTrack* CBarChords::SourceTrack() const {
    const CMidiTrack* bass = FindPart(kBassPartKind);
    return bass != nullptr ? bass : FindPart(kGuitarPartKind);
}

const CChord* CBarChords::ChordAt(int tick) const {
    const CMidiTrack* source = SourceTrack();
    if (source == nullptr)
        return nullptr;
    // The patterns are kept in ascending start-tick order.
    const std::vector<CChord>& chords = source->Accompaniment().GetChordPatterns();
    // This finds the first pattern that starts after the tick, so the one before it is the answer:
    // with starts 0, 480 and 960, tick 480 gives the second pattern.
    const auto after = std::upper_bound(chords.begin(), chords.end(), tick,
                                        [](int t, const CChord& chord) { return t < chord.header.nStartTick; });
    return after == chords.begin() ? nullptr : &*(after - 1);
}

const CMidiTrack* CBarChords::FindPart(int kind) const {
    const int index = FindPartTrackIndex(m_song, kind);
    return index >= 0 ? m_song.GetTrack(index) : nullptr;
}

int FindPartTrackIndex(const CMusicScore& song, int kind) {
    for (int i = 1; i < song.GetTrackCount(); ++i) {
        if (song.GetTrack(i)->Accompaniment().GetKind() == kind)
            return i;
    }
    return -1;
}

} // namespace midi
