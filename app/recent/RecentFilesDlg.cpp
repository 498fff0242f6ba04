#include "app/recent/RecentFilesDlg.h"

#include "platform/MessageBox.h"
#include "platform/PathUtils.h"
#include "shell/RecentFileList.h"
#include "texts/LangTexts.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

namespace {

// The template's size in dialog units; it is also the smallest size the dialog
// may be given.
constexpr int kTemplateWidth = 511;
constexpr int kTemplateHeight = 262;
constexpr DialogTemplate kTemplate{CRecentFilesDlg::kDialogId, true, "RecentFilesDlg"};

struct GridColumn {
    // The text-table row of the header.
    int headerRow;
    int width;
    Qt::Alignment headerAlignment;
    Qt::Alignment cellAlignment;
    // The entry's text shown; null for the row number.
    QString RecentFileItem::*field;
};

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// The path column has a row of its own: the other row of that text names the
// plug-in list's paths in the other languages.
const std::array<GridColumn, 5> kColumns = {{
    {229, 50, kCentre, kCentre, nullptr},
    {230, 100, kLeft, kLeft, &RecentFileItem::filename},
    {1302, 300, kLeft, kLeft, &RecentFileItem::pathname},
    {1303, 75, kLeft, kLeft, &RecentFileItem::filesize},
    {1304, 136, kLeft, kCentre, &RecentFileItem::filetime},
}};
// "打开", "取消", the caption, the other buttons, the name label and the notice
// of a file that is gone.
constexpr int kOpenRow = 649;
constexpr int kCancelRow = 196;
constexpr int kCaptionRow = 1305;
constexpr int kOpenFolderRow = 1306;
constexpr int kRemoveRow = 1307;
constexpr int kNameLabelRow = 1308;
constexpr int kFileGoneRow = 1309;
constexpr int kPathColumn = 2;

const QColor kNumberBackground(188, 199, 216);

// The focused row when it is selected, else the lowest selected row; -1 with none.
int ChosenRow(const QTableWidget& grid) {
    const QItemSelectionModel& selection = *grid.selectionModel();
    if (grid.currentRow() >= 0 && selection.isRowSelected(grid.currentRow()))
        return grid.currentRow();
    int lowest = -1;
    for (const QModelIndex& index : selection.selectedRows()) {
        if (lowest < 0 || index.row() < lowest)
            lowest = index.row();
    }
    return lowest;
}

QTableWidgetItem* MakeCell(const QString& text, Qt::Alignment alignment, const QColor& background) {
    auto* cell = new QTableWidgetItem(text);
    cell->setTextAlignment(alignment);
    cell->setBackground(background);
    cell->setForeground(Qt::black);
    return cell;
}

} // namespace

CRecentFilesDlg::CRecentFilesDlg(RecentFileList& files, QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_files(files), m_grid(new QTableWidget(this)), m_edit(new QLineEdit(this)) {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(kCaptionRow));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();

    auto* openFolder = new QPushButton(texts.Row(kOpenFolderRow), this);
    auto* remove = new QPushButton(texts.Row(kRemoveRow), this);
    auto* ok = new QPushButton(texts.Row(kOpenRow), this);
    auto* cancel = new QPushButton(texts.Row(kCancelRow), this);
    ok->setDefault(true);

    // The grid and the edit grow with the dialog; the buttons keep to its right
    // side, OK and Cancel to its bottom corner.
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(texts.Row(kNameLabelRow), this));
    nameRow->addWidget(m_edit, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(m_grid, 1);
    left->addLayout(nameRow);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(openFolder);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(m_grid, &QAbstractItemView::clicked, this, &CRecentFilesDlg::OnGridClicked);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &CRecentFilesDlg::accept);
    connect(openFolder, &QPushButton::clicked, this, &CRecentFilesDlg::OnOpenFolder);
    connect(remove, &QPushButton::clicked, this, &CRecentFilesDlg::OnRemoveFromList);
    connect(ok, &QPushButton::clicked, this, &CRecentFilesDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CRecentFilesDlg::reject);

    resize(DialogUnitsToPixels(kTemplateWidth, kTemplateHeight, fontMetrics()));
    FillList();
}

void CRecentFilesDlg::FillList() {
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(static_cast<int>(kColumns.size()));
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        auto* header = new QTableWidgetItem(g_LangTexts().Row(kColumns[c].headerRow));
        header->setTextAlignment(kColumns[c].headerAlignment);
        m_grid->setHorizontalHeaderItem(c, header);
        m_grid->setColumnWidth(c, kColumns[c].width);
    }
    const std::vector<RecentFileItem>& items = m_files.Items();
    m_grid->setRowCount(static_cast<int>(items.size()));
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const RecentFileItem& item = items[row];
        m_grid->setItem(row, 0, MakeCell(QString::number(row + 1), kColumns[0].cellAlignment, kNumberBackground));
        for (int c = 1; c < m_grid->columnCount(); ++c)
            m_grid->setItem(row, c, MakeCell(item.*kColumns[c].field, kColumns[c].cellAlignment, Qt::white));
    }
}

void CRecentFilesDlg::OnGridClicked() {
    const int row = ChosenRow(*m_grid);
    if (row < 0)
        return;
    m_selectedPath = m_grid->item(row, kPathColumn)->text();
    m_edit->setText(m_selectedPath);
    if (!IsFileExist(m_selectedPath))
        platform::CMessageBox::Show(g_LangTexts().Row(kFileGoneRow),
                                    g_LangTexts().Row(CLangTexts::kWideNoticeCaptionRow));
}

void CRecentFilesDlg::OnOpenFolder() {
    // The folder of the row clicked last, not of the edit's text.
    const QString folder = GetPathFolder(m_selectedPath);
    if (!folder.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void CRecentFilesDlg::OnRemoveFromList() {
    // Only the list in memory changes; the file follows at the next save of the list.
    m_files.RemoveFile(m_selectedPath);
    FillList();
}

void CRecentFilesDlg::accept() { EndWith(kOk); }

void CRecentFilesDlg::reject() { EndWith(kCancel); }

void CRecentFilesDlg::EndWith(EndCode code) {
    m_selectedPath = m_edit->text();
    done(code);
}
