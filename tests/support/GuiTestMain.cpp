// The entry point of test programs that use windows: one application object for
// the whole run, on the offscreen platform (or the one NV_QPA_PLATFORM names, for
// suites that run under Xvfb), with a program folder, data folder and settings
// of its own.
#include "TestHome.h"
#include "TestWatchdog.h"

#include <QApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
#ifndef NV_QPA_PLATFORM
#define NV_QPA_PLATFORM "offscreen"
#endif
    ::setenv("QT_QPA_PLATFORM", NV_QPA_PLATFORM, 1);
    const std::string home = UseTestHome();
    QApplication application(argc, argv);
    // Remembered dialog sizes stay in the test folder, never in the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(home + "/settings"));
    ::testing::InitGoogleTest(&argc, argv);
    nvtest::InstallTestWatchdog();
    return RUN_ALL_TESTS();
}
