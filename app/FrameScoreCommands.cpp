// The Score and song-setting commands of the main frame that have logic of
// their own; the work of their dialogs belongs to the dialogs.

#include "app/MainFrame.h"

#include "app/toolwindows/WindowCommands.h"
#include "commands/CommandIds.h"
#include "dialogs/ScoreQuantizationDlg.h"
#include "dialogs/TempoSettingDlg.h"
#include "platform/MessageBox.h"
#include "shell/Global.h"
#include "views/PageViewCtrl.h"
#include "views/ScrollViewCtrl.h"

#include <exception>

namespace {

// A setting dialog that failed inside: its own text in the error box.
template <class Run>
void RunReportingFailure(Run run) {
    try {
        run();
    } catch (const std::exception& failure) {
        platform::CMessageBox::Show(QString::fromUtf8(failure.what()), QStringLiteral("错误!"),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
    }
}

} // namespace

bool CMainFrame::HandleScoreCommand(int id) {
    using namespace commands;
    switch (id) {
    case kWindowRefresh:
        OnRefresh();
        return true;
    case kScoreBarsPerLine:
        OnBarsPerLine();
        return true;
    case kScoreSystemProperties:
        OnMultiRowProperty();
        return true;
    case kScoreRowProperties:
        OnRowProperty();
        return true;
    case kScoreTrackSettings:
        OnTrackScoreSetting();
        return true;
    case kSettingMarks:
        OnMarkSetting();
        return true;
    case kScoreQuantisation:
        OnScoreQuantization();
        return true;
    default:
        return false;
    }
}

void CMainFrame::OnContextCommand(int id) {
    if (id == commands::kScoreBarsPerLine)
        ShowBarsPerLineDialog();
    else
        OnCommand(id);
}

void CMainFrame::OnRefresh() {
    RefreshScore(1, 0);
    // Page symbols that lost their width or height could no longer be caught.
    Global::Instance().GetPagesManager().FixEmptyPageSymbols();
    m_document.Song().SetPlayListsDirty();
}

void CMainFrame::OnBarsPerLine() {
    m_windowCommands->OnPageView();
    ShowBarsPerLineDialog();
}

void CMainFrame::ShowBarsPerLineDialog() {
    if (!EditBarsPerLine(Global::Instance(), m_scoreDialogs.barsPerLine, this))
        platform::CMessageBox::Show(QStringLiteral("请先选中设置小节数的行，然后再操作！"), m_windowTitle);
}

void CMainFrame::OnMultiRowProperty() {
    m_windowCommands->OnPageView();
    EditSelectedSystemProperties(Global::Instance(), this);
}

void CMainFrame::OnRowProperty() {
    m_windowCommands->OnPageView();
    EditSelectedRowProperties(Global::Instance(), this);
}

void CMainFrame::OnTrackScoreSetting() {
    if (m_scoreDialogs.trackDrawing == nullptr ||
        !EditTrackScoreSettings(m_document, *m_scoreDialogs.trackDrawing, this))
        return;
    // The new look shows at once in the view being edited.
    if (Global::Instance().GetEditingView() == Global::kScrollView)
        m_scrollView->Redraw();
    else
        m_pageView->Redraw();
}

void CMainFrame::OnTempoSetting() {
    RunReportingFailure([this] {
        CTempoSettingDlg dialog(m_document, Global::Instance().CursorTick(), this);
        dialog.exec();
    });
}

void CMainFrame::OnMarkSetting() {
    if (CMarkSettingDialog* dialog = m_scoreDialogs.marks)
        RunReportingFailure([&] { dialog->Run(this, m_document.Song(), Global::Instance().CursorTick()); });
}

void CMainFrame::OnScoreQuantization() {
    CScoreQuantizationDlg dialog(m_document.Song(), m_quantizer, this);
    dialog.exec();
}
