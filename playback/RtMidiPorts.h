#pragma once

#include "playback/JackSession.h"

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

// Each asks the program's JACK session whether a JACK server runs before it
// starts RtMidi's JACK back end.

// A client of a back end (RtMidiIn or RtMidiOut) that reports no errors; null
// when the back end cannot start.
template <typename Port> std::unique_ptr<Port> MakeRtMidiPort(RtMidi::Api api, CJackSession& jack);

// A client of the port's back end that still sees the port, not yet connected to
// it; null when it does not.
template <typename Port> std::unique_ptr<Port> MakeRtMidiClientFor(const RtMidiPortRef& port, CJackSession& jack);

// Every port of that kind, the ALSA sequencer's first, then JACK's.
template <typename Port> std::vector<RtMidiPortRef> ListRtMidiPorts(CJackSession& jack);

// The port opened under the given name of ours; null when it cannot be opened.
template <typename Port>
std::unique_ptr<Port> OpenRtMidiPort(const RtMidiPortRef& port, const char* ourName, CJackSession& jack);

} // namespace midi
