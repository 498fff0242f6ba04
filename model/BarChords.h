#pragma once

class CMusicScore;

namespace midi {

class CChord;
class CMidiTrack;

// The accompaniment kinds of the bass and guitar parts.
inline constexpr int kBassPartKind = 1;
inline constexpr int kGuitarPartKind = 3;

// The first track after the tempo track whose accompaniment part is of the
// kind; -1 when none is.
int FindPartTrackIndex(const CMusicScore& song, int kind);

// The chords of a song's bars as its accompaniment plays them. The engine
// writes a bar's chord into every chord part and a chord change reaches all of
// them, while a drum pattern plays no chord and keeps whatever its library or
// style gave it. The chords are read from the bass part, else from the guitar
// part.
class CBarChords {
public:
    explicit CBarChords(const CMusicScore& song) : m_song(song) {}

    // The part track the chords are read from: the first track after the tempo
    // track of the bass kind, else of the guitar kind; null when there is none.
    const CMidiTrack* SourceTrack() const;
    // The chord that plays at the tick: the last pattern of the source track
    // that starts at or before it; null when none does.
    const CChord* ChordAt(int tick) const;

private:
    const CMidiTrack* FindPart(int kind) const;

    const CMusicScore& m_song;
};

} // namespace midi
