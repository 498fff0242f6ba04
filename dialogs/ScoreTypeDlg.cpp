/*
 * Offers four score types as radio buttons whose index is the type number. The type goes into the
 * buttons when the dialog starts and is read back on OK, so ChosenType keeps the opening type
 * after a cancel.
 */
#include "dialogs/ScoreTypeDlg.h"

#include "dialogs/DialogButtons.h"

#include <QRadioButton>
#include <QVBoxLayout>

const CDialogImpl::ControlText CScoreTypeDlg::kControlTexts[] = {
    {kTypeIds[0], 1145}, {kTypeIds[1], 1146}, {kTypeIds[2], 1147}, {kTypeIds[3], 1148}};

namespace {

bool IsType(int type) { return type >= 0 && type < static_cast<int>(CScoreTypeDlg::kTypeIds.size()); }

} // namespace

// A type outside 0 to 3, such as -1 or 4, is replaced by 3 here, so m_type is a valid index from
// the start.
CScoreTypeDlg::CScoreTypeDlg(int type, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_type(IsType(type) ? type : kDefaultType) {
    auto* layout = new QVBoxLayout(this);
    for (std::size_t i = 0; i < m_types.size(); ++i) {
        m_types[i] = Named(new QRadioButton(this), kTypeIds[i]);
        layout->addWidget(m_types[i]);
    }
    AddOkCancel(*this, *layout);
}

void CScoreTypeDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

void CScoreTypeDlg::OnInitDialog() { DDX_Radio(m_types, m_type, false); }

void CScoreTypeDlg::accept() {
    int checked = m_type;
    DDX_Radio(m_types, checked, true);
    // The radio buttons are exclusive and one was checked at the start.
    if (IsType(checked))
        m_type = checked;
    CDialogImpl::accept();
}
