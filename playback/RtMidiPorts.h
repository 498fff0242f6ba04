#pragma once

#include <QString>

#include <rtmidi/RtMidi.h>

#include <memory>
#include <vector>

namespace midi {

// A port of RtMidi's ALSA or JACK back end.
struct RtMidiPortRef {
    RtMidi::Api api;
    unsigned int number;
    QString name;
};

// A client of a back end (RtMidiIn or RtMidiOut) that reports no errors; null
// when the back end cannot start.
template <typename Port> std::unique_ptr<Port> MakeRtMidiPort(RtMidi::Api api);

// Every port of that kind, the ALSA sequencer's first, then JACK's.
template <typename Port> std::vector<RtMidiPortRef> ListRtMidiPorts();

// The port opened under the given name of ours; null when it cannot be opened.
template <typename Port> std::unique_ptr<Port> OpenRtMidiPort(const RtMidiPortRef& port, const char* ourName);

} // namespace midi
