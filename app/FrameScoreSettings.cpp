// The Score and Setting commands of the main frame as they register, and the
// handlers of those with logic of their own; the work of their dialogs belongs
// to the dialogs.

#include "app/FrameScoreSettings.h"

#include "app/FrameEditing.h"
#include "app/MainFrame.h"
#include "commands/CommandRegistry.h"
#include "dialogs/TrknameDisplayDlg.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"

#include "app/toolwindows/WindowCommands.h"
#include "commands/CommandIds.h"
#include "commands/CommandStates.h"
#include "dialogs/InstrumentGroupDlg.h"
#include "dialogs/MeasurePropertyDlg.h"
#include "dialogs/MeasureWidthDlg.h"
#include "dialogs/MeterKeyDlg.h"
#include "dialogs/PageLayoutDlg.h"
#include "dialogs/PageNumberDlg.h"
#include "dialogs/RepeatPlayDlg.h"
#include "dialogs/ScoreQuantizationDlg.h"
#include "dialogs/ScoreTypeDlg.h"
#include "dialogs/SymbolsModifyDlg.h"
#include "dialogs/TempoSettingDlg.h"
#include "dialogs/TrackToneColorDlg.h"
#include "model/MusicScore.h"
#include "dialogs/VelocitySettingDlg.h"
#include "platform/MessageBox.h"
#include "views/PageViewCtrl.h"
#include "views/PianoRollDlg.h"
#include "texts/LangTexts.h"
#include "views/ScrollViewCtrl.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// "请先选中设置小节数的行，然后再操作！"
constexpr int kNoRowChosenRow = 1301;

// A setting dialog that failed inside: its own text in the error box.
template <class Run>
void RunReportingFailure(Run run) {
    // Run is called inside the try, so a dialog that throws while it is being constructed is
    // reported just like one that throws while it runs. Only exceptions derived from
    // std::exception are caught.
    try {
        run();
    } catch (const std::exception& failure) {
        // The text is read as UTF-8, so messages thrown by the dialogs should be in that encoding.
        platform::CMessageBox::Show(QString::fromUtf8(failure.what()), g_LangTexts().Row(CLangTexts::kErrorMarkCaptionRow),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
    }
}

// The command behind each command button of the overall layout dialog.
constexpr std::pair<int, int> kPageLayoutButtonCommands[] = {
    {CPageLayoutDlg::kTitleInfoId, commands::kScoreTitleInfo},
    {CPageLayoutDlg::kTrackSelectionId, commands::kScoreTrackSelection},
    {CPageLayoutDlg::kRulerModeId, commands::kScoreRulerMode},
    {CPageLayoutDlg::kTrackLayoutId, commands::kScoreTrackSettings}};

int PageLayoutButtonCommand(int buttonId) {
    // The id has to be one of the four in the table, because the entry found is read directly. A
    // new command button therefore needs its own pair there; kRulerModeId, for example, gives
    // kScoreRulerMode.
    return std::ranges::find(kPageLayoutButtonCommands, buttonId, &std::pair<int, int>::first)->second;
}

} // namespace

// The painter and the document are asked of the frame here, so the frame must be able to supply
// both before it makes this object.
CFrameScoreSettings::CFrameScoreSettings(CMainFrame& frame, CShellServices& services)
    : m_frame(frame), m_services(services), m_drawingSetting(frame.Painter()),
      m_markSetting(services.Settings().User().showMarks),
      m_barsPerLine(frame.Document(), services.Pages().GetPagesManager()),
      m_quantizer(services.Quantization(), frame.Document()) {}

// Ties each command id to a handler and to the rules that say when it may run. The handlers
// capture this object, so it must live as long as the registry can call them. NotPlaying marks
// commands that are held back during playback; Always marks those that playback does not block.
void CFrameScoreSettings::RegisterCommands(commands::CCommandRegistry& registry) {
    using namespace commands;
    registry.Add(kScoreTrackNames, {.run = [this] { OnTrackNameDisplay(); }, .enabled = NotPlaying});
    // The ready rule reads m_dialogs each time it is asked, so the command comes and goes with the
    // dialog that SetScoreSettingDialogs() supplies.
    registry.Add(kScoreBarsPerLine, {.run = [this] { OnBarsPerLine(); },
                                     .ready = [this] { return m_dialogs.barsPerLine != nullptr; },
                                     .enabled = NotPlaying});
    registry.Add(kScoreTrackSettings, {.run = [this] { OnTrackScoreSetting(); },
                                       .ready = [this] { return m_dialogs.trackDrawing != nullptr; },
                                       .enabled = Always});
    registry.Add(kScoreRowProperties, {.run = [this] { OnRowProperty(); }, .enabled = NotPlaying});
    registry.Add(kScoreSystemProperties, {.run = [this] { OnMultiRowProperty(); }, .enabled = NotPlaying});
    // This command and the next name no enabled rule, which leaves the default of the registry's
    // entry type in force.
    registry.Add(kScoreQuantisation, {.run = [this] { OnScoreQuantization(); }});
    registry.Add(kScoreType, {.run = [this] { OnScoreType(); }});
    registry.Add(kScoreInstrumentGroups, {.run = [this] { OnInstrumentGroups(); }, .enabled = NotPlaying});
    registry.Add(kScoreLayout, {.run = [this] { OnScoreLayout(); }, .enabled = NotPlaying});
    registry.Add(kScorePageNumber, {.run = [this] { OnPageNumber(); }, .enabled = NotPlaying});
    registry.Add(kScoreRulerMode, {.run = [this] { OnNoteDisplayMode(); }, .enabled = Always});
    // Whether this one is enabled depends on the song and not on the state inputs, which the rule
    // ignores.
    registry.Add(kScoreMeasureProperties, {.run = [this] { OnMeasureProperty(); },
                                           .enabled = [this](const CommandStateInputs&) { return HasCurrentTrack(); }});
    registry.Add(kSettingTempo, {.run = [this] { OnTempoSetting(); }, .enabled = NotPlaying});
    registry.Add(kSettingTrackSound, {.run = [this] { OnTrackSound(); }, .enabled = NotPlaying});
    registry.Add(kSettingVelocity, {.run = [this] { OnVelocitySetting(); }, .enabled = NotPlaying});
    registry.Add(kScoreBatchSymbols, {.run = [this] { OnModifySymbols(); }, .enabled = Always});
    registry.Add(kSettingMarks, {.run = [this] { OnMarkSetting(); },
                                 .ready = [this] { return m_dialogs.marks != nullptr; },
                                 .enabled = NotPlaying});
    registry.Add(kSettingRepeats, {.run = [this] { OnRepeatSetting(); }, .enabled = NotPlaying});
    registry.Add(kSettingKeyAndMeter, {.run = [this] { OnKeyMeterSetting(); }, .enabled = NotPlaying});
}

void CFrameScoreSettings::SetScoreSettingDialogs(const ScoreSettingDialogs& dialogs) {
    // Stored before the update that follows, since the ready rules look at these pointers. A null
    // pointer makes the matching command unready.
    m_dialogs = dialogs;
    // Their commands are available exactly while their dialogs are there.
    m_frame.UpdateCommandUI();
}

void CFrameScoreSettings::OnScoreLayout() {
    m_frame.ToolWindowPart().WindowCommands().OnPageView();
    // The dialog's three ways back into the frame, in this order: a button runs the menu command
    // behind it, a layout change refreshes the score, and a change of looks alone redraws both
    // views.
    const PageLayoutActions actions{
        [this](int buttonId) { m_frame.OnCommand(PageLayoutButtonCommand(buttonId)); },
        [this] { m_frame.RefreshScore(1, 0); },
        [this] {
            m_frame.DrawContext().Views().RedrawScrollView();
            m_frame.DrawContext().Views().RedrawPageView();
        }};
    CPageLayoutDlg dialog(m_frame.Document(), m_services.Pages().GetPagesManager(), actions, &m_frame);
    // OK refreshes once more with the same arguments as the dialog's own refresh callback; Cancel
    // adds no refresh here.
    if (dialog.exec() == QDialog::Accepted)
        m_frame.RefreshScore(1, 0);
}

void CFrameScoreSettings::OnPageNumber() {
    m_frame.ToolWindowPart().WindowCommands().OnPageView();
    RunPageNumberDialog(m_frame.Document(), &m_frame);
}

void CFrameScoreSettings::OnBarsPerLine() {
    m_frame.ToolWindowPart().WindowCommands().OnPageView();
    ShowBarsPerLineDialog();
}

// Kept apart from OnBarsPerLine() so that the context menu can open the dialog without the switch
// to the page view. When EditBarsPerLine() returns false, the user is asked to choose a row first.
void CFrameScoreSettings::ShowBarsPerLineDialog() {
    if (!EditBarsPerLine(m_services.Pages(), m_dialogs.barsPerLine, &m_frame))
        platform::CMessageBox::Show(g_LangTexts().Row(kNoRowChosenRow), m_frame.WindowTitle());
}

// The page view comes first because the system to edit is the one selected on the pages.
void CFrameScoreSettings::OnMultiRowProperty() {
    m_frame.ToolWindowPart().WindowCommands().OnPageView();
    EditSelectedSystemProperties(m_services.Pages(), &m_frame);
}

void CFrameScoreSettings::OnRowProperty() {
    m_frame.ToolWindowPart().WindowCommands().OnPageView();
    EditSelectedRowProperties(m_services.Pages(), &m_frame);
}

void CFrameScoreSettings::OnTrackScoreSetting() {
    // The null test must stay in front, since the second operand dereferences the pointer. A
    // dialog that reports no change ends here too, without a redraw.
    if (m_dialogs.trackDrawing == nullptr ||
        !EditTrackScoreSettings(m_frame.Document(), *m_dialogs.trackDrawing, &m_frame))
        return;
    // The new look shows at once in the view being edited.
    if (m_services.Work().GetEditingView() == CWorkState::kScrollView)
        m_frame.Windows().ScrollView()->Redraw();
    else
        m_frame.Windows().PageView()->Redraw();
}

// The dialog opens at the cursor's tick as it is when the command runs.
void CFrameScoreSettings::OnTempoSetting() {
    RunReportingFailure([this] {
        CTempoSettingDlg dialog(m_frame.Document(), m_services.Work().CursorTick(), &m_frame);
        dialog.exec();
    });
}

// The scroll view carries this out itself; without that view the command does nothing.
void CFrameScoreSettings::OnTrackSound() {
    if (CScrollViewCtrl* view = m_frame.Windows().ScrollView())
        view->OnTrackSound();
}

// Takes the track and tick from the caller instead of the cursor, so a view can ask for the tones
// at the place that was pointed at.
void CFrameScoreSettings::EditTrackTones(int track, int tick) {
    RunReportingFailure([&] {
        CTrackToneColorDlg dialog(m_frame.Document(), track, tick, m_services.Settings().InstrumentScript(),
                                  m_frame.Transport(), &m_frame);
        dialog.exec();
    });
}

void CFrameScoreSettings::OnMarkSetting() {
    // This dialog is supplied from outside and used again, so the document and the cursor tick are
    // handed over on each run. Without the dialog nothing happens, even if the handler is reached
    // some other way than through the ready rule.
    if (CMarkSettingDialog* dialog = m_dialogs.marks)
        RunReportingFailure([&] { dialog->Run(&m_frame, m_frame.Document(), m_services.Work().CursorTick()); });
}

void CFrameScoreSettings::OnRepeatSetting() {
    CSongDocument& document = m_frame.Document();
    CRepeatPlayDlg dialog(document.Song(), document.PlayRanges(), &m_frame);
    // The dialog's ranges are compared with the document's, so pressing OK without a change
    // neither disturbs the player nor marks the document as modified.
    if (dialog.exec() != QDialog::Accepted || dialog.Ranges().Get() == document.PlayRanges().Get())
        return;
    // The document takes the ranges first, and the engine is then given the document's copy, which
    // keeps the two the same.
    document.PlayRanges() = dialog.Ranges();
    // A player that plays takes them through its command queue.
    m_frame.Engine().SetPlayRanges(document.PlayRanges().Get());
    document.SetModified(true);
}

void CFrameScoreSettings::OnScoreQuantization() {
    // The quantizer is a member shared by every opening of this dialog, while the dialog itself is
    // made anew.
    CScoreQuantizationDlg dialog(m_frame.Document().Song(), m_quantizer, &m_frame);
    dialog.exec();
}

void CFrameScoreSettings::OnScoreType() {
    CScoreTypeDlg dialog(m_services.Settings().ScoreType(), &m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The type has to be applied before the song options and the refresh below, which bring the
    // views into line with it.
    m_services.Settings().ApplyScoreType(dialog.ChosenType(), &m_frame.Document());
    // Every row shows the type's notations.
    m_frame.ApplySongOptions();
    m_frame.RefreshScore(0, 0);
}

void CFrameScoreSettings::OnInstrumentGroups(QWidget* parent) {
    // The page view is looked up when the callback runs, so a view that is not there is skipped.
    // The dialog belongs to the given parent, which lets another dialog open it on top of itself;
    // with none, the main frame is the parent.
    CInstrumentGroupDlg dialog(m_frame.Document(), [this] {
        if (CPageViewCtrl* pages = m_frame.Windows().PageView())
            pages->Redraw();
    }, parent != nullptr ? parent : &m_frame);
    dialog.exec();
}

void CFrameScoreSettings::OnVelocitySetting() {
    CFrameEditing& editing = m_frame.Editing();
    // The callback holds a reference to the frame's editing part and not to a local copy, so a
    // selection made through the dialog reaches the frame's own editing.
    CVelocitySettingDlg dialog(m_frame.Document(), m_services.Settings(), m_services.TrackEdits(),
                               editing.Selection(), [&editing] { editing.OnEditSelect(); }, &m_frame);
    dialog.exec();
}

void CFrameScoreSettings::OnModifySymbols() {
    CFrameEditing& editing = m_frame.Editing();
    // Two callbacks go in: one updates the editing state after a selection, the other refreshes
    // the score. The dialog decides through currentTrackOnly what the refresh covers, and the
    // second argument is fixed at 0.
    CSymbolsModifyDlg dialog(m_frame.Document(), editing.Selection(),
                             {[&editing] { editing.OnEditSelect(); },
                              [this](int currentTrackOnly) { m_frame.RefreshScore(currentTrackOnly, 0); }},
                             &m_frame);
    dialog.exec();
}

void CFrameScoreSettings::OnNoteDisplayMode() {
    // Keeps the check mark in the piano roll window in step with the mode chosen in the dialog. If
    // that window is not there, only the score is refreshed.
    const auto showPianoRollMode = [this](bool pianoRollMode) {
        if (CPianoRollDlg* roll = m_frame.Windows().PianoRoll())
            roll->SetInputModeCheck(pianoRollMode);
    };
    CMeasureWidthDlg dialog(m_frame.Document(), {[this] { m_frame.RefreshScore(0, 0); }, showPianoRollMode}, &m_frame);
    dialog.exec();
}

void CFrameScoreSettings::OnTrackNameDisplay() {
    // The names show on the pages: the page view comes first.
    m_frame.ToolWindowPart().WindowCommands().OnPageView();
    CTrknameDisplayDlg dialog(m_frame.Document(), &m_frame);
    dialog.exec();
}

// The current track is an index that may name no track, so it is looked up instead of being
// compared with a range.
bool CFrameScoreSettings::HasCurrentTrack() {
    const CMusicScore& song = m_frame.Document().Song();
    return song.GetTrack(song.GetCurrentTrack()) != nullptr;
}

void CFrameScoreSettings::OnMeasureProperty() {
    // The same test as the command's enabled rule, repeated because the handler must not open the
    // dialog without a track, whoever calls it.
    if (!HasCurrentTrack())
        return;
    RunReportingFailure([this] {
        CMeasurePropertyDlg dialog(m_frame.Document(), m_services.Work().CursorTick(), &m_frame);
        dialog.exec();
    });
}

void CFrameScoreSettings::OnKeyMeterSetting() {
    RunReportingFailure([this] {
        CSongDocument& document = m_frame.Document();
        // The cursor is kept in ticks but the dialog works on a measure, so the tick is converted
        // with the song's present bar grid before any change is made to it.
        const int measure = document.Song().GetMeasureInfo().TickToMeasure(m_services.Work().CursorTick());
        CMeterKeyDlg dialog(document.Song(), measure, &m_frame);
        // Leaving here ends the lambda before playback is stopped, so a cancelled dialog does not
        // interrupt the player.
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The player reads the bar grid that the rebuild replaces.
        if (m_frame.Engine().IsPlaying())
            m_frame.Transport().Stop();
        // The edit is opened only after the player has stopped, and it lives to the end of the
        // lambda, so everything ApplyTo() changes falls within this one edit.
        CSongEdit edit = document.Edit();
        dialog.ApplyTo(edit);
    });
}
