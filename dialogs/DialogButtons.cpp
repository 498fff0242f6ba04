/*
 * Builds button rows that several dialogs share and appends them to the caller's layout. The
 * dialog is the parent of each widget and the receiver of each connection, so both end with it.
 */
#include "dialogs/DialogButtons.h"

#include "dialogs/DialogImpl.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

DialogButtons AddOkCancel(CDialogImpl& dialog, QBoxLayout& layout) {
    auto* ok = new QPushButton(&dialog);
    // The ids 1 and 2 are how dialogs find these buttons again, as CDeleteOrCutDlg::LoadTexts does
    // with Control.
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    CDialogImpl::SetCommonText(*ok, CDialogImpl::kOkButton);
    auto* cancel = new QPushButton(&dialog);
    cancel->setObjectName(QStringLiteral("2"));
    CDialogImpl::SetCommonText(*cancel, CDialogImpl::kCancelButton);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    // The stretch takes the spare width and pushes both buttons to the right.
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
    return {ok, cancel};
}

void AddRowCommands(CDialogImpl& dialog, QBoxLayout& layout, const RowCommandIds& ids,
                    const std::function<void(bool below)>& insert, const std::function<void()>& remove) {
    layout.addWidget(CDialogImpl::Named(new QLabel(&dialog), ids.label));
    auto* insertBelow = CDialogImpl::Named(new QPushButton(&dialog), ids.insertBelow);
    auto* insertAbove = CDialogImpl::Named(new QPushButton(&dialog), ids.insertAbove);
    auto* deleteRow = CDialogImpl::Named(new QPushButton(&dialog), ids.remove);
    // Each lambda holds its own copy of the function, because the caller's may be a temporary that
    // is gone before the first click.
    QObject::connect(insertBelow, &QPushButton::clicked, &dialog, [insert] { insert(true); });
    QObject::connect(insertAbove, &QPushButton::clicked, &dialog, [insert] { insert(false); });
    QObject::connect(deleteRow, &QPushButton::clicked, &dialog, [remove] { remove(); });
    layout.addWidget(insertBelow);
    layout.addWidget(insertAbove);
    layout.addWidget(deleteRow);
}
