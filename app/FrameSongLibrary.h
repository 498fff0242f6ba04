#pragma once

#include "dialogs/SongListDlg.h"

#include <QPointer>

class CMainFrame;
class CToolWindows;

// The main frame's song library: the pane of its song library tool window,
// made hidden with the window at start-up and kept for the run, and what the
// pane reaches of the frame (the open of a song with the save prompt, the
// store into a folder, playback, the desktop's file manager). The frame owns
// it. User-interface thread only.
class CFrameSongLibrary final : public CSongListHost {
public:
    explicit CFrameSongLibrary(CMainFrame& frame) : m_frame(frame) {}
    CFrameSongLibrary(const CFrameSongLibrary&) = delete;
    CFrameSongLibrary& operator=(const CFrameSongLibrary&) = delete;

    // The tool window is made with the pane in it.
    void InstallWindowMaker(CToolWindows& windows);
    // The pane, its window made now if it was not; null when the window
    // cannot be made, and once it is gone.
    CSongListDlg* Pane() const;
    // The pane's texts in the current language.
    void ApplyTexts() const;

    bool IsPlaying() const override;
    void StopPlayback() override;
    int OpenFile(const QString& path) override;
    void OnFileOpened(const QString& path) override;
    QString SaveSongToFolder(const QString& folder) override;
    void ShellOpen(const QString& folder) override;
    void ShowKaraokePanel() override;

private:
    CMainFrame& m_frame;
    QPointer<CSongListDlg> m_pane;
};
