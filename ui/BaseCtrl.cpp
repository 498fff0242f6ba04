#include "ui/BaseCtrl.h"

#include "platform/gdi/ColorRef.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QPalette>
#include <QTimerEvent>

CBaseCtrl::CBaseCtrl(QWidget* parent)
    : QWidget(parent),
      m_clrText(ColorRefFromColor(QGuiApplication::palette().color(QPalette::WindowText))),
      m_pen(ColorFromColorRef(m_clrLine), 1) {
    // Every paint covers every pixel with the frame surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetFont(QGuiApplication::font(), false);
}

bool CBaseCtrl::CreateInPlaceOf(QWidget* placeholder) {
    if (placeholder == nullptr)
        return false;
    QWidget* parent = placeholder->parentWidget();
    if (parent != nullptr) {
        setParent(parent);
        setGeometry(placeholder->geometry());
        // A placeholder in a layout hands its slot over, or the layout would
        // close the gap.
        if (parent->layout() != nullptr)
            delete parent->layout()->replaceWidget(placeholder, this);
        show();
    }
    delete placeholder;
    return parent != nullptr;
}

void CBaseCtrl::SetBkColor(std::uint32_t colour, bool redraw) {
    m_clrBack = colour;
    RepaintIf(redraw);
}

void CBaseCtrl::SetTextColor(std::uint32_t colour, bool redraw) {
    m_clrText = colour;
    RepaintIf(redraw);
}

bool CBaseCtrl::SetFont(const QFont& font, bool redraw) {
    m_font = font;
    m_fontHeight = QFontInfo(m_font).pixelSize();
    RepaintIf(redraw);
    return true;
}

void CBaseCtrl::SetFontFaceName(const QString& face, bool redraw) {
    QFont font = m_font;
    font.setFamilies({face});
    SetFont(font, redraw);
}

void CBaseCtrl::paintEvent(QPaintEvent*) {
    if (m_bForceRebuild != 0 || rect() != m_rcClient) {
        RebuildBackground();
        m_bForceRebuild = 0;
    } else if (m_bDirty != 0 || m_stalePending) {
        RedrawBackground(StaleBackground());
    }
    m_stalePending = false;
    // The window's backing store is the copy the foreground is drawn on: it
    // reaches the screen whole when the paint ends.
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    OnDrawForeground(painter);
    m_bDirty = 1;
    m_painted = true;
    m_idle.start(kIdleReleaseMs, this);
}

void CBaseCtrl::hideEvent(QHideEvent* event) {
    // Nothing is drawn from the surface while the control is hidden; the first
    // paint after it shows again draws a new one.
    ReleaseBackground();
    QWidget::hideEvent(event);
}

void CBaseCtrl::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_idle.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // A drag held still keeps its surface: its foreground repaints go on when
    // the mouse moves again.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    ReleaseBackground();
}

void CBaseCtrl::ReleaseBackground() {
    m_idle.stop();
    m_background = QPixmap();
    m_rcClient = QRect();
}

void CBaseCtrl::RebuildBackground() {
    m_rcClient = rect();
    const qreal ratio = devicePixelRatioF();
    // The surface of the last rebuild is drawn over whole: a new one only for a new size.
    if (m_background.size() != m_rcClient.size() * ratio || m_background.devicePixelRatio() != ratio) {
        m_background = QPixmap(m_rcClient.size() * ratio);
        m_background.setDevicePixelRatio(ratio);
    }
    QPainter painter(&m_background);
    PrepareBackground(painter);
    OnDrawBackground(painter);
}

void CBaseCtrl::RedrawBackground(const QRegion& stale) {
    if ((QRegion(m_rcClient) - stale).isEmpty()) {
        RebuildBackground();
        return;
    }
    const qreal ratio = m_background.devicePixelRatio();
    for (const QRect& part : stale.intersected(m_rcClient)) {
        // Each part is drawn on a surface of its own size, so that what is
        // drawn beyond it goes with that surface instead of over the rest.
        QPixmap layer(part.size() * ratio);
        layer.setDevicePixelRatio(ratio);
        {
            QPainter painter(&layer);
            painter.translate(-part.topLeft());
            PrepareBackground(painter);
            OnDrawBackgroundPart(painter, part);
        }
        QPainter(&m_background).drawPixmap(part.topLeft(), layer);
    }
}

void CBaseCtrl::PrepareBackground(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(m_rcClient, ColorFromColorRef(m_clrBack));
    painter.setPen(m_pen);
    painter.setFont(m_font);
}

void CBaseCtrl::OnDrawBackground(QPainter&) {}

void CBaseCtrl::OnDrawBackgroundPart(QPainter& painter, const QRect&) { OnDrawBackground(painter); }

void CBaseCtrl::OnDrawForeground(QPainter&) {}

void CBaseCtrl::RepaintForeground() {
    m_bDirty = 0;
    repaint(OwnArea());
}

void CBaseCtrl::RepaintAll() {
    m_bForceRebuild = 1;
    repaint(OwnArea());
    m_bForceRebuild = 0;
}

void CBaseCtrl::InvalidateStale() {
    m_stalePending = true;
    update(OwnArea());
}

void CBaseCtrl::InvalidateAll() {
    m_bForceRebuild = 1;
    update(OwnArea());
}

QColor CBaseCtrl::TextColor() const {
    return ColorFromColorRef(m_clrText);
}

void CBaseCtrl::RepaintIf(bool redraw) {
    if (redraw)
        repaint();
}
