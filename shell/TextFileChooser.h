#pragma once

#include <QString>

// How the services ask the user for a text file to write: the save dialog of
// "Text Files (*.txt)" and "All Files (*.*)", a name typed without an
// extension taking ".txt", no name proposed. The window layer installs it.
class CTextFileChooser {
public:
    virtual ~CTextFileChooser() = default;
    // The chosen path; empty when the user cancelled.
    virtual QString ChooseTextFile() = 0;
};
