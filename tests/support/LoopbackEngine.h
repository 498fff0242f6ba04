#pragma once

#include "playback/MidiInputDevice.h"
#include "playback/PlaybackEngine.h"

#include <memory>

namespace nvtest {

// A playback engine whose output sends to a loopback device that records what
// it is sent, with an in-memory MIDI input; for tests that need an engine but no
// sound.
struct CLoopbackEngine {
    std::shared_ptr<midi::CLoopbackLog> log = std::make_shared<midi::CLoopbackLog>();
    midi::CLoopbackDeviceList devices{log};
    midi::CMemoryInputDeviceList inputs{std::make_shared<midi::CMemoryMidiSource>()};
    midi::CPlaybackEngine engine{devices, inputs};
    midi::CMIDIOutPort& port = engine.OutPort();
};

} // namespace nvtest
