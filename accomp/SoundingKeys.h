#pragma once

#include "model/MidiOutSink.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace midi {

// Which keys a sender left sounding, on which channels, so that a stop ends
// those alone: a burst of a note off for every key on every channel is more
// than one cycle of a JACK MIDI port holds, and the ones that matter get lost.
//
// Threads: any thread notes and ends keys; each key's channels are one atomic
// word, so a key noted while another thread ends keys is either ended there
// or left for the next end.
class CSoundingKeys {
public:
    // Follows a packed short message about to be sent: a note on with a
    // velocity marks its key sounding, a note on without one or a note off
    // marks it ended.
    void Note(std::uint32_t message);
    // A note off (a note on with velocity 0) for every key still sounding, sent
    // through the sink for the track; afterwards none sounds.
    void EndAll(CMidiOutSink& out, int track);
    bool AnySounding() const;

private:
    // Bit n: the key sounds on channel n.
    std::array<std::atomic<std::uint16_t>, 128> m_channels{};
};

} // namespace midi
