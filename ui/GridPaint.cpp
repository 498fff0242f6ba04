// Painting of the grid's header, rows, lines and cell texts.
#include "ui/GridCells.h"

#include "platform/gdi/ColorRef.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace {

const QColor kHeaderFill(218, 218, 218);

// A header cell: filled and framed one pixel raised, or sunken.
void DrawHeaderCell(QPainter& painter, const QRect& rect, const QPalette& palette, bool sunken) {
    painter.fillRect(rect, kHeaderFill);
    const QColor light = palette.color(QPalette::Light);
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor topLeft = sunken ? shadow : light;
    const QColor bottomRight = sunken ? light : shadow;
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // Drawn second, so the bottom-left and top-right corner pixels, shared by both pairs of lines,
    // take this colour.
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

}  // namespace

CellTextLayout LayoutCellText(const QFontMetrics& metrics, const QRect& rect, const QString& text, int alignment) {
    const int textHeight = metrics.height();
    const int top = rect.top() + rect.height() / 2 - textHeight / 2;
    const int width = rect.width();
    const int textWidth = metrics.horizontalAdvance(text);
    if (textWidth <= width) {
        int x = rect.left();
        // 1 centres, 2 aligns right, any other value stays left. At width 100 with text 41 wide,
        // centring gives left + 50 - 20 = left + 30.
        if (alignment == 1)
            x = rect.left() + width / 2 - textWidth / 2;
        else if (alignment == 2)
            x = rect.left() + width - textWidth;
        return {text, QPoint(x, top)};
    }
    const QString ellipsis = QStringLiteral("...");
    QString candidate;
    // Drops one character a turn until text and dots fit, but stops at three kept characters even
    // if they do not: "abcdef" in a very narrow cell ends as "abc...", wider than the rectangle.
    // The test on n keeps a negative count away from left(), which would return the whole text.
    for (auto n = text.size(); ;) {
        --n;
        candidate = (n > 0 ? text.left(n) : QString()) + ellipsis;
        if (metrics.horizontalAdvance(candidate) <= width || n <= 3)
            break;
    }
    // Shortened text starts at the left edge whatever the alignment.
    return {candidate, QPoint(rect.left(), top)};
}

void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, int alignment) {
    const QFontMetrics metrics = painter.fontMetrics();
    const CellTextLayout layout = LayoutCellText(metrics, rect, text, alignment);
    painter.setBackgroundMode(Qt::TransparentMode);
    // drawText puts its point on the baseline, while the layout gives the top of the text; the
    // ascent bridges the two.
    painter.drawText(layout.topLeft + QPoint(0, metrics.ascent()), layout.text);
}

// ---- the header ----

void CGridCtrl::OnDrawBackground(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_grid->m_bRedraw)
        DrawHeader(painter);
}

void CGridCtrl::DrawHeader(QPainter& painter) {
    const CGrid& grid = *m_grid;
    painter.setFont(grid.NormalFont());
    const int height = CGrid::kRowHeight;
    painter.translate(-grid.ScrollX(), 0);
    if ((grid.m_dwStyle & kStyleRowNumbers) != 0)
        DrawHeaderCell(painter, QRect(0, 0, kRowNumberWidth, height), palette(), false);
    int left = grid.FirstColumnLeft();
    for (const auto& column : grid.m_columns) {
        DrawHeaderCell(painter, QRect(left, 0, column->m_width, height), palette(), false);
        painter.setPen(Qt::black);
        DrawCellText(painter, QRect(left + 2, 1, column->m_width - 4, CGrid::kTextHeight), column->m_title,
            column->m_alignment);
        left += column->m_width;
    }
}

// ---- the rows ----

void CGridCtrl::CGrid::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    DoPaint(painter);
}

void CGridCtrl::CGrid::DoPaint(QPainter& painter) {
    if (!m_bRedraw)
        return;
    painter.setFont(m_font);
    // Filled before the translation below, since this rectangle is in viewport coordinates and the
    // rows are in content coordinates.
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    const int scrollY = ScrollY();
    painter.translate(-ScrollX(), -scrollY);
    const int firstRow = std::max(0, scrollY / kRowHeight);
    // Rows cut off at either edge are included: with rows 20 high, a scrollY of 50 and a viewport
    // 100 high give rows 2 to 7. An empty grid gives -1 here, and the loop does not run.
    const int lastRow = std::min(RowCount() - 1, (scrollY + viewport()->height()) / kRowHeight);
    for (int row = firstRow; row <= lastRow; ++row)
        PaintRow(painter, row, row * kRowHeight);
    // Comes after the rows, whose fills reach the last pixel of their cells and would hide the
    // lines.
    PaintGridLines(painter);
    if (m_trackingX >= 0) {
        // The line dragged along with a column border.
        painter.resetTransform();
        // XOR with white inverts the pixels below, so the line shows on light and dark cells
        // alike.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(Qt::white);
        painter.drawLine(m_trackingX, 0, m_trackingX, viewport()->height());
    }
}

void CGridCtrl::CGrid::PaintRow(QPainter& painter, int row, int top) {
    const bool selected = row == m_nSelected;
    const QPalette& colours = palette();
    if ((m_dwStyle & kStyleRowNumbers) != 0) {
        const QRect numberCell(0, top, kRowNumberWidth, kRowHeight);
        DrawHeaderCell(painter, numberCell, colours, selected);
        painter.setPen(colours.color(QPalette::Text));
        DrawCellText(painter, numberCell.adjusted(4, 1, -4, -1), QString::number(row + 1), 2);
    }
    const int firstLeft = FirstColumnLeft();
    if (selected)
        painter.fillRect(QRect(firstLeft, top, TotalWidth() - firstLeft, kRowHeight), colours.color(QPalette::Highlight));
    const QColor textColour = colours.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const CRow& values = *m_rows[static_cast<std::size_t>(row)];
    int left = firstLeft;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const CColumn& column = *m_columns[c];
        // The listener is asked in each paint for each cell of the visible unselected rows;
        // 0xFFFFFFFF keeps the base colour. The selected row is passed over, or its highlight
        // would be covered.
        if (m_listener != nullptr && !selected) {
            const std::uint32_t background = m_listener->GetCellBkColor(m_owner->ControlId(), row, column.m_key);
            if (background != 0xFFFFFFFF)
                painter.fillRect(QRect(left, top, column.m_width, kRowHeight), ColorFromColorRef(background));
        }
        painter.setPen(textColour);
        // m_values runs parallel to m_columns and is indexed unchecked, so a row must hold a value
        // for each column. The text area stops short of the column line at left + width - 1.
        column.m_cell->DrawText(painter, QRect(left + 2, top + 1, column.m_width - 5, kTextHeight),
            values.m_values[c]);
        left += column.m_width;
    }
}

void CGridCtrl::CGrid::PaintGridLines(QPainter& painter) {
    painter.setPen(palette().color(QPalette::Dark));
    // The last pixel row of the content: 3 rows of 20 give 59, no rows give 0.
    const int bottom = std::max(1, RowCount() * kRowHeight) - 1;
    const int firstLeft = FirstColumnLeft();
    int left = firstLeft;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        left += m_columns[c]->m_width;
        // The last column gets its right border even without the style, as the last row below gets
        // its bottom line.
        if ((m_dwStyle & kStyleColumnLines) != 0 || c + 1 == m_columns.size())
            painter.drawLine(left - 1, 0, left - 1, bottom);
    }
    const int right = TotalWidth() - 1;
    for (int row = 0; row < RowCount(); ++row) {
        if ((m_dwStyle & kStyleRowLines) != 0 || row + 1 == RowCount()) {
            const int y = (row + 1) * kRowHeight - 1;
            painter.drawLine(firstLeft - 1, y, right, y);
        }
    }
}
