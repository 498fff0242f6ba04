#pragma once

#include "playback/DriverTypes.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace midi {
class CMidiOutputDevice;
class CMidiOutputDeviceList;
} // namespace midi

// The MIDI driver under the MIDI device layer: long-message buffers, the inputs
// and outputs of the system as the layer opens them, and the notifications the
// driver sends back.
namespace mmsys {

// Flags of a long-message buffer.
inline constexpr std::uint32_t kMhdrDone = 0x1;
inline constexpr std::uint32_t kMhdrPrepared = 0x2;
inline constexpr std::uint32_t kMhdrInQueue = 0x4;

// One long (system-exclusive) message buffer handed to the driver. The flags
// change on the driver's thread.
struct MidiHeader {
    std::uint8_t* data = nullptr;
    std::uint32_t bufferLength = 0;
    std::uint32_t bytesRecorded = 0;
    std::atomic<std::uint32_t> flags{0};

    bool IsDone() const { return (flags.load() & kMhdrDone) != 0; }
    bool IsPrepared() const { return (flags.load() & kMhdrPrepared) != 0; }
};

// A long message that owns its bytes: the header and the data behind it.
struct MidiLongBuffer {
    explicit MidiLongBuffer(std::size_t length);
    MidiHeader header;
    std::vector<std::uint8_t> data;
};

// Marks a buffer as ready for the driver; false for a buffer without data.
bool PrepareMidiHeader(MidiHeader* header);
// False while the driver still holds the buffer.
bool UnprepareMidiHeader(MidiHeader* header);

// Driver messages of an input.
inline constexpr std::uint32_t kMimOpen = 0x3C1;
inline constexpr std::uint32_t kMimClose = 0x3C2;
inline constexpr std::uint32_t kMimData = 0x3C3;
inline constexpr std::uint32_t kMimLongData = 0x3C4;
inline constexpr std::uint32_t kMimError = 0x3C5;
inline constexpr std::uint32_t kMimLongError = 0x3C6;
inline constexpr std::uint32_t kMimMoreData = 0x3CC;
// Driver messages of an output.
inline constexpr std::uint32_t kMomOpen = 0x3C7;
inline constexpr std::uint32_t kMomClose = 0x3C8;
inline constexpr std::uint32_t kMomDone = 0x3C9;

// Capabilities of a device. Support flag 0x4 would offer patch caching, which no
// Linux output has.
struct MidiInCaps {
    QString name;
};
struct MidiOutCaps {
    QString name;
    std::uint32_t support = 0;
};
inline constexpr std::uint32_t kMidiCapsCache = 0x4;
// The name under which the mapper, output -1, is listed. It opens the first
// output, the built-in synthesizer.
inline constexpr const char* kMidiMapperName = "MIDI Mapper";

// One open MIDI input of the system. It hands each received message, whole, to
// its receiver on the system's thread until it is destroyed.
class CMidiInputSource {
public:
    virtual ~CMidiInputSource() = default;
};

using MidiBytesReceiver = std::function<void(const std::uint8_t* bytes, std::size_t length)>;

// The MIDI inputs of the system, by index.
class CMidiInputSources {
public:
    virtual ~CMidiInputSources() = default;
    virtual std::vector<QString> GetNames() = 0;
    // Null when the input cannot be opened.
    virtual std::unique_ptr<CMidiInputSource> Open(int index, MidiBytesReceiver receiver) = 0;
    virtual std::uint32_t NowMs() const { return SystemMs(); }
};

// The capabilities of a device; false for an id the system does not have.
// Inputs have no mapper.
bool GetMidiInCaps(CMidiInputSources& sources, int id, MidiInCaps& caps);
bool GetMidiOutCaps(midi::CMidiOutputDeviceList& outputs, int id, MidiOutCaps& caps);

// An open input as the device layer drives it: the queue of buffers for
// system-exclusive messages, starting and stopping, and the notifications
// (MIM_OPEN, MIM_CLOSE, MIM_DATA with the packed message and the milliseconds
// since Start, MIM_LONGDATA with a filled buffer, MIM_LONGERROR with the last
// buffer of a message that lacks its end byte 0xF7).
class CMidiInHandle {
public:
    static std::unique_ptr<CMidiInHandle> Open(CMidiInputSources& sources, int id, Notifier notify);
    ~CMidiInHandle();
    CMidiInHandle(const CMidiInHandle&) = delete;
    CMidiInHandle& operator=(const CMidiInHandle&) = delete;

    // Queues a prepared buffer for the next system-exclusive bytes.
    bool AddBuffer(MidiHeader* header);
    bool Start();
    void Stop();
    // Stops input and returns every queued buffer as done.
    void Reset();

private:
    CMidiInHandle(CMidiInputSources& sources, Notifier notify) : m_sources(sources), m_notify(std::move(notify)) {}
    void Receive(const std::uint8_t* bytes, std::size_t length);
    void ReceiveLong(const std::uint8_t* bytes, std::size_t length, std::uint32_t time);
    MidiHeader* TakeBuffer();

    CMidiInputSources& m_sources;
    Notifier m_notify;
    std::unique_ptr<CMidiInputSource> m_source;
    std::mutex m_lock;
    std::deque<MidiHeader*> m_queue;
    std::atomic<bool> m_started{false};
    std::atomic<std::uint32_t> m_startMs{0};
};

// An open output as the device layer drives it. Short messages go out at once.
// Long messages go out in order on the handle's own thread, which marks each
// done and sends MOM_DONE; a handle keeps the buffers of messages sent without
// waiting until they are done (the pending list).
class CMidiOutHandle {
public:
    // The most long messages the pending list holds.
    static constexpr int kMaxPending = 1024;

    static std::shared_ptr<CMidiOutHandle> Open(midi::CMidiOutputDeviceList& outputs, int id, Notifier notify);
    ~CMidiOutHandle();
    CMidiOutHandle(const CMidiOutHandle&) = delete;
    CMidiOutHandle& operator=(const CMidiOutHandle&) = delete;

    bool ShortMsg(std::uint32_t message);
    // Queues a prepared buffer; keepAlive holds an owned buffer until it is sent.
    bool LongMsg(MidiHeader* header, std::shared_ptr<MidiLongBuffer> keepAlive);
    // Waits until the buffer is done; false when the time ran out.
    bool WaitDone(const MidiHeader* header, std::uint32_t timeoutMs);
    // Turns every note off and returns every queued long message as done.
    void Reset();
    // Resets and ends the sending thread, then sends MOM_CLOSE. Later long
    // messages are refused.
    void Close();

    // Takes a long message that was sent without waiting and is not yet done.
    // A full list refuses it, and it is freed once the handle has sent it.
    void AdoptPending(std::shared_ptr<MidiLongBuffer> buffer);
    // Frees the pending messages that are done; the number still pending.
    int CollectPending();

private:
    struct Queued {
        MidiHeader* header;
        std::shared_ptr<MidiLongBuffer> keepAlive;
    };

    CMidiOutHandle(std::unique_ptr<midi::CMidiOutputDevice> output, Notifier notify);
    void SendLongMessages();
    void Finish(MidiHeader* header);
    int CollectLocked();

    Notifier m_notify;
    // Guards the system output, which takes one message at a time.
    std::mutex m_sendLock;
    std::unique_ptr<midi::CMidiOutputDevice> m_output;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Queued> m_queue;
    bool m_closing = false;
    std::thread m_sender;

    std::mutex m_pendingLock;
    std::vector<std::shared_ptr<MidiLongBuffer>> m_pending;
};

} // namespace mmsys
