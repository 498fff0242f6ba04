#include "editing/PaletteCommands.h"

#include "model/MusicScore.h"
#include "shell/Global.h"

namespace {

// Lists the edit selection's notes when none are listed and takes their track
// for editing; false when there is no note to act on.
bool TakeListedNotesForEdit(Global& global) {
    if (global.SmartAddNoteList().empty())
        global.CollectSelectedNotes();
    if (global.SmartAddNoteList().empty())
        return false;
    return global.GetMusicScore().CopyTrackForEdit(global.SmartAddNoteList().front().track, false) != 0;
}

} // namespace

void CPaletteCommands::SetNotesText(bool set, const QString& text) {
    Global& global = Global::Instance();
    if (global.RowPart() != Global::kNumberedRow || !TakeListedNotesForEdit(global))
        return;
    if (global.SetSelectedNotesText(set, text))
        global.RecordUndoAndRefresh();
}

void CPaletteCommands::SetNotesHeadType(int head) {
    Global& global = Global::Instance();
    if (global.RowPart() != Global::kStaffRow || !TakeListedNotesForEdit(global))
        return;
    if (global.SetSelectedNotesHeadType(head))
        global.RecordUndoAndRefresh();
}

void CPaletteCommands::SetClefAtCursor(int clef) {
    Global& global = Global::Instance();
    if (global.GetCurrentTrackForEdit() == nullptr)
        return;
    global.SetClefAtCursor(clef);
    global.RecordUndoAndRefresh();
}

void CPaletteCommands::RunDrumScoreDialog() {
    if (m_drumScoreDialog)
        m_drumScoreDialog();
}
