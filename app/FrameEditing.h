#pragma once

#include "editing/EditSelection.h"

class CInsertDurationDialog;
class CMainFrame;
class CShellServices;
struct RangeEditResult;
namespace commands {
class CCommandRegistry;
}

// The main frame's Edit commands over the application's one edit selection:
// the range edits themselves are CRangeEditor's and the clipboard's
// CEditSelection's; here the dialogs are run, the undo step recorded and
// failures shown. A change ends with the song marked modified, an undo step and
// the score refreshed; a failure shows its box and leaves the song as it was.
// The frame owns it. User-interface thread only.
class CPaletteCommandTarget;

class CFrameEditing {
public:
    CFrameEditing(CMainFrame& frame, CShellServices& services);
    CFrameEditing(const CFrameEditing&) = delete;
    CFrameEditing& operator=(const CFrameEditing&) = delete;

    // The commands' handlers and state rules into the registry.
    void RegisterCommands(commands::CCommandRegistry& registry);
    // The one edit selection, over the work state's view range.
    CEditSelection& Selection() { return m_selection; }

    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditDelete();
    void OnEditSelect();
    // The drum-score conversion, modal, on the palette's commands (set before;
    // nothing without them).
    void SetPaletteCommands(CPaletteCommandTarget* commands) { m_palette = commands; }
    void OnDrumScore();
    // Undo and Redo rebuild the track rows when the track count changed.
    void OnEditUndo();
    void OnEditRedo();
    // Inserts the time the dialog asks for at its position.
    void OnEditInsertDuration(CInsertDurationDialog& dialog);

private:
    // Cut (copying first) or Delete, by the CDeleteOrCutDlg mode; the piano
    // roll is rebuilt from the current track after it, whatever it did.
    void DeleteOrCut(int mode);
    void DeleteOrCutRange(int mode);
    // A range edit's failure: its box, or the text row.
    static void EndRangeEdit(const RangeEditResult& result, int failedRow);
    // Undo or Redo one step, the score refreshed.
    void StepThroughHistory(bool redo);

    CMainFrame& m_frame;
    CShellServices& m_services;
    CEditSelection m_selection;
    CPaletteCommandTarget* m_palette = nullptr;
};
