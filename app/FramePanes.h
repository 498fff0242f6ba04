#pragma once

#include "app/FrameAatest.h"
#include "app/FrameMeterSearch.h"
#include "app/FrameOnlineLibrary.h"
#include "app/FrameSongInfo.h"
#include "app/FrameSongLibrary.h"

class CFrameDrawContext;
class CMainFrame;
class CToolWindows;
namespace commands {
class CCommandRegistry;
}

// The panes of the main frame's information and library tool windows, each
// with what it reaches of the frame: the song information, the song library,
// the meter search, the online library and the developer test window. The
// frame owns it. User-interface thread only.
class CFramePanes {
public:
    // Not copied: the panes' members are not.
    explicit CFramePanes(CMainFrame& frame) : m_frame(frame) {}

    // The commands' handlers and state rules into the registry.
    void RegisterCommands(commands::CCommandRegistry& registry) { m_songInfo.RegisterCommands(registry); }
    // Each tool window is made with its pane in it.
    void InstallWindowMakers(CToolWindows& windows);
    // The texts of the current language on the panes made.
    void ApplyTexts() const;
    // The song information's dialogs become the drawing's title block dialogs.
    void ServeTitleBlocks(CFrameDrawContext& drawing);

    // The karaoke song list.
    CFrameSongLibrary& SongLibrary() { return m_songLibrary; }
    // The analysis tool's search for the song's meter.
    CFrameMeterSearch& MeterSearch() { return m_meterSearch; }
    CFrameAatest& Aatest() { return m_aatest; }
    // The web's song library.
    CFrameOnlineLibrary& OnlineLibrary() { return m_onlineLibrary; }

private:
    CMainFrame& m_frame;
    CFrameSongInfo m_songInfo{m_frame};
    CFrameSongLibrary m_songLibrary{m_frame};
    CFrameMeterSearch m_meterSearch{m_frame};
    CFrameAatest m_aatest{m_frame};
    CFrameOnlineLibrary m_onlineLibrary{m_frame};
};
