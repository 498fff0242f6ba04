/*
 * Shows the characters of a font in a scrolling grid and adds the selected one to a symbol group.
 * The combo boxes store face, size and style, and ApplyFont passes them to the grid, whose SetFont
 * derives cell size, columns and visible rows. Scrolling, hit testing and drawing all compute from
 * these numbers, so SetFont has to come before them. Codes fill the cells row by row from
 * kFirstCode. A double click or OK adds a glyph, and closing only hides the window, so its state
 * is kept for the next time.
 */
#include "dialogs/FontSymbolDlg.h"

#include "dialogs/ComboText.h"
#include "editing/dialogs/FontSmartViewerCtrl.h"
#include "model/ScoreFont.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "model/SymbolPainter.h"
#include "symbols/catalogue/SymbolsLibrary.h"
#include "ui/ColorStatic.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr std::uint32_t kWhite = MakeColorRef(255, 255, 255);
constexpr std::uint32_t kSelectionBlue = MakeColorRef(0, 0, 255);

// Where a glyph and its number sit in their cell.
constexpr QPoint kGlyphInset{8, 8};
constexpr QPoint kNumberInset{2, 0};
// The grid's place in the window.
constexpr QPoint kGridOrigin{10, 40};

// The sizes the size list offers.
constexpr const char* kFontSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "20",
                                      "22", "24", "26", "28", "32", "36", "48", "72"};

} // namespace

const CDialogImpl::ControlText CFontSymbolDlg::kControlTexts[] = {
    {kFaceLabel, 569}, {kSizeLabel, 570}, {kStyleLabel, 571}, {kColourButton, 572}};

// ---- the glyph grid ----

CFontSymbolViewerCtrl::CFontSymbolViewerCtrl(CSymbolsLibrary& library, CSymbolPainter& painter, QWidget* parent)
    : QWidget(parent), m_library(library), m_painter(painter), m_scrollBar(new QScrollBar(Qt::Vertical, this)) {
    // One step of the bar is one row, so its value is a row number; m_scrollOffset is the same
    // position in pixels.
    m_scrollBar->setSingleStep(1);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int position) { OnScrolled(position); });
}

int CFontSymbolViewerCtrl::ScrollRangeEnd() const {
    // ceil((limit - 31) / columns), the rows the scroll range counts.
    const int codes = m_codeLimit - (kFirstCode - 1);
    // Adding columns - 1 rounds the division up: 225 codes in 10 columns give 234 / 10 = 23 rows.
    return (codes + m_columns - 1) / m_columns;
}

QSize CFontSymbolViewerCtrl::CellSize(int maxWidth, int height) {
    // A font may report no width at all; at least 1 keeps the division below defined.
    int width = std::max(1, maxWidth);
    if (width < kMinCellWidth) {
        // A cell that is too narrow grows in both directions by the same factor: one of half the
        // least width becomes twice as wide and twice as high. The height is computed first,
        // because it needs the old width.
        height = static_cast<int>(static_cast<double>(height) * kMinCellWidth / width);
        width = kMinCellWidth;
    }
    // The upper limit keeps a cell no higher than the grid, so that at least one row is visible.
    return {width, std::clamp(height, kMinCellHeight, kGridHeight)};
}

void CFontSymbolViewerCtrl::SetFont(const QString& face, int pointSize, bool bold, bool italic) {
    m_face = face;
    // The size is passed in tenths of a point: 12 becomes 120.
    m_font = CreatePointFont(pointSize * 10, face, bold, italic);
    const QFontMetrics metrics(m_font);
    // The widest character of the font sets the width for all cells.
    const QSize cell = CellSize(metrics.maxWidth(), metrics.height());
    m_cellWidth = cell.width();
    m_cellHeight = cell.height();
    // A cell wider than the whole grid still gets one column, since the column count is a divisor
    // in several places.
    m_columns = std::max(1, kGridWidth / m_cellWidth);
    m_visibleRows = kGridHeight / m_cellHeight;
    setGeometry(QRect(kGridOrigin, QSize(GridWidth() + kScrollBarWidth, GridHeight())));
    m_scrollBar->setGeometry(GridWidth(), 0, kScrollBarWidth, GridHeight());
    // The selected glyph's row second from the top where the range allows.
    ScrollToRow(std::max(0, (m_selectedCode - kFirstCode) / m_columns - 1));
    repaint();
}

void CFontSymbolViewerCtrl::ScrollToRow(int row) {
    // Changing range and value would call OnScrolled, possibly with a value between the old and
    // the new layout; the offset is set once below instead.
    const QSignalBlocker blocker(m_scrollBar);
    // The last position shows the last rows as a full page: 23 rows with 5 visible give 0 to 18.
    // When all rows fit, the range is 0 to 0.
    m_scrollBar->setRange(0, std::max(0, ScrollRangeEnd() - m_visibleRows));
    m_scrollBar->setPageStep(std::max(1, m_visibleRows));
    m_scrollBar->setValue(row);
    // Read back from the bar, which limits the row to its range, instead of using the argument.
    m_scrollOffset = m_scrollBar->value() * m_cellHeight;
    UpdateSelectedRect();
    update();
}

void CFontSymbolViewerCtrl::OnScrolled(int position) {
    // The offset is a whole number of rows, which lets the other methods get the top row back by
    // dividing by the cell height.
    m_scrollOffset = position * m_cellHeight;
    UpdateSelectedRect();
    update();
}

void CFontSymbolViewerCtrl::UpdateSelectedRect() {
    const int index = m_selectedCode - kFirstCode;
    const int column = index % m_columns;
    // The row counts from the top visible one: index 47 in 10 columns with row 3 on top gives
    // column 7, row 1. A glyph scrolled out gets a row outside the grid, negative when it lies
    // above.
    const int row = index / m_columns - m_scrollOffset / m_cellHeight;
    m_selectedRect = QRect(column * m_cellWidth, row * m_cellHeight, m_cellWidth, m_cellHeight);
}

// The inverse of the layout: with cells of 40 by 50, 10 columns and an offset of 150, the point
// (220, 130) is column 5, row 5, which is kFirstCode + 55. The result may lie past the last code,
// so the caller checks it.
int CFontSymbolViewerCtrl::CodeAt(QPoint point) const {
    const int column = point.x() / m_cellWidth;
    const int row = (point.y() + m_scrollOffset) / m_cellHeight;
    return kFirstCode + row * m_columns + column;
}

void CFontSymbolViewerCtrl::DrawGrid(gdi::CDcState& dc) const {
    const auto previous = dc.SelectFont(m_font);
    dc.SetBkMode(gdi::kTransparent);
    // Background and selection come first; the glyphs and numbers are then drawn over them with a
    // transparent background.
    dc.FillRect(QRect(0, 0, GridWidth(), GridHeight()), kWhite);
    dc.FillRect(m_selectedRect, kSelectionBlue);
    const int firstCode = m_columns * (m_scrollOffset / m_cellHeight) + kFirstCode;
    // One row more than the whole visible ones is drawn, and near the end of the font the code
    // limit cuts it short.
    const int endCode = std::min(m_codeLimit, firstCode + (m_visibleRows + 1) * m_columns);
    const auto corner = [&](int code) {
        // The first code drawn stands at the start of a row, so the index alone gives the column
        // and the row on screen.
        const int index = code - firstCode;
        return QPoint(index % m_columns * m_cellWidth, index / m_columns * m_cellHeight);
    };
    for (int code = firstCode; code < endCode; ++code) {
        const QPoint at = corner(code) + kGlyphInset;
        m_painter.DrawGlyph(&dc, at.x(), at.y(), code);
    }
    // The numbers use the widget's own font, so they stay readable when the chosen font holds
    // symbols. Two passes need one font change instead of one for each cell.
    dc.SelectFont(font());
    for (int code = firstCode; code < endCode; ++code) {
        const QPoint at = corner(code) + kNumberInset;
        dc.TextOut(at.x(), at.y(), QString::number(code));
    }
    dc.SelectPen(QPen(Qt::black));
    for (int i = 1; i <= m_visibleRows; ++i)
        dc.DrawLine(0, i * m_cellHeight, GridWidth(), i * m_cellHeight);
    for (int i = 1; i < m_columns; ++i)
        dc.DrawLine(i * m_cellWidth, 0, i * m_cellWidth, GridHeight());
    // The selected font is put back before the drawing ends.
    dc.SelectFont(previous);
    dc.Flush();
}

void CFontSymbolViewerCtrl::paintEvent(QPaintEvent* event) {
    QPixmap& surface = m_memDC.Surface(*this);
    {
        // The inner block ends the painter on the pixmap before the pixmap is copied to the
        // widget.
        QPainter offscreen(&surface);
        gdi::CDcState dc(&offscreen);
        DrawGrid(dc);
    }
    QPainter painter(this);
    // The grid is drawn whole, but only the part that needs painting is copied.
    m_memDC.Paint(painter, event->rect());
}

void CFontSymbolViewerCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int code = CodeAt(event->position().toPoint());
    // A click on an empty cell after the last code leaves the selection as it is.
    if (code >= kFirstCode && code < m_codeLimit) {
        m_selectedCode = code;
        UpdateSelectedRect();
    }
    update();
}

void CFontSymbolViewerCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers a press before the double click, so the glyph under the mouse is already the
    // selected one.
    if (event->button() == Qt::LeftButton && m_addToCatalogue)
        AddSelectedGlyph();
}

void CFontSymbolViewerCtrl::AddSelectedGlyph() {
    if (m_paletteGrid == nullptr)
        return;
    SymbolEntry entry;
    entry.type = kEntryGlyph;
    entry.code = m_selectedCode;
    entry.size = 16;
    entry.face = m_face;
    // The entry goes in at the palette's selected index, and the index that comes back becomes the
    // selection, so further glyphs are placed from the new one. The layout is computed afterwards,
    // when the group holds the entry.
    m_paletteGrid->SetSelectedIndex(m_library.InsertEntry(m_targetGroup, m_paletteGrid->SelectedIndex(), entry));
    m_paletteGrid->RecalcLayout();
    // Lets accept tell that this glyph has been added already.
    m_lastAddedCode = m_selectedCode;
}

// ---- the window ----

CFontSymbolDlg::CFontSymbolDlg(CSymbolsLibrary& library, CSymbolPainter& painter, QWidget* parent)
    : CDialogImpl({kDialogId, false, nullptr, true}, parent),
      m_grid(Named(new CFontSymbolViewerCtrl(library, painter, this), kGrid)),
      m_faces(Named(new QComboBox(this), kFaceCombo)), m_sizes(Named(new QComboBox(this), kSizeCombo)),
      m_styles(Named(new QComboBox(this), kStyleCombo)), m_swatch(Named(new CColorStatic(this), kSwatch)) {
    m_faces->setEditable(true);
    // Typed text is used but not added to the list.
    m_faces->setInsertPolicy(QComboBox::NoInsert);
    m_sizes->setEditable(true);
    m_sizes->setInsertPolicy(QComboBox::NoInsert);
    m_styles->setEditable(true);
    m_styles->setInsertPolicy(QComboBox::NoInsert);
    auto* colour = Named(new QPushButton(this), kColourButton);
    auto* ok = Named(new QPushButton(this), 1);
    auto* cancel = Named(new QPushButton(this), 2);
    ok->setDefault(true);

    // The grid places itself at (10, 40); the choices stand above it and the
    // buttons at its right.
    int x = kGridOrigin.x();
    for (auto [labelId, combo, width] : {std::tuple{kFaceLabel, m_faces, 170}, std::tuple{kSizeLabel, m_sizes, 60},
                                         std::tuple{kStyleLabel, m_styles, 100}}) {
        auto* label = Named(new QLabel(this), labelId);
        label->setGeometry(x, 10, 50, 22);
        combo->setGeometry(x + 50, 8, width, 24);
        // The label takes 50, the box its width, the gap 10: the face starts at 10, the size at 10
        // + 50 + 170 + 10 = 240 and the style at 360.
        x += 50 + width + 10;
    }
    constexpr int kButtonsX = kGridOrigin.x() + CFontSymbolViewerCtrl::kGridWidth + 2 * CFontSymbolViewerCtrl::kScrollBarWidth;
    m_swatch->setGeometry(kButtonsX, 8, 80, 24);
    colour->setGeometry(kButtonsX, 40, 80, 26);
    ok->setGeometry(kButtonsX, 250, 80, 26);
    cancel->setGeometry(kButtonsX, 284, 80, 26);
    // Sized for the largest grid, so a font with other cells does not change the window.
    setFixedSize(kButtonsX + 90, kGridOrigin.y() + CFontSymbolViewerCtrl::kGridHeight + 10);

    connect(m_faces, &QComboBox::textActivated, this, [this](const QString& face) {
        m_face = face;
        ApplyFont();
    });
    connect(m_sizes, &QComboBox::textActivated, this, [this](const QString& size) {
        m_size = size.toInt();
        ApplyFont();
    });
    connect(m_styles, &QComboBox::activated, this, [this](int index) {
        // The four styles are two bits: index 1 is italic only, 2 bold only, 3 both.
        m_bold = index / 2;
        m_italic = index % 2;
        ApplyFont();
    });
    connect(colour, &QPushButton::clicked, this, [this] { OnColour(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Gives the grid its cells and columns before it can be painted or clicked.
    m_grid->SetFont(m_face, m_size, m_bold != 0, m_italic != 0);
}

void CFontSymbolDlg::LoadTexts() { ApplyTexts(); }

void CFontSymbolDlg::ApplyTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    // The style names are texts too, so the list is filled again with the current style kept.
    FillFontStyles(*m_styles, m_bold, m_italic);
    ApplyDialogColor();
}

void CFontSymbolDlg::OnInitDialog() {
    // The blockers last to the end of the function, so filling the lists does not report choices;
    // the font is applied once, below.
    const QSignalBlocker faces(m_faces);
    m_faces->clear();
    QStringList families = QFontDatabase::families();
    families.sort();
    m_faces->addItems(families);
    SelectComboString(*m_faces, m_face);
    const QSignalBlocker sizes(m_sizes);
    m_sizes->clear();
    for (const char* size : kFontSizes)
        m_sizes->addItem(QString::fromLatin1(size));
    SelectComboString(*m_sizes, QString::number(m_size));
    FillFontStyles(*m_styles, m_bold, m_italic);
    ApplyFont();
    m_swatch->SetColor(m_colour);
}

void CFontSymbolDlg::ApplyFont() { m_grid->SetFont(m_face, m_size, m_bold != 0, m_italic != 0); }

void CFontSymbolDlg::OnColour() {
    const QColor chosen = QColorDialog::getColor(QColor(), this);
    // A cancelled colour dialog returns an invalid colour, and the old one stays.
    if (!chosen.isValid())
        return;
    m_colour = ColorRefFromColor(chosen);
    m_swatch->SetColor(m_colour);
}

void CFontSymbolDlg::ShowForGroup(int group) {
    // The group is set before the window shows, so a glyph added from now on goes to it.
    m_grid->AddToGroup(group);
    show();
    // For a window that is already open show changes nothing; these two calls bring it to the
    // front.
    raise();
    activateWindow();
}

void CFontSymbolDlg::accept() {
    // A double click followed by OK on the same glyph adds it once, not twice.
    if (m_grid->AddsToCatalogue() && m_grid->SelectedCode() != m_grid->LastAddedCode())
        m_grid->AddSelectedGlyph();
    // Hides without calling the base class, so no dialog result is set.
    hide();
}

// Also reached by Escape; no glyph is added, and those added earlier stay.
void CFontSymbolDlg::reject() { hide(); }
