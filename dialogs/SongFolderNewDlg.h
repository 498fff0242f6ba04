#pragma once

#include "dialogs/DialogImpl.h"

#include <QString>

class CFileChooser;
class QLineEdit;

// Asks for a song folder and the name the library shows for it. Choosing a
// folder fills both; the texts are taken as they stand, without checks.
class CSongFolderNewDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 450;
    static constexpr int kChooseFolder = 3571;
    static constexpr int kNameLabel = 3572;
    static constexpr int kPathLabel = 3573;
    static constexpr int kName = 3574;
    static constexpr int kPath = 3575;

    CSongFolderNewDlg(const QString& name, const QString& path, CFileChooser& folders, QWidget* parent);

    const QString& Name() const { return m_name; }
    const QString& Path() const { return m_path; }

    // The folder browser, from the path typed; a folder chosen gives the path
    // and, by its last component, the name.
    void OnChooseFolder();

protected:
    void OnInitDialog() override;

private:
    CFileChooser& m_folderChooser;
    QString m_name;
    QString m_path;
    QLineEdit* m_nameEdit;
    QLineEdit* m_pathEdit;
};
