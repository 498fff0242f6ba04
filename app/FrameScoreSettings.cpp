// The Score and Setting commands of the main frame as they register, and the
// handlers of those with logic of their own; the work of their dialogs belongs
// to the dialogs.

#include "app/FrameScoreSettings.h"

#include "app/MainFrame.h"
#include "commands/CommandRegistry.h"
#include "dialogs/TrknameDisplayDlg.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"

#include "app/toolwindows/WindowCommands.h"
#include "commands/CommandIds.h"
#include "commands/CommandStates.h"
#include "dialogs/ScoreQuantizationDlg.h"
#include "dialogs/TempoSettingDlg.h"
#include "platform/MessageBox.h"
#include "views/PageViewCtrl.h"
#include "texts/LangTexts.h"
#include "views/ScrollViewCtrl.h"

#include <exception>

namespace {

// "请先选中设置小节数的行，然后再操作！"
constexpr int kNoRowChosenRow = 1301;

// A setting dialog that failed inside: its own text in the error box.
template <class Run>
void RunReportingFailure(Run run) {
    try {
        run();
    } catch (const std::exception& failure) {
        platform::CMessageBox::Show(QString::fromUtf8(failure.what()), g_LangTexts().Row(CLangTexts::kErrorMarkCaptionRow),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
    }
}

} // namespace

CFrameScoreSettings::CFrameScoreSettings(CMainFrame& frame, CShellServices& services)
    : m_frame(frame), m_services(services), m_quantizer(services.Quantization(), frame.Document()) {}

void CFrameScoreSettings::RegisterCommands(commands::CCommandRegistry& registry) {
    using namespace commands;
    registry.Add(kScoreTrackNames, {.run = [this] { OnTrackNameDisplay(); }, .enabled = NotPlaying});
    registry.Add(kScoreBarsPerLine, {.run = [this] { OnBarsPerLine(); },
                                     .ready = [this] { return m_dialogs.barsPerLine != nullptr; },
                                     .enabled = NotPlaying});
    registry.Add(kScoreTrackSettings, {.run = [this] { OnTrackScoreSetting(); },
                                       .ready = [this] { return m_dialogs.trackDrawing != nullptr; },
                                       .enabled = Always});
    registry.Add(kScoreRowProperties, {.run = [this] { OnRowProperty(); }, .enabled = NotPlaying});
    // A system opens no property dialog yet (CMultiRow::EditProperties).
    registry.Add(kScoreSystemProperties,
                 {.run = [this] { OnMultiRowProperty(); }, .ready = [] { return false; }, .enabled = NotPlaying});
    registry.Add(kScoreQuantisation, {.run = [this] { OnScoreQuantization(); }});
    // Not offered yet: no handler, their rules kept for the handlers to come.
    for (const int id : {kScoreLayout, kScorePageNumber})
        registry.Add(id, {.enabled = NotPlaying});
    for (const int id : {kScoreRulerMode, kScoreMeasureProperties})
        registry.Add(id, {.enabled = Always});
    registry.Add(kSettingTempo, {.run = [this] { OnTempoSetting(); }, .enabled = NotPlaying});
    registry.Add(kSettingMarks, {.run = [this] { OnMarkSetting(); },
                                 .ready = [this] { return m_dialogs.marks != nullptr; },
                                 .enabled = NotPlaying});
    // Not offered yet: no handler, their rule kept for the handlers to come.
    for (const int id :
         {kSettingAudioDevices, kSettingPlugins, kSettingTrackSound, kSettingRepeats, kSettingKeyAndMeter})
        registry.Add(id, {.enabled = NotPlaying});
}

void CFrameScoreSettings::SetScoreSettingDialogs(const ScoreSettingDialogs& dialogs) {
    m_dialogs = dialogs;
    // Their commands are available exactly while their dialogs are there.
    m_frame.UpdateCommandUI();
}

void CFrameScoreSettings::OnBarsPerLine() {
    m_frame.WindowCommands().OnPageView();
    ShowBarsPerLineDialog();
}

void CFrameScoreSettings::ShowBarsPerLineDialog() {
    if (!EditBarsPerLine(m_services.Pages(), m_dialogs.barsPerLine, &m_frame))
        platform::CMessageBox::Show(g_LangTexts().Row(kNoRowChosenRow), m_frame.WindowTitle());
}

void CFrameScoreSettings::OnMultiRowProperty() {
    m_frame.WindowCommands().OnPageView();
    EditSelectedSystemProperties(m_services.Pages(), &m_frame);
}

void CFrameScoreSettings::OnRowProperty() {
    m_frame.WindowCommands().OnPageView();
    EditSelectedRowProperties(m_services.Pages(), &m_frame);
}

void CFrameScoreSettings::OnTrackScoreSetting() {
    if (m_dialogs.trackDrawing == nullptr ||
        !EditTrackScoreSettings(m_frame.Document(), *m_dialogs.trackDrawing, &m_frame))
        return;
    // The new look shows at once in the view being edited.
    if (m_services.Work().GetEditingView() == CWorkState::kScrollView)
        m_frame.Windows().ScrollView()->Redraw();
    else
        m_frame.Windows().PageView()->Redraw();
}

void CFrameScoreSettings::OnTempoSetting() {
    RunReportingFailure([this] {
        CTempoSettingDlg dialog(m_frame.Document(), m_services.Work().CursorTick(), &m_frame);
        dialog.exec();
    });
}

void CFrameScoreSettings::OnMarkSetting() {
    if (CMarkSettingDialog* dialog = m_dialogs.marks)
        RunReportingFailure([&] { dialog->Run(&m_frame, m_frame.Document().Song(), m_services.Work().CursorTick()); });
}

void CFrameScoreSettings::OnScoreQuantization() {
    CScoreQuantizationDlg dialog(m_frame.Document().Song(), m_quantizer, &m_frame);
    dialog.exec();
}

void CFrameScoreSettings::OnTrackNameDisplay() {
    // The names show on the pages: the page view comes first.
    m_frame.WindowCommands().OnPageView();
    CTrknameDisplayDlg dialog(m_frame.Document(), &m_frame);
    dialog.exec();
}
