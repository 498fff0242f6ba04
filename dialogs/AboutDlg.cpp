#include "dialogs/AboutDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kCaptionRow = 435;
constexpr CDialogImpl::ControlText kControlTexts[] = {{CAboutDlg::kNoticeId, 436}, {CAboutDlg::kWebId, 437}};
constexpr int kIconSize = 32;
// The template's size in dialog units.
constexpr int kWidth = 227;
constexpr int kHeight = 131;

} // namespace

CAboutDlg::CAboutDlg(const QString& windowTitle, const QIcon& icon, QWidget* parent)
    : CDialogImpl({kDialogId}, parent) {
    auto* layout = new QGridLayout(this);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(kIconSize, kIconSize));
    iconLabel->setAlignment(Qt::AlignTop);
    layout->addWidget(iconLabel, 0, 0, 3, 1);
    int row = 0;
    for (const int id : {kTitleId, kNoticeId, kWebId})
        layout->addWidget(Named(new QLabel(this), id), row++, 1);
    Control<QLabel>(kTitleId)->setText(windowTitle);
    auto* ok = Named(new QPushButton(this), 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, row, 1, Qt::AlignRight);
    setMinimumSize(DialogUnitsToPixels(kWidth, kHeight, fontMetrics()));
}

void CAboutDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }
