#pragma once

#include "dialogs/DialogImpl.h"

#include <QString>

class QLineEdit;
class QTableWidget;
class RecentFileList;

// The recent-files dialog: the recent-file list in a grid, the
// chosen path in an edit the user may change, and buttons to open the chosen
// file's folder or drop the file from the list. Ends with kOk or kCancel; either
// way the edit's text is the selected path afterwards. Its size is kept from one
// use to the next.
class CRecentFilesDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 448;
    enum EndCode : int { kOk = 1, kCancel = 2 };

    explicit CRecentFilesDlg(RecentFileList& files, QWidget* parent = nullptr);

    // Rebuilds the grid from the list, one row per entry in list order.
    void FillList();
    const QString& SelectedPath() const { return m_selectedPath; }

    void accept() override;
    void reject() override;

private:
    void OnGridClicked();
    void OnOpenFolder();
    void OnRemoveFromList();
    void EndWith(EndCode code);

    RecentFileList& m_files;
    QTableWidget* m_grid;
    QLineEdit* m_edit;
    // The path of the row clicked last, or the edit's text once the dialog ended.
    QString m_selectedPath;
};
