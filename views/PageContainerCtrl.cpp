/*
 * Keeps a page view placed inside a scrolling grey window. UpdateLayout does all the placing: it
 * reads the page rectangle and scroll positions from the page layout, limits the positions and
 * writes them back, then sets the scroll bars and moves the view. Dragging a bar, turning the
 * wheel and following a row each change a position and end in that call. The page layout holds the
 * positions, and the bars mirror them.
 */
#include "views/PageContainerCtrl.h"

#include "shell/PageLayout.h"
#include "views/PageContainerLayout.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

const QColor kGreyArea(144, 158, 178);
const QColor kEdgeLine(119, 134, 150);

} // namespace

CPageContainerCtrl::CPageContainerCtrl(CPageLayout& pages, QWidget* parent)
    : QWidget(parent), m_pages(pages), m_horizontal(new QScrollBar(Qt::Horizontal, this)),
      m_vertical(new QScrollBar(Qt::Vertical, this)) {
    m_horizontal->setSingleStep(page_container::kLineStep);
    m_vertical->setSingleStep(page_container::kLineStep);
    connect(m_horizontal, &QScrollBar::valueChanged, this,
            [this](int position) { OnScrolled(Qt::Horizontal, position); });
    connect(m_vertical, &QScrollBar::valueChanged, this, [this](int position) { OnScrolled(Qt::Vertical, position); });
}

// Read from the page layout on each call; a changed page rectangle moves the view and the bars
// only at the next UpdateLayout.
int CPageContainerCtrl::PageWidth() const {
    const platform::Rect page = m_pages.ViewPageRect();
    return page.right - page.left;
}

int CPageContainerCtrl::PageHeight() const {
    const platform::Rect page = m_pages.ViewPageRect();
    return page.bottom - page.top;
}

void CPageContainerCtrl::SetPageView(QWidget* view) {
    m_view = view;
    if (m_view != nullptr) {
        // setParent hides the widget and puts it on top of its siblings, hence the show and the
        // raising of both bars, which a scrolled page would otherwise cover.
        m_view->setParent(this);
        m_view->show();
        m_horizontal->raise();
        m_vertical->raise();
    }
    UpdateLayout();
}

QSize CPageContainerCtrl::ClientSize() const {
    // Uses the bars' size hints, not their geometry, so the result holds before the bars are
    // placed. Their room is kept even when the page fits.
    return {width() - m_vertical->sizeHint().width(), height() - m_horizontal->sizeHint().height()};
}

void CPageContainerCtrl::UpdateLayout() {
    const QSize client = ClientSize();
    const int barWidth = m_vertical->sizeHint().width();
    const int barHeight = m_horizontal->sizeHint().height();
    m_horizontal->setGeometry(0, client.height(), client.width(), barHeight);
    m_vertical->setGeometry(client.width(), 0, barWidth, client.height());

    // The page and 40 pixels round it scroll; a page that fits shows from its start.
    const int rangeX = PageWidth() + 2 * page_container::kMargin;
    const int rangeY = PageHeight() + 2 * page_container::kMargin;
    int scrollX = page_container::ClampScroll(m_pages.PageScrollX(), rangeX, client.width());
    int scrollY = page_container::ClampScroll(m_pages.PageScrollY(), rangeY, client.height());
    if (rangeX < client.width())
        scrollX = 0;
    if (rangeY < client.height())
        scrollY = 0;
    // Written back because a position kept from a larger page or a smaller window may now lie past
    // the end; later reads then agree with the bars.
    m_pages.SetPageScroll(scrollX, scrollY);

    // setRange and setValue can emit valueChanged. The flag makes OnScrolled ignore that, so
    // placing the bars neither overwrites the positions with half-updated values nor enters
    // UpdateLayout again.
    m_placing = true;
    m_horizontal->setRange(0, page_container::MaxScroll(rangeX, client.width()));
    m_horizontal->setPageStep(client.width());
    m_horizontal->setValue(scrollX);
    m_vertical->setRange(0, page_container::MaxScroll(rangeY, client.height()));
    m_vertical->setPageStep(client.height());
    m_vertical->setValue(scrollY);
    m_placing = false;
    if (m_view != nullptr)
        m_view->setGeometry(page_container::ViewGeometry(m_pages.ViewPageRect(), client, scrollX, scrollY));
    update();
}

void CPageContainerCtrl::EnsureRowVisible(int top, int bottom) {
    // Only the vertical edges matter, so left and right are passed as zero and ignored in the
    // result.
    const platform::Rect shown = m_pages.PageToView(platform::Rect{0, top, 0, bottom});
    const int scrollY = page_container::KeepRowVisible(shown.top, shown.bottom, m_pages.PageScrollY(),
                                                       ClientSize().height(), PageHeight());
    // A row already in view costs no new layout or repaint, which matters as this is called during
    // playback.
    if (scrollY == m_pages.PageScrollY())
        return;
    m_pages.SetPageScroll(m_pages.PageScrollX(), scrollY);
    UpdateLayout();
}

void CPageContainerCtrl::OnScrolled(Qt::Orientation orientation, int position) {
    if (m_placing)
        return;
    // Only the moved axis changes; the other keeps the page layout's position.
    if (orientation == Qt::Horizontal)
        m_pages.SetPageScroll(position, m_pages.PageScrollY());
    else
        m_pages.SetPageScroll(m_pages.PageScrollX(), position);
    UpdateLayout();
}

void CPageContainerCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kGreyArea);
    painter.setPen(kEdgeLine);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
}

void CPageContainerCtrl::resizeEvent(QResizeEvent*) { UpdateLayout(); }

void CPageContainerCtrl::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        // Sideways a line a notch.
        const int step = delta > 0 ? -page_container::kLineStep : page_container::kLineStep;
        // The bar limits the value to its range, and its valueChanged signal carries the move on
        // through OnScrolled; at either end nothing is emitted.
        m_horizontal->setValue(m_horizontal->value() + step);
    } else {
        const int rangeY = PageHeight() + 2 * page_container::kMargin;
        m_vertical->setValue(page_container::WheelScroll(m_pages.PageScrollY(), delta, rangeY, ClientSize().height()));
    }
    event->accept();
}

void CPageContainerCtrl::mousePressEvent(QMouseEvent* event) {
    if (m_view == nullptr || event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // Only x is converted to the view's coordinates. A press left of the page becomes x 0, so it
    // acts at the page's left edge.
    const int x = page_container::GreyClickX(at.x(), m_pages.PageScrollX(), ClientSize().width(), PageWidth());
    QMouseEvent forwarded(QEvent::MouseButtonPress, QPointF(x, at.y()), event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers());
    QApplication::sendEvent(m_view, &forwarded);
}
