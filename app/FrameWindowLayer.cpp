/*
 * Forwards each call on the window layer to the part of the main frame that does the work, asking
 * the frame for that part every time, so no state is kept here.
 */
#include "app/FrameWindowLayer.h"

#include "app/MainFrame.h"

CDocumentObserver& CFrameWindowLayer::Observer() { return m_frame.Follower(); }

void CFrameWindowLayer::OpenMidiOutput() { m_frame.Transport().OpenMidiOutput(); }

bool CFrameWindowLayer::EditTrackTones(int track, int tick) {
    m_frame.ScoreSettings().EditTrackTones(track, tick);
    // True whatever the call above did.
    return true;
}

bool CFrameWindowLayer::ShowTrackPluginWindow(int track, int slot) {
    m_frame.Plugins().ShowTrackPluginWindow(track, slot);
    return true;
}

void CFrameWindowLayer::UpdateInputButtons() { m_frame.ScorePeers().NoteInputWindows().UpdateInputButtons(); }

bool CFrameWindowLayer::IsKeyboardShown() const { return m_frame.ToolWindowPart().PianoKeys().IsShown(); }
