#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>

namespace nvtest {

// How long the tests wait for something another thread does before they call
// it a failure: long enough for a busy machine under ThreadSanitizer, whose
// first report of a library's suppressed race alone can stall a thread for
// seconds. Only a failing test waits that long.
inline constexpr std::chrono::seconds kEventWaitLimit{30};

// Handles events until the condition holds or the tests' wait limit passes;
// whether it held.
inline bool WaitFor(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < std::chrono::milliseconds(kEventWaitLimit).count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

} // namespace nvtest
