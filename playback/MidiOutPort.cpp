/*
 * Passes short messages through two stages: the plug-in router first, then the device held in an
 * atomic pointer. Sends, clock reads and counts do their device work inside OnDevice, whose
 * counter Close waits on after it has emptied the pointer. A device with a timed side gets the due
 * instant along with the message; another gets the message at once, and the port itself counts its
 * late messages and notes. A message the device refuses surfaces as a CTextError.
 */
#include "playback/MidiOutPort.h"

#include "platform/TextError.h"
#include "playback/MMTimer.h"

#include <algorithm>
#include <thread>

namespace midi {

namespace {

// The timer thread wakes once a period.
constexpr std::int64_t kTimerPeriodNanos = std::int64_t{CMMTimer::kMinPeriod} * kNanosPerMilli;

} // namespace

std::int64_t LookAhead::NanosAt(std::int64_t cycleNanos, std::int64_t periodNanos) const {
    // The largest of three times wins. With 10 ms, no stored cycles, a 12 ms cycle and a 1 ms
    // period they are 10, 1 and 13 ms, so 13 ms; with 2 stored cycles the second becomes 25 ms and
    // wins.
    return std::max({std::int64_t{millis} * kNanosPerMilli, cycles * cycleNanos + periodNanos, cycleNanos + periodNanos});
}

CMIDIOutPort::~CMIDIOutPort() { Close(); }

int CMIDIOutPort::Open(int deviceId) {
    Close();
    std::unique_ptr<CMidiOutputDevice> device = m_devices.Open(deviceId);
    // The old device is already gone by now, so a failed open leaves the port closed.
    if (device == nullptr)
        return 0;
    m_openId = deviceId;
    m_device = device.release();
    return 1;
}

// Must not be called from within an OnDevice call on the same thread: that call's own count would
// keep the wait below from ending.
void CMIDIOutPort::Close() {
    // Sequentially consistent with the count of a send: either the send sees no
    // device, or this sees the send under way and waits for it.
    std::unique_ptr<CMidiOutputDevice> device(m_device.exchange(nullptr));
    while (m_sendsUnderWay.load() != 0)
        std::this_thread::yield();
    m_openId = -1;
}

template <typename Call> auto CMIDIOutPort::OnDevice(Call call) {
    // Counted before the pointer is read; the other way round, Close could find no send under way
    // and destroy the device just loaded.
    m_sendsUnderWay.fetch_add(1);
    try {
        auto result = call(m_device.load());
        m_sendsUnderWay.fetch_sub(1);
        return result;
    } catch (...) {
        // A count left behind by an exception would make the next Close wait forever.
        m_sendsUnderWay.fetch_sub(1);
        throw;
    }
}

bool CMIDIOutPort::SendUntimed(CMidiOutputDevice& device, std::uint32_t message) {
    // A device with a clock of its own counts the notes it writes into its cycles.
    if (device.Timed() == nullptr && IsNoteOn(message))
        m_notesOut.fetch_add(1, std::memory_order_relaxed);
    return device.SendShort(message);
}

bool CMIDIOutPort::Routed(std::uint32_t message, int track, int noteOff, ClockTime due) const {
    CPluginRouter* router = m_router.load();
    return router != nullptr && router->RouteTrackMessage(message, track, noteOff, due) == CPluginRouter::kHandled;
}

void CMIDIOutPort::SendShortMsg(std::uint32_t message, int track, int noteOff) {
    if (track == -1 || Routed(message, track, noteOff, {}))
        return;
    if (!OnDevice([this, message](CMidiOutputDevice* device) {
            return device == nullptr || SendUntimed(*device, message);
        }))
        throw platform::CTextError("MIDIOut发送消息出错!");
}

void CMIDIOutPort::SendShortMsgAt(std::uint32_t message, int track, int noteOff, ClockTime due) {
    if (track == -1 || Routed(message, track, noteOff, due))
        return;
    const bool taken = OnDevice([this, message, due](CMidiOutputDevice* device) {
        if (device == nullptr)
            return true;
        if (CTimedOutputDevice* timed = device->Timed())
            return timed->SendShortAt(message, due);
        // Instants compare only on the same clock, so a message with another clock or none is not
        // judged late. One due 12 ms ago counts as late, one due 8 ms ago does not.
        if (due.clock == kMonotonicClock && MonotonicNow().nanos - due.nanos > kLateAfterNanos)
            m_late.fetch_add(1);
        return SendUntimed(*device, message);
    });
    if (!taken)
        throw platform::CTextError("MIDIOut发送消息出错!");
}

void CMIDIOutPort::SendLongMsg(const std::uint8_t* data, std::size_t length) {
    if (!OnDevice([data, length](CMidiOutputDevice* device) { return device == nullptr || device->SendLong(data, length); }))
        throw platform::CTextError("MIDIOut设备头发送消息出错!");
}

OutputClock CMIDIOutPort::ReadClock() {
    return OnDevice([this](CMidiOutputDevice* device) {
        CTimedOutputDevice* timed = device != nullptr ? device->Timed() : nullptr;
        if (timed == nullptr)
            return OutputClock{MonotonicNow(), 0};
        return OutputClock{timed->Now(), m_lookAhead.load().NanosAt(timed->CycleNanos(), kTimerPeriodNanos)};
    });
}

OutputCounts CMIDIOutPort::GetCounts() {
    OutputCounts counts = OnDevice([](CMidiOutputDevice* device) {
        CTimedOutputDevice* timed = device != nullptr ? device->Timed() : nullptr;
        return timed != nullptr ? timed->Counts() : OutputCounts{};
    });
    counts.late += m_late.load();
    counts.notesOut += m_notesOut.load();
    return counts;
}

} // namespace midi
