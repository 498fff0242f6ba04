#pragma once

#include "playback/PlayClock.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace midi {

// The bytes of a packed short message as they go on the wire, and their number:
// program change and channel pressure carry one data byte.
std::size_t ShortMessageBytes(std::uint32_t message, std::uint8_t (&bytes)[3]);
// Whether the packed short message starts a note (a note-on of a velocity above 0).
bool IsNoteOn(std::uint32_t message);

// What an output has had to make of its timed messages: those written after
// their instant, and those it could not write at all; and the notes it has put
// out (note-ons handed to the device, or written into a cycle on a device with
// a clock of its own), so that a note the listener never heard can be told
// from one the program never sent.
struct OutputCounts {
    std::uint64_t late = 0;
    std::uint64_t lost = 0;
    std::uint64_t notesOut = 0;
};

// The side of an output that writes each message at its due instant on a clock
// of its own (a JACK client writes it at its frame in the cycle).
class CTimedOutputDevice {
public:
    virtual ~CTimedOutputDevice() = default;
    // The device's clock now; any thread.
    virtual ClockTime Now() = 0;
    // The length of one cycle of the device in nanoseconds; any thread.
    virtual std::int64_t CycleNanos() = 0;
    // Queues the message for its instant: at once for no instant or one of another
    // clock, yet never before what was queued earlier. Only on the thread that owns
    // the engine's clock (one thread at a time). False when the device failed.
    virtual bool SendShortAt(std::uint32_t message, ClockTime due) = 0;
    // Any thread.
    virtual OutputCounts Counts() = 0;
};

// One open MIDI output of the system: the built-in synthesizer, a MIDI port of
// the ALSA sequencer or of JACK, or the in-memory loopback.
class CMidiOutputDevice {
public:
    virtual ~CMidiOutputDevice() = default;
    // A packed short message: status | channel, data 1 << 8, data 2 << 16. False
    // when the device refused it.
    virtual bool SendShort(std::uint32_t message) = 0;
    virtual bool SendLong(const std::uint8_t* data, std::size_t length) = 0;
    // The timed side of a device that has one; null for a device that plays what
    // it is sent at once.
    virtual CTimedOutputDevice* Timed() { return nullptr; }
};

// The output devices a port can open, by index.
class CMidiOutputDeviceList {
public:
    virtual ~CMidiOutputDeviceList() = default;
    virtual std::vector<QString> GetNames() = 0;
    // Null when the device cannot be opened.
    virtual std::unique_ptr<CMidiOutputDevice> Open(int index) = 0;
};

// What a loopback device received: every short message and long message, in order.
class CLoopbackLog {
public:
    void AddShort(std::uint32_t message);
    void AddLong(std::vector<std::uint8_t> bytes);
    std::vector<std::uint32_t> ShortMessages() const;
    std::vector<std::vector<std::uint8_t>> LongMessages() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<std::uint32_t> m_short;
    std::vector<std::vector<std::uint8_t>> m_long;
};

// A device that keeps what it is sent, for tests of everything that plays.
class CLoopbackMidiOutput : public CMidiOutputDevice {
public:
    explicit CLoopbackMidiOutput(std::shared_ptr<CLoopbackLog> log) : m_log(std::move(log)) {}
    bool SendShort(std::uint32_t message) override;
    bool SendLong(const std::uint8_t* data, std::size_t length) override;

private:
    std::shared_ptr<CLoopbackLog> m_log;
};

// A device list of one loopback device.
class CLoopbackDeviceList : public CMidiOutputDeviceList {
public:
    explicit CLoopbackDeviceList(std::shared_ptr<CLoopbackLog> log) : m_log(std::move(log)) {}
    std::vector<QString> GetNames() override { return {QStringLiteral("Loopback")}; }
    std::unique_ptr<CMidiOutputDevice> Open(int index) override;

private:
    std::shared_ptr<CLoopbackLog> m_log;
};

} // namespace midi
