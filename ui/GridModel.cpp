// The grid's columns and rows, their values and the selection and edit cycle.
#include "ui/GridCells.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {

// Dates and times share one cell class, told apart by its flag. A kind outside 0 to 5 throws, so
// no column comes into being without a cell.
std::unique_ptr<CGridCtrl::CCell> MakeCell(CGridCtrl::CColumn* column, int kind) {
    switch (kind) {
    case CGridCtrl::kKindNone:
        return std::make_unique<CGridCtrl::CCellNone>(column);
    case CGridCtrl::kKindText:
        return std::make_unique<CGridCtrl::CCellText>(column);
    case CGridCtrl::kKindDropdownList:
        return std::make_unique<CGridCtrl::CCellDropdownlist>(column);
    case CGridCtrl::kKindDropdown:
        return std::make_unique<CGridCtrl::CCellDropdown>(column);
    case CGridCtrl::kKindDate:
    case CGridCtrl::kKindTime:
        return std::make_unique<CGridCtrl::CCellDate>(column, kind == CGridCtrl::kKindTime);
    default:
        throw std::invalid_argument("grid cell kind out of range");
    }
}

}  // namespace

// ---- columns ----

CGridCtrl::CColumn::CColumn(CGrid* grid, const QString& key, const QString& title, int width, int kind,
    int alignment, GridVarType vt)
    : m_key(key), m_title(title), m_width(width), m_kind(kind), m_grid(grid), m_vt(vt), m_alignment(alignment) {
    // Made in the constructor's body, when the fields that the cell can reach through its column
    // pointer are already set.
    m_cell = MakeCell(this, kind);
}

// Defined here because the header only declares CCell, and unique_ptr needs the complete type to
// delete the cell.
CGridCtrl::CColumn::~CColumn() = default;

// Only reports the change; the row is not written until EndEdit calls TakeValues.
void CGridCtrl::CColumn::OnEditorChanged() {
    if (!m_cell || m_grid->m_listener == nullptr)
        return;
    const CGridVariant value = m_cell->GetEditorValue();
    // Both spellings of "no value" are the same value.
    if (NullIfEmpty(value) == NullIfEmpty(m_editorValue))
        return;
    m_grid->m_listener->OnModified(m_grid->m_owner->ControlId(), m_key,
        value.IsNoValue() ? CGridVariant(QString()) : value);
}

// ---- the inner window's state ----

CGridCtrl::CGrid::CGrid(CGridCtrl* owner)
    : QAbstractScrollArea(owner),
      m_owner(owner),
      m_font(QApplication::font()),
      m_tip(new QLabel(this, Qt::ToolTip)),
      m_tipTimer(new QTimer(this)) {
    // With no frame the viewport starts at the window's left edge, so an x in the outer window is
    // also an x in the viewport. The column drag relies on this for its tracking line.
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setFont(m_font);
    m_tip->setForegroundRole(QPalette::ToolTipText);
    m_tip->setBackgroundRole(QPalette::ToolTipBase);
    m_tip->setAutoFillBackground(true);
    m_tip->setMargin(2);
    m_tipTimer->setSingleShot(true);
    m_tipTimer->setInterval(5000);
    connect(m_tipTimer, &QTimer::timeout, m_tip, &QWidget::hide);
}

CGridCtrl::CGrid::~CGrid() {
    // Rows and columns go in the destructor's body, last one first, while the grid's other members
    // and the window itself still exist. The cells go with their columns.
    while (!m_rows.empty())
        m_rows.pop_back();
    while (!m_columns.empty())
        m_columns.pop_back();
}

int CGridCtrl::CGrid::FirstColumnLeft() const {
    return (m_dwStyle & kStyleRowNumbers) != 0 ? kRowNumberWidth : 0;
}

// Accepts the column count as well, which gives the right edge of the last column. With row
// numbers and widths of 100 and 80, column 1 starts at 132 and index 2 gives 212, the total width.
int CGridCtrl::CGrid::ColumnLeft(int column) const {
    int left = FirstColumnLeft();
    for (int c = 0; c < column; ++c)
        left += m_columns[static_cast<std::size_t>(c)]->m_width;
    return left;
}

int CGridCtrl::CGrid::TotalWidth() const {
    return ColumnLeft(ColumnCount());
}

int CGridCtrl::CGrid::ColumnAt(int contentX) const {
    int left = FirstColumnLeft();
    for (int c = 0; c < ColumnCount(); ++c) {
        const int right = left + m_columns[static_cast<std::size_t>(c)]->m_width;
        // The left edge belongs to the column and the right edge to the next one, so no x matches
        // two columns. The row-number area lies left of the first column and gives -1.
        if (contentX >= left && contentX < right)
            return c;
        left = right;
    }
    return -1;
}

int CGridCtrl::CGrid::FindColumn(const QString& key) const {
    // Searches backwards so that the last match wins. The test comes before the decrement, so
    // index 0 is still visited and the unsigned counter does not wrap inside the loop.
    for (std::size_t c = m_columns.size(); c-- > 0;) {
        if (m_columns[c]->m_key.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(c);
    }
    return -1;
}

std::size_t CGridCtrl::CGrid::ColumnIndexByKey(const QString& key) const {
    const int column = FindColumn(key);
    if (column < 0)
        throw std::invalid_argument("no grid column has this key");
    return static_cast<std::size_t>(column);
}

int CGridCtrl::CGrid::ScrollX() const {
    return horizontalScrollBar()->value();
}

int CGridCtrl::CGrid::ScrollY() const {
    return verticalScrollBar()->value();
}

void CGridCtrl::CGrid::StoreCellValue(int row, int column, const CGridVariant& value) {
    // A negative index becomes a huge unsigned one in the cast, so at() throws for it just as for
    // an index past the end.
    CGridVariant& cell = m_rows.at(static_cast<std::size_t>(row))->m_values.at(static_cast<std::size_t>(column));
    const CColumn& col = *m_columns.at(static_cast<std::size_t>(column));
    if (value.IsNoValue()) {
        cell = CGridVariant::Null();
    } else {
        CGridVariant converted = value;
        // The conversion changes its argument, hence the copy. When the value does not fit the
        // column's type, the cell takes m_editorValue, which during an edit is the value the edit
        // began with.
        cell = ChangeVariantType(converted, col.m_vt) ? converted : col.m_editorValue;
    }
    if (m_bRedraw)
        viewport()->update();
}

CGridVariant CGridCtrl::CGrid::ReadCellValue(int row, int column) const {
    CGridVariant value = m_rows.at(static_cast<std::size_t>(row))->m_values.at(static_cast<std::size_t>(column));
    if (value.IsNoValue())
        return value;
    // Converts a copy and leaves the stored value as it is; one that does not fit the column's
    // type reads as null.
    return ChangeVariantType(value, m_columns.at(static_cast<std::size_t>(column))->m_vt) ? value
                                                                                          : CGridVariant::Null();
}

void CGridCtrl::CGrid::DeleteRow(int row) {
    // The index must be valid, and later rows move down by one. The selection is not adjusted
    // here, so the caller clears it first, as OnCommand does.
    m_rows.erase(m_rows.begin() + row);
    viewport()->update();
}

void CGridCtrl::CGrid::ShowTip(const QWidget* editor, const QString& text) {
    m_tip->setText(text);
    m_tip->adjustSize();
    // The tip is a window of its own and is placed in screen coordinates, directly below the
    // editor.
    m_tip->move(editor->mapToGlobal(QPoint(0, editor->height())));
    m_tip->show();
    // Starting a running timer begins its interval again, so a new tip gets its full 5 seconds.
    m_tipTimer->start();
}

// ---- scrolling ----

void CGridCtrl::CGrid::RecalcScrollSize() {
    if (!m_bRedraw)
        return;
    // Both totals are at least 1, so the steps taken from them below stay above zero in an empty
    // grid.
    const int totalWidth = std::max(1, TotalWidth());
    const int totalHeight = std::max(1, RowCount() * kRowHeight);
    const QSize client = viewport()->size();
    QScrollBar* horizontal = horizontalScrollBar();
    QScrollBar* vertical = verticalScrollBar();
    horizontal->setSingleStep(std::min(totalWidth, 100));
    vertical->setSingleStep(std::min(kRowHeight, totalHeight));
    const int horizontalPage = client.width() > 0 ? client.width() : std::max(1, totalWidth / 10);
    // A view 110 high gives 110 - 10 = 100, which is five rows. One lower than a row gives 0 and
    // falls back to a tenth of the content.
    int verticalPage = client.height() - client.height() % kRowHeight;   // whole rows
    if (verticalPage <= 0)
        verticalPage = std::max(1, totalHeight / 10);
    horizontal->setPageStep(std::min(horizontalPage, totalWidth));
    vertical->setPageStep(std::min(verticalPage, totalHeight));
    // The ranges keep the offsets within them, so no space is left below the
    // last row of a grid taller than its view.
    horizontal->setRange(0, std::max(0, totalWidth - client.width()));
    // With 30 rows the content is 600 high, so a view of 110 scrolls from 0 to 490. Setting a
    // smaller range also pulls the current offset back into it.
    vertical->setRange(0, std::max(0, totalHeight - client.height()));
    viewport()->update();
}

void CGridCtrl::CGrid::ScrollTo(int y) {
    verticalScrollBar()->setValue(y);
}

void CGridCtrl::CGrid::EnsureRowVisible(int row) {
    // Scrolls no further than needed. In a view 110 high at offset 0, row 5 spans 100 to 120, so
    // the offset becomes 10; a row already in full view moves nothing.
    const int top = row * kRowHeight;
    const int bottom = top + kRowHeight;
    const int viewTop = ScrollY();
    const int viewHeight = viewport()->height();
    if (top < viewTop)
        ScrollTo(top);
    else if (bottom > viewTop + viewHeight)
        ScrollTo(bottom - viewHeight);
}

// ---- the selection and edit cycle ----

bool CGridCtrl::CGrid::SelectRow(int row) {
    const int id = m_owner->ControlId();
    // The listener is asked first, with the row as it was requested, while the old selection and
    // any open edit are still in place.
    if (m_listener != nullptr && !m_listener->OnRowChanging(id, row))
        return false;
    // Has to come before m_nSelected changes, because TakeValues stores the editors' values in the
    // selected row. Refused values keep the selection too.
    if (!EndEdit(false))
        return false;
    // With five rows, a request for row 7 becomes -1, and OnRowChanged hears that corrected index.
    m_nSelected = row >= 0 && row < RowCount() ? row : -1;
    if (m_nSelected >= 0)
        EnsureRowVisible(m_nSelected);
    viewport()->update();
    if (m_listener != nullptr)
        m_listener->OnRowChanged(id, m_nSelected);
    return true;
}

void CGridCtrl::CGrid::BeginEdit(int row, int column) {
    if (m_bEditing)
        return;
    column = std::max(column, 0);
    if (row < 0)
        row = m_nSelected;
    if (row < 0)
        return;
    const int id = m_owner->ControlId();
    // Sent before the read-only test, so a read-only grid still reports Enter and double clicks.
    if (m_listener != nullptr)
        m_listener->OnRowActivate(id, row);
    // The editors belong to the selected row; with none there is nothing to
    // open.
    if (IsReadOnly() || m_nSelected < 0)
        return;
    m_tip->hide();
    MoveEditors(EditorMove::Show);
    bool focused = false;
    for (int c = 0; c < ColumnCount(); ++c) {
        CCell& cell = *m_columns[static_cast<std::size_t>(c)]->m_cell;
        if (m_columns[static_cast<std::size_t>(c)]->m_kind == kKindNone)
            continue;
        // The values come from the selected row whatever `row` was passed; that argument reaches
        // only OnRowActivate.
        cell.SetEditorValue(ReadCellValue(m_nSelected, c));
        if (!focused && c >= column) {
            cell.SetFocus();
            focused = true;
        }
    }
    // Set before OnEdit, so a listener that calls back from there finds the edit open and can end
    // it.
    m_bEditing = true;
    if (m_listener != nullptr)
        m_listener->OnEdit(id, m_nSelected);
}

bool CGridCtrl::CGrid::EndEdit(bool cancel) {
    // With no edit open there is nothing to refuse, so callers need not check first.
    if (!m_bEditing)
        return true;
    if (!cancel) {
        if (m_listener != nullptr && !m_listener->OnValidate(m_owner->ControlId()))
            return false;
        TakeValues();
    }
    for (const auto& column : m_columns)
        column->m_cell->HideEditor();
    m_bEditing = false;
    // The focus may have been in an editor that is now hidden; taking it back lets the arrow keys
    // reach keyPressEvent again.
    setFocus(Qt::OtherFocusReason);
    return true;
}

void CGridCtrl::CGrid::TakeValues() {
    // Needs a selected row: Row() throws for -1.
    CRow& row = Row(m_nSelected);
    for (int c = 0; c < ColumnCount(); ++c) {
        CColumn& column = *m_columns[static_cast<std::size_t>(c)];
        if (column.m_kind == kKindNone)
            continue;
        const CGridVariant now = NullIfEmpty(column.m_cell->GetEditorValue());
        // An unchanged value is not stored again and does not mark the row as modified. Both sides
        // pass through NullIfEmpty, so an empty text in place of null is no change.
        if (now == NullIfEmpty(column.m_editorValue))
            continue;
        StoreCellValue(m_nSelected, c, now);
        row.m_bModified = true;
    }
}

void CGridCtrl::CGrid::MoveEditors(EditorMove move) {
    // Row 5 at a scroll offset of 40 starts at 60 in the view, so its editors start at 61 and,
    // being 17 high, stay inside the 20-pixel row.
    const int top = m_nSelected * kRowHeight - ScrollY() + 1;
    for (int c = 0; c < ColumnCount(); ++c) {
        CColumn& column = *m_columns[static_cast<std::size_t>(c)];
        const int left = ColumnLeft(c) - ScrollX();
        const int editorLeft = left + 2;
        // A column 100 wide at 132 gets an editor from 134 to 229, 95 wide. Columns narrower than
        // 5 pixels would give a negative width, which is raised to 0.
        const int editorRight = left + column.m_width - 1 - 2;
        column.m_cell->MoveEditor(QRect(editorLeft, top, std::max(0, editorRight - editorLeft), kTextHeight),
            move == EditorMove::Show);
    }
}
