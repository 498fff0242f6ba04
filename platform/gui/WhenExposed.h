#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWindow;

namespace platform {

// Runs a call once a window is first on the screen: after the first expose
// event has been handled (so after the window's first paint), from the event
// loop, while the context object lives. A window never exposed (a desktop that
// starts it iconified) runs the call after the fallback delay instead. Work that
// only has to follow the window's showing waits here, so that the window maps
// and paints without waiting for it.
//
// Threads: made, used and destroyed on the user-interface thread.
class CWhenExposed final : public QObject {
public:
    static constexpr int kFallbackMs = 2000;

    // The watcher is a child of the window and goes once the call has run.
    static void Run(QWindow& window, QObject& context, std::function<void()> call, int fallbackMs = kFallbackMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CWhenExposed(QWindow& window, QObject& context, std::function<void()> call, int fallbackMs);
    void Fire();

    QPointer<QObject> m_context;
    std::function<void()> m_call;
};

} // namespace platform
