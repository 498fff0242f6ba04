/*
 * Asks for the folder and the name of a new song library. The two edits and the strings m_name and
 * m_path are kept in step: the strings fill the edits at the start, and every later change of an
 * edit, typed or set by the folder choice, is written back through textChanged.
 */
#include "dialogs/SongFolderNewDlg.h"

#include "dialogs/DialogButtons.h"
#include "platform/PathUtils.h"
#include "platform/gui/FileChooser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSongFolderNewDlg::CSongFolderNewDlg(const QString& name, const QString& path, CFileChooser& folders,
                                     QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_folderChooser(folders), m_name(name), m_path(path),
      m_nameEdit(Named(new QLineEdit(this), kName)), m_pathEdit(Named(new QLineEdit(this), kPath)) {
    // The template's texts, the same in every language.
    setWindowTitle(QStringLiteral("新建歌曲库"));
    auto* choose = Named(new QPushButton(QStringLiteral("选择文件夹"), this), kChooseFolder);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pathEdit, 1);
    pathRow->addWidget(choose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Named(new QLabel(QStringLiteral("歌曲文件夹："), this), kPathLabel));
    layout->addLayout(pathRow);
    layout->addWidget(Named(new QLabel(QStringLiteral("歌曲库名称："), this), kNameLabel));
    layout->addWidget(m_nameEdit);
    const DialogButtons buttons = AddOkCancel(*this, *layout);
    buttons.ok->setText(QStringLiteral("确定"));
    buttons.cancel->setText(QStringLiteral("取消"));

    connect(choose, &QPushButton::clicked, this, &CSongFolderNewDlg::OnChooseFolder);
    // The texts follow the edits as they are typed.
    connect(m_nameEdit, &QLineEdit::textChanged, this, [this](const QString& text) { m_name = text; });
    connect(m_pathEdit, &QLineEdit::textChanged, this, [this](const QString& text) { m_path = text; });
}

void CSongFolderNewDlg::OnInitDialog() {
    DDX_Text(*m_nameEdit, m_name, false);
    DDX_Text(*m_pathEdit, m_path, false);
}

// An empty result means no folder was chosen and leaves both edits alone. Otherwise setText
// triggers the textChanged handlers, which is why the strings are not assigned here. A name typed
// earlier is replaced by the one taken from the chosen path.
void CSongFolderNewDlg::OnChooseFolder() {
    const QString chosen = m_folderChooser.ChooseFolder(this, m_path);
    if (chosen.isEmpty())
        return;
    m_pathEdit->setText(chosen);
    m_nameEdit->setText(GetPathFileName(chosen));
}
