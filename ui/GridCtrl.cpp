// The grid's outer window: its public operations and the row commands.
#include "ui/GridCtrl.h"

#include "ui/GridCells.h"

#include "platform/gdi/ColorRef.h"

#include <QApplication>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <stdexcept>

// Keeps the grid's public calls on the outer window while the inner window holds the columns,
// rows, selection, style and listener. Columns have to be complete before the first row, because a
// row's value list gets its length from the column count when the row is made. Changes to columns,
// rows, style or size end in RecalcScrollSize, so that the scroll ranges follow the content. Row
// commands from the keys and the context menu meet in OnCommand, which tells the listener of a new
// row and lets it refuse a deletion.
CGridCtrl::CGridCtrl() : m_grid(new CGrid(this)) {
    SetBkColor(ColorRefFromColor(QApplication::palette().color(QPalette::Button)), false);
    SetFont(m_grid->NormalFont(), false);
    // The focus the outer window receives goes on to the inner one.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_grid);
    // Moves have to arrive with no button held, so that mouseMoveEvent can change the cursor over
    // a header border.
    setMouseTracking(true);
}

CGridCtrl::~CGridCtrl() = default;

void CGridCtrl::Create(QWidget* parent, const QRect& rect, int controlId) {
    m_controlId = controlId;
    setParent(parent);
    setGeometry(rect);
    show();
}

std::uint32_t CGridCtrl::Style() const {
    return m_grid->m_dwStyle;
}

void CGridCtrl::SetStyle(std::uint32_t style) {
    m_grid->m_dwStyle = style;
    // The row-number bit shifts the first column by 32 pixels, so a style change can alter the
    // horizontal range.
    m_grid->RecalcScrollSize();
    update();
}

void CGridCtrl::SetListener(CListener* listener) {
    m_grid->m_listener = listener;
}

void CGridCtrl::RecalcScrollSize() {
    m_grid->RecalcScrollSize();
}

void CGridCtrl::AddColumn(const QString& title, int width, int kind, int alignment, GridVarType vt,
    const QString& key) {
    // A row holds one value for each column it was added with.
    if (m_grid->RowCount() > 0)
        throw std::invalid_argument("grid columns come before the rows");
    if (kind == kKindDate || kind == kKindTime)
        vt = VtDate;
    // The constructor throws for an unknown kind, before the column list has changed.
    auto column = std::make_unique<CColumn>(m_grid, key.isNull() ? title : key, title, width, kind, alignment, vt);
    column->m_cell->CreateEditor(m_grid->NormalFont());
    m_grid->m_columns.push_back(std::move(column));
    RecalcScrollSize();
    update();
}

void CGridCtrl::AddColumnChoice(const QString& title, CGridVariant value, const CGridVariant& text) {
    // An unknown title throws here and an unsuitable value throws below, so the choices grow only
    // when both steps succeed.
    CColumn& column = *m_grid->m_columns[m_grid->ColumnIndexByKey(title)];
    if (!ChangeVariantType(value, column.m_vt))
        throw std::invalid_argument("grid choice value does not fit its column");
    column.m_choices.push_back({std::move(value), text});
}

int CGridCtrl::FindColumn(const QString& title) const { return m_grid->FindColumn(title); }

int CGridCtrl::AddRow() {
    if (m_grid->ColumnCount() == 0)
        throw std::invalid_argument("grid rows need columns");
    m_grid->m_rows.push_back(std::make_unique<CRow>(m_grid->m_columns.size()));
    RecalcScrollSize();
    return m_grid->RowCount() - 1;
}

void CGridCtrl::SetCellValue(int row, int column, const CGridVariant& value) {
    m_grid->StoreCellValue(row, column, value);
}

void CGridCtrl::SetCellValue(int row, const QString& key, const CGridVariant& value) {
    m_grid->StoreCellValue(row, static_cast<int>(m_grid->ColumnIndexByKey(key)), value);
}

CGridVariant CGridCtrl::GetCellValue(int row, int column) const {
    return m_grid->ReadCellValue(row, column);
}

void CGridCtrl::DeleteAllRows() {
    // Cancelling skips OnValidate and drops the typed values. It has to come before the rows go:
    // SelectRow(-1) below then finds no open edit whose values it would store in a row that is
    // gone.
    m_grid->EndEdit(true);
    m_grid->m_rows.clear();
    {
        // The blocked valueChanged signals keep scrollContentsBy from shifting the picture of rows
        // that no longer exist.
        const QSignalBlocker horizontal(m_grid->horizontalScrollBar());
        const QSignalBlocker vertical(m_grid->verticalScrollBar());
        m_grid->horizontalScrollBar()->setValue(0);
        m_grid->verticalScrollBar()->setValue(0);
    }
    // A listener may refuse the change, but no row is left to stay selected.
    if (!m_grid->SelectRow(-1))
        m_grid->m_nSelected = -1;
    RecalcScrollSize();
}

void CGridCtrl::EnsureRowVisible(int row) {
    m_grid->EnsureRowVisible(row);
}

void CGridCtrl::SetRedraw(bool redraw) {
    // The flag is set first because RecalcScrollSize returns at once while it is off; one call
    // then catches up with everything added meanwhile.
    m_grid->m_bRedraw = redraw;
    if (redraw)
        RecalcScrollSize();
    update();
}

void CGridCtrl::OnCommand(int id) {
    CGrid& grid = *m_grid;
    switch (id) {
    case kIdAddRow: {
        const int row = AddRow();
        // The listener hears of the row before its editors are filled, so values it stores now
        // appear in them.
        if (grid.m_listener != nullptr)
            grid.m_listener->OnNewRow(m_controlId, row);
        grid.SelectRow(row);
        grid.EnsureRowVisible(row);
        grid.BeginEdit(-1, -1);
        break;
    }
    case kIdEditRow:
        grid.BeginEdit(-1, -1);
        break;
    case kIdDeleteRow: {
        // Kept in a local because SelectRow(-1) clears m_nSelected before DeleteRow needs the
        // index.
        const int row = grid.m_nSelected;
        if (row < 0)
            break;
        if (grid.m_listener != nullptr && !grid.m_listener->OnDeleteRow(m_controlId, row))
            break;
        // The edit closes and the selection goes before the row does; when
        // either is refused the row stays.
        if (!grid.SelectRow(-1))
            break;
        grid.DeleteRow(row);
        RecalcScrollSize();
        break;
    }
    default:
        break;
    }
}

void CGridCtrl::resizeEvent(QResizeEvent* event) {
    CBaseCtrl::resizeEvent(event);
    const int headerHeight = CGrid::kRowHeight;
    // The header takes the top 20 pixels: a window 300 high leaves 280 for the rows, and one lower
    // than 20 leaves 0 instead of a negative height.
    m_grid->setGeometry(0, headerHeight, width(), std::max(0, height() - headerHeight));
    update();
    RecalcScrollSize();
}
