/*
 * Unpacks short messages and provides the in-memory loopback output. The device list hands out
 * loopback devices that share one log, and each send appends to that log under its lock, so what
 * was sent can still be read after the device is closed.
 */
#include "playback/MidiOutputDevice.h"

#include "playback/MidiDevice.h"

namespace midi {

std::size_t ShortMessageBytes(std::uint32_t message, std::uint8_t (&bytes)[3]) {
    bytes[0] = static_cast<std::uint8_t>(message);
    bytes[1] = static_cast<std::uint8_t>(message >> 8);
    bytes[2] = static_cast<std::uint8_t>(message >> 16);
    // A real-time message such as active sensing is its status byte alone; a
    // status that begins no short message goes out whole, as it came.
    const int length = MidiMessageLength(bytes[0]);
    // The array is filled with three bytes in either case; only the returned number of them
    // belongs to the message.
    return length > 0 ? static_cast<std::size_t>(length) : 3;
}

// The channel is masked off: 0x403C95 is a note-on with velocity 64 on any channel, while 0x3C95
// has velocity 0 and does not count.
bool IsNoteOn(std::uint32_t message) { return (message & 0xF0) == 0x90 && (message >> 16 & 0x7F) != 0; }

void CLoopbackLog::AddShort(std::uint32_t message) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_short.push_back(message);
}

void CLoopbackLog::AddLong(std::vector<std::uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_long.push_back(std::move(bytes));
}

std::vector<std::uint32_t> CLoopbackLog::ShortMessages() const {
    // The lock covers the copy, so the caller gets a list that later sends do not change.
    std::lock_guard<std::mutex> lock(m_lock);
    return m_short;
}

std::vector<std::vector<std::uint8_t>> CLoopbackLog::LongMessages() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_long;
}

void CLoopbackLog::Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_short.clear();
    m_long.clear();
}

bool CLoopbackMidiOutput::SendShort(std::uint32_t message) {
    m_log->AddShort(message);
    return true;
}

bool CLoopbackMidiOutput::SendLong(const std::uint8_t* data, std::size_t length) {
    m_log->AddLong(std::vector<std::uint8_t>(data, data + length));
    return true;
}

std::unique_ptr<CMidiOutputDevice> CLoopbackDeviceList::Open(int index) {
    if (index != 0)
        return nullptr;
    return std::make_unique<CLoopbackMidiOutput>(m_log);
}

} // namespace midi
