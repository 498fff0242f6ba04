// The view commands of the main frame's Window menu and their registration: the tool
// bars, the status bar and the refresh of the score; the interface language,
// the global parameters and the skin colour of the Setting menu; and the About
// box.

#include "app/FrameViewCommands.h"

#include "app/MainFrame.h"

#include "app/ProgramIcon.h"
#include "app/toolwindows/WindowCommands.h"
#include "commands/CommandIds.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandStates.h"
#include "commands/FrameCommands.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/GlobalParaAllDlg.h"
#include "dialogs/SkinSettingDlg.h"
#include "dialogs/ToolbarsSelDlg.h"
#include "render/ScoreRefresh.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"

#include <QToolBar>

#include <array>
#include <utility>

void CFrameViewCommands::RegisterCommands(commands::CCommandRegistry& registry) {
    using namespace commands;
    registry.Add(kViewToolBar, {.run = [this] { OnViewToolBars(); }});
    // Its check mark shows whether the bar is visible after the change.
    registry.Add(kViewStatusBar, {.run = [this] {
                       m_frame.Commands().Table().SetCheck(kViewStatusBar,
                                                         m_frame.ToolWindowPart().WindowCommands().OnViewStatusBar());
                   }});
    registry.Add(kWindowRefresh, {.run = [this] { OnRefresh(); }});
    registry.Add(kSettingGlobalParameters, {.run = [this] { OnGlobalParameters(); }});
    registry.Add(kSettingSkin, {.run = [this] { OnSkinSetting(); }});
    registry.Add(kAppAbout, {.run = [this] { OnAppAbout(); }});
    const std::array<std::pair<int, std::int32_t>, 3> languages = {{
        {kSettingLanguageSimplified, CLangTexts::kSimplifiedChinese},
        {kSettingLanguageTraditional, CLangTexts::kTraditionalChinese},
        {kSettingLanguageEnglish, CLangTexts::kEnglish},
    }};
    for (const auto& [id, choice] : languages) {
        registry.Add(id, {.run = [this, language = choice] { ChooseLanguage(language); },
                            .checked = [language = choice](const CommandStateInputs&) {
                                return g_LangTexts().GetLanguage() == language;
                            }});
    }
}

void CFrameViewCommands::OnGlobalParameters() {
    const auto refresh = [this] {
        CScoreRefresh(m_frame.DrawContext()).RefreshCurrentPageRow();
        m_frame.RefreshScore(1, 0);
    };
    const auto restoreColours = [this] {
        m_services.Settings().User().RestoreDefaultColours();
        m_frame.ApplyUiTexts();
    };
    CGlobalParaAllDlg dialog(
        {{m_services.Drawing(), m_frame.Document(), refresh, restoreColours},
         m_services.Settings().User(),
         m_frame.Drawing().Resources()},
        &m_frame);
    dialog.exec();
}

void CFrameViewCommands::LoadLanguage(std::int32_t language) {
    g_LangTexts().SetLanguage(language);
    m_qtDialogLanguage.Apply(g_LangTexts().GetLanguage());
}

void CFrameViewCommands::ChooseLanguage(std::int32_t language) {
    // The choice is the user's from now on: it is stored, and later starts keep
    // it whatever the system's language.
    m_services.Settings().User().language = language;
    m_services.Settings().SaveSettings();
    ShowLanguage(language);
}

void CFrameViewCommands::ShowLanguage(std::int32_t language) {
    LoadLanguage(language);
    m_frame.Files().RenameUntitled();
    m_frame.ApplyUiTexts();
    m_frame.UpdateCommandUI();
}

void CFrameViewCommands::OnSkinSetting() {
    CSkinSettingDlg dialog(m_services.Settings().User(), &m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.ApplyTo(m_services.Settings().User());
    m_frame.ApplyUiTexts();
    m_services.Settings().SaveSettings();
}

void CFrameViewCommands::OnAppAbout() {
    CAboutDlg dialog(m_frame.WindowTitle(), ProgramIcon(), &m_frame);
    dialog.exec();
}

void CFrameViewCommands::FollowToolBars() {
    bool anyShown = false;
    for (std::size_t i = 0; i < std::size(commands::kFrameToolBars); ++i) {
        m_toolBarsShown[i] = m_frame.Commands().ToolBar(commands::kFrameToolBars[i])->isHidden() ? 0 : 1;
        anyShown = anyShown || m_toolBarsShown[i] != 0;
    }
    m_frame.Commands().Table().SetCheck(commands::kViewToolBar, anyShown);
}

void CFrameViewCommands::OnViewToolBars() {
    CToolbarsSelDlg dialog(
        m_toolBarsShown,
        [this](int bar, bool shown) { m_frame.Commands().ToolBar(commands::kFrameToolBars[bar])->setVisible(shown); },
        &m_frame);
    dialog.exec();
    FollowToolBars();
    m_frame.Commands().FitToolBars(m_frame.width());
}

void CFrameViewCommands::OnRefresh() {
    m_frame.RefreshScore(1, 0);
    // Page symbols that lost their width or height could no longer be caught.
    m_services.Pages().GetPagesManager().FixEmptyPageSymbols();
    m_frame.Document().Song().SetPlayListsDirty();
}
