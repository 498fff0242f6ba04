/*
 * Offers one song information dialog in two forms: a pane kept inside a tool window, and a modal
 * dialog made for each call. Both get the same set of callbacks, so applying the paper, running
 * commands and refreshing the score go through the frame. The window maker has to be installed
 * before the pane is asked for, since that request is what creates it.
 */
#include "app/FrameSongInfo.h"

#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandStates.h"
#include "model/SymbolBase.h"

#include <QVBoxLayout>

SongInfoServices CFrameSongInfo::Services() const {
    CMainFrame* frame = &m_frame;
    return {frame->DrawContext().Scene(), [frame] { return frame->ApplyPaper(); },
            [frame](int id) { frame->OnCommand(id); }, [frame] { frame->RefreshScore(0, 1); }};
}

void CFrameSongInfo::RegisterCommands(commands::CCommandRegistry& registry) {
    registry.Add(commands::kScoreTitleInfo,
                 {.run = [this] { ShowTitleBlockWindow(kTitleItem); },
                  .ready = [this] { return m_frame.ToolWindows().HasContent(ToolWindowId::kMusicScoreInfo); },
                  .enabled = commands::NotPlaying});
}

void CFrameSongInfo::InstallWindowMaker(CToolWindows& windows) {
    windows.SetMaker(ToolWindowId::kMusicScoreInfo, [this](const ToolWindowTemplate& info, QWidget& frame) {
        auto* window = new CToolWindow(info, frame);
        // The window is the pane's Qt parent and deletes it; m_pane only watches.
        m_pane = new CMusicScoreInfoDlg(m_frame.Document(), Services(), CMusicScoreInfoDlg::Mode::kToolPane, window);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_pane);
        return window;
    });
}

// Get() is called for its effect: it makes the window if needed, and the maker above fills m_pane.
// The QPointer turns null by itself when Qt deletes the pane.
CMusicScoreInfoDlg* CFrameSongInfo::Pane() const {
    m_frame.ToolWindows().Get(ToolWindowId::kMusicScoreInfo);
    return m_pane;
}

int CFrameSongInfo::ShowTitleBlockWindow(int field) {
    if (Pane() == nullptr)
        return 1;
    // The pane is loaded from the song on its first show, which no song may precede.
    m_pane->show();
    m_frame.ToolWindows().ShowWindow(ToolWindowId::kMusicScoreInfo, true);
    m_pane->SetTexts();
    m_pane->SetShown(true);
    m_pane->LoadSongInfo(field);
    m_pane->FocusInitialField();
    return 1;
}

int CFrameSongInfo::RunSongInfoDialog(QWidget* parent) {
    CMusicScoreInfoDlg dialog(m_frame.Document(), Services(), CMusicScoreInfoDlg::Mode::kModal,
                              parent != nullptr ? parent : &m_frame);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}
