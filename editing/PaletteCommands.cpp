#include "editing/PaletteCommands.h"

#include "model/MusicScore.h"
#include "model/SongEdit.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

namespace {

// Lists the edit selection's notes when none are listed and takes their track
// into the edit; false when there is no note to act on.
bool TakeListedNotesForEdit(Global& global, CSongEdit& edit) {
    if (global.SelectedNotes().SmartAddNoteList().empty())
        global.SelectedNotes().CollectSelectedNotes();
    if (global.SelectedNotes().SmartAddNoteList().empty())
        return false;
    return edit.Track(global.SelectedNotes().SmartAddNoteList().front().track, false) != nullptr;
}

// Runs the change of the listed notes as one edit, kept when it changed a note.
template <class Change>
void ChangeListedNotes(int rowKind, const Change& change) {
    Global& global = Global::Instance();
    CSongDocument* document = global.Song().Document();
    if (document == nullptr || global.Work().RowPart() != rowKind)
        return;
    CSongEdit edit = document->Edit();
    if (TakeListedNotesForEdit(global, edit) && change(global))
        edit.Commit();
}

} // namespace

void CPaletteCommands::SetNotesText(bool set, const QString& text) {
    ChangeListedNotes(Global::kNumberedRow,
                      [&](Global& global) { return global.SelectedNotes().SetSelectedNotesText(set, text); });
}

void CPaletteCommands::SetNotesHeadType(int head) {
    ChangeListedNotes(Global::kStaffRow,
                      [head](Global& global) { return global.SelectedNotes().SetSelectedNotesHeadType(head); });
}

void CPaletteCommands::SetClefAtCursor(int clef) {
    Global& global = Global::Instance();
    CSongDocument* document = global.Song().Document();
    if (document == nullptr)
        return;
    CSongEdit edit = document->Edit();
    global.TrackEdits().SetClefAtCursor(edit, clef);
    edit.Commit();
}

void CPaletteCommands::RunDrumScoreDialog() {
    if (m_drumScoreDialog)
        m_drumScoreDialog();
}
