/*
 * Opens the dialogs of the keyboard input window. The settings and dictionary dialogs are modal
 * and live on the stack for one call, so the caller has its answer when exec returns, while the
 * typing rules go to the help tool window.
 */
#include "app/FrameKeybordInputDialogs.h"

#include "app/toolwindows/HelpDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "dialogs/InputCollectDlg.h"
#include "dialogs/KeybordInputSettingDlg.h"

#include <QDialog>

namespace {

constexpr int kRulesWidth = 400;
constexpr int kRulesHeight = 300;

} // namespace

CFrameKeybordInputDialogs::CFrameKeybordInputDialogs(CToolWindows& toolWindows, fileio::CUserDict& dictionary,
                                                     std::filesystem::path dictionaryPath)
    : m_toolWindows(toolWindows), m_dictionary(dictionary), m_dictionaryPath(std::move(dictionaryPath)) {}

bool CFrameKeybordInputDialogs::RunSettings(KeybordInputSettings& settings, QWidget& window) {
    CKeybordInputSettingDlg dialog(settings, &window);
    return dialog.exec() == QDialog::Accepted;
}

void CFrameKeybordInputDialogs::ShowRules() {
    // The cast gives null both for a missing window and for one of another type, and the call then
    // does nothing.
    if (auto* help = dynamic_cast<CHelpDlg*>(m_toolWindows.Get(ToolWindowId::kHelp)))
        help->ShowText(QStringLiteral("输入音符规则"), kRulesWidth, kRulesHeight);
}

bool CFrameKeybordInputDialogs::EditDictionary(const QString& input, const QString& noteText, QWidget& window) {
    CInputCollectDlg dialog(m_dictionary, m_dictionaryPath, input, noteText, &window);
    dialog.exec();
    // The answer is whether the dialog reports a change, not how it was closed, so the result of
    // exec is dropped.
    return dialog.Changed();
}
