/*
 * Puts the online library pane into its tool window and answers the pane's requests by forwarding
 * them to the frame. Opening a song is split into OpenFile, OnFileOpened and RefreshAll, so the
 * order of these steps, and stopping after a failed open, are left to the caller.
 */
#include "app/FrameOnlineLibrary.h"

#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"

void CFrameOnlineLibrary::InstallWindowMaker(CToolWindows& windows, int timeoutMs) {
    // The timeout is captured by value because the maker can run after this call has returned.
    windows.SetMaker(ToolWindowId::kIeEvent, [this, timeoutMs](const ToolWindowTemplate& online, QWidget& frame) {
        auto* window = new CToolWindow(online, frame);
        m_pane = new CIeEventDlg(*this, m_frame.Services().Settings(), m_frame.Poster(), g_LangTexts(), *window,
                                 timeoutMs);
        m_pane->PlaceBesideFrame(m_frame);
        return window;
    });
}

CIeEventDlg* CFrameOnlineLibrary::Pane() const {
    m_frame.ToolWindows().Get(ToolWindowId::kIeEvent);
    return m_pane;
}

void CFrameOnlineLibrary::ApplyTexts() const {
    if (m_pane != nullptr)
        m_pane->LoadTexts();
}

bool CFrameOnlineLibrary::IsPlaying() const { return m_frame.Engine().IsPlaying(); }

void CFrameOnlineLibrary::StopPlayback() { m_frame.StopPlayback(); }

// The result is passed on unchanged; CFrameMeterSearch, which makes the same call, goes on only
// when it is 1.
int CFrameOnlineLibrary::OpenFile(const QString& path) { return m_frame.Files().OpenFileAsked(path); }

void CFrameOnlineLibrary::OnFileOpened(const QString& path) { m_frame.Files().OnFileOpened(path); }

void CFrameOnlineLibrary::RefreshAll() { m_frame.RefreshAll(); }

void CFrameOnlineLibrary::ShellOpen(const QUrl& address) { m_frame.SetupCommands().ShellOpen(address); }
