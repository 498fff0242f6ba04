/*
 * Builds line edits named by control id; the signed one's validator spans the whole int range and
 * is owned by the edit, which deletes it.
 */
#include "dialogs/DialogEdits.h"

#include "dialogs/DialogImpl.h"

#include <QIntValidator>
#include <QLineEdit>

#include <climits>

QLineEdit* ReadOnlyEdit(QWidget* parent, int id) {
    auto* edit = CDialogImpl::Named(new QLineEdit(parent), id);
    edit->setReadOnly(true);
    return edit;
}

QLineEdit* SignedNumberEdit(QWidget* parent, int id) {
    auto* edit = CDialogImpl::Named(new QLineEdit(parent), id);
    edit->setValidator(new QIntValidator(INT_MIN, INT_MAX, edit));
    return edit;
}
