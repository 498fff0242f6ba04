/*
 * Runs the palette's commands on the open song. Each one opens an edit on the document, makes its
 * change through that edit and commits it; without a document nothing happens. Note commands share
 * ChangeListedNotes, which also demands the matching row kind.
 */
#include "editing/PaletteCommands.h"

#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"

namespace {

// Lists the edit selection's notes when none are listed and takes their track
// into the edit; false when there is no note to act on.
bool TakeListedNotesForEdit(CSelectedNotes& notes, CSongEdit& edit) {
    if (notes.SmartAddNoteList().empty())
        notes.CollectSelectedNotes();
    if (notes.SmartAddNoteList().empty())
        return false;
    return edit.Track(notes.SmartAddNoteList().front().track, false) != nullptr;
}

} // namespace

// The order of the condition matters: the notes' track is taken into the edit before the change
// runs, and the commit follows only if the change returns true. Otherwise the edit ends
// uncommitted.
template <class Change>
void CPaletteCommands::ChangeListedNotes(int rowKind, const Change& change) {
    CSongDocument* document = m_services.Song().Document();
    if (document == nullptr || m_services.Work().RowPart() != rowKind)
        return;
    CSongEdit edit = document->Edit();
    CSelectedNotes& notes = m_services.SelectedNotes();
    if (TakeListedNotesForEdit(notes, edit) && change(notes))
        edit.Commit();
}

void CPaletteCommands::SetNotesText(bool set, const QString& text) {
    ChangeListedNotes(CWorkState::kNumberedRow,
                      [&](CSelectedNotes& notes) { return notes.SetSelectedNotesText(set, text); });
}

void CPaletteCommands::SetNotesHeadType(int head) {
    ChangeListedNotes(CWorkState::kStaffRow,
                      [head](CSelectedNotes& notes) { return notes.SetSelectedNotesHeadType(head); });
}

// Unlike the note commands, this commits without asking whether the clef changed.
void CPaletteCommands::SetClefAtCursor(int clef) {
    CSongDocument* document = m_services.Song().Document();
    if (document == nullptr)
        return;
    CSongEdit edit = document->Edit();
    m_services.TrackEdits().SetClefAtCursor(edit, clef);
    edit.Commit();
}

void CPaletteCommands::RunDrumScoreDialog() {
    if (m_drumScoreDialog)
        m_drumScoreDialog();
}
