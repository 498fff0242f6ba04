/*
 * Lists the styles that fit one time signature and applies the chosen one to a row of the owning
 * style settings dialog. The owner does the real work: it supplies the headers, rescans the
 * folder, applies the style and regenerates the accompaniment, so it must outlive this dialog. The
 * rows shown and the stored headers are replaced together, which keeps a row's index equal to its
 * header's index.
 */
#include "app/patterns/StyleBrowserDlg.h"

#include "accomp/ChordManager.h"
#include "app/patterns/StyleSettingExDlg.h"
#include "dialogs/CommandButton.h"
#include "dialogs/DialogLists.h"
#include "dialogs/ReportList.h"
#include "platform/PathUtils.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>


const CDialogImpl::ControlText CStyleBrowserDlg::kControlTexts[] = {
    {kBrowseFolder, 586},
    {kRefresh, 457},
    {kUseStyle, 1533},
};

CStyleBrowserDlg::CStyleBrowserDlg(int numerator, int denominator, int styleRow, CStyleSettingExDlg& owner,
                                   QWidget* parent)
    : CDialogImpl({426, true}, parent), m_owner(owner), m_numerator(numerator), m_denominator(denominator),
      m_styleRow(styleRow) {
    m_list = MakeReportList(*this, kList, kWidths, QAbstractItemView::SingleSelection);
    auto* localStyles = new QLabel(this);
    localStyles->setObjectName(QStringLiteral("localStyles"));
    auto* folder = Named(new QLineEdit(this), kFolder);
    folder->setReadOnly(true);
    auto* close = Named(new QPushButton(this), kClose);
    connect(close, &QPushButton::clicked, this, [this] { done(1); });

    auto* top = new QHBoxLayout;
    top->addWidget(localStyles);
    top->addWidget(folder, 1);
    top->addWidget(MakeCommandButton(*this, kBrowseFolder, &CStyleBrowserDlg::OnBrowseFolder));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MakeCommandButton(*this, kRefresh, &CStyleBrowserDlg::OnRefresh));
    buttons->addWidget(MakeCommandButton(*this, kUseStyle, &CStyleBrowserDlg::OnUseStyle));
    buttons->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(m_list, 1);
    column->addLayout(buttons);
    // The size is given in dialog units and converted with the dialog's font, so it follows the
    // font's metrics.
    resize(DialogUnitsToPixels(kWidthUnits, kHeightUnits, fontMetrics()));
}

void CStyleBrowserDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    if (auto* close = Control<QPushButton>(kClose))
        SetCommonText(*close, kCloseButton);
    // The label has no control id, so it is found by the object name the constructor gave it; both
    // spellings must match.
    if (auto* label = findChild<QLabel*>(QStringLiteral("localStyles")))
        label->setText(g_LangTexts().Row(kLocalStylesRow));
    SetColumnTitles(*m_list, kTitles);
}

void CStyleBrowserDlg::OnInitDialog() {
    FillList(m_numerator, m_denominator);
    Control<QLineEdit>(kFolder)->setText(StylesFolder());
}

void CStyleBrowserDlg::FillList(int numerator, int denominator) {
    std::vector<midi::StyleHeaderInfo> headers;
    m_owner.ReadHeadersForMeter(numerator, denominator, headers);
    FillRows(headers);
}

void CStyleBrowserDlg::FillRows(const std::vector<midi::StyleHeaderInfo>& rows) {
    // The headers are kept in the order of the rows, and the loop below reads this copy.
    m_rows = rows;
    m_list->clear();
    const std::vector<QString>& categories = m_owner.Engine().Settings().StyleCategories;
    for (const midi::StyleHeaderInfo& header : m_rows) {
        auto* item = new QTreeWidgetItem(m_list);
        // The item is already in the list when the count is read, so the first row is numbered 1.
        item->setText(0, QString::number(m_list->topLevelItemCount()));
        item->setBackground(0, kNumberColumnBackground);
        item->setForeground(0, Qt::black);
        item->setTextAlignment(0, Qt::AlignHCenter);
        item->setText(1, QStringLiteral("%1/%2").arg(header.beatsper).arg(header.beats));
        item->setTextAlignment(1, Qt::AlignHCenter);
        item->setText(2, header.stylename);
        // The header's category is an index into the settings' list and may lie outside it. With 5
        // categories, 0 to 4 show a name, while -1 or 5 leave the cell blank.
        const bool known = header.stylesorts >= 0 && header.stylesorts < static_cast<int>(categories.size());
        item->setText(3, known ? categories[static_cast<std::size_t>(header.stylesorts)] : QString());
        item->setTextAlignment(3, Qt::AlignHCenter);
        item->setText(4, GetPathFileName(header.pathname));
        item->setText(5, header.filesize);
        item->setTextAlignment(5, Qt::AlignHCenter);
    }
    m_list->viewport()->update();
}

QString CStyleBrowserDlg::StylesFolder() const {
    return QString::fromStdString(m_owner.Engine().Styles().StylesFolder().string());
}

void CStyleBrowserDlg::OnBrowseFolder() { m_owner.OpenFolder(StylesFolder()); }

void CStyleBrowserDlg::OnRefresh() {
    // The folder first, so that a style just copied there is listed at once.
    m_owner.RescanStyleHeaders();
    m_owner.RefreshStyleRows(1);
    // The list is read again from the owner with the same meter, after the rescan, so it shows the
    // new headers.
    FillList(m_numerator, m_denominator);
}

void CStyleBrowserDlg::OnUseStyle() {
    const int row = SelectedRow(*m_list);
    // No selected row means nothing to apply.
    if (row < 0)
        return;
    // The row goes to the owner as a bare index into the browsed list, so the order of the rows
    // must not change between filling and this call. A negative result ends the command before the
    // accompaniment is touched.
    if (m_owner.ApplyBrowsedStyle(m_styleRow, row) < 0)
        return;
    // A song without a section plan has no accompaniment layout to update, so one is generated;
    // otherwise the existing plan is kept as the basis and updated for the new style.
    if (m_owner.Services().Song().Document()->Accompaniment().GetSectionPlan().empty())
        m_owner.OnGenerate();
    else
        m_owner.UpdateAccompaniment();
}
