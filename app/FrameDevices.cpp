/*
 * Brings up the MIDI output and then the input at start, and later opens, closes and changes them
 * on request. PrepareDevices starts the output's preparation; OnOutputPrepared opens the port,
 * starts the input's preparation and runs a call held back by DeferUntilOutputReady;
 * OnInputPrepared opens the input. The steps are chained through the poster instead of calling
 * each other directly. Output results go through m_outputFaults, whose verdict is then copied to
 * m_playPosition.
 */
#include "app/FrameDevices.h"

#include "app/FrameFiles.h"
#include "app/MainFrame.h"
#include "app/MidiDeviceCommand.h"
#include "app/toolwindows/MidiKeyboardDlg.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandStates.h"
#include "playback/PlaybackEngine.h"
#include "playback/PreparedDevices.h"
#include "platform/gui/UiPoster.h"
#include "shell/ShellServices.h"

#include <QStatusBar>

CFrameDevices::CFrameDevices(CMainFrame& frame, midi::CPlaybackEngine& engine, CSongDocument& document,
                             platform::CUiPoster& poster, midi::CPreparedMidiOutputs& outputs,
                             midi::CPreparedMidiInputs& inputs)
    : m_frame(frame), m_engine(engine), m_poster(poster), m_outputs(outputs), m_inputs(inputs),
      m_outputFaults(frame.Services().Settings().User().askWithoutOutput,
                     [&frame](const QString& text) { frame.statusBar()->showMessage(text); }),
      m_playPosition(engine, document, poster) {}

void CFrameDevices::PrepareDevices() {
    // The flags are set here, not in the posted step, so a call made before that step runs is
    // already deferred.
    m_outputPreparing = true;
    m_inputPreparing = true;
    m_playPosition.SetOutputPreparing(true);
    // The input after the output, one sound-server client at a time: the output
    // is the one a Play waits for.
    m_poster.Post([this] {
        m_outputs.Prepare(m_engine.OutPort().GetDeviceIndex(),
                          [this] { m_poster.Post([this] { OnOutputPrepared(); }); });
    });
}

bool CFrameDevices::DeferUntilOutputReady(std::function<void()> call) {
    if (!m_outputPreparing)
        return false;
    // One call is kept: a second one before the output is ready replaces the first. True means the
    // call was taken, not that it has run.
    m_whenOutputReady = std::move(call);
    return true;
}

void CFrameDevices::OnOutputPrepared() {
    // If the port was opened in the meantime, the prepared output is not needed and is dropped.
    if (m_engine.OutPort().IsOpen())
        m_outputs.DropPrepared();
    else
        NoteOutputFault(m_engine.OpenOutput());
    // Cleared before the held call runs, which would otherwise still find the output preparing: it
    // could be deferred again, and OpenMidiOutDevice would answer 0.
    m_outputPreparing = false;
    m_playPosition.SetOutputPreparing(false);
    m_inputs.Prepare(m_engine.InPort().GetDeviceIndex(), [this] { m_poster.Post([this] { OnInputPrepared(); }); });
    // The slot is emptied before the call, so a held call runs once.
    if (const std::function<void()> call = std::exchange(m_whenOutputReady, {}))
        call();
}

void CFrameDevices::OnInputPrepared() {
    if (m_engine.InPort().IsOpen())
        m_inputs.DropPrepared();
    else
        OpenMidiInDevice();
    m_inputPreparing = false;
    // What is played on the input goes to the keyboard window from now on.
    if (CMidiKeyboardDlg* keyboard = m_frame.ToolWindowPart().MidiKeyboard())
        keyboard->OpenMidiDevices();
}

int CFrameDevices::OpenMidiOutDevice() {
    // No second open is tried while the output is being prepared;
    // CFrameChordHost::OpenOutputIfClosed then gets 0 and reports false.
    if (m_outputPreparing)
        return 0;
    const bool opened = m_outputFaults.ReportAtAudition(m_engine.OpenOutput());
    m_playPosition.SetOutputUnavailable(m_outputFaults.IsOutputUnavailable());
    return opened ? 1 : 0;
}

bool CFrameDevices::ReportPlayOutputFault(midi::PlaybackFault fault) {
    const bool opened = m_outputFaults.ReportAtPlay(fault);
    m_playPosition.SetOutputUnavailable(m_outputFaults.IsOutputUnavailable());
    return opened;
}

void CFrameDevices::NoteOutputFault(midi::PlaybackFault fault) {
    m_outputFaults.Note(fault);
    m_playPosition.SetOutputUnavailable(m_outputFaults.IsOutputUnavailable());
}

int CFrameDevices::OpenMidiInDevice() { return ReportPlaybackFault(m_engine.OpenInput()) ? 1 : 0; }

int CFrameDevices::CloseMidiOutDevice() {
    // A closed port is left alone, and 0 is returned in both cases.
    if (m_engine.OutPort().IsOpen())
        m_engine.OutPort().Close();
    return 0;
}

int CFrameDevices::CloseMidiInDevice() {
    if (m_engine.InPort().IsOpen())
        m_engine.InPort().Close();
    return 0;
}

void CFrameDevices::RegisterCommands(commands::CCommandRegistry& registry) {
    registry.Add(commands::kSettingMidiDevices, {.run = [this] { OnMidiDevices(); }, .enabled = commands::NotPlaying});
}

void CFrameDevices::OnMidiDevices() {
    CFileChooser& files = m_frame.Files().FileChooser();
    const std::optional<bool> outputOpen = RunMidiDeviceCommand(
        m_frame.Services().Settings(), m_engine.OutPort(), m_engine.InPort(),
        [&files](QWidget* parent, const QString& folder, const QString& filter) {
            return files.ChooseOpenFile(parent, folder, filter);
        },
        &m_frame);
    // An empty result leaves the noted output state as it was.
    if (!outputOpen)
        return;
    // The status bar tells whether the chosen output can play; a failure's box
    // was shown.
    NoteOutputFault(*outputOpen ? midi::PlaybackFault::kNone : midi::PlaybackFault::kOutputOpenFailed);
}
