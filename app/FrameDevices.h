#pragma once

#include "app/PlayPosition.h"
#include "app/PlaybackMessages.h"

#include <QString>

#include <functional>

class CMainFrame;
class CSongDocument;
class QStatusBar;
class QToolBar;
namespace commands {
class CCommandRegistry;
}
namespace midi {
class CPlaybackEngine;
class CPreparedMidiInputs;
class CPreparedMidiOutputs;
enum class PlaybackFault;
} // namespace midi
namespace platform {
class CUiPoster;
}

// The main frame's MIDI devices: the output and the input opened and closed,
// their faults shown (the first in a box, later ones only in the status bar),
// the play position in the status bar, and the MIDI devices command. The frame
// owns it. User-interface thread only, but for the preparation's workers, which
// only post to it.
class CFrameDevices {
public:
    // The engine's ports open on the prepared lists.
    CFrameDevices(CMainFrame& frame, midi::CPlaybackEngine& engine, CSongDocument& document,
                  platform::CUiPoster& poster, midi::CPreparedMidiOutputs& outputs, midi::CPreparedMidiInputs& inputs);

    // Opens the output, then the input, on their stored devices without holding
    // this thread: once the event loop runs, each is read and opened on a worker
    // and the port takes it here when it is ready (the synthesizer loads its
    // SoundFont meanwhile). As at any start-up, no box: the status bar says
    // whether the output can play.
    void PrepareDevices();
    // True until the output and the input have been prepared.
    bool IsPreparing() const { return m_outputPreparing || m_inputPreparing; }
    // While the output is being prepared the call waits for it and runs once it
    // is open (or failed to open); true then, false when nothing is prepared.
    bool DeferUntilOutputReady(std::function<void()> call);
    // A call waiting for the output is forgotten (a Pause or a Stop came after it).
    void ForgetDeferred() { m_whenOutputReady = {}; }

    // The play position and the output's state in the status bar, beside the
    // transport bar.
    void Install(QStatusBar& statusBar, QToolBar* transportBar) { m_playPosition.Install(statusBar, transportBar); }
    // What the status bar shows of playback, and its refresh.
    QString PlayStatusText() const { return m_playPosition.StatusText(); }
    void RefreshStatus() { m_playPosition.Refresh(); }

    // For an audition: 1 when the port opened, 0 otherwise; an output still
    // being prepared is not waited for (0) (see
    // COutputFaults::ReportAtAudition).
    int OpenMidiOutDevice();
    // The outcome of opening the MIDI output for a Play (kNone when it opened):
    // a failure is told every time (see COutputFaults::ReportAtPlay).
    bool ReportPlayOutputFault(midi::PlaybackFault fault);
    // The outcome noted for the status bar alone, without a box.
    void NoteOutputFault(midi::PlaybackFault fault);
    int OpenMidiInDevice();
    int CloseMidiOutDevice();
    int CloseMidiInDevice();
    // The MIDI devices dialog (see RunMidiDeviceCommand).
    void OnMidiDevices();
    // The commands' handlers and state rules into the registry.
    void RegisterCommands(commands::CCommandRegistry& registry);

private:
    void OnOutputPrepared();
    void OnInputPrepared();

    CMainFrame& m_frame;
    midi::CPlaybackEngine& m_engine;
    platform::CUiPoster& m_poster;
    midi::CPreparedMidiOutputs& m_outputs;
    midi::CPreparedMidiInputs& m_inputs;
    bool m_outputPreparing = false;
    bool m_inputPreparing = false;
    std::function<void()> m_whenOutputReady;
    COutputFaults m_outputFaults;
    // After the engine and the document, whose clock and song it shows.
    CPlayPositionDisplay m_playPosition;
};
