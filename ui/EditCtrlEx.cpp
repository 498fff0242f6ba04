/*
 * Extends two Qt text fields so that they report left presses and key presses after handling them.
 * Each override runs the base handler, copies what it needs from the event and queues the callback
 * on the field. m_lastPress links one press to the next, to recognise double clicks.
 */
#include "ui/EditCtrlEx.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QStyleHints>

#include <algorithm>
#include <utility>

namespace {

// The keys the system keeps for its menus.
bool IsSystemKey(const QKeyEvent& event) {
    return event.modifiers().testFlag(Qt::AltModifier) || event.key() == Qt::Key_Alt || event.key() == Qt::Key_F10;
}

} // namespace

template <class Field>
void CEditCtrlExOf<Field>::mousePressEvent(QMouseEvent* event) {
    Field::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Compared with the stored press before the next line replaces it; this is done even with no
    // callback set.
    const bool second = IsSecondPressOfDoubleClick(*event);
    m_lastPress = second ? std::nullopt : std::optional<Press>({event->timestamp(), event->position().toPoint()});
    if (second || !onLeftButtonDown)
        return;
    // Copied by value, because the event no longer exists when the queued report runs.
    const LeftButtonDown press{event->position().toPoint(), event->buttons(), event->modifiers()};
    Queue([this, press] {
        // Checked again, as the owner may have cleared the callback in the meantime.
        if (onLeftButtonDown)
            onLeftButtonDown(press);
    });
}

template <class Field>
void CEditCtrlExOf<Field>::keyPressEvent(QKeyEvent* event) {
    Field::keyPressEvent(event);
    if (IsSystemKey(*event) || !onKeyDown)
        return;
    const KeyDown press{event->key(), event->modifiers(), event->count(), event->nativeScanCode(),
                        event->isAutoRepeat()};
    Queue([this, press] {
        if (onKeyDown)
            onKeyDown(press);
    });
}

template <class Field>
bool CEditCtrlExOf<Field>::IsSecondPressOfDoubleClick(const QMouseEvent& event) const {
    if (!m_lastPress)
        return false;
    const QStyleHints& hints = *QGuiApplication::styleHints();
    const quint64 interval = static_cast<quint64>(std::max(hints.mouseDoubleClickInterval(), 0));
    const QPoint moved = event.position().toPoint() - m_lastPress->position;
    // The first test keeps the unsigned subtraction from wrapping. With an interval of 400 and a
    // distance of 5, a press 399 ms later and (3, 2) away counts; one 400 ms later does not.
    return event.timestamp() >= m_lastPress->time && event.timestamp() - m_lastPress->time < interval &&
           moved.manhattanLength() <= hints.mouseDoubleClickDistance();
}

template <class Field>
void CEditCtrlExOf<Field>::Queue(std::function<void()> report) {
    // The field is the context object, so Qt drops the call if the field is destroyed first.
    QMetaObject::invokeMethod(static_cast<QObject*>(this), std::move(report), Qt::QueuedConnection);
}

template class CEditCtrlExOf<QLineEdit>;
template class CEditCtrlExOf<QPlainTextEdit>;
