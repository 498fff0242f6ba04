#pragma once

// A main frame whose MIDI output is a JACK input of the test, for the tests
// that play through the frame on a JACK server with the dummy driver.
#include "app/MainFrame.h"
#include "playback/SystemMidiOutputs.h"
#include "shell/Global.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/JackServerTest.h"
#include "tests/support/SharedPainter.h"

#include <gtest/gtest.h>

#include <memory>

namespace nvtest {

// Opens the catcher and makes and shows a frame over the place whose MIDI
// output is the catcher's input; null (with the failure reported) when either
// cannot be had.
inline std::unique_ptr<CMainFrame> MakeJackFrame(CFrameTestPlace& place, midi::CSystemMidiOutputs& outputs,
                                                 CMidiCatcher& catcher) {
    if (!catcher.Open()) {
        ADD_FAILURE() << "the catcher's input does not open";
        return nullptr;
    }
    const int device = CMidiCatcher::FindAmong(outputs);
    if (device < 1) {
        ADD_FAILURE() << "the catcher's input is not listed as an output device";
        return nullptr;
    }
    auto frame = std::make_unique<CMainFrame>(Global::Instance(), nvtest::SharedPainter(), outputs, place.m_inputs);
    frame->SetFileChooser(&place.m_files);
    frame->Create();
    if (!WaitForDevices(*frame)) {
        ADD_FAILURE() << "the frame's devices are not ready";
        return nullptr;
    }
    frame->Devices().CloseMidiOutDevice();
    frame->Engine().OutPort().SetDeviceIndex(device);
    frame->show();
    return frame;
}

} // namespace nvtest
