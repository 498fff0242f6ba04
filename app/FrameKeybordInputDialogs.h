#pragma once

#include "app/toolwindows/KeybordInputDialogs.h"

#include <filesystem>

class CToolWindows;

namespace fileio {
class CUserDict;
}

// The dialogs the computer-keyboard input window opens, as the main frame
// gives them: the settings dialog, the typing rules in the frame's help
// window, and the user dictionary's editor saving where the frame loaded it.
// User-interface thread only.
class CFrameKeybordInputDialogs final : public CKeybordInputDialogs {
public:
    CFrameKeybordInputDialogs(CToolWindows& toolWindows, fileio::CUserDict& dictionary,
                              std::filesystem::path dictionaryPath);

    bool RunSettings(KeybordInputSettings& settings, QWidget& window) override;
    void ShowRules() override;
    bool EditDictionary(const QString& input, const QString& noteText, QWidget& window) override;

private:
    CToolWindows& m_toolWindows;
    fileio::CUserDict& m_dictionary;
    std::filesystem::path m_dictionaryPath;
};
