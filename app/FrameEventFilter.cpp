/*
 * Decides for each event whether it is delivered: returning true swallows it, false lets it
 * through. F6 and F10 events set or clear the held flags, and those flags then decide the fate of
 * other input. Separately, an event may request idle work, even one that is swallowed.
 */
#include "app/FrameEventFilter.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

bool IsInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Events after which the idle work is not wanted again: they cannot change what
// the commands may do.
bool LeavesIdleAlone(QEvent::Type type) {
    return type == QEvent::MouseMove || type == QEvent::HoverMove || type == QEvent::Paint ||
           type == QEvent::UpdateRequest || type == QEvent::Timer;
}

} // namespace

bool CFrameEventFilter::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!LeavesIdleAlone(type))
        ScheduleIdle();
    const bool keyEvent = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    if (keyEvent) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F6 || key->key() == Qt::Key_F10) {
            // Consumed here, each key event is seen once.
            if (!key->isAutoRepeat()) {
                // Auto-repeat can send releases while the key is still held; counting them would
                // clear the flag too early.
                const bool down = type == QEvent::KeyPress;
                (key->key() == Qt::Key_F6 ? m_f6Down : m_f10Down) = down;
            }
            // Outside the auto-repeat test, so the receiver also gets repeated presses.
            if (type == QEvent::KeyPress && m_holdKeyReceiver)
                m_holdKeyReceiver(*key);
            return true;
        }
    }
    return IsHoldKeyDown() && IsInputEvent(type);
}

void CFrameEventFilter::ScheduleIdle() {
    if (m_idlePending)
        return;
    m_idlePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the call, so that events arriving during the idle work can request
        // another run.
        m_idlePending = false;
        if (m_onIdle)
            m_onIdle();
    });
}
