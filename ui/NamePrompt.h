#pragma once

#include <QString>

#include <optional>

class QWidget;

// Asks the user for a name under a caption and a prompt, the edit starting with
// the name given; windows below the dialogs ask through this.
class CNamePrompt {
public:
    virtual ~CNamePrompt() = default;
    // The name the user confirmed; nothing when the user cancelled.
    virtual std::optional<QString> AskName(QWidget* parent, const QString& caption, const QString& prompt,
                                           const QString& name) = 0;
};
