#include "app/FrameSongFollower.h"

#include "app/MainFrame.h"
#include "app/patterns/StyleSettingExDlg.h"
#include "app/toolwindows/MidiKeyboardDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "render/ScoreRefresh.h"
#include "shell/ShellServices.h"
#include "views/PageFormView.h"
#include "views/ScrollFormView.h"
#include "views/ScrollViewCtrl.h"

void CFrameSongFollower::ModifiedChanged(bool modified) {
    if (modified)
        m_frame.SafetyCopies().Backups().SetModified(1);
    // Every recorded step sets the flag once it is in the history, so Undo and
    // Redo are enabled as the history now stands.
    m_frame.UpdateCommandUI();
}

void CFrameSongFollower::SongEdited(const SongEditScope& scope) {
    // A step through the history brings the plan back with the tracks.
    if (m_frame.ToolWindowPart().HasWindows()) {
        if (auto* styles = dynamic_cast<CStyleSettingExDlg*>(m_frame.ToolWindows().Get(ToolWindowId::kStyleSettingEx)))
            styles->FillSectionRows();
    }
    if (scope.wholeSong)
        m_frame.RefreshScore(0, 0);
    else if (!CScoreRefresh(m_frame.DrawContext()).RefreshEditedTracks(scope))
        m_frame.ShowRefreshFailed();
    // A tempo changed by the edit shows at once, not at the next Play.
    m_frame.Windows().UpdateTempoDisplays();
}

void CFrameSongFollower::WorkModeChanged(int mode) {
    m_frame.ToolWindowPart().ShowModeWindows(mode);
    m_frame.Symbols().ShowPalette(mode == CWorkState::kWorkSymbols);
    if (CScrollFormView* scrollForm = m_frame.Windows().ScrollForm())
        scrollForm->UpdateToolButtons();
    CPageFormView* pageForm = m_frame.Windows().PageForm();
    if (pageForm == nullptr)
        return;
    pageForm->UpdateToolButtons();
    // Previewing belongs to normal editing; back in it, the check box's state
    // holds again.
    if (mode == CWorkState::kWorkNormal)
        pageForm->OnPreviewCheck();
    else
        pageForm->EnablePreviewCheck(false);
}

void CFrameSongFollower::NoteInputWindowsChanged(int mode) { m_frame.ToolWindowPart().ShowNoteInputWindows(mode); }

void CFrameSongFollower::EditingViewChanged(int view) { m_frame.ShowEditingView(view); }

void CFrameSongFollower::InputCursorMoved(int tick) {
    CScoreRefresh(m_frame.DrawContext()).ScrollToTick(tick);
    CScoreRefresh(m_frame.DrawContext()).SetCurrentPosition(tick);
    m_frame.Windows().UpdateTempoDisplays();
    if (m_services.Work().GetWorkMode() == CWorkState::kWorkLyrics)
        m_frame.ToolWindowPart().LyricCaret().MoveCaretToCursor();
}

void CFrameSongFollower::InputMarksChanged() {
    const int view = m_services.Work().GetEditingView();
    if (view == CWorkState::kPageView)
        m_frame.DrawContext().Views().RepaintPageViewNow();
    else if (view == CWorkState::kScrollView && m_frame.Windows().ScrollView() != nullptr)
        m_frame.Windows().ScrollView()->RedrawMarksLater();
}

void CFrameSongFollower::RefreshAll() { m_frame.RefreshAll(); }

void CFrameSongFollower::SongModified() { m_services.Song().SetModified(1); }

void CFrameSongFollower::StepRecording() { m_services.Pages().GetPagesManager().StoreLayoutForStep(); }

void CFrameSongFollower::CurrentTrackChanged(int) {
    // The lane shows the current track's values: another track, other values.
    if (CFrameScoreViews* views = m_frame.Windows().ScoreViews())
        views->UpdateLineEventsView();
    if (CMidiKeyboardDlg* keyboard = m_frame.ToolWindowPart().MadeMidiKeyboard())
        keyboard->UpdateCurrentTrack();
    // Commands on the current track follow it.
    m_frame.UpdateCommandUI();
}
