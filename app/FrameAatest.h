#pragma once

#include "accomp/CasmFile.h"

#include <QPointer>
#include <QString>

class CAatestDlg;
class CMainFrame;
class CToolWindows;
class QWidget;

// The main frame's developer test window: the pane of its tool window, made
// hidden with the window at start-up and kept for the run (nothing in the
// program shows it), and what its buttons ask of the frame: the style tests on
// the frame's second style manager with the style section viewer, the web
// version dialog and the plug-in test panel. The frame owns it.
// User-interface thread only.
class CFrameAatest {
public:
    explicit CFrameAatest(CMainFrame& frame) : m_frame(frame) {}
    CFrameAatest(const CFrameAatest&) = delete;
    CFrameAatest& operator=(const CFrameAatest&) = delete;

    // The tool window is made with the pane in it.
    void InstallWindowMaker(CToolWindows& windows);
    // The pane, its window made now if it was not; null once it is gone.
    CAatestDlg* Pane() const;
    // The style data the style tests read, which the viewer shows.
    const midi::CasmStyleData& StyleData() const { return m_styleData; }

    // A button of the pane that the frame carries out.
    void OnCommand(int id);

private:
    // A style file, asked for in the styles folder; empty when cancelled.
    QString ChooseStyleFile();
    void OpenStyle();
    void ShowStyleViewer();
    void ConvertStyleToOwnFormat();
    void NewSongFromStyle();
    void ReadOwnStyle();
    void ShowWebVersion();
    QWidget* Owner() const;

    CMainFrame& m_frame;
    QPointer<CAatestDlg> m_pane;
    midi::CasmStyleData m_styleData;
};
