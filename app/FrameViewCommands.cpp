// The view commands of the main frame's Window menu as they register: the tool
// bars, the status bar and the refresh of the score.

#include "app/MainFrame.h"

#include "app/toolwindows/WindowCommands.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"

void CMainFrame::RegisterViewCommands() {
    using namespace commands;
    m_registry.Add(kViewToolBar, {.run = [this] { OnViewToolBars(); }});
    // Its check mark shows whether the bar is visible after the change.
    m_registry.Add(kViewStatusBar, {.run = [this] {
                       m_commands->Table().SetCheck(kViewStatusBar, m_windowCommands->OnViewStatusBar());
                   }});
    m_registry.Add(kWindowRefresh, {.run = [this] { OnRefresh(); }});
}
