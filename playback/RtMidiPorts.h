#pragma once

#include "playback/JackSession.h"

#include <QString>

#include <rtmidi/RtMidi.h>

#include <memory>
#include <vector>

namespace midi {

// One port of the ALSA sequencer or of JACK as the system device lists number
// them: its back end, its number there and its name (for JACK the port's full
// name, which a port of the program's JACK session connects to).
struct RtMidiPortRef {
    RtMidi::Api api;
    unsigned int number;
    QString name;
};

// The ports of the ALSA sequencer go through RtMidi; the ports of JACK are
// listed and reached through the program's JACK session, so that no library
// opens a JACK client of its own.

// A client of the port's ALSA back end (RtMidiIn or RtMidiOut) that still sees
// the port, not yet connected to it; null when it does not, or for a JACK port.
template <typename Port> std::unique_ptr<Port> MakeRtMidiClientFor(const RtMidiPortRef& port);

// Every port of that kind that the program can receive from (RtMidiIn) or send
// to (RtMidiOut), the ALSA sequencer's first, then JACK's.
template <typename Port> std::vector<RtMidiPortRef> ListRtMidiPorts(CJackSession& jack);

// The ALSA port opened under the given name of ours; null when it cannot be
// opened, or for a JACK port.
template <typename Port> std::unique_ptr<Port> OpenRtMidiPort(const RtMidiPortRef& port, const char* ourName);

} // namespace midi
