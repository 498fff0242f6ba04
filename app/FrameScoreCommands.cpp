// The Score and song-setting commands of the main frame that have logic of
// their own; the work of their dialogs belongs to the dialogs.

#include "app/MainFrame.h"

#include "commands/CommandIds.h"
#include "shell/Global.h"

bool CMainFrame::HandleScoreCommand(int id) {
    switch (id) {
    case commands::kWindowRefresh:
        OnRefresh();
        return true;
    default:
        return false;
    }
}

void CMainFrame::OnRefresh() {
    RefreshScore(1, 0);
    // Page symbols that lost their width or height could no longer be caught.
    Global::Instance().GetPagesManager().FixEmptyPageSymbols();
    m_document.Song().SetPlayListsDirty();
}
