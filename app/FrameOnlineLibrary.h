#pragma once

#include "library/dialogs/IeEventDlg.h"

#include <QPointer>

class CMainFrame;
class CToolWindows;

// The main frame's online score library: the pane of its tool window, made
// hidden with the window at start-up and kept for the run, and what the pane
// reaches of the frame (playback, the open of a song with the save prompt, the
// refresh, the desktop's browser). The frame owns it. User-interface thread only.
class CFrameOnlineLibrary final : public CIeEventHost {
public:
    explicit CFrameOnlineLibrary(CMainFrame& frame) : m_frame(frame) {}
    CFrameOnlineLibrary(const CFrameOnlineLibrary&) = delete;
    CFrameOnlineLibrary& operator=(const CFrameOnlineLibrary&) = delete;

    // The tool window is made with the pane in it; its fetches wait up to timeoutMs.
    void InstallWindowMaker(CToolWindows& windows, int timeoutMs = CWebDownload::kTimeoutMs);
    // The pane, its window made now if it was not; null when the window
    // cannot be made, and once it is gone.
    CIeEventDlg* Pane() const;
    void ApplyTexts() const;

    bool IsPlaying() const override;
    void StopPlayback() override;
    int OpenFile(const QString& path) override;
    void OnFileOpened(const QString& path) override;
    void RefreshAll() override;
    void ShellOpen(const QUrl& address) override;

private:
    CMainFrame& m_frame;
    QPointer<CIeEventDlg> m_pane;
};
