// The entry point of every test program: tests run without a display and with a
// program folder and data folder of their own, never the user's.
#include "TestHome.h"
#include "TestWatchdog.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    UseTestHome();
    ::testing::InitGoogleTest(&argc, argv);
    nvtest::InstallTestWatchdog();
    return RUN_ALL_TESTS();
}
