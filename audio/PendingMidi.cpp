#include "audio/PendingMidi.h"

#include <algorithm>

CPendingMidi::CPendingMidi()
    : m_values(kValues), m_system(kSystemMessages), m_list(vst2::EventListBytes(kValues / 2 + kSystemMessages)),
      m_shortEvents(kValues / 2), m_systemEvents(kSystemMessages), m_taken(kSystemMessages) {}

void CPendingMidi::Queue(const CMidiDeviceMsg& message) {
    const std::uint8_t status = message.GetData()[0];
    if (status > 0xF0)
        return;
    std::lock_guard lock(m_lock);
    if (status == 0xF0) {
        if (m_systemCount < kSystemMessages)
            m_system[static_cast<std::size_t>(m_systemCount++)] = message;
        return;
    }
    if (kValues - m_valueCount < 2)
        return;
    m_values[static_cast<std::size_t>(m_valueCount++)] = static_cast<std::uint32_t>(message.GetShortWord());
    m_values[static_cast<std::size_t>(m_valueCount++)] = message.GetTime();
}

const vst2::VstEvents* CPendingMidi::TakeEvents(int blockFrames, std::uint32_t timeBase) {
    const auto frameOf = [blockFrames, timeBase](std::uint32_t time) {
        const std::int64_t frame = (static_cast<std::int64_t>(time) - timeBase) * kFramesPerMilli;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(frame, 0, std::max(blockFrames - 1, 0)));
    };
    auto& list = *reinterpret_cast<vst2::VstEvents*>(m_list.data());
    int count = 0;
    std::lock_guard lock(m_lock);
    for (int i = 0; i + 1 < m_valueCount; i += 2) {
        vst2::VstMidiEvent& event = m_shortEvents[static_cast<std::size_t>(i / 2)];
        event = vst2::VstMidiEvent{};
        event.type = vst2::kVstMidiType;
        event.byteSize = sizeof(vst2::VstMidiEvent);
        event.flags = vst2::kVstMidiEventIsRealtime;
        event.deltaFrames = frameOf(m_values[static_cast<std::size_t>(i + 1)]);
        for (int b = 0; b < 3; ++b)
            event.midiData[b] = static_cast<std::uint8_t>(m_values[static_cast<std::size_t>(i)] >> (8 * b));
        vst2::EventSlots(list)[count++] = reinterpret_cast<vst2::VstEvent*>(&event);
    }
    for (int i = 0; i < m_systemCount; ++i) {
        // Kept until the next block, as the list points at their bytes.
        CMidiDeviceMsg& message = m_taken[static_cast<std::size_t>(i)];
        message = m_system[static_cast<std::size_t>(i)];
        vst2::VstMidiSysexEvent& event = m_systemEvents[static_cast<std::size_t>(i)];
        event = vst2::VstMidiSysexEvent{};
        event.type = vst2::kVstSysExType;
        event.byteSize = sizeof(vst2::VstMidiSysexEvent);
        event.deltaFrames = frameOf(message.GetTime());
        event.dumpBytes = static_cast<std::int32_t>(message.GetLength());
        event.sysexDump = message.GetData();
        vst2::EventSlots(list)[count++] = reinterpret_cast<vst2::VstEvent*>(&event);
    }
    m_valueCount = 0;
    m_systemCount = 0;
    list.numEvents = count;
    return count > 0 ? &list : nullptr;
}
