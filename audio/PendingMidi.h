#pragma once

#include "audio/vst2/Vst2Abi.h"
#include "playback/MidiDevice.h"
#include "playback/SpscByteRing.h"
#include "playback/SpscRing.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// MIDI messages that come in from an input of the engine's own, each with its
// time in milliseconds, until the next block of the load-order renderer takes
// them: channel messages up to kValues / 2, system-exclusive ones up to
// kSystemMessages (and kSystemBytes of their bytes, times included). What does
// not fit is dropped; statuses above 0xF0 are ignored.
//
// Threads: the input's thread queues, one thread at a time; the rendering
// thread, which may be JACK's process thread, takes. They meet in lock-free
// rings made at full size, so the taking side never locks, allocates or waits.
class CPendingMidi {
public:
    static constexpr int kValues = 4000;
    static constexpr int kSystemMessages = 100;
    static constexpr std::size_t kSystemBytes = std::size_t{1} << 16;
    // A millisecond of samples at the engine's rate, as the input's times count.
    static constexpr int kFramesPerMilli = 44;

    CPendingMidi();

    void Queue(const CMidiDeviceMsg& message);
    // The messages queued so far as the block's event list (frames from their
    // times after `timeBase`, within the block), emptying the queue; null when
    // nothing was queued. The list stays valid until the next call.
    const vst2::VstEvents* TakeEvents(int blockFrames, std::uint32_t timeBase);

private:
    struct Short {
        std::uint32_t word;
        std::uint32_t time;
    };

    // One slot stays free in the ring.
    midi::CSpscRing<Short, kValues / 2 + 1> m_shorts;
    // Each system-exclusive message as its time (4 bytes) and its bytes.
    midi::CSpscByteRing<kSystemBytes> m_system;
    // System-exclusive messages queued and not yet taken.
    std::atomic<int> m_systemQueued{0};

    // The taking thread's: the list and its records, and the system messages' bytes.
    std::vector<std::byte> m_list;
    std::vector<vst2::VstMidiEvent> m_shortEvents;
    std::vector<vst2::VstMidiSysexEvent> m_systemEvents;
    std::vector<std::uint8_t> m_taken;
};
