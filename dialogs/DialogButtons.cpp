#include "dialogs/DialogButtons.h"

#include "dialogs/DialogImpl.h"

#include <QBoxLayout>
#include <QPushButton>

DialogButtons AddOkCancel(CDialogImpl& dialog, QBoxLayout& layout) {
    auto* ok = new QPushButton(&dialog);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    CDialogImpl::SetCommonText(*ok, CDialogImpl::kOkButton);
    auto* cancel = new QPushButton(&dialog);
    cancel->setObjectName(QStringLiteral("2"));
    CDialogImpl::SetCommonText(*cancel, CDialogImpl::kCancelButton);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
    return {ok, cancel};
}
