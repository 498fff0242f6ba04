/*
 * Offers four radio buttons in two boxes and keeps the selected one in m_choice. OnInitDialog puts
 * the stored choice into the buttons, and SaveChoice takes it back whichever way the dialog
 * closes.
 */
#include "dialogs/AddTrackDlg.h"

#include "dialogs/DialogButtons.h"
#include "texts/LangTexts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CAddTrackDlg::CAddTrackDlg(QWidget* parent) : CDialogImpl({kDialogId}, parent) {
    setWindowTitle(g_LangTexts().Row(kCaptionRow));
    // The four choices are one group across the two boxes.
    auto* exclusive = new QButtonGroup(this);
    QGroupBox* boxes[] = {new QGroupBox(this), new QGroupBox(this)};
    boxes[0]->setObjectName(QString::number(kHandGroup.id));
    boxes[1]->setObjectName(QString::number(kFilesGroup.id));
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        // Choices 0 and 1 go into the first box, 2 and 3 into the second.
        QGroupBox* box = boxes[i / 2];
        // The box gets its layout with its first choice; the second choice reuses it.
        if (box->layout() == nullptr)
            new QVBoxLayout(box);
        m_choices[i] = new QRadioButton(box);
        m_choices[i]->setObjectName(QString::number(kChoiceButtons[i].id));
        box->layout()->addWidget(m_choices[i]);
        exclusive->addButton(m_choices[i], static_cast<int>(i));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(boxes[0]);
    layout->addWidget(boxes[1]);
    AddOkCancel(*this, *layout);
}

void CAddTrackDlg::LoadTexts() {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(kCaptionRow));
    for (const ControlText& group : {kHandGroup, kFilesGroup})
        Control<QGroupBox>(group.id)->setTitle(texts.Row(group.row));
    for (std::size_t i = 0; i < m_choices.size(); ++i)
        m_choices[i]->setText(texts.Row(kChoiceButtons[i].row));
}

void CAddTrackDlg::OnInitDialog() { DDX_Radio(m_choices, m_choice, false); }

void CAddTrackDlg::SaveChoice() { DDX_Radio(m_choices, m_choice, true); }

void CAddTrackDlg::accept() {
    // Saved before the base class closes the dialog.
    SaveChoice();
    CDialogImpl::accept();
}

void CAddTrackDlg::reject() {
    // Cancelling stores the choice as well, so m_choice does not fall back to its earlier value.
    SaveChoice();
    CDialogImpl::reject();
}
