#pragma once

#include "playback/JackClient.h"
#include "playback/MidiOutputDevice.h"
#include "playback/ResidentMemory.h"
#include "playback/SpscByteRing.h"
#include "playback/SpscRing.h"

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace midi {

// The messages on their way to a JACK client's process callback, each written
// at its frame of a cycle. Timed messages come a look-ahead early, each with its
// instant on the client's clock, and wait for the cycle whose span of time
// holds it, where they go at the frame as far into the cycle as their instant
// is into its time. One whose instant has passed when a cycle begins (its own
// cycle came late or was skipped by an xrun) is written at the start of that
// cycle and counted late. None is ever dropped while the server runs: a message
// that does not fit into a cycle waits for the next.
//
// Threads: SendAt on the thread that owns the engine's clock, one thread at a
// time (a single-producer single-consumer ring, so neither side waits); Send on
// any thread (the timer, MIDI input and user-interface threads send at once):
// the senders take turns under a lock of their own, held only while a message
// is copied into a second such ring; TakeCycle on JACK's process thread, which
// never locks, allocates or waits, and touches only the rings and its own
// buffers, all made at full size and kept resident from construction; Flush on
// the thread that closes the client, once nothing sends any more.
class CJackMessageQueue {
public:
    static constexpr int kRingSlots = 4096;
    // Room for the at-once messages on their way, system-exclusive ones included.
    static constexpr std::size_t kAtOnceBytes = std::size_t{1} << 17;
    // At-once messages handed to one cycle at most.
    static constexpr std::size_t kAtOnceEntriesPerCycle = 1024;

    explicit CJackMessageQueue(CJackClient& client);
    CJackMessageQueue(const CJackMessageQueue&) = delete;
    CJackMessageQueue& operator=(const CJackMessageQueue&) = delete;

    // Queues a short message for its instant (on the client's clock; at once,
    // after what was queued before, for any other). False when the server is gone.
    bool SendAt(std::uint32_t message, ClockTime due);
    // Queues the bytes of a message (a short one or a system-exclusive one) for
    // the next cycle. A message that finds no room within a second counts as lost.
    void Send(const std::uint8_t* bytes, std::size_t length);

    // On the process thread: hands the messages due by the end of the cycle to
    // `write(offset, bytes, length)`, in frame order (at-once messages first); a
    // refused one (the cycle is full) and all after it wait for the next cycle.
    template <typename Write> void TakeCycle(const CJackCycle& cycle, Write write) {
        CollectCycle(cycle);
        std::size_t written = 0;
        for (; written < m_cycle.size(); ++written) {
            const Entry& entry = m_cycle[written];
            if (!write(entry.offset, entry.Bytes(m_taken), entry.length))
                break;
        }
        Settle(written);
    }

    // Returns once everything queued is out at its frame, the server has gone or
    // two seconds have passed.
    void Flush();
    OutputCounts Counts() const { return {m_late.load(), m_lost.load(), m_notesOut.load()}; }

private:
    struct Timed {
        std::uint32_t message;
        std::int64_t dueNanos; // on the client's clock
        bool countsLate;
    };
    // A message of the cycle: from the pending timed ones or from the at-once bytes.
    struct Entry {
        jack_nframes_t offset;
        std::uint32_t order;
        std::int32_t pending; // index among the pending messages; -1 for an at-once one
        std::uint8_t shortBytes[3];
        std::uint32_t length;
        std::size_t takenAt; // where the at-once bytes begin

        const std::uint8_t* Bytes(const std::vector<std::uint8_t>& taken) const {
            return pending >= 0 ? shortBytes : taken.data() + takenAt;
        }
    };

    // On a sender: writes through `write` once a ring has room; a message that
    // finds none within a second is lost. False when the server has gone.
    template <typename Write> bool QueueWhenRoom(Write write);
    void CollectCycle(const CJackCycle& cycle);
    void TakeAtOnce();
    // Forgets the first `written` messages of the cycle: the rest wait.
    void Settle(std::size_t written);

    CJackClient& m_client;
    CSpscRing<Timed, kRingSlots> m_ring;
    // The producer's: the instant of the message queued last.
    std::int64_t m_lastDue = 0;
    bool m_anyQueued = false;

    // At-once messages: the senders write the ring one at a time under the lock,
    // which the process thread never takes.
    std::mutex m_sendLock;
    CSpscByteRing<kAtOnceBytes> m_atOnce;

    // The process thread's: the at-once messages taken from the ring, each as a
    // 16-bit length and its bytes, and those of the cycle.
    std::vector<Timed> m_pending;
    std::vector<std::uint8_t> m_taken;
    std::size_t m_takenRead = 0;
    std::vector<Entry> m_cycle;

    // Messages queued and not yet written (added before a message enters a ring).
    std::atomic<std::int64_t> m_unwritten{0};
    std::atomic<std::uint64_t> m_late{0};
    std::atomic<std::uint64_t> m_lost{0};
    // Note-ons written into a cycle.
    std::atomic<std::uint64_t> m_notesOut{0};

    // Last: the rings and buffers above stay resident while they exist.
    CResidentMemory m_resident{"MIDI output queue"};
};

} // namespace midi
