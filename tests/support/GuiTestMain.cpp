// The entry point of test programs that use windows: one application object for
// the whole run, on the offscreen platform (or the one NV_QPA_PLATFORM names, for
// suites that run under Xvfb), with a program folder, data folder and settings
// of its own.
#include <QApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
#ifndef NV_QPA_PLATFORM
#define NV_QPA_PLATFORM "offscreen"
#endif
    ::setenv("QT_QPA_PLATFORM", NV_QPA_PLATFORM, 1);
    ::setenv("NOTAVERA_HOME", NV_TEST_HOME, 1);
    ::setenv("XDG_DATA_HOME", NV_TEST_HOME "/xdg-data", 1);
    QApplication application(argc, argv);
    // Remembered dialog sizes stay in the test folder, never in the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral(NV_TEST_HOME "/settings"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
