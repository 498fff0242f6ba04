/*
 * Runs four check boxes against an array of four choices, matched by index: box i has id
 * kBoxIds[i], text row kBoxRows[i] and value m_choices[i]. Opening resets the choices and loads
 * the boxes; both ways of ending read them back.
 */
#include "dialogs/DeleteOrCutDlg.h"

#include "dialogs/DialogButtons.h"
#include "texts/LangTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QVBoxLayout>

CDeleteOrCutDlg::CDeleteOrCutDlg(int mode, QWidget* parent) : CDialogImpl({kDialogId}, parent), m_mode(mode) {
    auto* layout = new QVBoxLayout(this);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        // The line sets the all-tracks box, which says where to remove, apart from the three that
        // say what.
        if (kBoxIds[i] == kAllTracks) {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            layout->addWidget(line);
        }
        m_boxes[i] = Named(new QCheckBox(this), kBoxIds[i]);
        layout->addWidget(m_boxes[i]);
    }
    AddOkCancel(*this, *layout);
}

void CDeleteOrCutDlg::LoadTexts() {
    const CLangTexts& texts = g_LangTexts();
    // Any mode other than kCut gets the general caption.
    setWindowTitle(texts.Row(m_mode == kCut ? kCutCaptionRow : kCaptionRow));
    for (std::size_t i = 0; i < kBoxRows.size(); ++i)
        m_boxes[i]->setText(texts.Row(kBoxRows[i]));
    SetCommonText(*Control<QAbstractButton>(1), kOkButton);
    SetCommonText(*Control<QAbstractButton>(2), kCancelButton);
}

void CDeleteOrCutDlg::OnInitDialog() {
    m_choices = kStartChoices;
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        DDX_Check(*m_boxes[i], m_choices[i], false);
}

void CDeleteOrCutDlg::ReadChoices() {
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        DDX_Check(*m_boxes[i], m_choices[i], true);
}

void CDeleteOrCutDlg::accept() {
    // Read before the base class ends the dialog, so the choices are current when the opener asks.
    ReadChoices();
    CDialogImpl::accept();
}

void CDeleteOrCutDlg::reject() {
    ReadChoices();
    CDialogImpl::reject();
}
