/*
 * Shows the main window and closes it through the event loop: the close is queued by a zero timer
 * before exec(), which returns 0 once the last window is closed.
 */
#include "app/AppMainWindow.h"
#include "app/Application.h"

#include <QApplication>
#include <QMdiArea>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(AppStart, MainWindowOpensWithTheProgramTitleAndCloses) {
    CAppMainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Notavera V12.0"));
    EXPECT_EQ(window.centralWidget(), window.MdiArea());

    QTimer::singleShot(0, &window, &QWidget::close);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
