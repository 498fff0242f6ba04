/*
 * Gives the song list pane its access to the frame: opening and saving songs, playback, folders
 * and the karaoke panel are passed on to the frame's parts. The maker creates the pane along with
 * its tool window, and a QPointer watches it, so it reads as null once the pane is deleted.
 */
#include "app/FrameSongLibrary.h"

#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"

void CFrameSongLibrary::InstallWindowMaker(CToolWindows& windows) {
    windows.SetMaker(ToolWindowId::kSongList, [this](const ToolWindowTemplate& library, QWidget& frame) {
        auto* window = new CToolWindow(library, frame);
        m_pane = new CSongListDlg(*this, g_LangTexts(), m_frame.Files().FileChooser(), *window);
        return window;
    });
}

CSongListDlg* CFrameSongLibrary::Pane() const {
    m_frame.ToolWindows().Get(ToolWindowId::kSongList);
    return m_pane;
}

// Uses m_pane directly instead of Pane(), so a change of texts does not make the window.
void CFrameSongLibrary::ApplyTexts() const {
    if (m_pane != nullptr)
        m_pane->LoadTexts();
}

bool CFrameSongLibrary::IsPlaying() const { return m_frame.Engine().IsPlaying(); }

void CFrameSongLibrary::StopPlayback() {
    m_frame.StopPlayback();
    m_frame.RefreshAll();
}

int CFrameSongLibrary::OpenFile(const QString& path) { return m_frame.Files().OpenFileAsked(path); }

void CFrameSongLibrary::OnFileOpened(const QString& path) {
    m_frame.Files().OnFileOpened(path);
    // The recent list takes the song's current file, not the path argument, and reads it after the
    // frame has handled the opening.
    m_frame.Services().Settings().AddRecentFile(m_frame.Services().Song().CurrentFile());
    m_frame.RefreshAll();
}

QString CFrameSongLibrary::SaveSongToFolder(const QString& folder) { return m_frame.Files().SaveSongToFolder(folder); }

void CFrameSongLibrary::ShellOpen(const QString& folder) { m_frame.Files().ShowFolder(folder); }

void CFrameSongLibrary::ShowKaraokePanel() { m_frame.ToolWindows().ShowWindow(ToolWindowId::kKalaokCtrl, true); }
