#pragma once

#include <QString>

class QWidget;

// The dialogs the computer-keyboard input window opens: its settings, the
// typing rules and the user dictionary's editor. The main frame supplies them;
// the window's buttons stay disabled while nobody does. User-interface thread only.
class CKeybordInputDialogs {
public:
    virtual ~CKeybordInputDialogs() = default;
    // The settings dialog, modal over the window; whether it ended with OK
    // (the window then shows what it set).
    virtual bool RunSettings(QWidget& window) = 0;
    // The rules window with its caption.
    virtual void ShowRules() = 0;
    // The dictionary editor, its fields filled with the typed input and the
    // chosen candidate's code.
    virtual void EditDictionary(const QString& input, const QString& noteText) = 0;
};
