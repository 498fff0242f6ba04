/*
 * Lays out an icon beside three stacked labels over an OK button; the constructor sets the title
 * label from its argument, while LoadTexts supplies the caption and the other two labels from text
 * rows.
 */
#include "dialogs/AboutDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

const CDialogImpl::ControlText CAboutDlg::kControlTexts[] = {{kNoticeId, 436}, {kWebId, 437}};

namespace {

constexpr int kIconSize = 32;

} // namespace

CAboutDlg::CAboutDlg(const QString& windowTitle, const QIcon& icon, QWidget* parent)
    : CDialogImpl({kDialogId}, parent) {
    auto* layout = new QGridLayout(this);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(kIconSize, kIconSize));
    iconLabel->setAlignment(Qt::AlignTop);
    // Spans three rows, one for each label added below; row has then reached 3, which puts the
    // button under them.
    layout->addWidget(iconLabel, 0, 0, 3, 1);
    int row = 0;
    for (const int id : {kTitleId, kNoticeId, kWebId})
        layout->addWidget(Named(new QLabel(this), id), row++, 1);
    Control<QLabel>(kTitleId)->setText(windowTitle);
    auto* ok = Named(new QPushButton(this), 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, row, 1, Qt::AlignRight);
    setMinimumSize(DialogUnitsToPixels(kTemplateWidth, kTemplateHeight, fontMetrics()));
}

void CAboutDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }
