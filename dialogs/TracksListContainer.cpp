/*
 * Shows a scrolling column of row windows that frame the track dialogs. The scroll model holds the
 * row heights, their tops and the scroll position; the container feeds it sizes, presses, drags,
 * wheel turns and bar actions, and PlaceRows then moves the windows to the tops it gives. Presses
 * and drags on a dialog's background come in through the row's event filter, so a row can be
 * dragged like the space around it. After a row changes its height, LayoutRows must run before the
 * tops fit again.
 */
#include "dialogs/TracksListContainer.h"

#include "dialogs/TrackCtrlDlg.h"
#include "platform/gdi/ColorRef.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

// paintEvent fills the whole rectangle, so Qt need not clear the background first.
CTracksListCtrlBase::CTracksListCtrlBase(CTracksListContainer& list) : QWidget(list.RowParent()), m_list(list) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The dialog should already have its size, because the row takes its own from it here. The filter
// lets the row see presses that the dialog would otherwise receive alone.
void CTracksListCtrlBase::Attach(QWidget* dialog) {
    m_dialog = dialog;
    m_dialog->move(kEdge, kEdge);
    m_dialog->installEventFilter(this);
    m_dialog->show();
    resize(ExpandedSize());
}

QSize CTracksListCtrlBase::ExpandedSize() const {
    const QSize dialog = m_dialog != nullptr ? m_dialog->size() : QSize();
    return {dialog.width() + 2 * kEdge, dialog.height() + 2 * kEdge};
}

// Only this window changes size; the rows below move at the container's next LayoutRows. The
// dialog stays shown when collapsed, and the smaller row simply clips it.
void CTracksListCtrlBase::SetExpanded(bool expanded) {
    m_expanded = expanded;
    resize(expanded ? ExpandedSize() : CollapsedSize());
    show();
    if (m_dialog != nullptr)
        m_dialog->show();
}

void CTracksListCtrlBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromColorRef(kFillColor));
    painter.setPen(ColorFromColorRef(kFrameColor));
    // The outline lies one pixel inside the row. For a row 100 wide and 50 high, right is 98 and
    // bottom is 48 when expanded, 49 when collapsed.
    const int right = width() - 2;
    const int bottom = height() - 1 - (m_expanded ? 1 : 0);
    // A polyline does not close itself, so the first point is repeated as the fifth.
    const QPoint outline[] = {{1, 1}, {right, 1}, {right, bottom}, {1, bottom}, {1, 1}};
    painter.drawPolyline(outline, 5);
}

// A release counts as a click only while still over the row; moving off it before letting go
// cancels the click.
void CTracksListCtrlBase::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_list.OnRowClicked(*this);
    QWidget::mouseReleaseEvent(event);
}

bool CTracksListCtrlBase::eventFilter(QObject* watched, QEvent* event) {
    // What reaches the dialog itself lay on its background: its controls keep
    // their own presses.
    if (watched != m_dialog || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove))
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The dialog moves along with its row during a drag, so the point is given in the coordinates
    // of the rows' parent, which stays in place.
    const QPoint point = m_dialog->mapTo(m_list.RowParent(), mouse->position().toPoint());
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
        m_list.OnRowPress(point);
    else if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton) != 0)
        m_list.OnRowDrag(point);
    // The event is only observed; the dialog still handles it.
    return false;
}

CTracksListContainer::CTracksListContainer(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, ColorFromColorRef(kBackgroundColor));
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    // actionTriggered reports the user's actions before the bar takes its new value, which lets
    // OnBarAction replace the position.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { OnBarAction(action); });
}

CTracksListContainer::~CTracksListContainer() = default;

// The window, the row and the model's entry share one index, so all three are added together. The
// window must have its final height by now, since the model records it.
int CTracksListContainer::AddRow(CTracksListCtrlBase* rowWindow, CTrackCtrlDlg* row) {
    m_rowWindows.push_back(rowWindow);
    m_rows.push_back(row);
    rowWindow->show();
    const int index = m_scroll.AddRow(rowWindow->width(), rowWindow->height());
    PlaceRows();
    return index;
}

// The same index is removed from both lists and the model before the window is deleted, so
// PlaceRows meets only living windows. The container deletes the window itself; an index outside
// the rows changes nothing and answers false.
bool CTracksListContainer::RemoveRow(int index) {
    if (index < 0 || index >= RowCount())
        return false;
    const auto at = static_cast<std::size_t>(index);
    CTracksListCtrlBase* window = m_rowWindows[at];
    m_rows.erase(m_rows.begin() + index);
    m_rowWindows.erase(m_rowWindows.begin() + index);
    m_scroll.RemoveRow(index);
    delete window;
    PlaceRows();
    return true;
}

// Takes the heights from the windows as they are now, so expanded and collapsed rows may be mixed.
void CTracksListContainer::LayoutRows() {
    for (int i = 0; i < RowCount(); ++i)
        m_scroll.SetRowHeight(i, RowWindow(i)->height());
    m_scroll.Layout();
    PlaceRows();
}

void CTracksListContainer::UpdateScrollRange() {
    m_scroll.UpdateScrollRange();
    SyncScrollBar();
}

void CTracksListContainer::PlaceRows() {
    const std::vector<int>& tops = m_scroll.RowTops();
    for (std::size_t i = 0; i < m_rowWindows.size() && i < tops.size(); ++i)
        m_rowWindows[i]->move(m_scroll.Gap(), tops[i]);
    viewport()->update();
}

void CTracksListContainer::SyncScrollBar() {
    // Setting the value is no action of the user's: OnBarAction does not hear it.
    const CTracksListScroll::ScrollBar& bar = m_scroll.Bar();
    QScrollBar* scrollBar = verticalScrollBar();
    // When the rows are shorter than the view the last position may fall below 0; the bar then
    // gets the empty range 0 to 0. The range comes before the value because QScrollBar clamps the
    // value to it.
    scrollBar->setRange(0, std::max(bar.LastPosition(), 0));
    scrollBar->setPageStep(std::max(bar.page, 1));
    scrollBar->setValue(bar.position);
}

void CTracksListContainer::OnBarAction(int action) {
    using Action = CTracksListScroll::BarAction;
    Action done = Action::kEnd;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        done = Action::kLineDown;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        done = Action::kLineUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        done = Action::kPageDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        done = Action::kPageUp;
        break;
    case QAbstractSlider::SliderMove:
        done = Action::kThumbTrack;
        break;
    case QAbstractSlider::SliderToMinimum:
        done = Action::kTop;
        break;
    case QAbstractSlider::SliderToMaximum:
        done = Action::kBottom;
        break;
    default:
        return;
    }
    // At this moment the slider position is already the one the action asks for, while the value
    // is still the old one. The model decides the real position, and writing it back makes the bar
    // adopt that instead.
    m_scroll.OnBarAction(done, verticalScrollBar()->sliderPosition());
    verticalScrollBar()->setSliderPosition(m_scroll.Bar().position);
    PlaceRows();
}

// Left presses and drags between the rows go to the model and end here; a resize also continues to
// the base class.
bool CTracksListContainer::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize: {
        const QSize size = viewport()->size();
        m_scroll.OnSize(size.width(), size.height());
        SyncScrollBar();
        PlaceRows();
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            m_scroll.OnPress(mouse->position().toPoint().x(), mouse->position().toPoint().y());
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if ((mouse->buttons() & Qt::LeftButton) != 0)
            OnRowDrag(mouse->position().toPoint());
        return true;
    }
    case QEvent::ContextMenu:
        return true;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CTracksListContainer::wheelEvent(QWheelEvent* event) {
    m_scroll.OnWheel(event->angleDelta().y());
    // The rows stay where the wheel's first step put them until the next layout.
    PlaceRows();
    verticalScrollBar()->setValue(m_scroll.Bar().position);
    // Accepting keeps the wheel turn from also scrolling a parent window.
    event->accept();
}

void CTracksListContainer::OnRowPress(QPoint point) { m_scroll.OnPress(point.x(), point.y()); }

void CTracksListContainer::OnRowDrag(QPoint point) {
    m_scroll.OnDrag(point.y());
    PlaceRows();
}

// The layout runs first so that the geometry read below is current. Only an expanded row is
// scrolled into view.
void CTracksListContainer::OnRowClicked(CTracksListCtrlBase& rowWindow) {
    LayoutRows();
    if (rowWindow.IsExpanded()) {
        const QRect shown = rowWindow.geometry();
        // QRect's bottom is its last pixel row: a row at 100 with height 80 has bottom 179, so 180
        // is passed as its end.
        m_scroll.MakeVisible(shown.top(), shown.bottom() + 1);
        PlaceRows();
    }
}
