#pragma once

#include "audio/vst2/Vst2Abi.h"
#include "playback/MidiDevice.h"

#include <cstdint>
#include <mutex>
#include <vector>

// MIDI messages that come in from an input of the engine's own, each with its
// time in milliseconds, until the next block of the load-order renderer takes
// them: channel messages as (packed message, time) pairs in 4,000 values,
// system-exclusive ones as copies of up to 100 messages. What does not fit is
// dropped; statuses above 0xF0 are ignored.
//
// Threads: the input's thread queues and the rendering thread takes, each under
// the lock, which is held only while values are copied.
class CPendingMidi {
public:
    static constexpr int kValues = 4000;
    static constexpr int kSystemMessages = 100;
    // A millisecond of samples at the engine's rate, as the input's times count.
    static constexpr int kFramesPerMilli = 44;

    CPendingMidi();

    void Queue(const CMidiDeviceMsg& message);
    // The messages queued so far as the block's event list (frames from their
    // times after `timeBase`, within the block), emptying the queue; null when
    // nothing was queued. The list stays valid until the next call.
    const vst2::VstEvents* TakeEvents(int blockFrames, std::uint32_t timeBase);

private:
    std::mutex m_lock;
    std::vector<std::uint32_t> m_values;
    int m_valueCount = 0;
    std::vector<CMidiDeviceMsg> m_system;
    int m_systemCount = 0;

    // The taking thread's: the list and its records, and the system messages' bytes.
    std::vector<std::byte> m_list;
    std::vector<vst2::VstMidiEvent> m_shortEvents;
    std::vector<vst2::VstMidiSysexEvent> m_systemEvents;
    std::vector<CMidiDeviceMsg> m_taken;
};
