#include "app/FrameDevices.h"

#include "app/FrameFiles.h"
#include "app/MainFrame.h"
#include "app/MidiDeviceCommand.h"
#include "playback/PlaybackEngine.h"
#include "shell/ShellServices.h"

#include <QStatusBar>

CFrameDevices::CFrameDevices(CMainFrame& frame, midi::CPlaybackEngine& engine, CSongDocument& document,
                             platform::CUiPoster& poster)
    : m_frame(frame), m_engine(engine),
      m_outputFaults(frame.Services().Settings().User().askWithoutOutput,
                     [&frame](const QString& text) { frame.statusBar()->showMessage(text); }),
      m_playPosition(engine, document, poster) {}

int CFrameDevices::OpenMidiOutDevice() {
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
    if (m_engine.OutPort().IsOpen())
        m_engine.OutPort().Close();
    return 0;
}

int CFrameDevices::CloseMidiInDevice() {
    if (m_engine.InPort().IsOpen())
        m_engine.InPort().Close();
    return 0;
}

void CFrameDevices::OnMidiDevices() {
    CFileChooser& files = m_frame.Files().FileChooser();
    const std::optional<bool> outputOpen = RunMidiDeviceCommand(
        m_frame.Services().Settings(), m_engine.OutPort(), m_engine.InPort(),
        [&files](QWidget* parent, const QString& folder, const QString& filter) {
            return files.ChooseOpenFile(parent, folder, filter);
        },
        &m_frame);
    if (!outputOpen)
        return;
    // The status bar tells whether the chosen output can play; a failure's box
    // was shown.
    NoteOutputFault(*outputOpen ? midi::PlaybackFault::kNone : midi::PlaybackFault::kOutputOpenFailed);
}
