#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace nvtest {

// A page-sized picture of the shapes a score page holds: a white page, five
// staff lines, a stem and bar line, filled and outlined note heads, a slur,
// a dashed line, a filled polygon, a title, a small image and a shape
// drawn through a clip.
inline const QSize kSamplePage{794, 1123};

inline void PaintSamplePicture(QPainter& painter) {
    painter.fillRect(QRect(QPoint(0, 0), kSamplePage), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    for (int line = 0; line < 5; ++line)
        painter.drawLine(60, 200 + 10 * line, 734, 200 + 10 * line);
    painter.drawLine(400, 200, 400, 240);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(160, 215, 160, 180);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(150, 212, 12, 9));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(QRectF(250, 207, 12, 9));

    QPainterPath slur(QPointF(150, 250));
    slur.cubicTo(200, 290, 300, 290, 350, 250);
    painter.setPen(QPen(QColor(0, 0, 0), 3));
    painter.drawPath(slur);

    painter.setPen(QPen(QColor(40, 40, 160), 2, Qt::DashLine));
    painter.drawLine(60, 320, 734, 320);

    painter.setPen(QPen(Qt::darkRed, 1));
    painter.setBrush(QColor(220, 120, 0));
    const QPoint wedge[] = {{450, 260}, {600, 250}, {450, 240}};
    painter.drawPolygon(wedge, 3);

    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(36);
    painter.setFont(title);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 60, kSamplePage.width(), 60), Qt::AlignCenter, QStringLiteral("Sample Song"));

    QImage picture(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(0, 160, 0));
    painter.drawImage(QRect(600, 400, 96, 96), picture);

    // A disc through a clip: only its left half shows.
    painter.setClipRect(QRect(100, 400, 50, 100));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 200));
    painter.drawEllipse(QRect(100, 400, 100, 100));
    painter.setClipping(false);
    painter.drawRect(QRect(300, 400, 60, 30));
}

} // namespace nvtest
