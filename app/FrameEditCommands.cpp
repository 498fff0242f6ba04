// The Edit commands of the main frame: the range edits themselves are
// CRangeEditor's and the clipboard's CEditSelection's; here the dialogs are run,
// the undo step recorded and failures shown.

#include "app/MainFrame.h"

#include "commands/CommandIds.h"
#include "commands/CommandStates.h"
#include "dialogs/DeleteOrCutDlg.h"
#include "dialogs/EditSelectDlg.h"
#include "dialogs/PasteParaDlg.h"
#include "dialogs/TracksManagerDlg.h"
#include "editing/RangeEditor.h"
#include "platform/Reported.h"
#include "texts/LangTexts.h"
#include "views/PageFormView.h"
#include "views/ScrollViewCtrl.h"


namespace {

constexpr int kDeleteFailedRow = 369;
constexpr int kInsertFailedRow = 370;

// The selection dialog moves the cursor in and redraws the scroll view.
class CFrameSelectRangeView final : public CSelectRangeView {
public:
    explicit CFrameSelectRangeView(CScrollViewCtrl& view) : m_view(view) {}

    void ScrollToPosition(int bar, int beat, int step, int refresh) override {
        m_view.ScrollToPosition(bar, beat, step, refresh);
    }
    void RefreshAllViews(int currentOnly) override { m_view.RefreshAllViews(currentOnly); }
    void Redraw() override { m_view.Redraw(); }

private:
    CScrollViewCtrl& m_view;
};

} // namespace

void CMainFrame::RegisterEditCommands() {
    using namespace commands;
    // The range edits need a selection and, like the history, a stopped player.
    const auto rangeEdit = [](const CommandStateInputs& in) { return in.selection && !in.playing; };
    m_registry.Add(kEditUndo, {.run = [this] { OnEditUndo(); },
                               .enabled = [](const CommandStateInputs& in) { return in.canUndo && !in.playing; }});
    m_registry.Add(kEditRedo, {.run = [this] { OnEditRedo(); },
                               .enabled = [](const CommandStateInputs& in) { return in.canRedo && !in.playing; }});
    m_registry.Add(kEditSelect, {.run = [this] { OnEditSelect(); }});
    m_registry.Add(kEditCut, {.run = [this] { OnEditCut(); }, .enabled = rangeEdit});
    m_registry.Add(kEditCopy, {.run = [this] { OnEditCopy(); }, .enabled = rangeEdit});
    // Its state follows the clipboard while the program is idle (the score forms' UpdatePasteCommand).
    m_registry.Add(kEditPaste, {.run = [this] { OnEditPaste(); }});
    m_registry.Add(kEditDelete, {.run = [this] { OnEditDelete(); }, .enabled = rangeEdit});
    // No dialog asks for the time to insert yet: not offered, its rule kept for
    // the handler OnEditInsertDuration once one does.
    m_registry.Add(kEditInsertDurations,
                   {.enabled = [](const CommandStateInputs& in) { return !in.playing && !in.recording; }});
}

void CMainFrame::OnEditCopy() {
    platform::ShowBox(m_editSelection.CopyToClipboard(m_document.Song()));
    // The Paste button follows at once.
    OnIdle();
}

void CMainFrame::OnEditCut() { DeleteOrCut(CDeleteOrCutDlg::kCut); }

void CMainFrame::OnEditDelete() { DeleteOrCut(CDeleteOrCutDlg::kDelete); }

void CMainFrame::DeleteOrCut(int mode) {
    CMusicScore& song = m_document.Song();
    CRangeEditor editor(song, m_document);
    if (mode == CDeleteOrCutDlg::kCut) {
        // What a cut deletes is on the clipboard first, from the same track the
        // deletion takes.
        editor.TakeCurrentTrackIfNone(m_editSelection);
        platform::ShowBox(m_editSelection.CopyToClipboard(song));
    }
    // An empty range asks nothing (the piano roll that it rebuilds comes with
    // the piano-roll view).
    if (m_editSelection.GetStart() >= m_editSelection.GetEnd())
        return;
    CDeleteOrCutDlg dialog(mode, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const DeleteChoices choices{dialog.RemovesEvents() != 0, dialog.RemovesSymbols() != 0,
                                dialog.RemovesDurations() != 0, dialog.AppliesToAllTracks() != 0};
    EndRangeEdit(editor.DeleteRange(m_editSelection, choices), kDeleteFailedRow);
    UpdateCommandUI();
}

void CMainFrame::OnEditInsertDuration(CInsertDurationDialog& dialog) {
    CMusicScore& song = m_document.Song();
    const std::optional<InsertDurationChoice> choice = dialog.Ask(song, Global::Instance().Work().CursorTick());
    if (!choice)
        return;
    EndRangeEdit(CRangeEditor(song, m_document).InsertDuration(*choice), kInsertFailedRow);
}

void CMainFrame::EndRangeEdit(const RangeEditResult& result, int failedRow) {
    if (result.outcome != RangeEditResult::kFailed)
        return;
    if (result.box)
        platform::ShowBox(result.box);
    else
        platform::CMessageBox::Show(g_LangTexts().Row(failedRow), QString());
}

void CMainFrame::OnEditPaste() {
    m_editSelection.SetPasteTick(Global::Instance().Work().CursorTick());
    CSongEdit edit = m_document.Edit();
    CPasteParaDlg dialog(this);
    const platform::Reported<int> pasted = m_editSelection.Paste(edit, dialog);
    // An empty clipboard or a cancelled paste changed nothing.
    if (pasted.value != 0)
        edit.Commit();
    platform::ShowBox(pasted.box);
    UpdateCommandUI();
}

void CMainFrame::OnEditSelect() {
    CFrameSelectRangeView view(*m_scrollView);
    CEditSelectDlg dialog(m_document.Song(), m_editSelection, view, this);
    if (dialog.exec() != QDialog::Accepted) {
        dialog.SelectRange(0, 0);
        view.Redraw();
    }
    UpdateCommandUI();
}

void CMainFrame::OnEditUndo() { StepThroughHistory(false); }

void CMainFrame::OnEditRedo() { StepThroughHistory(true); }

void CMainFrame::StepThroughHistory(bool redo) {
    CMusicScore& song = m_document.Song();
    CUndoManager& history = m_document.Undo();
    const int trackCountChanged = redo ? history.Redo(song, 1) : history.Undo(song, 1);
    if (trackCountChanged != 0)
        m_tracksManager->RebuildTrackRows();
    InputCursorMoved(Global::Instance().Work().CursorTick());
    RefreshScore(1, 0);
    UpdateCommandUI();
    UpdateFormButtons();
}
