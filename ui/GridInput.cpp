// Keyboard, mouse and scrolling of the grid, column resizing by the header
// borders and the context menu.
#include "ui/GridCells.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

// ---- the inner window ----

void CGridCtrl::CGrid::keyPressEvent(QKeyEvent* event) {
    QScrollBar* vertical = verticalScrollBar();
    const int rows = RowCount();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        BeginEdit(-1, -1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int step = event->key() == Qt::Key_PageUp ? -vertical->pageStep() : vertical->pageStep();
        // The view scrolls first and the row now at its top is selected. With 30 rows and a view
        // 110 high, Page Down from 0 goes to 100 and selects row 5. At the maximum of 490 the
        // division gives row 24, which is partly hidden, and SelectRow scrolls back to 480 to show
        // it whole.
        vertical->setValue(vertical->value() + step);
        const int top = ScrollY() / kRowHeight;
        if (top < rows)
            SelectRow(top);
        break;
    }
    case Qt::Key_Home:
        vertical->setValue(vertical->minimum());
        if (rows > 0)
            SelectRow(0);
        break;
    case Qt::Key_End:
        vertical->setValue(vertical->maximum());
        if (rows > 0)
            SelectRow(rows - 1);
        break;
    case Qt::Key_Up:
        // With nothing selected, Up enters at the last row and Down at the first. In an empty grid
        // rows - 1 is -1, which SelectRow takes as no selection.
        if (m_nSelected < 0)
            SelectRow(rows - 1);
        else if (m_nSelected > 0)
            SelectRow(m_nSelected - 1);
        break;
    case Qt::Key_Down:
        if (m_nSelected < 0) {
            if (rows > 0)
                SelectRow(0);
        } else if (m_nSelected + 1 < rows) {
            SelectRow(m_nSelected + 1);
        }
        break;
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        // Without the style bit the key does nothing, but it is still accepted below.
        if ((m_dwStyle & kStyleAddDelete) != 0)
            m_owner->OnCommand(event->key() == Qt::Key_Insert ? kIdAddRow : kIdDeleteRow);
        break;
    default:
        // The base class decides whether an unhandled key is accepted, so this path returns before
        // the accept below.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CGridCtrl::CGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    // The scroll offset turns the view position into a content position: y 45 at offset 100 is
    // 145, which is row 7. A click below the last row gives an index past the end, and SelectRow
    // turns that into no selection. Right clicks select too, so that the menu's commands apply to
    // the row under the pointer.
    const int row = (event->position().toPoint().y() + ScrollY()) / kRowHeight;
    // A click on the selected row leaves an open edit and its focus alone.
    if (row == m_nSelected)
        return;
    SelectRow(row);
    setFocus(Qt::MouseFocusReason);
}

void CGridCtrl::CGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int column = ColumnAt(pos.x() + ScrollX());
    int row = (pos.y() + ScrollY()) / kRowHeight;
    // BeginEdit reads -1 as the selected row. A column of -1, from a point outside the columns,
    // likewise becomes column 0 there.
    if (row >= RowCount())
        row = -1;
    BeginEdit(row, column);
}

void CGridCtrl::CGrid::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // Qt reports 120 for one notch of an ordinary wheel, so 240 gives 2, while 60 gives 0 and
    // moves nothing.
    const int notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
    if (notches == 0)
        return;
    // A vertical wheel scrolls sideways when all rows fit the view. Otherwise two notches at 3
    // lines each move 2 * 3 * 20 = 120 pixels, towards the top for a positive delta.
    if (delta.y() != 0 && RowCount() * kRowHeight > viewport()->height()) {
        QScrollBar* vertical = verticalScrollBar();
        vertical->setValue(vertical->value() - notches * QApplication::wheelScrollLines() * kRowHeight);
    } else {
        QScrollBar* horizontal = horizontalScrollBar();
        horizontal->setValue(horizontal->value() - notches * horizontal->singleStep());
    }
    event->accept();
}

void CGridCtrl::CGrid::scrollContentsBy(int dx, int dy) {
    // Shifts what is already painted, so that Qt repaints just the uncovered strip. Open editors
    // are then placed again from the new offsets.
    viewport()->scroll(dx, dy);
    if (m_bEditing)
        MoveEditors(EditorMove::Keep);
    // The header follows the columns.
    if (dx != 0)
        m_owner->update();
}

void CGridCtrl::CGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    RecalcScrollSize();
}

// ---- the outer window: column borders and the context menu ----

int CGridCtrl::ColumnBorderAt(int contentX) const {
    // Adds up the widths to reach each right border in content coordinates. With row numbers and
    // widths of 100 and 80 the borders lie at 132 and 212, and x from 131 to 133 finds column 0.
    int border = m_grid->FirstColumnLeft();
    for (int c = 0; c < m_grid->ColumnCount(); ++c) {
        border += m_grid->m_columns[static_cast<std::size_t>(c)]->m_width;
        if (contentX > border - 2 && contentX < border + 2)
            return c;
    }
    return -1;
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event) {
    CGrid& grid = *m_grid;
    const QPoint pos = event->position().toPoint();
    // During a drag just the tracking line moves; the width stays as it was until the button is
    // released.
    if (grid.m_resizingColumn >= 0) {
        grid.m_trackingX = std::max(pos.x(), grid.m_resizingLeft + kMinColumnWidth);
        grid.viewport()->update();
        return;
    }
    const bool onBorder = pos.y() < CGrid::kRowHeight && ColumnBorderAt(pos.x() + grid.ScrollX()) >= 0;
    setCursor(onBorder ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
    CGrid& grid = *m_grid;
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton || pos.y() >= CGrid::kRowHeight)
        return;
    const int column = ColumnBorderAt(pos.x() + grid.ScrollX());
    if (column < 0)
        return;
    setCursor(Qt::SizeHorCursor);
    grid.m_resizingColumn = column;
    // Held in window coordinates, as the mouse positions are: a column at content x 232 with a
    // scroll offset of 100 starts at 132.
    grid.m_resizingLeft = grid.ColumnLeft(column) - grid.ScrollX();
    grid.m_trackingX = pos.x();
    grid.viewport()->update();
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
    CGrid& grid = *m_grid;
    if (event->button() != Qt::LeftButton || grid.m_resizingColumn < 0)
        return;
    setCursor(Qt::ArrowCursor);
    // The same limit as during the drag: with the left edge at 132, a release at 140 counts as 152
    // and gives the minimum width of 20.
    const int right = std::max(event->position().toPoint().x(), grid.m_resizingLeft + kMinColumnWidth);
    grid.m_columns[static_cast<std::size_t>(grid.m_resizingColumn)]->m_width = right - grid.m_resizingLeft;
    grid.m_resizingColumn = -1;
    grid.m_trackingX = -1;
    if (grid.m_bEditing)
        grid.MoveEditors(CGrid::EditorMove::Keep);
    // The offsets are read before the ranges change and put back afterwards; setValue limits them
    // to the new ranges.
    const int scrollX = grid.ScrollX();
    const int scrollY = grid.ScrollY();
    RecalcScrollSize();
    grid.horizontalScrollBar()->setValue(scrollX);
    grid.verticalScrollBar()->setValue(scrollY);
    update();
    grid.viewport()->update();
}

void CGridCtrl::contextMenuEvent(QContextMenuEvent* event) {
    if ((m_grid->m_dwStyle & kStyleAddDelete) == 0) {
        event->ignore();
        return;
    }
    event->accept();
    // A keyboard request has no useful pointer position, so the menu opens near the window's top
    // left corner.
    ShowContextMenu(event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(10, 10))
                                                                    : event->globalPos());
}

void CGridCtrl::ShowContextMenu(const QPoint& globalPos) {
    const bool selected = m_grid->m_nSelected >= 0;
    QMenu menu(this);
    // Qt shows the text after the tab as a shortcut but does not bind it; keyPressEvent handles
    // the keys.
    QAction* add = menu.addAction(QStringLiteral("Add Row\tIns"));
    QAction* remove = menu.addAction(QStringLiteral("Delete Row\tDel"));
    QAction* edit = menu.addAction(QStringLiteral("Edit Row\tEnter"));
    remove->setEnabled(selected);
    edit->setEnabled(selected);
    // Blocks until the menu closes. A dismissed menu returns null, which matches none of the
    // actions.
    QAction* chosen = menu.exec(globalPos);
    if (chosen == add)
        OnCommand(kIdAddRow);
    else if (chosen == remove)
        OnCommand(kIdDeleteRow);
    else if (chosen == edit)
        OnCommand(kIdEditRow);
}
