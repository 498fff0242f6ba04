/*
 * Hands the score views' note-entry calls on to the input, cursor, selection and audition
 * services, adding the drawing context where a service needs it. No note state is kept between
 * calls.
 */
#include "shell/NoteEntry.h"

#include "platform/gdi/DcState.h"
#include "shell/ShellServices.h"

int CNoteEntry::InsertNoteAtClick(int x, int y, int useSelection) {
    const platform::Reported<int> result = m_services.NoteInput().InsertNoteAtClick(m_context, x, y, useSelection);
    // The value goes back whether or not a box came with it; without a presenter, nothing is
    // shown.
    if (result.box && m_presentBox)
        m_presentBox(*result.box);
    return result.value;
}

int CNoteEntry::GetKeyAtInputY(int useSelection) {
    return m_services.InputCursor().GetKeyAtInputY(m_context, useSelection);
}

void CNoteEntry::DrawInputCursor(QPainter& painter, int x, int useSelection) {
    gdi::CDcState dc(&painter);
    m_services.InputCursor().DrawInputCursor(m_context, dc, x, useSelection);
}

int CNoteEntry::GetFirstSelectedNote() {
    return m_services.SelectedNotes().GetFirstSelectedNote(m_services.Audition().PreviewNote());
}

void CNoteEntry::AuditionTrackNote(int tick, int track) { m_services.Audition().AuditionTrackNote(tick, track); }

void CNoteEntry::PlayInputNote() { m_services.Audition().PlayInputNote(); }
