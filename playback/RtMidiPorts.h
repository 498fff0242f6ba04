#pragma once

#include <QString>

#include <rtmidi/RtMidi.h>

#include <memory>
#include <vector>

namespace midi {

// One port of the ALSA sequencer or of JACK as the system device lists number
// them: its back end, its number there and its name.
struct RtMidiPortRef {
    RtMidi::Api api;
    unsigned int number;
    QString name;
};

// An RtMidi client (RtMidiIn or RtMidiOut) of the port's back end that still
// sees the port, reporting nothing by itself; null when it does not.
template <class Client> std::unique_ptr<Client> MakeRtMidiClientFor(const RtMidiPortRef& port);

// The ports a client sees, the ALSA sequencer's first, then JACK's.
template <class Client> std::vector<RtMidiPortRef> ListRtMidiPorts();

} // namespace midi
