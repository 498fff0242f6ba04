/*
 * Asks for a picture format and a page range with two pairs of radio buttons. The order of each
 * pair matches the values of Format and PageChoice, so a button's position is the stored choice.
 * The choices are read back only in accept(), so Cancel leaves them unchanged.
 */
#include "dialogs/OutputPictureDlg.h"

#include "dialogs/DialogButtons.h"
#include "texts/LangTexts.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

const CDialogImpl::ControlText COutputPictureDlg::kControlTexts[] = {
    {kBmpId, 909}, {kEmfId, 910}, {kCurrentPageId, 911}, {kAllPagesId, 912}};

namespace {

// Two radio buttons that exclude each other, added to the layout.
std::array<QAbstractButton*, 2> RadioPair(QDialog& dialog, QBoxLayout& layout, int firstId, int secondId) {
    // Each pair needs its own group: all four buttons have the dialog as parent, and Qt would
    // otherwise let only one of the four be checked.
    auto* group = new QButtonGroup(&dialog);
    std::array<QAbstractButton*, 2> buttons{};
    const int ids[] = {firstId, secondId};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i] = CDialogImpl::Named(new QRadioButton(&dialog), ids[i]);
        group->addButton(buttons[i]);
        layout.addWidget(buttons[i]);
    }
    return buttons;
}

} // namespace

COutputPictureDlg::COutputPictureDlg(QWidget* parent) : CDialogImpl({kDialogId}, parent) {
    auto* layout = new QVBoxLayout(this);
    m_formats = RadioPair(*this, *layout, kBmpId, kEmfId);
    layout->addSpacing(8);
    m_pages = RadioPair(*this, *layout, kCurrentPageId, kAllPagesId);
    AddOkCancel(*this, *layout);
}

void COutputPictureDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

void COutputPictureDlg::OnInitDialog() {
    DDX_Radio(m_formats, m_format, false);
    DDX_Radio(m_pages, m_pageChoice, false);
}

void COutputPictureDlg::accept() {
    DDX_Radio(m_formats, m_format, true);
    DDX_Radio(m_pages, m_pageChoice, true);
    CDialogImpl::accept();
}
