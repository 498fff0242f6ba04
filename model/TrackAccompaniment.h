#pragma once

#include "model/ChordBase.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace midi {

class CMidiTrack;

// What makes a track an accompaniment part: its kind (a drum part, a chord
// part, or none) and the patterns the accompaniment engine plays there, from
// which it writes the part's notes.
class CTrackAccompaniment {
public:
    explicit CTrackAccompaniment(CMidiTrack& track);
    CTrackAccompaniment(const CTrackAccompaniment&) = delete;
    CTrackAccompaniment& operator=(const CTrackAccompaniment&) = delete;

    // The source's kind, and the patterns of that kind.
    void CopyFrom(const CTrackAccompaniment& source);

    bool IsAccompaniment() const { return m_kind != -1; }
    // -1 for an ordinary track, 0 a drum part, positive a chord part.
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }

    // The patterns of a drum part (kind 0) and of a chord part (positive kinds),
    // each kept in ascending start-tick order.
    std::vector<CDrum>& GetDrumPatterns() { return m_drumPatterns; }
    const std::vector<CDrum>& GetDrumPatterns() const { return m_drumPatterns; }
    std::vector<CChord>& GetChordPatterns() { return m_chordPatterns; }
    const std::vector<CChord>& GetChordPatterns() const { return m_chordPatterns; }
    // The second name of the pattern that starts exactly at the bar's start:
    // a drum pattern on channel 9, else a chord pattern. Empty when none, and for
    // a bar outside the song's bar grid.
    QString GetPatternNameAt(int bar) const;

    // Deletes the notes and pitch bends the engine wrote, and the track's
    // notation structure with them; 0, changing nothing, for an ordinary track.
    int RemoveGeneratedNotes();
    // Empties both pattern arrays, then removes the generated notes; only for an
    // accompaniment track (0 otherwise).
    int ResetPart();

private:
    CMidiTrack& m_track;
    std::int32_t m_kind = -1;
    std::vector<CDrum> m_drumPatterns;
    std::vector<CChord> m_chordPatterns;
};

} // namespace midi
