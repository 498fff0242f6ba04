/*
 * Runs a call once, after the window's first expose or after the fallback delay, whichever comes
 * first. Either way leads through a timer to Fire, and several may be pending; the first takes
 * m_call out and the later ones find it empty.
 */
#include "platform/gui/WhenExposed.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace platform {

void CWhenExposed::Run(QWindow& window, QObject& context, std::function<void()> call, int fallbackMs) {
    new CWhenExposed(window, context, std::move(call), fallbackMs);
}

CWhenExposed::CWhenExposed(QWindow& window, QObject& context, std::function<void()> call, int fallbackMs)
    : QObject(&window), m_context(&context), m_call(std::move(call)) {
    window.installEventFilter(this);
    QTimer::singleShot(fallbackMs, this, [this] { Fire(); });
}

bool CWhenExposed::eventFilter(QObject* watched, QEvent* event) {
    // The window handles the expose (and paints) after this filter; the call
    // follows from the event loop.
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
        QTimer::singleShot(0, this, [this] { Fire(); });
    return false;
}

void CWhenExposed::Fire() {
    if (!m_call)
        return;
    // Emptied before the call runs, so that a Fire from an event loop inside the call does
    // nothing.
    const std::function<void()> call = std::exchange(m_call, {});
    deleteLater();
    // The QPointer is null once the context is destroyed, and the call is then dropped.
    if (m_context != nullptr)
        call();
}

} // namespace platform
