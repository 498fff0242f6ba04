// A whole run of the main frame ends the application's event loop, after which a
// process shows no more dialogs; so this test has a program of its own.
#include "app/Application.h"
#include "app/MainFrame.h"
#include "app/SessionEnd.h"
#include "shell/Global.h"
#include "shell/SettingsFile.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/SharedPainter.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// A run over a place of its own: program folder, application state and devices.
class Run : public ::testing::Test, protected nvtest::CFrameTestBench {};

TEST_F(Run, AnOrdinaryCloseEndsTheRunWithExitCodeOne) {
    bool maximised = false;
    QTimer::singleShot(0, [&maximised] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* frame = dynamic_cast<CMainFrame*>(window)) {
                maximised = frame->isMaximized();
                frame->close();
            }
        }
    });
    EXPECT_EQ(::Run(Global::Instance(), nvtest::SharedPainter(), QString(), m_outputs, m_inputs), 1);
    EXPECT_TRUE(maximised);
}

// Every window of a run shows the frame's icon: the application takes it, so
// that windows made later show it too.
TEST_F(Run, EveryWindowOfTheRunShowsTheFramesIcon) {
    qint64 frameIcon = 0;
    qint64 applicationIcon = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* frame = dynamic_cast<CMainFrame*>(window)) {
                frameIcon = frame->windowIcon().cacheKey();
                applicationIcon = QApplication::windowIcon().cacheKey();
                frame->close();
            }
        }
    });
    EXPECT_EQ(::Run(Global::Instance(), nvtest::SharedPainter(), QString(), m_outputs, m_inputs), 1);
    ASSERT_NE(frameIcon, 0);
    EXPECT_EQ(applicationIcon, frameIcon);
}

// A run that the system ends (SIGTERM, as at a logout or a shutdown) writes the
// settings first and ends with the shell's code for the signal.
TEST_F(Run, ASignalEndsTheRunWithTheSettingsWritten) {
    const std::filesystem::path settings = GetSettingsPath(0).toStdString();
    std::filesystem::remove(settings);
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });

    EXPECT_EQ(::Run(Global::Instance(), nvtest::SharedPainter(), QString(), m_outputs, m_inputs), 128 + SIGTERM);
    EXPECT_TRUE(std::filesystem::exists(settings));
    EXPECT_EQ(Global::Instance().Settings().User().runCount, 1) << "the run is counted";
}

// A second signal that comes while the first waits for the user-interface thread
// ends the process as the signal always did.
TEST(SessionEndDeathTest, ASecondSignalBeforeTheFirstIsHandledEndsTheProcess) {
    EXPECT_EXIT(
        {
            const CSessionEnd ending({}, [](int) {});
            ::raise(SIGTERM);
            ::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

TEST(SessionEnd, ASignalIsToldOnTheWindowThreadAndTheOldHandlingComesBack) {
    std::vector<int> told;
    {
        const CSessionEnd ending({}, [&told](int signal) { told.push_back(signal); });
        ::raise(SIGHUP);
        EXPECT_TRUE(told.empty()) << "nothing runs inside the signal handler";
        EXPECT_TRUE(nvtest::WaitFor([&told] { return told.size() == 1; }));
        ::raise(SIGTERM);
        EXPECT_TRUE(nvtest::WaitFor([&told] { return told.size() == 2; }));
    }
    EXPECT_EQ(told, (std::vector<int>{SIGHUP, SIGTERM}));
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

} // namespace
