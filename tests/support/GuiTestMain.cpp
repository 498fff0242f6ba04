// The entry point of test programs that use windows: one application object for
// the whole run, on the offscreen platform, with a program folder of its own.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("NOTAVERA_HOME", NV_TEST_HOME, 1);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
