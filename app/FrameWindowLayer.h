#pragma once

#include "shell/WindowLayer.h"

class CMainFrame;

// The main frame's windows as the services of the application state reach
// them: the song follower is told of the state's changes, the transport opens
// the MIDI output, the score settings and the plug-in part show a track's
// sound, and the note-input windows and the MIDI keyboard window's piano follow
// note input. The frame owns it and attaches it to the services once its parts
// are made. User-interface thread only.
class CFrameWindowLayer final : public CWindowLayer {
public:
    explicit CFrameWindowLayer(CMainFrame& frame) : m_frame(frame) {}

    CDocumentObserver& Observer() override;
    void OpenMidiOutput() override;
    bool EditTrackTones(int track, int tick) override;
    bool ShowTrackPluginWindow(int track, int slot) override;
    void UpdateInputButtons() override;
    bool IsKeyboardShown() const override;

private:
    CMainFrame& m_frame;
};
