#pragma once

#include "model/MidiOutSink.h"
#include "playback/MidiOutputDevice.h"
#include "playback/PlayClock.h"

#include <atomic>
#include <memory>

namespace midi {

// Where a track's messages go when its instrument slot holds a plug-in: the audio
// engine implements it. A timed message comes with its due instant, so that the
// plug-in sounds it at its frame, not a look-ahead early; an at-once one with
// no clock.
class CPluginRouter {
public:
    enum Route { kToDevice, kHandled };
    virtual ~CPluginRouter() = default;
    virtual Route RouteTrackMessage(std::uint32_t message, int track, int noteOff, ClockTime due) = 0;
};

// How far ahead of their instants timed messages go to an output with a clock of
// its own (a JACK client): a time, so that the timer thread may wake up to that
// late, less one cycle of the output and one period of the timer, without a
// note coming late, whatever the output's cycle length. Settings stored by
// earlier versions counted it in the output's cycles: those still hold, at the
// output's cycle length when the clock is read, where they come to more.
// Aligned as its eight bytes, so that its atomic is lock-free with every compiler.
struct alignas(8) LookAhead {
    static constexpr int kDefaultMillis = 10;
    int millis = kDefaultMillis;
    int cycles = 0; // none stored

    // At the output's cycle length and the timer's period; never less than one
    // of each, as a message must be queued before the cycle that holds its
    // instant begins and the timer queues once a period.
    std::int64_t NanosAt(std::int64_t cycleNanos, std::int64_t periodNanos) const;
};

// The MIDI output that carries all playback: each short message goes to the
// plug-in engine when its track plays through a plug-in, else to the open device.
// It is also the clock the song follows (see CTickGenerator): the open device's
// own when it writes messages at their due instant, read ahead by the look-ahead
// (see LookAhead), else the system's monotonic clock.
//
// Threads: the device opens and closes on the user-interface thread only; any
// thread sends (the timer thread, the user-interface thread, the MIDI input
// thread), but the timed sends (SendShortMsgAt) come only from the thread that
// owns the engine's clock. A send never waits: it counts itself in, takes the
// device that is open at that moment and counts itself out; reading the clock
// and the counts does the same. Close takes the device away first, so later
// sends drop their messages, then waits until the sends under way are done
// before it destroys the device. A closed port drops what it is sent; it never
// opens by itself.
class CMIDIOutPort : public CMidiOutSink, public CTimeSource {
public:
    // Timed messages that go out this much after their instant on an output
    // without a clock of its own count as late.
    static constexpr std::int64_t kLateAfterNanos = 10000000;

    explicit CMIDIOutPort(CMidiOutputDeviceList& devices) : m_devices(devices) {}
    ~CMIDIOutPort() override;
    CMIDIOutPort(const CMIDIOutPort&) = delete;
    CMIDIOutPort& operator=(const CMIDIOutPort&) = delete;

    // Opens the device (closing the one open first); 1 when open, 0 when the
    // device cannot be opened.
    int Open(int deviceId);
    void Close();
    bool IsOpen() const { return m_device.load() != nullptr; }
    // The device the port has open; -1 when closed.
    int GetID() const { return m_openId.load(); }
    int GetDeviceIndex() const { return m_deviceIndex; }
    void SetDeviceIndex(int index) { m_deviceIndex = index; }

    // At once.
    void SendShortMsg(std::uint32_t message, int track, int noteOff) override;
    // Due at the instant; only on the thread that owns the engine's clock.
    void SendShortMsgAt(std::uint32_t message, int track, int noteOff, ClockTime due);
    void SendLongMsg(const std::uint8_t* data, std::size_t length);

    OutputClock ReadClock() override;
    // How far ahead of their instants a timed device gets its messages (a setting).
    void SetLookAhead(LookAhead lookAhead) { m_lookAhead = lookAhead; }
    LookAhead GetLookAhead() const { return m_lookAhead.load(); }
    // The late and lost timed messages and the notes put out so far: the port's
    // own (on devices without a clock, counted over the port's life) and those
    // of the open device.
    OutputCounts GetCounts();

    void SetPluginRouter(CPluginRouter* router) { m_router = router; }
    CMidiOutputDeviceList& GetDevices() { return m_devices; }

private:
    // Runs the call on the open device (null when the port is closed) and returns its result.
    template <typename Call> auto OnDevice(Call call);
    // Whether a plug-in took the message.
    bool Routed(std::uint32_t message, int track, int noteOff, ClockTime due) const;
    // Sends at once, counting the note-ons a device without a clock of its own is handed.
    bool SendUntimed(CMidiOutputDevice& device, std::uint32_t message);

    CMidiOutputDeviceList& m_devices;
    // Owned: made from the list's unique_ptr at Open, destroyed at Close.
    std::atomic<CMidiOutputDevice*> m_device{nullptr};
    std::atomic<int> m_sendsUnderWay{0};
    std::atomic<int> m_openId{-1};
    int m_deviceIndex = 0;
    std::atomic<CPluginRouter*> m_router{nullptr};
    std::atomic<LookAhead> m_lookAhead{LookAhead{}};
    std::atomic<std::uint64_t> m_late{0};
    std::atomic<std::uint64_t> m_notesOut{0};
};

} // namespace midi
