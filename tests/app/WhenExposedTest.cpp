#include "platform/gui/WhenExposed.h"

#include "tests/support/EventWait.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fallback no test waits for.
constexpr int kNever = 600000;

// The call waits for the window's first expose, then runs once, from the event
// loop, with the window on the screen; a later expose runs nothing.
TEST(WhenExposed, TheCallFollowsTheFirstExposeOnce) {
    QWidget window;
    window.resize(200, 100);
    window.winId();
    int calls = 0;
    bool exposedAtCall = false;
    platform::CWhenExposed::Run(*window.windowHandle(), window, [&] {
        ++calls;
        exposedAtCall = window.windowHandle()->isExposed();
    }, kNever);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0) << "not before the window shows";
    window.show();
    ASSERT_TRUE(nvtest::WaitFor([&] { return calls == 1; }));
    EXPECT_TRUE(exposedAtCall);
    window.hide();
    window.show();
    ASSERT_TRUE(nvtest::WaitFor([&] { return window.windowHandle()->isExposed(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

// A window never exposed runs the call after the fallback; a call whose
// context went runs never.
TEST(WhenExposed, AHiddenWindowRunsTheCallAfterTheFallbackUnlessItsContextWent) {
    QWidget window;
    window.winId();
    int kept = 0;
    int dropped = 0;
    auto context = std::make_unique<QObject>();
    platform::CWhenExposed::Run(*window.windowHandle(), *context, [&] { ++dropped; }, 1);
    platform::CWhenExposed::Run(*window.windowHandle(), window, [&] { ++kept; }, 1);
    context.reset();
    ASSERT_TRUE(nvtest::WaitFor([&] { return kept == 1; }));
    EXPECT_EQ(dropped, 0);
}

} // namespace
