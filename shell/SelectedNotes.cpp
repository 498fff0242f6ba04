// The selected-note list: filled from the edit selection, the cursor or
// clicks, consumed by the commands that act on notes.

#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NotationStructure.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "shell/SelectedNotes.h"
#include "shell/SongAccess.h"
#include "shell/SongDocument.h"
#include "shell/WorkState.h"
#include "symbols/DrawnNotes.h"

#include <algorithm>

// The list holds track and event indices, not pointers, so every use goes through this check
// against the song as it is now. The bounds are tested before the event is read, and an event that
// is no note-on gives null too.
midi::CNoteOnMessage* CSelectedNotes::GetListedNote(const midi::NoteRef& ref) const {
    const midi::CMidiTrack* track = m_song.GetTrack(ref.track);
    if (track == nullptr || ref.eventIndex < 0 || ref.eventIndex >= track->GetEventCount())
        return nullptr;
    return midi::NoteOnOf(track->GetEvents()[static_cast<std::size_t>(ref.eventIndex)]);
}

int CSelectedNotes::CollectSelectedNotes() {
    std::vector<midi::NoteRef>& list = m_notes;
    list.clear();
    const ScoreViewState& selection = m_work.ViewState();
    // The list is already cleared here, so an empty range or a negative track leaves nothing
    // listed rather than the earlier notes.
    if (selection.selectionStart == selection.selectionEnd || selection.selectionTrack < 0)
        return 0;
    const midi::CMidiTrack* track = m_song.GetTrack(selection.selectionTrack);
    if (track == nullptr)
        return 0;
    // The selection may run backwards: start 960 and end 480 give the range 480 to 960, where a
    // note at 480 is listed and one at 960 is not.
    const int from = std::min(selection.selectionStart, selection.selectionEnd);
    const int to = std::max(selection.selectionStart, selection.selectionEnd);
    const midi::EventList& events = track->GetEvents();
    for (int i = 0; i < track->GetEventCount(); ++i) {
        const midi::CMidiEvent& event = events[static_cast<std::size_t>(i)];
        // Only the start tick counts, so a note that began before the range and still sounds in it
        // is left out.
        if (event.IsNoteOn() && event.GetTick() >= from && event.GetTick() < to)
            list.push_back({selection.selectionTrack, i});
    }
    return static_cast<int>(list.size());
}

int CSelectedNotes::CollectNotesAtCursor(bool withChord) {
    std::vector<midi::NoteRef>& list = m_notes;
    list.clear();
    const midi::CMidiTrack* track = m_song.GetCurrentTrack();
    if (track == nullptr)
        return 0;
    const CMusicScore& song = m_song.GetMusicScore();
    const int trackIndex = std::clamp(song.GetCurrentTrack(), 0, song.GetTrackCount() - 1);
    MeasurePos p;
    // The cursor tick becomes a measure, beat and split. Only an entry whose StartSplit equals
    // that split is taken below, so a note that began earlier and is still sounding is not found.
    TickToMeasurePos(song.GetMeasureInfo(), p, m_work.CursorTick(), GridRounding::kTruncate);
    const midi::NotationStructure& structure = track->GetNotationStructure();
    // The cursor can stand beyond the measures or beats the notation structure holds; the list
    // then stays empty.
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
        // Only the first entry starting at the split is used; its other notes come from its
        // members.
        break;
    }
    return static_cast<int>(list.size());
}

int CSelectedNotes::DeleteCollectedNotes() {
    // The references are moved to a local copy because the deletions make event indices stale; the
    // member list is empty before the first one.
    std::vector<midi::NoteRef> notes = m_notes;
    m_notes.clear();
    // Highest index first within a track, so that no deletion moves a note
    // still to be deleted; a note listed twice goes once.
    std::sort(notes.begin(), notes.end(), [](const midi::NoteRef& a, const midi::NoteRef& b) {
        // Tracks ascend and events descend: (1,3), (0,5), (1,9), (1,3) become (0,5), (1,9), (1,3),
        // (1,3). Equal references end up side by side, as std::unique needs to drop the repeat.
        return a.track != b.track ? a.track < b.track : a.eventIndex > b.eventIndex;
    });
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    CSongEdit edit = m_song.OpenDocument().Edit();
    for (const midi::NoteRef& ref : notes) {
        if (GetListedNote(ref) != nullptr)
            edit.Track(ref.track, false)->Events().DeleteNote(ref.eventIndex);
    }
    edit.Commit();
    return 1;
}

// Goes by list order, so after clicks this is the note clicked first, not the earliest in the
// song. Without a usable note the preview note is left untouched.
int CSelectedNotes::GetFirstSelectedNote(midi::CNoteOnMessage& previewNote) const {
    // A note whose track is gone is passed over, as the text command does.
    for (const midi::NoteRef& ref : m_notes) {
        const midi::CNoteOnMessage* note = GetListedNote(ref);
        if (note == nullptr)
            continue;
        previewNote.CopyAllFrom(note);
        return m_song.GetTrack(ref.track)->GetEvents()[static_cast<std::size_t>(ref.eventIndex)].GetTick();
    }
    return 0;
}

// The row kind is tested before anything else, so on another row the list is not even filled.
// Notes collected here stay listed afterwards for the next command. The result tells that a note
// was reached, even if it already had the value.
template <class Change> bool CSelectedNotes::ChangeSelectedNotes(std::int32_t rowKind, const Change& change) {
    if (m_work.RowPart() != rowKind)
        return false;
    if (m_notes.empty())
        CollectSelectedNotes();
    bool changed = false;
    for (const midi::NoteRef& ref : m_notes) {
        midi::CNoteOnMessage* note = GetListedNote(ref);
        if (note == nullptr)
            continue;
        change(*note);
        changed = true;
    }
    return changed;
}

bool CSelectedNotes::SetSelectedNotesText(bool set, const QString& text) {
    return ChangeSelectedNotes(CWorkState::kNumberedRow, [&](midi::CNoteOnMessage& note) {
        // Clearing also drops the stored text, whatever text was passed.
        note.SetSubstituteText(set ? text : QString());
        note.SetSubstitute(set ? 1 : 0);
    });
}

bool CSelectedNotes::SetSelectedNotesHeadType(std::int32_t type) {
    return ChangeSelectedNotes(CWorkState::kStaffRow, [type](midi::CNoteOnMessage& note) { note.SetHeadType(type); });
}

void CSelectedNotes::SelectNoteEvent(int track, int event, bool selected) {
    if (const midi::CNoteOnMessage* note = GetListedNote({track, event}))
        m_song.GetMusicScore().Selection().Select(*m_song.GetTrack(track), *note, selected);
}

namespace {

void UnmarkCurrentTrack(const CSongAccess& song) {
    if (const midi::CMidiTrack* track = song.GetCurrentTrack())
        song.GetMusicScore().Selection().ClearEvents(*track);
}

} // namespace

int CSelectedNotes::SelectNote(int track, int event, bool appending) {
    if (track < 0)
        return 0;
    // The old notes are unmarked before the new one is marked; the other way round, clicking a
    // note already listed would leave it unmarked.
    if (!appending)
        ClearSelectedNotes();
    SelectNoteEvent(track, event, true);
    // Comparing with the front note is enough because the list keeps to one track. With (2,5) and
    // (2,9) listed, appending (3,4) leaves just (3,4) and returns 1.
    if (!m_notes.empty() && m_notes.front().track != track) {
        m_notes.assign(1, midi::NoteRef{track, event});
        return 1;
    }
    m_notes.push_back(midi::NoteRef{track, event});
    return static_cast<int>(m_notes.size());
}

void CSelectedNotes::ClearSelectedNotes() {
    // Notes can be marked without being listed, as after ForgetNotes, so an empty list clears the
    // whole current track's marks.
    if (m_notes.empty()) {
        UnmarkCurrentTrack(m_song);
        return;
    }
    // Unmarking needs the references, so it comes before the list is emptied; a note that no
    // longer exists is skipped.
    for (const midi::NoteRef& ref : m_notes)
        SelectNoteEvent(ref.track, ref.eventIndex, false);
    m_notes.clear();
}

platform::Rect CSelectedNotes::GetNoteRect(int index, const CDrawnNotes& drawn) const {
    if (index < 0 || index >= static_cast<int>(m_notes.size()))
        return {};
    const midi::NoteRef& ref = m_notes[static_cast<std::size_t>(index)];
    // This check also makes the unchecked track and event access below valid.
    if (GetListedNote(ref) == nullptr)
        return {};
    const midi::CMidiEvent& event = m_song.GetTrack(ref.track)->GetEvents()[static_cast<std::size_t>(ref.eventIndex)];
    if (m_work.RowPart() == CWorkState::kNumberedRow)
        return drawn.Find(CDrawnNotes::Kind::kNumbered, ref.track, ref.eventIndex, &event);
    if (m_work.RowPart() == CWorkState::kStaffRow)
        return drawn.Find(CDrawnNotes::Kind::kStaff, ref.track, ref.eventIndex, &event);
    return {};
}
