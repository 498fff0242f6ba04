/*
 * Edits a staff bracket's settings through m_state, the working copy that stands between the
 * bracket and the controls. A click on a kind or a box reads the controls into the state, and
 * ApplyEnabling then decides which controls are usable and may push the state back. The number
 * edits have no handler of their own and are read along with those clicks and again on OK. The
 * bracket is written in accept, after a complete read has succeeded.
 */
#include "symbols/dialogs/MultBarPropertyDlg.h"

#include "symbols/MultBarCtrl.h"
#include "symbols/dialogs/DialogControls.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using symbol_dialogs::Named;

} // namespace

// The state is filled by position and its fields are all ints, so the getters must follow the
// field order of State; a swapped pair would still compile.
CMultBarPropertyDlg::CMultBarPropertyDlg(CMultBarCtrl& bracket, QWidget* parent)
    : QDialog(parent), m_bracket(&bracket),
      m_state{bracket.GetBracketKind(), bracket.GetWithBarLine(), bracket.GetWithLeadLine(),
              bracket.GetBarLineSpacing(), bracket.GetLeadLineLength()} {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(kCaptionRow));
    setModal(true);
    auto* layout = new QGridLayout(this);
    for (std::size_t i = 0; i < m_kinds.size(); ++i) {
        m_kinds[i] = Named(new QRadioButton(texts.Row(kKindRows[i]), this), kIdKinds[i]);
        layout->addWidget(m_kinds[i], static_cast<int>(i), 0);
        // QAbstractButton sends clicked for a click and not for setChecked, so setting the buttons
        // from the state does not lead back into OnChoice.
        connect(m_kinds[i], &QRadioButton::clicked, this, &CMultBarPropertyDlg::OnChoice);
    }
    m_withBarLine = Named(new QCheckBox(texts.Row(kWithBarLineRow), this), kIdWithBarLine);
    m_withLeadLine = Named(new QCheckBox(texts.Row(kWithLeadLineRow), this), kIdWithLeadLine);
    m_spacing = Named(new QLineEdit(this), kIdSpacing);
    m_leadLength = Named(new QLineEdit(this), kIdLeadLength);
    layout->addWidget(m_withBarLine, 0, 1, 1, 2);
    layout->addWidget(m_withLeadLine, 1, 1, 1, 2);
    layout->addWidget(Named(new QLabel(texts.Row(kSpacingRow), this), kIdSpacingLabel), 2, 1);
    layout->addWidget(m_spacing, 2, 2);
    layout->addWidget(Named(new QLabel(texts.Row(kLeadLengthRow), this), kIdLeadLengthLabel), 3, 1);
    layout->addWidget(m_leadLength, 3, 2);
    connect(m_withBarLine, &QCheckBox::clicked, this, &CMultBarPropertyDlg::OnChoice);
    connect(m_withLeadLine, &QCheckBox::clicked, this, &CMultBarPropertyDlg::OnChoice);
    auto* buttons = new QDialogButtonBox(this);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kOkRow), QDialogButtonBox::AcceptRole), kIdOk);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kCancelRow), QDialogButtonBox::RejectRole), kIdCancel);
    layout->addWidget(buttons, static_cast<int>(m_kinds.size()), 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The controls must be filled first, because ApplyEnabling looks at the lead-line box itself
    // and not at the state.
    Exchange(false);
    ApplyEnabling();
}

int CMultBarPropertyDlg::DoModal(QWidget* parent) { return symbol_dialogs::RunModal(*this, parent); }

bool CMultBarPropertyDlg::Exchange(bool save) {
    // An array of QRadioButton pointers does not convert to one of QAbstractButton pointers, hence
    // the copy. It must keep the kind order.
    const std::array<QAbstractButton*, 5> kinds{m_kinds[0], m_kinds[1], m_kinds[2], m_kinds[3], m_kinds[4]};
    DDX_Radio(kinds, m_state.kind, save);
    DDX_Check(*m_withBarLine, m_state.withBarLine, save);
    DDX_Check(*m_withLeadLine, m_state.withLeadLine, save);
    // The second edit is not read once the first is refused. With "abc" as spacing, the kind and
    // the boxes are already in the state while the lead length keeps its earlier value.
    return DDX_Int(*m_spacing, m_state.spacing, save) && DDX_Int(*m_leadLength, m_state.leadLength, save);
}

// When an edit is refused, the enabling stays as the last successful read left it.
void CMultBarPropertyDlg::OnChoice() {
    if (Exchange(true))
        ApplyEnabling();
}

void CMultBarPropertyDlg::ApplyEnabling() {
    const bool barLineOnly = m_state.kind == kNoStaffBracket;
    m_withBarLine->setEnabled(true);
    m_withLeadLine->setEnabled(!barLineOnly);
    m_spacing->setEnabled(!barLineOnly);
    m_leadLength->setEnabled(m_withLeadLine->isChecked());
    // This kind forces the bar line on: unchecking its box reads 0 into the state, this line makes
    // it 1 again, and the Exchange below restores the check mark.
    if (barLineOnly)
        m_state.withBarLine = 1;
    if (m_state.kind == kLeftSquareBracket || barLineOnly)
        Exchange(false);
}

// Text typed since the last click is not in the state yet, so everything is read once more; a
// refused edit returns before the first setter.
void CMultBarPropertyDlg::accept() {
    if (!Exchange(true))
        return;
    m_bracket->SetBracketKind(m_state.kind);
    m_bracket->SetWithBarLine(m_state.withBarLine);
    m_bracket->SetWithLeadLine(m_state.withLeadLine);
    m_bracket->SetBarLineSpacing(m_state.spacing);
    m_bracket->SetLeadLineLength(m_state.leadLength);
    QDialog::accept();
}
