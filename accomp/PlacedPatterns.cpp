// The patterns placed at bars of the part tracks and the chords they play.
#include "accomp/PlacedPatterns.h"

#include "accomp/ChordManagerHost.h"
#include "accomp/MelodyChords.h"
#include "accomp/PartTrackHost.h"
#include "accomp/PartTrackUtil.h"
#include "accomp/PartTracks.h"
#include "accomp/PatternLibraries.h"
#include "accomp/SongAccompaniment.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"

#include <algorithm>

namespace midi {

using parttracks::BarStartTick;
using parttracks::BeatTick;
using parttracks::PatternStartingAt;
using parttracks::PlacePattern;

namespace {

// Works on either pattern list, since both element types carry header.nStartTick. Only an exact
// match on the start tick counts, so a pattern that began earlier and still sounds over the bar is
// left alone. At most one pattern goes, and the order of the rest is kept.
template <class Pattern>
bool ErasePatternAt(std::vector<Pattern>& list, int barTick) {
    const auto at = std::find_if(list.begin(), list.end(),
                                 [barTick](const Pattern& each) { return each.header.nStartTick == barTick; });
    if (at == list.end())
        return false;
    list.erase(at);
    return true;
}

} // namespace

// The result is an insertion index as much as a hit. With patterns at ticks 0, 768 and 1536, a bar
// at tick 768 gives 1 and sets exact, a bar at tick 1000 gives 2, and one at tick 2000 gives 3,
// the array's size. Nothing here clears exact, so the caller must set it to 0 first, as
// DeletePatternAtBar does.
int CPlacedPatterns::FindPatternAtBar(const CMidiTrack& track, int bar, int, int& exact) const {
    const CTrackAccompaniment& parts = track.Accompaniment();
    if (!parts.IsAccompaniment() || track.GetSong() == nullptr)
        return -1;
    const int barTick = BarStartTick(*track.GetSong(), bar);
    // Generic because the drum and chord lists hold different types. The first start at or after
    // the bar is the nearest one only while the list stays sorted by start tick.
    const auto find = [&](const auto& list) {
        const auto at = std::find_if(list.begin(), list.end(),
                                     [barTick](const auto& each) { return each.header.nStartTick >= barTick; });
        if (at != list.end() && at->header.nStartTick == barTick)
            exact = 1;
        return static_cast<int>(at - list.begin());
    };
    return parts.GetKind() == kDrumPart ? find(parts.GetDrumPatterns()) : find(parts.GetChordPatterns());
}

int CPlacedPatterns::CurrentPartTrackIndex(bool drums) {
    if (m_hosts.song == nullptr)
        return -1;
    const CMusicScore& song = m_hosts.song->Song();
    const int index = song.GetCurrentTrack();
    if (index < 0 || index >= song.GetTrackCount())
        return -1;
    const int kind = song.GetTrack(index)->Accompaniment().GetKind();
    const bool qualifies = drums ? kind == kDrumPart : kind >= 1 && kind < kPartCount;
    return qualifies ? index : -1;
}

// Shared by the chord and drum calls. The track and the beat are checked against the live song
// before EditSong, so a refused call opens no edit.
int CPlacedPatterns::PlacePatternAtBar(const CChordBase& pattern, int bar, int beat, bool drums) {
    const int index = CurrentPartTrackIndex(drums);
    if (index < 0 || BeatTick(m_hosts.song->Song(), bar, beat) < 0)
        return 0;
    CSongEdit edit = m_hosts.song->EditSong(QString());
    CMidiTrack& track = *edit.Track(index);
    // Two ticks are needed: the bar's start finds a pattern to replace, while the beat's tick is
    // where a newly inserted copy begins.
    const int barTick = BarStartTick(edit.ReadSong(), bar);
    const int startTick = BeatTick(edit.ReadSong(), bar, beat);
    if (drums)
        PlacePattern(track.Accompaniment().GetDrumPatterns(), pattern, barTick, startTick);
    else
        PlacePattern(track.Accompaniment().GetChordPatterns(), pattern, barTick, startTick);
    // Rendering comes before the commit so that the placed pattern and the track's new notes land
    // in the same undo step.
    m_parts.RenderPartTrack(track, false);
    edit.Commit();
    return 1;
}

int CPlacedPatterns::ApplyChordPatternAtBar(const CChordBase& pattern, int bar, int beat) {
    return PlacePatternAtBar(pattern, bar, beat, false);
}

int CPlacedPatterns::ApplyDrumPatternAtBar(const CChordBase& pattern, int bar, int beat) {
    return PlacePatternAtBar(pattern, bar, beat, true);
}

// Takes drum and melodic part tracks alike, so it reads the current track itself instead of
// calling CurrentPartTrackIndex. The search runs on the live track first, and the edit is opened
// only once there is a pattern to remove.
int CPlacedPatterns::DeletePatternAtBar(int bar, int) {
    if (m_hosts.song == nullptr)
        return 0;
    const CMusicScore& song = m_hosts.song->Song();
    const int index = song.GetCurrentTrack();
    const int barTick = BarStartTick(song, bar);
    if (index < 0 || index >= song.GetTrackCount() || barTick < 0)
        return 0;
    const CMidiTrack& current = *song.GetTrack(index);
    int exact = 0;
    // A result of 0 or more is not yet a hit: it may be a later pattern or the array's size. Only
    // exact proves that a pattern starts at this bar.
    if (FindPatternAtBar(current, bar, 0, exact) < 0 || exact == 0)
        return 0;
    CSongEdit edit = m_hosts.song->EditSong(QString());
    CMidiTrack& track = *edit.Track(index);
    CTrackAccompaniment& parts = track.Accompaniment();
    // The list is chosen by the same test as in FindPatternAtBar, so the erase works on the list
    // that was searched.
    if (parts.GetKind() == kDrumPart)
        ErasePatternAt(parts.GetDrumPatterns(), barTick);
    else
        ErasePatternAt(parts.GetChordPatterns(), barTick);
    m_parts.RenderPartTrack(track, false);
    edit.Commit();
    return 1;
}

// The range is half open: fromBar 4 and endBar 8 fill bars 4, 5, 6 and 7. An empty or reversed
// range returns 0 before any edit is opened. The track is rendered once after the loop, not once
// for each bar.
int CPlacedPatterns::FillDrumPattern(const CChordBase& pattern, int fromBar, int endBar) {
    const int index = CurrentPartTrackIndex(true);
    if (index < 0 || fromBar < 0 || fromBar >= endBar)
        return 0;
    CSongEdit edit = m_hosts.song->EditSong(QString());
    CMidiTrack& track = *edit.Track(index);
    for (int bar = fromBar; bar < endBar; ++bar) {
        const int barTick = BarStartTick(edit.ReadSong(), bar);
        // The grid has no tick for this bar. The copies placed so far are kept and committed.
        if (barTick < 0)
            break;
        PlacePattern(track.Accompaniment().GetDrumPatterns(), pattern, barTick, barTick);
    }
    m_parts.RenderPartTrack(track, false);
    edit.Commit();
    return 1;
}

int CPlacedPatterns::FillDrumPatternToEnd(const CChordBase& pattern, int fromBar) {
    if (m_hosts.song == nullptr)
        return 0;
    return FillDrumPattern(pattern, fromBar, m_hosts.song->Song().GetMeasureInfo().GetSongMeasureCount());
}

// In a song of 32 bars, fromBar 30 with barCount 4 gives min(32, 34) = 32, so bars 30 and 31 are
// filled. A barCount of 0 or less makes an empty range, which FillDrumPattern refuses.
int CPlacedPatterns::FillDrumPatternRange(const CChordBase& pattern, int fromBar, int barCount) {
    if (m_hosts.song == nullptr)
        return 0;
    const int songBars = m_hosts.song->Song().GetMeasureInfo().GetSongMeasureCount();
    return FillDrumPattern(pattern, fromBar, std::min(songBars, fromBar + barCount));
}

// byKind picks the test for a melodic track: true goes by the part kind, as SetPatternChordIn
// asks, and false by being an accompaniment track off the drum channel, as SetBarChord asks. The
// pointer leads into the track's pattern list, so use it before that list gains or loses an
// element.
CChord* CPlacedPatterns::EditablePatternAt(CSongEdit& edit, int trackIndex, int barTick, bool byKind) {
    const CMidiTrack& live = *edit.ReadSong().GetTrack(trackIndex);
    const int part = live.Accompaniment().GetKind();
    const bool melodic = byKind ? part >= 1 && part < kPartCount
                                : live.IsAccompaniment() && live.GetChannel() != kPartChannels[kDrumPart];
    // The live track is read first: only a track that changes is copied for the edit.
    if (!melodic || PatternStartingAt(live.Accompaniment().GetChordPatterns(), barTick) == nullptr)
        return nullptr;
    // Looked up again because the first search found the live track's pattern, and a write there
    // would bypass the edit.
    return PatternStartingAt(edit.Track(trackIndex)->Accompaniment().GetChordPatterns(), barTick);
}

// Changes and renders the track but leaves the commit to the caller, which lets
// SetPatternChordAtAllParts gather many tracks into one step.
bool CPlacedPatterns::SetPatternChordIn(CSongEdit& edit, int trackIndex, int barTick, int root, int kind) {
    CChord* pattern = EditablePatternAt(edit, trackIndex, barTick, true);
    if (pattern == nullptr)
        return false;
    // Root and kind are narrowed to 8 bits here, so both must lie within -128 to 127. The name is
    // taken last, from a pattern that already carries the new chord.
    pattern->header.nRoot = static_cast<std::int8_t>(root);
    pattern->header.nMode = static_cast<std::int8_t>(kind);
    pattern->nChordKind = kind;
    pattern->strName = pattern->GetDisplayName(-1);
    m_parts.RenderPartTrack(*edit.Track(trackIndex), false);
    return true;
}

// The result tells whether the track qualifies, not whether something changed: a melodic part
// track without a pattern at the bar still gives 1.
int CPlacedPatterns::SetPatternChordAt(int trackIndex, int bar, int, int root, int kind) {
    if (m_hosts.song == nullptr)
        return 0;
    const CMusicScore& song = m_hosts.song->Song();
    if (trackIndex < 0 || trackIndex >= song.GetTrackCount())
        return 0;
    const int part = song.GetTrack(trackIndex)->Accompaniment().GetKind();
    if (part < 1 || part >= kPartCount)
        return 0;
    const int barTick = BarStartTick(song, bar);
    if (barTick < 0)
        return 1;
    CSongEdit edit = m_hosts.song->EditSong(QString());
    // Committed only after a change, so a bar without a pattern leaves no undo step.
    if (SetPatternChordIn(edit, trackIndex, barTick, root, kind))
        edit.Commit();
    return 1;
}

// All tracks share one edit, so a single undo takes back the whole bar. The callback must render
// each track it changes, as only the commit happens here. Track 0 is skipped.
int CPlacedPatterns::ChangeBarOnAllTracks(int bar, const TrackChange& change) {
    if (m_hosts.song == nullptr)
        return 0;
    const int barTick = BarStartTick(m_hosts.song->Song(), bar);
    if (barTick < 0)
        return 0;
    CSongEdit edit = m_hosts.song->EditSong(QString());
    int changed = 0;
    for (int i = 1; i < edit.ReadSong().GetTrackCount(); ++i)
        changed += change(edit, i, barTick) ? 1 : 0;
    if (changed > 0)
        edit.Commit();
    return changed;
}

int CPlacedPatterns::SetPatternChordAtAllParts(int bar, int root, int kind) {
    return ChangeBarOnAllTracks(bar, [&](CSongEdit& edit, int trackIndex, int barTick) {
        return SetPatternChordIn(edit, trackIndex, barTick, root, kind);
    });
}

// The three outputs are written only when a pattern is found, and the result is 1 either way, so
// the caller should preset them.
int CPlacedPatterns::GetBarChordInfo(int bar, int& root, int& mode, int& chordKind) {
    if (m_hosts.song == nullptr)
        return 1;
    CMusicScore& song = m_hosts.song->Song();
    const int barTick = BarStartTick(song, bar);
    if (barTick < 0)
        return 1;
    // The loop does not stop at the first hit: each later track overwrites the values of the one
    // before.
    for (int i = 1; i < song.GetTrackCount(); ++i) {
        const CMidiTrack& track = *song.GetTrack(i);
        if (!track.IsAccompaniment() || track.GetChannel() == kPartChannels[kDrumPart])
            continue;
        const CChord* pattern = PatternStartingAt(track.Accompaniment().GetChordPatterns(), barTick);
        if (pattern == nullptr)
            continue;
        // The remainder of a negative number is negative in C++, hence the second step: -3 gives
        // -3, then 9, and stays 9, while 14 gives 2, then 14, then 2 again.
        root = (pattern->header.nRoot % 12 + 12) % 12;
        mode = pattern->header.nMode != 0 ? CChordBase::kMinorMode : 0;
        chordKind = pattern->nChordKind;
    }
    return 1;
}

// Differs from SetPatternChordAtAllParts in that it picks tracks by channel, takes the mode apart
// from the chord kind, and refreshes the views when something changed.
int CPlacedPatterns::SetBarChord(int bar, int root, int minor, int chordKind) {
    const int changed = ChangeBarOnAllTracks(bar, [&](CSongEdit& edit, int trackIndex, int barTick) {
        CChord* pattern = EditablePatternAt(edit, trackIndex, barTick, false);
        if (pattern == nullptr)
            return false;
        pattern->header.nRoot = static_cast<std::int8_t>(root);
        pattern->header.nMode = static_cast<std::int8_t>(minor != 0 ? CChordBase::kMinorMode : 0);
        pattern->nChordKind = chordKind;
        m_parts.RenderPartTrack(*edit.Track(trackIndex), false);
        return true;
    });
    if (changed == 0)
        return 0;
    RefreshViews();
    return 1;
}

// The library choice is checked before the song, so the message box comes up even when no song is
// present. The other refusals return 0 without a box.
platform::Reported<int> CPlacedPatterns::FillTrackWithLibraryChords(int melodyIndex, int partTrackIndex,
                                                                  int libraryIndex, int fromBar, int barCount,
                                                                  bool toTrackEnd) {
    int majorIndex = -1;
    int minorIndex = -1;
    if (m_libraries.FindLibraryPair(libraryIndex, majorIndex, minorIndex) == 0)
        return {0, platform::MessageBoxRequest{g_LangTexts().Row(kNoChordChosenRow),
                                               g_LangTexts().Row(kErrorCaptionRow)}};
    if (m_hosts.song == nullptr)
        return {0, std::nullopt};
    const CMusicScore& song = m_hosts.song->Song();
    // A track of kind 0 is refused, but an ordinary track is accepted and becomes a piano part
    // further down.
    const int tracks = song.GetTrackCount();
    if (melodyIndex < 0 || melodyIndex >= tracks || partTrackIndex < 1 || partTrackIndex >= tracks ||
        fromBar < 0 || song.GetTrack(partTrackIndex)->Accompaniment().GetKind() == 0)
        return {0, std::nullopt};
    const CMidiTrack& melody = *song.GetTrack(melodyIndex);
    const CMeasureInfo& grid = song.GetMeasureInfo();
    // The end is one past the last bar to fill. Up to the track's end it follows the melody's
    // length, not the part track's.
    const int end = toTrackEnd ? grid.GetTrackMeasureCount(melody)
                               : std::min(grid.GetSongMeasureCount(), fromBar + barCount);
    if (end <= fromBar)
        return {0, std::nullopt};
    // The key is found once for the whole melody so that all bars are read in the same key. The
    // melody refers to the live track, which the edit leaves as it is until the commit, so placing
    // patterns does not disturb the analysis.
    const int majorKey = melodychords::DetectKeyMode(melody);
    CSongEdit edit = m_hosts.song->EditSong(QString());
    CMidiTrack& track = *edit.Track(partTrackIndex);
    CTrackAccompaniment& parts = track.Accompaniment();
    if (!parts.IsAccompaniment())
        parts.SetKind(kPianoPart);
    // With fromBar 4 and end 8, bars 4 to 6 follow the melody and bar 7 gets degree 1.
    for (int bar = fromBar; bar < end; ++bar) {
        const int barTick = BarStartTick(edit.ReadSong(), bar);
        if (barTick < 0)
            break;
        // The chord is forced to the tonic at the song's first bar and at the range's last.
        const int degree = bar == 0 || bar == end - 1 ? 1 : melodychords::DetectBarChord(melody, bar, majorKey);
        // The mode of the degree, not of the key, decides between the library's minor and major
        // pattern, so one fill can mix both.
        const int mode = melodychords::DegreeMode(degree, majorKey);
        const CChord& source =
            m_libraries.ChordLibrary[static_cast<std::size_t>(mode == CChordBase::kMinorMode ? minorIndex : majorIndex)];
        // The reference points into the pattern list, and the next placement may move its
        // elements, so root and degree are written at once.
        CChord& copy = PlacePattern(parts.GetChordPatterns(), source, barTick, barTick);
        copy.header.nRoot = static_cast<std::int8_t>(melodychords::DegreeToRoot(degree, majorKey));
        copy.header.nDegree = static_cast<std::int8_t>(degree);
    }
    m_parts.RenderPartTrack(track, false);
    edit.Commit();
    RefreshViews();
    return {1, std::nullopt};
}

// The frame is optional; without one the song change stands and nothing is redrawn.
void CPlacedPatterns::RefreshViews() {
    if (m_hosts.frame != nullptr)
        m_hosts.frame->RefreshViews();
}

} // namespace midi
