#pragma once

#include <QString>

class QWidget;
struct KeybordInputSettings;

// The dialogs the computer-keyboard input window opens: its settings, the
// typing rules and the user dictionary's editor. The main frame supplies them;
// the window's buttons stay disabled while nobody does. User-interface thread only.
class CKeybordInputDialogs {
public:
    virtual ~CKeybordInputDialogs() = default;
    // The settings dialog, modal over the window, on the window's settings;
    // whether it ended with OK (the window then applies what it set).
    virtual bool RunSettings(KeybordInputSettings& settings, QWidget& window) = 0;
    // The rules window with its caption.
    virtual void ShowRules() = 0;
    // The dictionary editor, its fields filled with the typed input and the
    // chosen candidate's code; whether the dictionary changed.
    virtual bool EditDictionary(const QString& input, const QString& noteText, QWidget& window) = 0;
};
