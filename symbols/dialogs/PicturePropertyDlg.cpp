/*
 * Asks for a picture file's path and hands it to a caller, either for a new picture or to replace
 * an existing one's. The dialog itself knows no picture: m_path is its result, exchanged with the
 * edit around each use of the file chooser and on OK. The CPictureFileDialogs methods run the
 * dialog on the stack and use its path only after kIdOk, since m_path may have changed before a
 * Cancel too.
 */
#include "symbols/dialogs/PicturePropertyDlg.h"

#include "model/FileContext.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "platform/gui/FileChooser.h"
#include "symbols/PictureCtrl.h"
#include "symbols/dialogs/DialogControls.h"
#include "texts/LangTexts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using symbol_dialogs::Named;

// Whether the path comes back the same from the code page.
bool CodePageHolds(const QString& path, int codePage) {
    // A character the code page lacks cannot survive the way there and back, so the comparison
    // fails. A Chinese file name fails this way with code page 1252.
    return platform::FromAnsi(platform::ToAnsi(path, codePage), codePage) == path;
}

} // namespace

const QString& CPicturePropertyDlg::FileFilter() {
    // In Qt's filter syntax ";;" separates the entries and the last parentheses of each hold the
    // patterns; the parentheses before them are only part of the visible name.
    static const QString filter = QStringLiteral(
        "Picture Files (*.bmp;*.dib;*.emf;*.gif;*.jpg;*.wmf;*.ico) (*.bmp *.dib *.emf *.gif *.jpg *.wmf *.ico);;"
        "BMP File (*.bmp) (*.bmp);;JPG File (*.jpg) (*.jpg);;All Files (*.*) (*)");
    return filter;
}

CPicturePropertyDlg::CPicturePropertyDlg(const QString& path, CFileChooser& files, int codePage, QWidget* parent)
    : QDialog(parent), m_files(files), m_codePage(codePage), m_path(path) {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(kCaptionRow));
    setModal(true);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Named(new QLabel(texts.Row(kPathLabelRow), this), kIdPathLabel), 0, 0);
    m_pathEdit = Named(new QLineEdit(this), kIdPath);
    m_pathEdit->setMinimumWidth(320);
    layout->addWidget(m_pathEdit, 0, 1);
    m_openButton = Named(new QPushButton(texts.Row(kOpenRow), this), kIdOpen);
    layout->addWidget(m_openButton, 0, 2);
    auto* buttons = new QDialogButtonBox(this);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kOkRow), QDialogButtonBox::AcceptRole), kIdOk);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kCancelRow), QDialogButtonBox::RejectRole), kIdCancel);
    layout->addWidget(buttons, 1, 0, 1, 3);
    connect(m_openButton, &QPushButton::clicked, this, &CPicturePropertyDlg::ChooseFile);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    DDX_Text(*m_pathEdit, m_path, false);
}

int CPicturePropertyDlg::DoModal(QWidget* parent) { return symbol_dialogs::RunModal(*this, parent); }

void CPicturePropertyDlg::ChooseFile() {
    // The typed text is read first, so that the chooser starts from it and cancelling the chooser,
    // which gives an empty string, does not bring back an older path.
    DDX_Text(*m_pathEdit, m_path, true);
    const QString chosen = m_files.ChooseOpenFile(this, m_path, FileFilter());
    if (!chosen.isEmpty())
        m_path = chosen;
    DDX_Text(*m_pathEdit, m_path, false);
}

void CPicturePropertyDlg::accept() {
    DDX_Text(*m_pathEdit, m_path, true);
    // On refusal m_path already holds the refused text, but the dialog has not ended, and the next
    // OK reads the edit again.
    if (!CodePageHolds(m_path, m_codePage)) {
        platform::CMessageBox::Show(g_LangTexts().Row(kPathOutsideCodePageRow), windowTitle(),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        m_pathEdit->setFocus();
        return;
    }
    QDialog::accept();
}

std::optional<QString> CPictureFileDialogs::ChoosePictureFile() {
    // This is null when no window of the application is active; the dialog then has no parent.
    QWidget* parent = QApplication::activeWindow();
    CPicturePropertyDlg dialog({}, *m_files, midi::FileContext{}.codePage, parent);
    if (dialog.DoModal(parent) != CPicturePropertyDlg::kIdOk)
        return std::nullopt;
    // Cancel is reported by the empty optional, so callers should test that and not the string.
    return dialog.Path();
}

int CPictureFileDialogs::EditPicture(CPictureCtrl& picture, QWidget* parent) {
    // The dialog keeps a reference to the chooser set at this moment; a later SetFileChooser does
    // not reach a dialog already open, and the old chooser must live until it closes.
    CPicturePropertyDlg dialog(picture.GetImagePath(), *m_files, midi::FileContext{}.codePage, parent);
    if (dialog.DoModal(parent) != CPicturePropertyDlg::kIdOk)
        return 0;
    // The path is set on OK even when it was not edited, and the result is 1 then as well.
    picture.SetImagePath(dialog.Path());
    return 1;
}
