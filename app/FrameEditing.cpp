// The Edit commands of the main frame: the range edits themselves are
// CRangeEditor's and the clipboard's CEditSelection's; here the dialogs are run,
// the undo step recorded and failures shown.

#include "app/FrameEditing.h"
#include "app/FramePluginSlots.h"

#include "app/MainFrame.h"
#include "commands/CommandRegistry.h"
#include "editing/InsertDurationDialog.h"
#include "editing/PianoRollModel.h"
#include "shell/DocumentObserver.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"

#include "commands/CommandIds.h"
#include "commands/CommandStates.h"
#include "dialogs/DeleteOrCutDlg.h"
#include "dialogs/DrumScoreDlg.h"
#include "dialogs/EditSelectDlg.h"
#include "dialogs/InsertDurDlg.h"
#include "dialogs/PasteParaDlg.h"
#include "dialogs/TracksManagerDlg.h"
#include "editing/RangeEditor.h"
#include "model/SongDifference.h"
#include "platform/Reported.h"
#include "texts/LangTexts.h"
#include "views/PageFormView.h"
#include "views/ScrollViewCtrl.h"

#include <vector>

namespace {

// Text rows for a failed edit that brings no box of its own; EndRangeEdit picks between the two.
constexpr int kDeleteFailedRow = 369;
constexpr int kInsertFailedRow = 370;

// The selection dialog moves the cursor in and redraws the scroll view.
class CFrameSelectRangeView final : public CSelectRangeView {
public:
    // Keeps only a reference, so the scroll view must outlive this adapter; callers declare the
    // adapter before the dialog, which is therefore destroyed first.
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

// The selection is built over the work state's view state, so the services must outlive this
// object, as must the frame.
CFrameEditing::CFrameEditing(CMainFrame& frame, CShellServices& services)
    : m_frame(frame), m_services(services), m_selection(services.Work().ViewState()) {}

void CFrameEditing::RegisterCommands(commands::CCommandRegistry& registry) {
    using namespace commands;
    // The range edits need a selection and, like the history, a stopped player.
    const auto rangeEdit = [](const CommandStateInputs& in) { return in.selection && !in.playing; };
    registry.Add(kEditUndo, {.run = [this] { OnEditUndo(); },
                             .enabled = [](const CommandStateInputs& in) { return in.canUndo && !in.playing; }});
    registry.Add(kEditRedo, {.run = [this] { OnEditRedo(); },
                             .enabled = [](const CommandStateInputs& in) { return in.canRedo && !in.playing; }});
    registry.Add(kEditSelect, {.run = [this] { OnEditSelect(); }});
    registry.Add(kScoreDrumConversion, {.run = [this] { OnDrumScore(); }});
    registry.Add(kEditCut, {.run = [this] { OnEditCut(); }, .enabled = rangeEdit});
    registry.Add(kEditCopy, {.run = [this] { OnEditCopy(); }, .enabled = rangeEdit});
    // Its state follows the clipboard while the program is idle (the score forms' UpdatePasteCommand).
    registry.Add(kEditPaste, {.run = [this] { OnEditPaste(); }});
    registry.Add(kEditDelete, {.run = [this] { OnEditDelete(); }, .enabled = rangeEdit});
    // Needs no selection, because the dialog supplies the position. The dialog is made anew for
    // each run and passed on as its interface, so OnEditInsertDuration does not depend on the
    // concrete class.
    registry.Add(kEditInsertDurations,
                 {.run =
                      [this] {
                          CInsertDurDlg dialog(&m_frame);
                          OnEditInsertDuration(dialog);
                      },
                  .enabled = [](const CommandStateInputs& in) { return !in.playing && !in.recording; }});
}

void CFrameEditing::OnEditCopy() {
    platform::ShowBox(m_selection.CopyToClipboard(m_frame.Document().Song()));
    // The Paste button follows at once.
    m_frame.OnIdle();
}

void CFrameEditing::OnEditCut() { DeleteOrCut(CDeleteOrCutDlg::kCut); }

void CFrameEditing::OnEditDelete() { DeleteOrCut(CDeleteOrCutDlg::kDelete); }

// The work is split in two so that the early returns of DeleteOrCutRange (empty range, cancelled
// dialog) still come back here and the piano roll is rebuilt.
void CFrameEditing::DeleteOrCut(int mode) {
    DeleteOrCutRange(mode);
    m_frame.ScorePeers().PianoRoll().Rebuild();
}

void CFrameEditing::DeleteOrCutRange(int mode) {
    CMusicScore& song = m_frame.Document().Song();
    CRangeEditor editor(song, m_frame.Document());
    if (mode == CDeleteOrCutDlg::kCut) {
        // What a cut deletes is on the clipboard first, from the same track the
        // deletion takes.
        editor.TakeCurrentTrackIfNone(m_selection);
        // The copy comes before the dialog, so a cut cancelled there deletes nothing but has
        // already done its copying.
        platform::ShowBox(m_selection.CopyToClipboard(song));
    }
    // An empty range asks nothing.
    if (m_selection.GetStart() >= m_selection.GetEnd())
        return;
    // From here the start lies before the end: a range from 480 to 480 has already returned,
    // without a dialog or a command update.
    CDeleteOrCutDlg dialog(mode, &m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The order matters: events, symbols, durations, all tracks. Each value is a bool, so a
    // swapped pair would still compile and delete the wrong things.
    const DeleteChoices choices{dialog.RemovesEvents() != 0, dialog.RemovesSymbols() != 0,
                                dialog.RemovesDurations() != 0, dialog.AppliesToAllTracks() != 0};
    EndRangeEdit(editor.DeleteRange(m_selection, choices), kDeleteFailedRow);
    m_frame.UpdateCommandUI();
}

void CFrameEditing::OnEditInsertDuration(CInsertDurationDialog& dialog) {
    CMusicScore& song = m_frame.Document().Song();
    // Asked before any edit begins; an empty optional ends the command with the song untouched.
    const std::optional<InsertDurationChoice> choice = dialog.Ask(song, m_services.Work().CursorTick());
    if (!choice)
        return;
    EndRangeEdit(CRangeEditor(song, m_frame.Document()).InsertDuration(*choice), kInsertFailedRow);
}

void CFrameEditing::EndRangeEdit(const RangeEditResult& result, int failedRow) {
    if (result.outcome != RangeEditResult::kFailed)
        return;
    if (result.box)
        platform::ShowBox(result.box);
    else
        platform::CMessageBox::Show(g_LangTexts().Row(failedRow), QString());
}

void CFrameEditing::OnEditPaste() {
    // The paste position is the cursor's tick at this moment and must be set before Paste, which
    // is called without a position.
    m_selection.SetPasteTick(m_services.Work().CursorTick());
    CSongEdit edit = m_frame.Document().Edit();
    CPasteParaDlg dialog(&m_frame);
    // Paste works on the open edit and is given the dialog to ask with. A nonzero value means the
    // song changed, and only then is the edit committed; the box is shown either way.
    const platform::Reported<int> pasted = m_selection.Paste(edit, dialog);
    // An empty clipboard or a cancelled paste changed nothing.
    if (pasted.value != 0)
        edit.Commit();
    platform::ShowBox(pasted.box);
    m_frame.UpdateCommandUI();
}

void CFrameEditing::OnEditSelect() {
    CFrameSelectRangeView view(*m_frame.Windows().ScrollView());
    CEditSelectDlg dialog(m_frame.Document().Song(), m_selection, view, m_services.Work(), &m_frame);
    // Any result but Accepted sets the range to 0..0 and redraws, so that the view no longer shows
    // a range tried out in the dialog.
    if (dialog.exec() != QDialog::Accepted) {
        dialog.SelectRange(0, 0);
        view.Redraw();
    }
    m_frame.UpdateCommandUI();
}

void CFrameEditing::OnDrumScore() {
    CScrollViewCtrl* scroll = m_frame.Windows().ScrollView();
    if (m_palette == nullptr || scroll == nullptr)
        return;
    CFrameSelectRangeView view(*scroll);
    CDrumScoreDlg dialog(m_services, *m_palette, m_frame.DrawContext(), m_selection, view,
                         [this] { m_frame.Windows().UpdateFormButtons(); }, &m_frame);
    dialog.exec();
    m_frame.UpdateCommandUI();
}

void CFrameEditing::OnEditUndo() { StepThroughHistory(false); }

void CFrameEditing::OnEditRedo() { StepThroughHistory(true); }

// Records the state before the step (track count, slots, shared tracks, first visible bar), takes
// the step, then brings the dependent parts into line by comparing with that record. What is read
// for the record must stay above the call to the document, since the step changes the song and
// refreshes the score.
void CFrameEditing::StepThroughHistory(bool redo) {
    CMusicScore& song = m_frame.Document().Song();
    const int tracks = song.GetTrackCount();
    const SongSlots kept = CurrentSlots(song);
    std::vector<CMusicScore::SharedTrack> before;
    for (int i = 0; i < tracks; ++i)
        before.push_back(song.ShareTrack(i));
    CScrollViewCtrl* scroll = m_frame.Windows().ScrollView();
    // Read now, because the refresh during the step may scroll the view. Without a scroll view the
    // 0 is not used.
    const int firstBar = scroll != nullptr ? scroll->GetFirstVisibleBar() : 0;
    // The document tells the frame what the step changed, which refreshes the score once.
    m_frame.Document().StepThroughHistory(redo);
    FollowSlots(m_frame, kept);
    // Going from 3 tracks to 2 needs new rows; 3 to 3 keeps the rows, but the step may have
    // renamed a track, so the names are updated.
    if (song.GetTrackCount() != tracks)
        m_frame.Windows().TracksManager().RebuildTrackRows();
    else
        m_frame.Windows().TracksManager().UpdateTrackNames();
    m_frame.Follower().InputCursorMoved(m_services.Work().CursorTick());
    // The scroll view stays where the user left it, unless what the step
    // changed lies outside it.
    if (scroll != nullptr)
        scroll->ScrollToBarShowing(firstBar, FirstDifferingTick(before, song));
    m_frame.UpdateCommandUI();
    m_frame.Windows().UpdateFormButtons();
}
