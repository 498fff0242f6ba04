/*
 * Turns MIDI messages sent from other threads into the per-block event list a plug-in reads.
 * Senders write into one of two rings; the audio thread drains both in Collect, which TakeBlock
 * and DropBlock share, and holds back what is early or finds no room. The storage is made once in
 * Prepare and reached through an atomic pointer; before that, sends fail and blocks have no list.
 * A returned list points into this storage, so the next block overwrites it.
 */
#include "audio/TrackEventQueue.h"

#include "playback/MidiDevice.h"
#include "playback/SpscRing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

struct TrackEventQueue::Buffers {
    midi::CSpscRing<Message, kRingSlots> ring;
    // The audio thread's: timed messages taken from the ring, not yet due.
    std::vector<Message> pending = std::vector<Message>(kRingSlots);
    int pendingCount = 0;

    // At-once messages: the senders write the ring one at a time under the
    // lock, which the audio thread never takes. The audio thread's: those taken
    // from the ring that no block had room for yet.
    std::mutex sendLock;
    midi::CSpscRing<Message, kBlockEvents + 1> atOnce;
    std::vector<Message> atOnceWaiting; // capacity kBlockEvents

    // The block's list: its header and pointer table, then the records.
    std::vector<std::byte> list = std::vector<std::byte>(vst2::EventListBytes(kBlockEvents));
    // The list and its records point into these three vectors, so they get their full size here
    // and must not grow: a reallocation would leave the pointers dangling.
    std::vector<vst2::VstMidiEvent> shortEvents = std::vector<vst2::VstMidiEvent>(kShortEvents);
    std::vector<vst2::VstMidiSysexEvent> systemEvents = std::vector<vst2::VstMidiSysexEvent>(kSystemMessages);
    std::vector<std::array<std::uint8_t, 4>> systemBytes = std::vector<std::array<std::uint8_t, 4>>(kSystemMessages);
    int shortCount = 0;
    int systemCount = 0;

    Buffers() { atOnceWaiting.reserve(kBlockEvents); }
    vst2::VstEvents& List() { return *reinterpret_cast<vst2::VstEvents*>(list.data()); }
};

struct TrackEventQueue::Block {
    midi::ClockTime start;
    std::int64_t endNanos;
    int frames;
    double framesPerNano;

    // Due before the block's end; a message of no clock or another clock is due at once.
    bool IsDue(const Message& message) const {
        // The end is exclusive, so a message due exactly at it stays for a later block.
        return !Comparable(message) || message.due.nanos < endNanos;
    }
    int FrameOf(const Message& message) const {
        if (!Comparable(message) || message.due.nanos <= start.nanos)
            return 0;
        // Rounds to the nearest frame: at 44100 Hz a message 2 ms after the start gives 88.2, so
        // frame 88. In a block of 441 frames (10 ms) one due 1 ns before the end rounds to 441,
        // which the limit brings back to 440, the last frame.
        const double frame = std::floor(static_cast<double>(message.due.nanos - start.nanos) * framesPerNano + 0.5);
        return static_cast<int>(std::min<double>(frame, frames - 1));
    }
    bool Comparable(const Message& message) const {
        return start.IsSet() && message.due.IsSet() && message.due.clock == start.clock;
    }
};

TrackEventQueue::TrackEventQueue() = default;
TrackEventQueue::~TrackEventQueue() = default;

void TrackEventQueue::Prepare() {
    if (m_owned != nullptr)
        return;
    m_owned = std::make_unique<Buffers>();
    // Stored last, with release order, so that a thread whose acquire load sees the pointer also
    // sees the finished buffers.
    m_buffers.store(m_owned.get(), std::memory_order_release);
}

bool TrackEventQueue::SendAt(std::uint32_t message, midi::ClockTime due) {
    Buffers* buffers = m_buffers.load(std::memory_order_acquire);
    return buffers != nullptr && buffers->ring.Write(Message{message, due});
}

bool TrackEventQueue::Send(std::uint32_t message) {
    Buffers* buffers = m_buffers.load(std::memory_order_acquire);
    if (buffers == nullptr)
        return false;
    const std::lock_guard lock(buffers->sendLock);
    return buffers->atOnce.Write(Message{message, {}});
}

const vst2::VstEvents* TrackEventQueue::TakeBlock(midi::ClockTime start, int frames, double sampleRate) {
    Buffers* buffers = m_buffers.load(std::memory_order_acquire);
    if (buffers == nullptr || frames <= 0)
        return nullptr;
    const Block block{start, start.nanos + static_cast<std::int64_t>(std::llround(frames * 1e9 / sampleRate)), frames,
                      sampleRate / 1e9};
    Collect(block, true);
    vst2::VstEvents& list = buffers->List();
    list.numEvents = buffers->shortCount + buffers->systemCount;
    if (list.numEvents == 0)
        return nullptr;
    // In frame order, as plug-ins read them; equal frames keep the order they
    // came in. The list comes nearly in order, and sorting it must not allocate.
    vst2::VstEvent** pointers = vst2::EventSlots(list);
    // An insertion sort: it works in place, and its strict comparison keeps an event behind those
    // of the same frame. With frames 0, 0, 88, 40 only the last one moves, by one place.
    for (int i = 1; i < list.numEvents; ++i) {
        vst2::VstEvent* event = pointers[i];
        int j = i;
        for (; j > 0 && pointers[j - 1]->deltaFrames > event->deltaFrames; --j)
            pointers[j] = pointers[j - 1];
        pointers[j] = event;
    }
    return &list;
}

void TrackEventQueue::DropBlock(midi::ClockTime start, int frames, double sampleRate) {
    if (m_buffers.load(std::memory_order_acquire) == nullptr || frames <= 0)
        return;
    // The same span as in TakeBlock, so timed messages due later stay pending.
    Collect(Block{start, start.nanos + static_cast<std::int64_t>(std::llround(frames * 1e9 / sampleRate)), frames,
                  sampleRate / 1e9},
            false);
}

void TrackEventQueue::Collect(const Block& block, bool keep) {
    Buffers& buffers = *m_owned;
    buffers.shortCount = 0;
    buffers.systemCount = 0;
    // At-once messages go first: they get the room before timed ones, and the sort leaves them
    // ahead on frame 0.
    TakeAtOnce(block, keep);
    TakeTimed(block, keep);
}

void TrackEventQueue::TakeAtOnce(const Block& /*block*/, bool keep) {
    Buffers& buffers = *m_owned;
    std::vector<Message>& waiting = buffers.atOnceWaiting;
    // Stopping at the capacity keeps push_back from reallocating on the audio thread.
    for (Message message; waiting.size() < waiting.capacity() && buffers.atOnce.Read(message);)
        waiting.push_back(message);
    std::size_t taken = 0;
    // Stops at the first message Add refuses, so the rest wait in their order, even those of a
    // kind that still has room.
    while (taken < waiting.size() && (!keep || Add(waiting[taken], 0)))
        ++taken;
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(taken));
}

void TrackEventQueue::TakeTimed(const Block& block, bool keep) {
    Buffers& buffers = *m_owned;
    while (buffers.pendingCount < kRingSlots && buffers.ring.Read(buffers.pending[static_cast<std::size_t>(buffers.pendingCount)]))
        ++buffers.pendingCount;
    int kept = 0;
    // Compacts in place: kept never passes i, so no unread message is overwritten. A due message
    // that Add refuses stays, and falls on frame 0 of a later block once its instant has passed.
    for (int i = 0; i < buffers.pendingCount; ++i) {
        const Message& message = buffers.pending[static_cast<std::size_t>(i)];
        if (block.IsDue(message) && (!keep || Add(message, block.FrameOf(message))))
            continue;
        buffers.pending[static_cast<std::size_t>(kept++)] = message;
    }
    buffers.pendingCount = kept;
}

bool TrackEventQueue::Add(const Message& message, int frame) {
    Buffers& buffers = *m_owned;
    vst2::VstEvents& list = buffers.List();
    // Both kinds share one pointer table, so the next free place is the sum of the counts, read
    // before either is raised.
    const int index = buffers.shortCount + buffers.systemCount;
    if ((message.message & 0xFF) < 0xF0) {
        if (buffers.shortCount == kShortEvents)
            return false;
        vst2::VstMidiEvent& event = buffers.shortEvents[static_cast<std::size_t>(buffers.shortCount++)];
        event = vst2::VstMidiEvent{};
        event.type = vst2::kVstMidiType;
        event.byteSize = sizeof(vst2::VstMidiEvent);
        event.deltaFrames = frame;
        event.flags = vst2::kVstMidiEventIsRealtime;
        // The lowest byte is the status: 0x00643C90 gives the bytes 90, 3C, 64.
        for (int i = 0; i < 3; ++i)
            event.midiData[i] = static_cast<std::uint8_t>(message.message >> (8 * i));
        vst2::EventSlots(list)[index] = reinterpret_cast<vst2::VstEvent*>(&event);
        return true;
    }
    if (buffers.systemCount == kSystemMessages)
        return false;
    const auto slot = static_cast<std::size_t>(buffers.systemCount++);
    std::array<std::uint8_t, 4>& bytes = buffers.systemBytes[slot];
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(message.message >> (8 * i));
    vst2::VstMidiSysexEvent& event = buffers.systemEvents[slot];
    event = vst2::VstMidiSysexEvent{};
    event.type = vst2::kVstSysExType;
    event.byteSize = sizeof(vst2::VstMidiSysexEvent);
    event.deltaFrames = frame;
    event.dumpBytes = MidiMessageLength(static_cast<std::uint8_t>(message.message & 0xFF));
    // The record holds only a pointer, so the bytes lie in systemBytes, where they last as long as
    // the list.
    event.sysexDump = bytes.data();
    vst2::EventSlots(list)[index] = reinterpret_cast<vst2::VstEvent*>(&event);
    return true;
}
