/*
 * Wraps a layout change in a document edit that is committed only when the change reports success.
 */
#include "dialogs/LayoutStep.h"

#include "layout/PagesManager.h"
#include "layout/SongPages.h"
#include "shell/SongDocument.h"

bool ChangeLayoutRecord(CSongDocument& document, CPagesManager& pages,
                        const std::function<bool(CPagesUndo& record)>& change) {
    pages.StoreLayout();
    CSongEdit edit = document.Edit();
    if (!change(SongPages(edit.Song()).GetPagesUndo()))
        return false;
    edit.Commit();
    return true;
}

void RecordLayoutStep(CSongDocument& document, CPagesManager& pages, const std::function<bool(CMusicScore&)>& change) {
    CSongEdit edit = document.Edit();
    if (!change(edit.Song()))
        return;
    // Stored after the change and before the commit, so the committed song carries the new layout.
    pages.StoreLayout();
    edit.Commit();
}
