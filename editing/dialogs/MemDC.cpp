#include "editing/dialogs/MemDC.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

QPixmap& CMemDC::Surface(const QWidget& window) {
    const QSize needed = window.size();
    if (m_surface.isNull() || m_surface.width() < needed.width() || m_surface.height() < needed.height()) {
        m_surface = QPixmap(std::max(needed.width(), m_surface.width()), std::max(needed.height(), m_surface.height()));
        m_surface.fill(Qt::white);
    }
    return m_surface;
}

void CMemDC::Paint(QPainter& painter, const QRect& invalid) const {
    if (!m_surface.isNull())
        painter.drawPixmap(invalid.topLeft(), m_surface, invalid);
}
