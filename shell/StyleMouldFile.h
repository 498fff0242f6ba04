#pragma once

#include <QString>

class CFileChooser;
class QWidget;

// The file dialog of function-mould files ("StyleMould Files (*.xml)"): the
// open dialog with open, else the save dialog; no folder or name proposed,
// a name typed without an extension taking ".xml". The chosen path; empty
// when the user cancelled.
QString ChooseStyleMouldFile(CFileChooser& chooser, QWidget* parent, bool open);
