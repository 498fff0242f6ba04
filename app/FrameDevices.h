#pragma once

#include "app/PlayPosition.h"
#include "app/PlaybackMessages.h"

#include <QString>

class CMainFrame;
class CSongDocument;
class QStatusBar;
class QToolBar;
namespace midi {
class CPlaybackEngine;
enum class PlaybackFault;
} // namespace midi
namespace platform {
class CUiPoster;
}

// The main frame's MIDI devices: the output and the input opened and closed,
// their faults shown (the first in a box, later ones only in the status bar),
// the play position in the status bar, and the MIDI devices command. The frame
// owns it. User-interface thread only.
class CFrameDevices {
public:
    CFrameDevices(CMainFrame& frame, midi::CPlaybackEngine& engine, CSongDocument& document,
                  platform::CUiPoster& poster);

    // The play position and the output's state in the status bar, beside the
    // transport bar.
    void Install(QStatusBar& statusBar, QToolBar* transportBar) { m_playPosition.Install(statusBar, transportBar); }
    // What the status bar shows of playback, and its refresh.
    QString PlayStatusText() const { return m_playPosition.StatusText(); }
    void RefreshStatus() { m_playPosition.Refresh(); }

    // For an audition: 1 when the port opened, 0 otherwise (see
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

private:
    CMainFrame& m_frame;
    midi::CPlaybackEngine& m_engine;
    COutputFaults m_outputFaults;
    // After the engine and the document, whose clock and song it shows.
    CPlayPositionDisplay m_playPosition;
};
