// Global's selected-note list: filled from the edit selection or the cursor,
// consumed by the commands that act on notes.

#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NotationStructure.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "shell/Global.h"
#include "shell/OpenDocument.h"

#include <algorithm>

// Resolves a listed reference, which is a track and an event index rather than a pointer, against
// the track as it is now. Null means the track is gone or the index is out of range, and the
// callers here pass such a note over. An index is only a position: once events are inserted or
// removed, it may lead to a different event.
midi::CNoteOnMessage* Global::GetListedNote(const midi::NoteRef& ref) const {
    const midi::CMidiTrack* track = GetTrack(ref.track);
    if (track == nullptr || ref.eventIndex < 0 || ref.eventIndex >= track->GetEventCount())
        return nullptr;
    return midi::NoteOnOf(track->GetEvents()[static_cast<std::size_t>(ref.eventIndex)]);
}

// Refills the list from the edit selection. The old list is dropped first, so it is empty after an
// early return too. An empty selection has equal start and end ticks.
int Global::CollectSelectedNotes() {
    std::vector<midi::NoteRef>& list = m_state.m_smartAddNotes;
    list.clear();
    const ScoreViewState& selection = ViewState();
    if (selection.selectionStart == selection.selectionEnd || selection.selectionTrack < 0)
        return 0;
    const midi::CMidiTrack* track = GetTrack(selection.selectionTrack);
    if (track == nullptr)
        return 0;
    // The selection may have been dragged backwards, so its ends are put in order. The range
    // excludes its end: a selection from 960 back to 480 takes notes starting at ticks 480 to 959.
    const int from = std::min(selection.selectionStart, selection.selectionEnd);
    const int to = std::max(selection.selectionStart, selection.selectionEnd);
    const midi::EventList& events = track->GetEvents();
    for (int i = 0; i < track->GetEventCount(); ++i) {
        const midi::CMidiEvent& event = events[static_cast<std::size_t>(i)];
        if (event.IsNoteOn() && event.GetTick() >= from && event.GetTick() < to)
            list.push_back({selection.selectionTrack, i});
    }
    return static_cast<int>(list.size());
}

int Global::CollectNotesAtCursor(bool withChord) {
    std::vector<midi::NoteRef>& list = m_state.m_smartAddNotes;
    list.clear();
    const midi::CMidiTrack* track = GetCurrentTrack();
    if (track == nullptr)
        return 0;
    const CMusicScore& song = GetMusicScore();
    // Keeps the index stored in the references within the song's tracks: a current track of 7 in a
    // song of 3 tracks becomes 2.
    const int trackIndex = std::clamp(song.GetCurrentTrack(), 0, song.GetTrackCount() - 1);
    MeasurePos p;
    TickToMeasurePos(GetMeasureInfo(), p, CursorTick(), GridRounding::kTruncate);
    const midi::NotationStructure& structure = track->GetNotationStructure();
    // The cursor may stand beyond the measures or beats the structure holds; there is then nothing
    // to list.
    if (p.measure >= static_cast<int>(structure.size()))
        return 0;
    const auto& beats = structure[static_cast<std::size_t>(p.measure)].beats;
    if (p.beat >= static_cast<int>(beats.size()))
        return 0;
    for (const midi::AnalysisNote& entry : beats[static_cast<std::size_t>(p.beat)].entries) {
        if (entry.StartSplit != p.split)
            continue;
        // A rest has no note to list.
        if (entry.EvIndex >= 0)
            list.push_back({trackIndex, entry.EvIndex});
        if (withChord) {
            for (const midi::AnalysisChordNote& member : entry.members) {
                if (member.EvIndex >= 0)
                    list.push_back({trackIndex, member.EvIndex});
            }
        }
        // The first entry starting at the cursor's split ends the search, even when it is a rest.
        break;
    }
    return static_cast<int>(list.size());
}

int Global::DeleteCollectedNotes() {
    // Works on a copy and empties the list, since its event indexes no longer hold once notes are
    // deleted.
    std::vector<midi::NoteRef> notes = m_state.m_smartAddNotes;
    m_state.m_smartAddNotes.clear();
    // Highest index first within a track, so that no deletion moves a note
    // still to be deleted; a note listed twice goes once.
    std::sort(notes.begin(), notes.end(), [](const midi::NoteRef& a, const midi::NoteRef& b) {
        return a.track != b.track ? a.track < b.track : a.eventIndex > b.eventIndex;
    });
    // Duplicates are adjacent after the sort: events 3, 7, 3 of one track become 7, 3, 3 and then
    // 7, 3.
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    CSongEdit edit = OpenDocument(*this).Edit();
    for (const midi::NoteRef& ref : notes) {
        if (GetListedNote(ref) != nullptr)
            edit.Track(ref.track, false)->Events().DeleteNote(ref.eventIndex);
    }
    edit.Commit();
    return 1;
}

// Copies the first note that still resolves into previewNote and returns its tick. With no such
// note, previewNote is left as it was and the result is 0, which is also the tick of a note at the
// very start.
int Global::GetFirstSelectedNote(midi::CNoteOnMessage& previewNote) const {
    // A note whose track is gone is passed over, as the text command does.
    for (const midi::NoteRef& ref : m_state.m_smartAddNotes) {
        const midi::CNoteOnMessage* note = GetListedNote(ref);
        if (note == nullptr)
            continue;
        previewNote.CopyAllFrom(note);
        return GetTrack(ref.track)->GetEvents()[static_cast<std::size_t>(ref.eventIndex)].GetTick();
    }
    return 0;
}

template <class Change>
bool Global::ChangeSelectedNotes(std::int32_t rowKind, const Change& change) {
    // The command applies to one kind of row; in another row it leaves both the notes and the list
    // alone.
    if (RowPart() != rowKind)
        return false;
    // Notes already listed take precedence; the edit selection is used only when the list is
    // empty, and what it yields stays listed afterwards.
    if (m_state.m_smartAddNotes.empty())
        CollectSelectedNotes();
    bool changed = false;
    for (const midi::NoteRef& ref : m_state.m_smartAddNotes) {
        midi::CNoteOnMessage* note = GetListedNote(ref);
        if (note == nullptr)
            continue;
        change(*note);
        changed = true;
    }
    return changed;
}

bool Global::SetSelectedNotesText(bool set, const QString& text) {
    return ChangeSelectedNotes(kNumberedRow, [&](midi::CNoteOnMessage& note) {
        note.SetSubstituteText(set ? text : QString());
        note.SetSubstitute(set ? 1 : 0);
    });
}

bool Global::SetSelectedNotesHeadType(std::int32_t type) {
    return ChangeSelectedNotes(kStaffRow, [type](midi::CNoteOnMessage& note) { note.SetHeadType(type); });
}

// Sets the note's mark without touching the list; SelectNote and ClearSelectedNotes update the two
// together.
void Global::SelectNoteEvent(int track, int event, bool selected) {
    if (midi::CNoteOnMessage* note = GetListedNote({track, event}))
        note->SetSelected(selected ? 1 : 0);
}
