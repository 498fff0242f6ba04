#pragma once

#include <QString>

class QWidget;

// The file dialogs of the open and save roads; windows ask through this, so
// that the roads run with any way of choosing.
class CFileChooser {
public:
    virtual ~CFileChooser() = default;
    // The chosen path; empty when the user cancelled. The dialogs start in the
    // folder; the save dialog proposes the name (none when it is empty).
    virtual QString ChooseOpenFile(QWidget* parent, const QString& folder, const QString& filter) = 0;
    virtual QString ChooseSaveFile(QWidget* parent, const QString& folder, const QString& name,
                                   const QString& filter) = 0;
    // An existing folder chosen from the start folder; empty when the user cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& start) = 0;
};

// The extension of the first pattern of a dialog filter ("Text Files (*.txt)"
// gives "txt"); empty when that pattern names none.
QString FirstFilterSuffix(const QString& filter);

// The desktop's file dialogs. The save dialog gives a name typed without an
// extension that of the filter's first pattern, and asks before it replaces an
// existing file.
class CQtFileChooser : public CFileChooser {
public:
    QString ChooseOpenFile(QWidget* parent, const QString& folder, const QString& filter) override;
    QString ChooseSaveFile(QWidget* parent, const QString& folder, const QString& name,
                           const QString& filter) override;
    QString ChooseFolder(QWidget* parent, const QString& start) override;
};
