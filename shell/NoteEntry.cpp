#include "shell/NoteEntry.h"

#include "platform/gdi/DcState.h"
#include "shell/Global.h"

int CNoteEntry::InsertNoteAtClick(int x, int y, int useSelection) {
    const platform::Reported<int> result = Global::Instance().InsertNoteAtClick(m_context, x, y, useSelection);
    if (result.box && m_presentBox)
        m_presentBox(*result.box);
    return result.value;
}

int CNoteEntry::GetKeyAtInputY(int useSelection) { return Global::Instance().GetKeyAtInputY(m_context, useSelection); }

void CNoteEntry::DrawInputCursor(QPainter& painter, int x, int useSelection) {
    gdi::CDcState dc(&painter);
    Global::Instance().DrawInputCursor(dc, x, useSelection);
}

int CNoteEntry::GetFirstSelectedNote() {
    Global& global = Global::Instance();
    return global.GetFirstSelectedNote(global.PreviewNote());
}

void CNoteEntry::AuditionTrackNote(int tick, int track) { Global::Instance().AuditionTrackNote(tick, track); }

void CNoteEntry::PlayInputNote() { Global::Instance().PlayInputNote(); }
