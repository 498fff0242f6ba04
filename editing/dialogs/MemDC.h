#pragma once

#include <QPixmap>
#include <QRect>

class QPainter;
class QWidget;

// An off-screen surface a window draws into whole and copies to the screen by
// the invalid part only, so that repainting a part never flickers. It grows to
// the window's size and never shrinks. User-interface thread only.
class CMemDC {
public:
    // The surface, at least the window's size, filled white when it grows.
    QPixmap& Surface(const QWidget& window);
    // The part of the surface under the rectangle, onto the window's painter.
    void Paint(QPainter& painter, const QRect& invalid) const;

private:
    QPixmap m_surface;
};
