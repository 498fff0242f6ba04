/*
 * Hands MIDI messages from the queuing thread to the rendering thread and turns them into a VST
 * event list. Queue sorts them by status byte into a ring of packed short messages and a byte ring
 * of system-exclusive records; TakeEvents drains both into arrays made in the constructor and
 * points the list at them. The list holds the short messages first, then the system-exclusive
 * ones.
 */
#include "audio/PendingMidi.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kTimeBytes = sizeof(std::uint32_t);

} // namespace

// Sized for the fullest block, 2000 short and 100 system-exclusive events.
CPendingMidi::CPendingMidi()
    : m_list(vst2::EventListBytes(kValues / 2 + kSystemMessages)), m_shortEvents(kValues / 2),
      m_systemEvents(kSystemMessages), m_taken(kSystemBytes) {}

void CPendingMidi::Queue(const CMidiDeviceMsg& message) {
    const std::uint8_t status = message.GetData()[0];
    if (status > 0xF0)
        return;
    if (status != 0xF0) {
        m_shorts.Write(Short{static_cast<std::uint32_t>(message.GetShortWord()), message.GetTime()});
        return;
    }
    const std::size_t length = message.GetLength();
    if (m_systemQueued.load(std::memory_order_acquire) >= kSystemMessages || !decltype(m_system)::Fits(kTimeBytes + length))
        return;
    // The time goes in front of the bytes in one record, so the taker gets both from a single
    // read.
    std::vector<std::uint8_t> record(kTimeBytes + length);
    const std::uint32_t time = message.GetTime();
    std::memcpy(record.data(), &time, kTimeBytes);
    std::memcpy(record.data() + kTimeBytes, message.GetData(), length);
    // Counted first, so that the taker never counts below zero.
    m_systemQueued.fetch_add(1, std::memory_order_acq_rel);
    // A refused record gives its place back, or each refusal would use up one of the 100 for good.
    if (!m_system.Write(record.data(), record.size()))
        m_systemQueued.fetch_sub(1, std::memory_order_acq_rel);
}

const vst2::VstEvents* CPendingMidi::TakeEvents(int blockFrames, std::uint32_t timeBase) {
    const auto frameOf = [blockFrames, timeBase](std::uint32_t time) {
        // With a time base of 1000 and a 512-frame block, time 1010 gives frame 440, while 1020
        // gives 880 and is held at 511. The 64-bit difference lets an earlier time go negative and
        // clamp to 0 instead of wrapping.
        const std::int64_t frame = (static_cast<std::int64_t>(time) - timeBase) * kFramesPerMilli;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(frame, 0, std::max(blockFrames - 1, 0)));
    };
    auto& list = *reinterpret_cast<vst2::VstEvents*>(m_list.data());
    int count = 0;
    // The count is tested before the read, so no message leaves the ring without a slot for it.
    for (Short message{}; count < kValues / 2 && m_shorts.Read(message);) {
        vst2::VstMidiEvent& event = m_shortEvents[static_cast<std::size_t>(count)];
        event = vst2::VstMidiEvent{};
        event.type = vst2::kVstMidiType;
        event.byteSize = sizeof(vst2::VstMidiEvent);
        event.flags = vst2::kVstMidiEventIsRealtime;
        event.deltaFrames = frameOf(message.time);
        // The status is in the lowest byte: 0x643C90 becomes 0x90, 0x3C, 0x64.
        for (int b = 0; b < 3; ++b)
            event.midiData[b] = static_cast<std::uint8_t>(message.word >> (8 * b));
        vst2::EventSlots(list)[count++] = reinterpret_cast<vst2::VstEvent*>(&event);
    }
    // Kept until the next block, as the list points at their bytes.
    std::size_t takenBytes = 0;
    for (int i = 0; i < kSystemMessages; ++i) {
        const std::size_t length = m_system.NextLength();
        // What the sender added while this block took its messages may wait for the next.
        if (length == 0 || takenBytes + length > m_taken.size())
            break;
        std::uint8_t* record = m_taken.data() + takenBytes;
        m_system.Read(record);
        m_systemQueued.fetch_sub(1, std::memory_order_acq_rel);
        takenBytes += length;
        std::uint32_t time = 0;
        std::memcpy(&time, record, kTimeBytes);
        vst2::VstMidiSysexEvent& event = m_systemEvents[static_cast<std::size_t>(i)];
        event = vst2::VstMidiSysexEvent{};
        event.type = vst2::kVstSysExType;
        event.byteSize = sizeof(vst2::VstMidiSysexEvent);
        event.deltaFrames = frameOf(time);
        event.dumpBytes = static_cast<std::int32_t>(length - kTimeBytes);
        event.sysexDump = record + kTimeBytes;
        vst2::EventSlots(list)[count++] = reinterpret_cast<vst2::VstEvent*>(&event);
    }
    list.numEvents = count;
    return count > 0 ? &list : nullptr;
}
