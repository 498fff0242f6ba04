#pragma once

#include "app/SymbolSceneHost.h"
#include "dialogs/MusicScoreInfoDlg.h"

#include <QPointer>

class CMainFrame;
class CToolWindows;
namespace commands {
class CCommandRegistry;
}

// The main frame's song information dialog: the pane of its song information
// tool window, made with the window and only shown and hidden from then on,
// which the Score command and the title block's items open on a field; and the
// dialog run on its own for a key or tempo marking outside the title block.
// Both apply to the document's song at the page view's paper and refresh the
// frame's score. The frame owns it. User-interface thread only.
class CFrameSongInfo final : public CTitleBlockDialogs {
public:
    explicit CFrameSongInfo(CMainFrame& frame) : m_frame(frame) {}
    CFrameSongInfo(const CFrameSongInfo&) = delete;
    CFrameSongInfo& operator=(const CFrameSongInfo&) = delete;

    void RegisterCommands(commands::CCommandRegistry& registry);
    // The tool window is made with the pane in it.
    void InstallWindowMaker(CToolWindows& windows);
    // The pane, its window made now if it was not; null when the window
    // cannot be made, and once it is gone.
    CMusicScoreInfoDlg* Pane() const;

    // Shows the window, loaded from the song with the field's edit focused; 1.
    int ShowTitleBlockWindow(int field) override;
    int RunSongInfoDialog(QWidget* parent) override;

private:
    SongInfoServices Services() const;

    CMainFrame& m_frame;
    QPointer<CMusicScoreInfoDlg> m_pane;
};
