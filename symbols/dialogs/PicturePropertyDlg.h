#pragma once

#include "symbols/PictureFileSource.h"
#include "ui/DataExchange.h"

#include <QDialog>
#include <QString>

class CFileChooser;
class CPictureCtrl;
class QLineEdit;
class QPushButton;

// The picture's dialog ("选择图片文件"): the image file's path, typed or chosen
// with "打开". OK refuses, with a box, a path that the score file's code page
// cannot hold, since the saved path would name another file. Controls carry
// their ids as object names.
class CPicturePropertyDlg : public QDialog, public CWinDataExchange {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdPath = 3497;
    static constexpr int kIdPathLabel = 3498;
    static constexpr int kIdOpen = 3499;

    // The file filter of "打开".
    static const QString& FileFilter();

    // Starts with the path; "打开" asks the chooser (not owned). Paths are
    // checked against the code page.
    CPicturePropertyDlg(const QString& path, CFileChooser& files, int codePage, QWidget* parent = nullptr);

    // Runs the dialog: kIdOk or kIdCancel.
    int DoModal(QWidget* parent);
    // The path as it was when the dialog ended.
    const QString& Path() const { return m_path; }

    QLineEdit* PathEdit() const { return m_pathEdit; }
    QPushButton* OpenButton() const { return m_openButton; }

    void accept() override;

private:
    static constexpr int kOpenRow = 649;
    static constexpr int kCaptionRow = 1489;
    static constexpr int kPathLabelRow = 1490;
    static constexpr int kPathOutsideCodePageRow = 1491;

    void ChooseFile();

    CFileChooser& m_files;
    int m_codePage;
    QString m_path;
    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_openButton = nullptr;
};

// The picture dialog as the symbol tool and the picture's editing run it:
// a new picture's file is asked for before it is made, and an existing
// picture takes the path on OK. The file chooser can be replaced while it
// lives (not owned). User-interface thread only.
class CPictureFileDialogs final : public CPictureFileSource {
public:
    explicit CPictureFileDialogs(CFileChooser& files) : m_files(&files) {}
    void SetFileChooser(CFileChooser& files) { m_files = &files; }

    // Over the active window; none on Cancel.
    std::optional<QString> ChoosePictureFile() override;
    // 1 when the picture took a path, 0 on Cancel.
    int EditPicture(CPictureCtrl& picture, QWidget* parent);

private:
    CFileChooser* m_files;
};
