#pragma once

#include "playback/MidiOutPort.h"
#include "playback/MidiPlayer.h"

#include <memory>

namespace nvtest {

// A song player whose output port sends to a loopback device that records what
// it is sent; for tests that need a player but no sound.
struct CLoopbackPlayer {
    std::shared_ptr<midi::CLoopbackLog> log = std::make_shared<midi::CLoopbackLog>();
    midi::CLoopbackDeviceList devices{log};
    midi::CMIDIOutPort port{devices};
    midi::CMidiPlayer player{port};
};

} // namespace nvtest
