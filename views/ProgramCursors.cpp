/*
 * Paints the score views' cursors at run time with plain polygons on a transparent pixmap.
 */
#include "views/ProgramCursors.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

QCursor MakeProgramCursor(ProgramCursor kind) {
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    if (kind == ProgramCursor::kPen) {
        painter.setBrush(Qt::white);
        painter.drawPolygon(QPolygon({{0, 0}, {4, 10}, {18, 24}, {24, 18}, {10, 4}}));
        return QCursor(image, 0, 0);
    }
    painter.setBrush(QColor(255, 200, 200));
    painter.drawPolygon(QPolygon({{0, 8}, {8, 0}, {22, 14}, {14, 22}}));
    // The cross lies clear of the eraser, whose lower right edge runs along x + y = 36.
    if (kind == ProgramCursor::kEraserOverTarget) {
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(20, 20, 30, 30);
        painter.drawLine(30, 20, 20, 30);
    }
    // The hot spot is the eraser's left corner.
    return QCursor(image, 0, 8);
}
