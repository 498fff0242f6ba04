#pragma once

#include "dialogs/MeterSearchDlg.h"

#include <QPointer>

class CMainFrame;
class CToolWindows;

// The main frame's batch analysis tool: the pane of its tool window, made
// hidden with the window at start-up and kept for the run, and its road to
// the frame's open of a file. The frame owns it. User-interface thread only.
class CFrameMeterSearch {
public:
    explicit CFrameMeterSearch(CMainFrame& frame) : m_frame(frame) {}
    CFrameMeterSearch(const CFrameMeterSearch&) = delete;
    CFrameMeterSearch& operator=(const CFrameMeterSearch&) = delete;

    // The tool window is made with the pane in it.
    void InstallWindowMaker(CToolWindows& windows);
    // The pane, its window made now if it was not; null when the window
    // cannot be made, and once it is gone.
    CMeterSearchDlg* Pane() const;
    // The pane's texts in the current language.
    void ApplyTexts() const;

private:
    // Opens the file as the current song after the save prompt, as the Open
    // command does, with the steps that finish an open.
    void OpenFile(const QString& path);

    CMainFrame& m_frame;
    QPointer<CMeterSearchDlg> m_pane;
};
