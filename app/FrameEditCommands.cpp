// The Edit commands of the main frame: the range edits themselves are
// CRangeEditor's and the clipboard's CEditSelection's; here the dialogs are run,
// the undo step recorded and failures shown.

#include "app/MainFrame.h"

#include "app/FrameScoreViews.h"
#include "commands/CommandIds.h"
#include "dialogs/BarPosition.h"
#include "dialogs/DeleteOrCutDlg.h"
#include "dialogs/EditSelectDlg.h"
#include "dialogs/PasteParaDlg.h"
#include "dialogs/TracksManagerDlg.h"
#include "editing/RangeEditor.h"
#include "platform/Reported.h"
#include "render/NotationPainter.h"
#include "texts/LangTexts.h"
#include "views/PageFormView.h"

#include <functional>
#include <utility>

namespace {

constexpr int kDeleteFailedRow = 369;
constexpr int kInsertFailedRow = 370;

// What the selection dialog moves and redraws: the input cursor and the score
// views of the frame.
class CFrameSelectRangeView final : public CSelectRangeView {
public:
    CFrameSelectRangeView(CMainFrame& frame, std::function<void()> redraw)
        : m_frame(frame), m_redraw(std::move(redraw)) {}

    void ScrollToPosition(int bar, int beat, int step, int refresh) override {
        if (bar < 0 || beat < 0 || step < 0)
            return;
        const CMusicScore& song = m_frame.GetSong();
        // A step is a 32nd of the grid.
        const int tick = BarBeatTick(song.GetMeasureInfo(), bar + 1, beat + 1) + step * (song.GetPPQ() / 8);
        Global::Instance().SetCursorTick(tick);
        g_NotationPainter().ScrollToTick(tick);
        g_NotationPainter().SetCurrentPosition(tick);
        if (refresh != 0)
            m_frame.RefreshScore(1, 0);
    }
    void RefreshAllViews(int currentOnly) override { m_frame.RefreshScore(currentOnly, 0); }
    void Redraw() override { m_redraw(); }

private:
    CMainFrame& m_frame;
    std::function<void()> m_redraw;
};

} // namespace

bool CMainFrame::HandleEditCommand(int id) {
    using namespace commands;
    switch (id) {
    case kEditCopy:
        OnEditCopy();
        return true;
    case kEditCut:
        OnEditCut();
        return true;
    case kEditPaste:
        OnEditPaste();
        return true;
    case kEditDelete:
        OnEditDelete();
        return true;
    case kEditSelect:
        OnEditSelect();
        return true;
    case kEditUndo:
        OnEditUndo();
        return true;
    case kEditRedo:
        OnEditRedo();
        return true;
    default:
        return false;
    }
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
    CRangeEditor editor(song);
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
    const std::optional<InsertDurationChoice> choice = dialog.Ask(song, Global::Instance().CursorTick());
    if (!choice)
        return;
    EndRangeEdit(CRangeEditor(song).InsertDuration(*choice), kInsertFailedRow);
}

void CMainFrame::EndRangeEdit(const RangeEditResult& result, int failedRow) {
    switch (result.outcome) {
    case RangeEditResult::kChanged:
        EndEdit();
        break;
    case RangeEditResult::kFailed:
        if (result.box)
            platform::ShowBox(result.box);
        else
            platform::CMessageBox::Show(g_LangTexts().Row(failedRow), QString());
        break;
    case RangeEditResult::kUnchanged:
        break;
    }
}

void CMainFrame::EndEdit() {
    Global& global = Global::Instance();
    global.SetModified(1);
    if (global.IsModified() != 0)
        global.RecordUndoAndRefresh();
}

void CMainFrame::OnEditPaste() {
    CMusicScore& song = m_document.Song();
    m_editSelection.SetPasteTick(Global::Instance().CursorTick());
    song.CopyTrackForEdit(song.GetCurrentTrack(), true);
    CPasteParaDlg dialog(this);
    const platform::Reported<int> pasted = m_editSelection.Paste(song, dialog);
    platform::ShowBox(pasted.box);
    // An empty clipboard or a cancelled paste changed nothing.
    if (pasted.value != 0)
        EndEdit();
    UpdateCommandUI();
}

void CMainFrame::OnEditSelect() {
    CFrameSelectRangeView view(*this, [this] {
        if (m_scoreViews != nullptr)
            m_scoreViews->RedrawScrollView();
    });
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
    InputCursorMoved(Global::Instance().CursorTick());
    RefreshScore(1, 0);
    UpdateCommandUI();
    if (m_pageForm != nullptr)
        m_pageForm->UpdateToolButtons();
}
