#pragma once

#include "model/SongObserver.h"
#include "shell/DocumentObserver.h"

class CMainFrame;
class CShellServices;

// What the main frame does when the application state or the live song tells
// it something: the document marked modified, the score redrawn after an
// edit, the windows of a work mode shown, the views following the editing
// view, the cursor and the current track. The frame owns it and installs it
// in the services and on each song. User-interface thread only.
class CFrameSongFollower final : public CDocumentObserver, public CSongObserver {
public:
    CFrameSongFollower(CMainFrame& frame, CShellServices& services) : m_frame(frame), m_services(services) {}
    CFrameSongFollower(const CFrameSongFollower&) = delete;
    CFrameSongFollower& operator=(const CFrameSongFollower&) = delete;

    void ModifiedChanged(bool modified) override;
    void SongEdited(const SongEditScope& scope) override;
    void WorkModeChanged(int mode) override;
    void NoteInputWindowsChanged(int mode) override;
    void EditingViewChanged(int view) override;
    void InputCursorMoved(int tick) override;
    void InputMarksChanged() override;
    void RefreshAll() override;
    // The song's changes mark the document modified.
    void SongModified() override;
    // The page layout goes into the song before each undo step copies it.
    void StepRecording() override;
    // Another current track: the controller lane and the keyboard show its values.
    void CurrentTrackChanged(int track) override;

private:
    CMainFrame& m_frame;
    CShellServices& m_services;
};
