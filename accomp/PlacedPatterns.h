#pragma once

#include "accomp/AccompanimentContext.h"
#include "model/SongEdit.h"
#include "platform/Reported.h"

#include <functional>

namespace midi {

class CChord;
class CChordBase;
class CMidiTrack;
class CPartTracks;
class CPatternLibraries;

// The patterns placed at bars of the part tracks, and the chords they play
// there. Each change is one undo step through the song host's CSongEdit.
// User-interface thread only.
class CPlacedPatterns {
public:
    // Everything given outlives the placed patterns.
    CPlacedPatterns(const AccompanimentHosts& hosts, CPartTracks& parts, const CPatternLibraries& libraries)
        : m_hosts(hosts), m_parts(parts), m_libraries(libraries) {}

    // The index in the part track's pattern array of the first pattern that
    // starts at or after the bar (exact set to 1 when at it), the array's size
    // when all start earlier, -1 for an ordinary track.
    int FindPatternAtBar(const CMidiTrack& track, int bar, int beat, int& exact) const;
    // On the current track, which must be a melodic part track (chord
    // patterns) or the drum part track: the pattern that starts at the bar is
    // replaced, else a copy inserted in order, starting at the beat. 0,
    // changing nothing, when the track does not qualify.
    int ApplyChordPatternAtBar(const CChordBase& pattern, int bar, int beat);
    int ApplyDrumPatternAtBar(const CChordBase& pattern, int bar, int beat);
    // The current part track's pattern that starts at the bar goes; 0, changing
    // nothing, without one.
    int DeletePatternAtBar(int bar, int beat);
    // The drum pattern at every bar from fromBar to the song's last bar (or for
    // barCount bars, at most to the last).
    int FillDrumPatternToEnd(const CChordBase& pattern, int fromBar);
    int FillDrumPatternRange(const CChordBase& pattern, int fromBar, int barCount);
    // The chord of the melodic part track's pattern that starts at the bar;
    // 0 for another track, 1 otherwise.
    int SetPatternChordAt(int track, int bar, int beat, int root, int kind);
    // The same on every melodic part track at once; the number of tracks
    // whose pattern at the bar changed (0 changes nothing).
    int SetPatternChordAtAllParts(int bar, int root, int kind);
    // The chord of the melodic part tracks' pattern that starts at the bar:
    // root 0..11 above the tonic, mode 0 or 3, chord kind; the last such track
    // gives them. Returns 1.
    int GetBarChordInfo(int bar, int& root, int& mode, int& chordKind);
    // Every melodic part track's pattern that starts at the bar takes the
    // chord, and the tracks render again. 1, or 0 when no pattern starts there.
    int SetBarChord(int bar, int root, int minor, int chordKind);
    // The part track (index) filled bar by bar with copies of the library's
    // major or minor pattern on the chord the melody suggests. Without a
    // chosen library pattern: 0 and the box, nothing changed.
    platform::Reported<int> FillTrackWithLibraryChords(int melodyIndex, int partTrackIndex, int libraryIndex,
                                                      int fromBar, int barCount, bool toTrackEnd);

private:
    // The current track's index when it is the drum part (drums) or a melodic
    // part; -1 otherwise.
    int CurrentPartTrackIndex(bool drums);
    // One step: the pattern at the beat of the bar on the current drum (or
    // melodic) part track.
    int PlacePatternAtBar(const CChordBase& pattern, int bar, int beat, bool drums);
    // Places copies of the drum pattern at the bars [fromBar, endBar) as one step.
    int FillDrumPattern(const CChordBase& pattern, int fromBar, int endBar);
    // The edit's copy of the chord pattern that starts at the tick on the
    // track, when the live track qualifies (see the callers); null otherwise.
    CChord* EditablePatternAt(CSongEdit& edit, int trackIndex, int barTick, bool byKind);
    // The chord of the melodic part track's pattern that starts at the tick,
    // in the edit; false when the track has none there or is no melodic part.
    bool SetPatternChordIn(CSongEdit& edit, int trackIndex, int barTick, int root, int kind);
    // One step: the change made on every track from 1 on at the start tick
    // of the bar; the number of tracks it changed (0 commits nothing).
    using TrackChange = std::function<bool(CSongEdit& edit, int trackIndex, int barTick)>;
    int ChangeBarOnAllTracks(int bar, const TrackChange& change);
    void RefreshViews();

    static constexpr int kNoChordChosenRow = 1500;
    static constexpr int kErrorCaptionRow = 1501;

    const AccompanimentHosts& m_hosts;
    CPartTracks& m_parts;
    const CPatternLibraries& m_libraries;
};

} // namespace midi
