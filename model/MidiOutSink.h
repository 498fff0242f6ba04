#pragma once

#include <cstdint>

namespace midi {

// What a message needs of a MIDI output port to play itself: the packed short
// message (status | channel, data 1 << 8, data 2 << 16), the index of the track it
// belongs to (which decides between the hardware device and a plug-in) and
// whether it ends a note. The playback chain's output port implements it.
class CMidiOutSink {
public:
    virtual ~CMidiOutSink() = default;
    virtual void SendShortMsg(std::uint32_t message, int track, int noteOff) = 0;
};

// Where an edit lets the user hear what it changed at once: the output port (not
// owned) and the index of the track the message is sent for. Without a port
// nothing is sent.
struct MidiPreview {
    CMidiOutSink* port = nullptr;
    int track = 0;
};

} // namespace midi
