/*
 * Puts the analysis pane into its tool window and carries a file chosen there into the frame. The
 * pane is made when the maker runs, which Pane brings about through Get; as a QPointer, m_pane
 * turns null again when the pane is destroyed.
 */
#include "app/FrameMeterSearch.h"

#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"

void CFrameMeterSearch::InstallWindowMaker(CToolWindows& windows) {
    windows.SetMaker(ToolWindowId::kMeterSearch, [this](const ToolWindowTemplate& tool, QWidget& frame) {
        auto* window = new CToolWindow(tool, frame);
        m_pane = new CMeterSearchDlg(g_LangTexts(), m_frame.Files().FileChooser(),
                                     [this](const QString& path) { OpenFile(path); }, *window);
        return window;
    });
}

CMeterSearchDlg* CFrameMeterSearch::Pane() const {
    m_frame.ToolWindows().Get(ToolWindowId::kMeterSearch);
    return m_pane;
}

void CFrameMeterSearch::ApplyTexts() const {
    if (m_pane != nullptr)
        m_pane->ApplyUiTexts();
}

void CFrameMeterSearch::OpenFile(const QString& path) {
    // Only a result of 1 goes on to the finishing steps; with any other the recent files and the
    // views stay as they are.
    if (path.isEmpty() || m_frame.Files().OpenFileAsked(path) != 1)
        return;
    m_frame.Files().OnFileOpened(path);
    // The path is read back from the song, so this has to come after the open.
    m_frame.Services().Settings().AddRecentFile(m_frame.Services().Song().CurrentFile());
    m_frame.RefreshAll();
}
