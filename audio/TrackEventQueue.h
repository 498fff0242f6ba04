#pragma once

#include "audio/vst2/Vst2Abi.h"
#include "playback/PlayClock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// The MIDI messages on their way to one track's instrument, and the event list a
// block hands it. Timed messages come ahead of their instants, each with its
// due instant, and wait for the block whose span holds it, where they fall on
// the frame as far into the block as their instant is into its time; one whose
// instant has passed falls on the block's first frame. At-once messages (an
// audition, a message without a clock) fall on the first frame of the next
// block. Messages with a status of 0xF0 or above are system messages.
//
// Nothing is held until the queue is prepared (when a plug-in comes into its
// track); a block takes at most kShortEvents channel messages and
// kSystemMessages system messages, and what does not fit waits for the next.
//
// Threads: Prepare on the user-interface thread while nothing sends or renders;
// SendAt on the thread that owns the song's clock, one thread at a time (a
// single-producer single-consumer ring, so neither side waits); Send on any
// thread: the senders take turns under a lock of their own, held while a
// message is copied into a second such ring, which the audio thread reads
// without locking; TakeBlock and DropBlock on the one audio thread that renders
// (JACK's process thread when JACK drives the engine), which neither locks,
// allocates nor waits.
class TrackEventQueue {
public:
    // 4,000 values: each channel message with its time.
    static constexpr int kShortEvents = 2000;
    static constexpr int kSystemMessages = 100;
    static constexpr int kBlockEvents = kShortEvents + kSystemMessages;
    // Timed messages that may be on their way at once.
    static constexpr int kRingSlots = 2048;

    TrackEventQueue();
    ~TrackEventQueue();
    TrackEventQueue(const TrackEventQueue&) = delete;
    TrackEventQueue& operator=(const TrackEventQueue&) = delete;

    void Prepare();
    bool IsPrepared() const { return m_buffers.load(std::memory_order_acquire) != nullptr; }

    // False when the message was dropped: the queue is not prepared or full.
    bool SendAt(std::uint32_t message, midi::ClockTime due);
    bool Send(std::uint32_t message);

    // The events due before the end of the block that begins at `start` and
    // lasts `frames` frames at the rate, as a list that stays valid until the
    // next call; null when none is due.
    const vst2::VstEvents* TakeBlock(midi::ClockTime start, int frames, double sampleRate);
    // Forgets what is due before the end of that block.
    void DropBlock(midi::ClockTime start, int frames, double sampleRate);

private:
    struct Message {
        std::uint32_t message = 0;
        midi::ClockTime due;
    };
    struct Buffers;

    struct Block;
    // Hands what is due in the block to the list, or drops it.
    void Collect(const Block& block, bool keep);
    void TakeAtOnce(const Block& block, bool keep);
    void TakeTimed(const Block& block, bool keep);
    // False when the list has no room left for the message.
    bool Add(const Message& message, int frame);

    std::atomic<Buffers*> m_buffers{nullptr};
    std::unique_ptr<Buffers> m_owned;
};
