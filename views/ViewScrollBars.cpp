/*
 * Turns the user's actions on two scroll bars into scroll calls of the view. Line and page steps
 * come through actionTriggered and are computed in OnAction from the view's own position, while
 * thumb moves come through valueChanged with the value to scroll to. Quietly raises m_setting, by
 * which the valueChanged handlers tell the program's changes from the user's.
 */
#include "views/ViewScrollBars.h"

#include <QScrollBar>

#include <algorithm>
#include <optional>

namespace {

// Where a line or page action moves the view from the position; none for the
// thumb's actions, which give the position themselves.
std::optional<int> Stepped(int action, int position, int line, int page) {
    // The result is not limited to the bar's range: a line of 1 back from 0 gives -1, and the
    // view's scroll function receives it as it is.
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return position + line;
    case QAbstractSlider::SliderSingleStepSub: return position - line;
    case QAbstractSlider::SliderPageStepAdd: return position + page;
    case QAbstractSlider::SliderPageStepSub: return position - page;
    default: return std::nullopt;
    }
}

} // namespace

CViewScrollBars::CViewScrollBars(QWidget& view, const Steps& steps, Scrolls scrolls)
    : m_view(view), m_horizontal(new QScrollBar(Qt::Horizontal, &view)),
      m_vertical(new QScrollBar(Qt::Vertical, &view)), m_scrolls(std::move(scrolls)) {
    m_horizontal->setPageStep(steps.horizontalPage);
    // The steps are copied into the handler because the reference may not outlast the constructor.
    // The handler also holds this object, which must therefore live as long as the bars can send
    // signals.
    QObject::connect(m_horizontal, &QScrollBar::actionTriggered, &view, [this, steps](int action) {
        OnAction(*m_horizontal, action, steps.horizontalLine, steps.horizontalPage, m_scrolls.horizontalPosition(),
                 m_scrolls.scrollHorizontally);
    });
    QObject::connect(m_vertical, &QScrollBar::actionTriggered, &view, [this, steps](int action) {
        OnAction(*m_vertical, action, steps.verticalLine, steps.verticalPage, m_scrolls.verticalPosition(),
                 m_scrolls.scrollVertically);
    });
    QObject::connect(m_horizontal, &QScrollBar::valueChanged, &view, [this](int value) {
        if (!m_setting)
            m_scrolls.scrollHorizontally(value);
    });
    QObject::connect(m_vertical, &QScrollBar::valueChanged, &view, [this](int value) {
        if (!m_setting)
            m_scrolls.scrollVertically(value);
    });
}

void CViewScrollBars::OnAction(QScrollBar& bar, int action, int line, int page, int position,
                               const std::function<void(int)>& scroll) {
    // Qt sends actionTriggered once the slider has moved but before the value follows. Putting the
    // slider back to a position equal to the bar's value means no valueChanged comes after it, so
    // one step scrolls the view once.
    const std::optional<int> stepped = Stepped(action, position, line, page);
    if (!stepped)
        return;
    // The bar moved its slider on its own; the view's scroll sets it.
    Quietly([&] { bar.setSliderPosition(position); });
    scroll(*stepped);
}

QSize CViewScrollBars::ClientSize() const {
    // A view 300 wide with a bar 17 wide leaves 283; a view narrower than the bar gives 0, not a
    // negative width.
    return {std::max(m_view.width() - m_vertical->sizeHint().width(), 0),
            std::max(m_view.height() - m_horizontal->sizeHint().height(), 0)};
}

void CViewScrollBars::Place() {
    const QSize client = ClientSize();
    // Each bar fills what the client area leaves, so the corner where they would meet belongs to
    // neither.
    m_horizontal->setGeometry(0, client.height(), client.width(), m_view.height() - client.height());
    m_vertical->setGeometry(client.width(), 0, m_view.width() - client.width(), client.height());
}

QRegion CViewScrollBars::OwnArea() const {
    QRegion area(m_view.rect());
    for (const QScrollBar* bar : {m_horizontal, m_vertical}) {
        if (bar->isVisible())
            area -= bar->geometry();
    }
    return area;
}

bool CViewScrollBars::CanScrollVertically() const { return m_vertical->maximum() > m_vertical->minimum(); }

void CViewScrollBars::Quietly(const std::function<void()>& change) {
    // The former value is put back instead of false, so a nested call does not end the outer one's
    // quiet early.
    const bool was = m_setting;
    m_setting = true;
    change();
    m_setting = was;
}
