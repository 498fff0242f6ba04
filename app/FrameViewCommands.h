#pragma once

#include "app/QtDialogLanguage.h"

#include <cstdint>

class CMainFrame;
class CShellServices;
namespace commands {
class CCommandRegistry;
}

// The main frame's commands on how the program looks: the tool bars and the
// status bar, the refresh of the score, the interface language, the global
// parameters, the skin colour and the About box. The frame owns it.
// User-interface thread only.
class CFrameViewCommands {
public:
    CFrameViewCommands(CMainFrame& frame, CShellServices& services) : m_frame(frame), m_services(services) {}
    CFrameViewCommands(const CFrameViewCommands&) = delete;
    CFrameViewCommands& operator=(const CFrameViewCommands&) = delete;

    // The commands' handlers and state rules into the registry.
    void RegisterCommands(commands::CCommandRegistry& registry);
    // Fills the text table in the language and puts Qt's own dialogs in it too.
    void LoadLanguage(std::int32_t language);
    // Shows every window in the language, without storing it.
    void ShowLanguage(std::int32_t language);
    // The Tool Bar command's check mark follows the frame's bars however they change.
    void FollowToolBars();

private:
    // The dialog that shows or hides each of the frame's three bars at a
    // click, then the bars laid out again.
    void OnViewToolBars();
    // Sets, stores and applies the interface language the user chose.
    void ChooseLanguage(std::int32_t language);
    // The skin dialog; its OK stores the colours it ends with and repaints the
    // open windows in the chosen one.
    void OnSkinSetting();
    void OnAppAbout();
    // Refresh: the score, page symbols of no width or height made catchable
    // again, and the play lists rebuilt at the next playback.
    void OnRefresh();
    // The global parameter dialog: the layout parameters and the play lines;
    // after OK the score shows the new layout.
    void OnGlobalParameters();

    CMainFrame& m_frame;
    CShellServices& m_services;
    int m_toolBarsShown[3] = {0, 0, 0};
    CQtDialogLanguage m_qtDialogLanguage;
};
