// A whole run of the main frame ends the application's event loop, after which a
// process shows no more dialogs; so this test has a program of its own.
#include "app/Application.h"
#include "app/MainFrame.h"
#include "playback/MidiInputDevice.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(Run, AnOrdinaryCloseEndsTheRunWithExitCodeOne) {
    nvtest::CProgramFolderScope home;
    nvtest::CGlobalStateGuard state;
    auto log = std::make_shared<midi::CLoopbackLog>();
    midi::CLoopbackDeviceList outputs(log);
    midi::CMemoryInputDeviceList inputs(std::make_shared<midi::CMemoryMidiSource>());
    bool maximised = false;
    QTimer::singleShot(0, [&maximised] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* frame = dynamic_cast<CMainFrame*>(window)) {
                maximised = frame->isMaximized();
                frame->close();
            }
        }
    });
    EXPECT_EQ(::Run(QString(), outputs, inputs), 1);
    EXPECT_TRUE(maximised);
}

} // namespace
