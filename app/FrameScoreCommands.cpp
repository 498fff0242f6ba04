// The Score and Setting commands of the main frame as they register, and the
// handlers of those with logic of their own; the work of their dialogs belongs
// to the dialogs.

#include "app/MainFrame.h"

#include "app/toolwindows/WindowCommands.h"
#include "commands/CommandIds.h"
#include "commands/CommandStates.h"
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

void CMainFrame::RegisterScoreCommands() {
    using namespace commands;
    m_registry.Add(kScoreTrackNames, {.run = [this] { OnTrackNameDisplay(); }, .enabled = NotPlaying});
    m_registry.Add(kScoreBarsPerLine, {.run = [this] { OnBarsPerLine(); },
                                       .ready = [this] { return m_scoreDialogs.barsPerLine != nullptr; },
                                       .enabled = NotPlaying});
    m_registry.Add(kScoreTrackSettings, {.run = [this] { OnTrackScoreSetting(); },
                                         .ready = [this] { return m_scoreDialogs.trackDrawing != nullptr; },
                                         .enabled = Always});
    m_registry.Add(kScoreRowProperties, {.run = [this] { OnRowProperty(); }, .enabled = NotPlaying});
    // A system opens no property dialog yet (CMultiRow::EditProperties).
    m_registry.Add(kScoreSystemProperties,
                   {.run = [this] { OnMultiRowProperty(); }, .ready = [] { return false; }, .enabled = NotPlaying});
    m_registry.Add(kScoreQuantisation, {.run = [this] { OnScoreQuantization(); }});
    // Not offered yet: no handler, their rules kept for the handlers to come.
    for (const int id : {kScoreLayout, kScoreTitleInfo, kScorePageNumber})
        m_registry.Add(id, {.enabled = NotPlaying});
    for (const int id : {kScoreRulerMode, kScoreMeasureProperties})
        m_registry.Add(id, {.enabled = Always});
}

void CMainFrame::RegisterSettingCommands() {
    using namespace commands;
    m_registry.Add(kSettingMidiDevices, {.run = [this] { OnMidiDevices(); }, .enabled = NotPlaying});
    m_registry.Add(kSettingTempo, {.run = [this] { OnTempoSetting(); }, .enabled = NotPlaying});
    m_registry.Add(kSettingMarks, {.run = [this] { OnMarkSetting(); },
                                   .ready = [this] { return m_scoreDialogs.marks != nullptr; },
                                   .enabled = NotPlaying});
    // Not offered yet: no handler, their rule kept for the handlers to come.
    for (const int id :
         {kSettingAudioDevices, kSettingPlugins, kSettingTrackSound, kSettingRepeats, kSettingKeyAndMeter})
        m_registry.Add(id, {.enabled = NotPlaying});
}

void CMainFrame::SetScoreSettingDialogs(const ScoreSettingDialogs& dialogs) {
    m_scoreDialogs = dialogs;
    // Their commands are available exactly while their dialogs are there.
    if (m_commands != nullptr)
        UpdateCommandUI();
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
    Global::Instance().Pages().GetPagesManager().FixEmptyPageSymbols();
    m_document.Song().SetPlayListsDirty();
}

void CMainFrame::OnBarsPerLine() {
    m_windowCommands->OnPageView();
    ShowBarsPerLineDialog();
}

void CMainFrame::ShowBarsPerLineDialog() {
    if (!EditBarsPerLine(Global::Instance().Pages(), m_scoreDialogs.barsPerLine, this))
        platform::CMessageBox::Show(QStringLiteral("请先选中设置小节数的行，然后再操作！"), m_windowTitle);
}

void CMainFrame::OnMultiRowProperty() {
    m_windowCommands->OnPageView();
    EditSelectedSystemProperties(Global::Instance().Pages(), this);
}

void CMainFrame::OnRowProperty() {
    m_windowCommands->OnPageView();
    EditSelectedRowProperties(Global::Instance().Pages(), this);
}

void CMainFrame::OnTrackScoreSetting() {
    if (m_scoreDialogs.trackDrawing == nullptr ||
        !EditTrackScoreSettings(m_document, *m_scoreDialogs.trackDrawing, this))
        return;
    // The new look shows at once in the view being edited.
    if (Global::Instance().Work().GetEditingView() == Global::kScrollView)
        m_scrollView->Redraw();
    else
        m_pageView->Redraw();
}

void CMainFrame::OnTempoSetting() {
    RunReportingFailure([this] {
        CTempoSettingDlg dialog(m_document, Global::Instance().Work().CursorTick(), this);
        dialog.exec();
    });
}

void CMainFrame::OnMarkSetting() {
    if (CMarkSettingDialog* dialog = m_scoreDialogs.marks)
        RunReportingFailure([&] { dialog->Run(this, m_document.Song(), Global::Instance().Work().CursorTick()); });
}

void CMainFrame::OnScoreQuantization() {
    CScoreQuantizationDlg dialog(m_document.Song(), m_quantizer, this);
    dialog.exec();
}
