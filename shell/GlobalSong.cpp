// Global's accessors of the live song and the steps that end every edit.

#include "model/InstrumentGroups.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/StaffPosition.h"
#include "model/SymbolRow.h"
#include "model/TimeGrid.h"
#include "model/TripletGroups.h"
#include "model/UndoManager.h"
#include "shell/DocumentObserver.h"
#include "shell/Global.h"
#include "shell/OpenDocument.h"
#include "shell/SongDocument.h"

#include <algorithm>
#include <stdexcept>

// The song is looked up through OpenDocument at every call and no pointer to it is kept here. The
// accessors below go through this one, so they follow whichever document is open at the time of
// the call.
CMusicScore& Global::GetMusicScore() const { return OpenDocument(*this).Song(); }

CMeasureInfo& Global::GetMeasureInfo() const { return GetMusicScore().GetMeasureInfo(); }

int Global::GetPPQ() const { return GetMusicScore().GetPPQ(); }

// The stored index is clamped for this answer only and is not written back: with 3 tracks, an
// index of 5 gives track 2 and -1 gives track 0.
midi::CMidiTrack* Global::GetCurrentTrack() const {
    CMusicScore& song = GetMusicScore();
    const int count = song.GetTrackCount();
    // An empty song must leave here, since std::clamp with an upper bound of -1 below the lower
    // bound 0 is undefined. The stored index is reset on the way, although the method is const.
    if (count == 0) {
        song.ClearCurrentTrack();
        return nullptr;
    }
    return song.GetTrack(std::clamp(song.GetCurrentTrack(), 0, count - 1));
}

// Unlike GetCurrentTrack, an index outside the song gives null instead of the nearest track.
midi::CMidiTrack* Global::GetTrack(int index) const {
    const CMusicScore& song = GetMusicScore();
    return index < 0 || index >= song.GetTrackCount() ? nullptr : song.GetTrack(index);
}

bool Global::IsCurrentTrackDrum() const {
    const midi::CMidiTrack* track = GetCurrentTrack();
    // Channels count from 0, so 9 is the General MIDI percussion channel 10.
    return track != nullptr && track->GetChannel() == 9;
}

int Global::GetMeasureKey(int measure) const {
    return GetMeasureInfo().GetKey(std::max(measure, 0));
}

int Global::GetNoteStaffLine(int clef, const midi::CMidiTrack* track, const midi::CNoteOnMessage* note) {
    return NoteStaffLine(clef, track, note);
}

int Global::GetStemLength(int mode) { return StemLength(mode); }

// The song's key is also the answer when there is no track to take a transposition from.
int Global::GetTrackMeasureKey(int measure, const midi::CMidiTrack* track) const {
    const int key = GetMeasureKey(measure);
    if (track == nullptr || TransposedDisplay() == 0)
        return key;
    return track->GetTranspose().TransposeKey(key);
}

int Global::GetHighOctaveDots(const midi::CMidiTrack& track, int eventIndex) {
    // Only -1 stands for "no event". Another negative index turns into a huge unsigned one, and
    // at() throws for it as for one past the end.
    if (eventIndex == -1)
        return 0;
    const midi::CNoteOnMessage* note = midi::NoteOnOf(track.GetEvents().at(static_cast<std::size_t>(eventIndex)));
    return note != nullptr ? note->GetHighOctaveDots() : 0;
}

int Global::GetRowBaseY(const midi::CMidiTrack& track, int kind, const CSymbolRow* row) {
    if (row != nullptr)
        return row->BaseLineY();
    return track.Settings().GetScrollRowMetrics().BaseY(kind);
}

namespace {

// The offset of the head glyph of a note of the value for its stem's side (of
// the note's own head type when the track is known); {0, 0} without an event.
QPoint HeadOffset(const midi::CMidiTrack* track, int event, int value, bool first) {
    if (event < 0)
        return {0, 0};
    const midi::CNoteOnMessage* note = nullptr;
    if (track != nullptr && event < static_cast<int>(track->GetEvents().size()))
        note = midi::NoteOnOf(track->GetEvents()[static_cast<std::size_t>(event)]);
    return NoteheadOffset(NoteheadGlyph(note != nullptr ? note->GetHeadType() : 0, value), first);
}

} // namespace

// The flag first picks both the event and the stem side, and an index outside the structure
// throws.
QPoint Global::GetNoteGlyphPos(const midi::CMidiTrack& track, int measure, int beat, int entry, bool first) {
    const midi::AnalysisNote& note = track.GetNotationStructure()
                                         .at(static_cast<std::size_t>(measure))
                                         .beats.at(static_cast<std::size_t>(beat))
                                         .entries.at(static_cast<std::size_t>(entry));
    // With EvIndex 10 and members ending at event 12, first gives 10 and otherwise 12. An entry
    // without members uses its own event for both ends.
    const int event = first || note.members.empty() ? note.EvIndex : note.members.back().EvIndex;
    return HeadOffset(&track, event, note.DrawCode, first);
}

QPoint Global::GetBeamGroupEndPos(const TripletGroup& group, int voice, bool first) {
    const std::vector<TripletSlotNote>& notes = group.slotNotes.at(static_cast<std::size_t>(voice));
    if (notes.empty())
        return {0, 0};
    // Without a track the event only tells whether there is a note at all, and the glyph is that
    // of head type 0.
    return HeadOffset(nullptr, first ? notes.front().event : notes.back().event, group.headKind, first);
}

void Global::CollectTrackSymbols(std::vector<int>& out, int firstMeasure, int lastMeasure,
                                 const midi::CMidiTrack& track, int placement) const {
    track.Symbols().CollectInMeasures(out, GetMeasureInfo(), firstMeasure, lastMeasure, placement);
}

void Global::ApplyScoreType(std::int32_t type) {
    SetScoreType(type);
    if (type == 0 && Document() != nullptr)
        Document()->Groups().SetOneGroupFlag(1);
    // Saved for every type, with or without an open document.
    SaveSettings();
}

