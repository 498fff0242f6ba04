/*
 * Edits one name in a text field and hands back the result. The constructors keep the texts,
 * OnInitDialog writes the name into the field, and both endings read it back before the base class
 * closes the dialog. AskName wraps this in one modal call.
 */
#include "dialogs/RenameDlg.h"

#include "dialogs/DialogButtons.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CRenameDlg::CRenameDlg(const QString& caption, const QString& prompt, const QString& name, QWidget* parent)
    : CRenameDlg({kDialogId, kPromptId, kNameId}, caption, prompt, name, parent) {}

// Derived dialogs come in here with their own control ids; the public constructor passes this
// class's ids.
CRenameDlg::CRenameDlg(const Ids& ids, const QString& caption, const QString& prompt, const QString& name,
                       QWidget* parent)
    : CDialogImpl({ids.dialog}, parent), m_name(name), m_caption(caption), m_prompt(prompt),
      m_promptLabel(Named(new QLabel(this), ids.prompt)), m_edit(Named(new QLineEdit(this), ids.name)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_promptLabel);
    layout->addWidget(m_edit);
    const DialogButtons buttons = AddOkCancel(*this, *layout);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
}

void CRenameDlg::LoadTexts() {
    setWindowTitle(m_caption);
    m_promptLabel->setText(m_prompt);
    SetCommonText(*m_ok, kOkButton);
    SetCommonText(*m_cancel, kCancelButton);
}

void CRenameDlg::OnInitDialog() { DDX_Text(*m_edit, m_name, false); }

void CRenameDlg::accept() {
    DDX_Text(*m_edit, m_name, true);
    CDialogImpl::accept();
}

void CRenameDlg::reject() {
    // Cancel reads the field too, so Name() alone does not tell whether the user agreed; the
    // result of exec does.
    DDX_Text(*m_edit, m_name, true);
    CDialogImpl::reject();
}

std::optional<QString> CRenameDlgPrompt::AskName(QWidget* parent, const QString& caption, const QString& prompt,
                                                 const QString& name) {
    CRenameDlg dialog(caption, prompt, name, parent);
    // nullopt stands for a cancelled dialog, which keeps it apart from an empty name.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Name();
}
