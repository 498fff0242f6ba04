// The view commands of the main frame's Window menu as they register: the tool
// bars, the status bar and the refresh of the score; the interface language,
// the global parameters and the skin colour of the Setting menu; and the About
// box.

#include "app/MainFrame.h"

#include "app/ProgramIcon.h"
#include "app/toolwindows/WindowCommands.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/GlobalParaAllDlg.h"
#include "dialogs/SkinSettingDlg.h"
#include "render/ScoreRefresh.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"

#include <array>
#include <utility>

void CMainFrame::RegisterViewCommands() {
    using namespace commands;
    m_registry.Add(kViewToolBar, {.run = [this] { OnViewToolBars(); }});
    // Its check mark shows whether the bar is visible after the change.
    m_registry.Add(kViewStatusBar, {.run = [this] {
                       m_commands->Table().SetCheck(kViewStatusBar, m_windowCommands->OnViewStatusBar());
                   }});
    m_registry.Add(kWindowRefresh, {.run = [this] { OnRefresh(); }});
    m_registry.Add(kSettingGlobalParameters, {.run = [this] { OnGlobalParameters(); }});
    m_registry.Add(kSettingSkin, {.run = [this] { OnSkinSetting(); }});
    m_registry.Add(kAppAbout, {.run = [this] { OnAppAbout(); }});
    const std::array<std::pair<int, std::int32_t>, 3> languages = {{
        {kSettingLanguageSimplified, CLangTexts::kSimplifiedChinese},
        {kSettingLanguageTraditional, CLangTexts::kTraditionalChinese},
        {kSettingLanguageEnglish, CLangTexts::kEnglish},
    }};
    for (const auto& [id, choice] : languages) {
        m_registry.Add(id, {.run = [this, language = choice] { ChooseLanguage(language); },
                            .checked = [language = choice](const CommandStateInputs&) {
                                return g_LangTexts().GetLanguage() == language;
                            }});
    }
}

void CMainFrame::OnGlobalParameters() {
    const auto refresh = [this] {
        CScoreRefresh(DrawContext()).RefreshCurrentPageRow();
        RefreshScore(1, 0);
    };
    const auto restoreColours = [this] {
        m_services.Settings().User().RestoreDefaultColours();
        ApplyUiTexts();
    };
    CGlobalParaAllDlg dialog(
        {{m_services.Drawing(), m_document, refresh, restoreColours}, m_services.Settings().User(), m_resources}, this);
    dialog.exec();
}

void CMainFrame::LoadLanguage(std::int32_t language) {
    g_LangTexts().SetLanguage(language);
    m_qtDialogLanguage.Apply(g_LangTexts().GetLanguage());
}

void CMainFrame::ChooseLanguage(std::int32_t language) {
    // The choice is the user's from now on: it is stored, and later starts keep
    // it whatever the system's language.
    m_services.Settings().User().language = language;
    m_services.Settings().SaveSettings();
    ShowLanguage(language);
}

void CMainFrame::ShowLanguage(std::int32_t language) {
    LoadLanguage(language);
    m_files.RenameUntitled();
    ApplyUiTexts();
    UpdateCommandUI();
}

void CMainFrame::OnSkinSetting() {
    CSkinSettingDlg dialog(m_services.Settings().User(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.ApplyTo(m_services.Settings().User());
    ApplyUiTexts();
    m_services.Settings().SaveSettings();
}

void CMainFrame::OnAppAbout() {
    CAboutDlg dialog(m_windowTitle, ProgramIcon(), this);
    dialog.exec();
}
