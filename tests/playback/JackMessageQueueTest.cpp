// The queue between the engine and the process cycles of the program's JACK
// client, on a JACK server with the dummy driver: the test runs the cycles
// itself, with the times it gives them, so that it can leave some out as an
// xrun does and let the server's frames fall behind its time.
#include "playback/JackMessageQueue.h"
#include "playback/JackSession.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/JackServerTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t kAtOnceKey = 60;
// The tables count time in steps of a frame at 50 kHz.
constexpr std::int64_t kStepNanos = 20000;

// A message written in a cycle: its offset there and its key.
using Written = std::pair<int, int>;

struct Cycle {
    int start; // steps after the base instant
    int end;   // where the next cycle begins; after start + frames when time ran on without frames
    int frames;
    std::size_t accepts; // messages the cycle takes before it is full
    std::vector<Written> expected;
};

struct QueueCase {
    std::string name;
    std::vector<int> dueSteps; // the key of each is 70 and on, in this order
    bool atOnce;               // an at-once note (kAtOnceKey) is sent first
    std::vector<Cycle> cycles;
    std::uint64_t late;
};

class JackMessageQueueCycles : public nvtest::CJackServerTest {};

TEST_F(JackMessageQueueCycles, MessagesGoAtTheirInstantsShareOfTheCycleAndThoseOfSkippedCyclesComeNextLate) {
    const std::vector<QueueCase> cases = {
        {"every message of two skipped cycles comes at the start of the next",
         {0, 10, 100, 255, 300, 511},
         false,
         {{512, 768, 256, 64, {{0, 70}, {0, 71}, {0, 72}, {0, 73}, {0, 74}, {0, 75}}}},
         6},
        {"a late message comes before one due in the cycle, which keeps its frame",
         {600, 100},
         false,
         {{512, 768, 256, 64, {{0, 71}, {88, 70}}}},
         1},
        {"a cycle that is full hands the rest to the next, each counted late once",
         {0, 1, 2, 3, 4},
         false,
         {{512, 576, 64, 2, {{0, 70}, {0, 71}}}, {576, 640, 64, 2, {{0, 72}, {0, 73}}}, {640, 704, 64, 2, {{0, 74}}}},
         5},
        {"a message due after the cycle waits for its own",
         {700},
         false,
         {{512, 640, 128, 64, {}}, {640, 768, 128, 64, {{60, 70}}}},
         0},
        {"at-once messages go first and are never late",
         {5, 520},
         true,
         {{512, 768, 256, 64, {{0, kAtOnceKey}, {0, 70}, {8, 71}}}},
         1},
        {"after an xrun the frames lag the time: a message of the skipped time comes next at the start, late, "
         "and later ones keep their instants",
         {100, 300, 1300, 1600},
         false,
         {{0, 256, 256, 64, {{100, 70}}},
          // the server's frames count on from 256 here, but the cycle begins 1,024 steps later
          {1280, 1536, 256, 64, {{0, 71}, {20, 72}}},
          {1536, 1792, 256, 64, {{64, 73}}}},
         1},
        {"a cycle longer in time than its frames places a message by its share of the time",
         {100, 300},
         false,
         {{0, 512, 256, 64, {{50, 70}, {150, 71}}}},
         0},
    };
    midi::CJackSession session;
    midi::CJackClient* client = session.Client();
    ASSERT_NE(client, nullptr) << "the program's client reaches the test's server";
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.name);
        midi::CJackMessageQueue queue(*client);
        const midi::ClockTime base = client->Now();
        if (c.atOnce) {
            const std::uint8_t noteOn[] = {0x90, kAtOnceKey, 100};
            queue.Send(noteOn, sizeof noteOn);
        }
        for (std::size_t i = 0; i < c.dueSteps.size(); ++i) {
            const std::uint32_t noteOn = 0x90u | static_cast<std::uint32_t>(70 + i) << 8 | 100u << 16;
            ASSERT_TRUE(queue.SendAt(noteOn, {base.clock, base.nanos + c.dueSteps[i] * kStepNanos}));
        }
        std::uint64_t notesWritten = 0;
        for (const Cycle& cycle : c.cycles) {
            std::vector<Written> written;
            const midi::CJackCycle times{static_cast<jack_nframes_t>(cycle.frames), base.nanos + cycle.start * kStepNanos,
                                         base.nanos + cycle.end * kStepNanos};
            queue.TakeCycle(times, [&](jack_nframes_t offset, const std::uint8_t* bytes, std::size_t length) {
                if (written.size() == cycle.accepts)
                    return false;
                EXPECT_EQ(length, 3u);
                written.emplace_back(static_cast<int>(offset), bytes[1]);
                return true;
            });
            EXPECT_EQ(written, cycle.expected) << "the cycle at " << cycle.start;
            notesWritten += written.size();
        }
        EXPECT_EQ(queue.Counts().notesOut, notesWritten) << "every note-on written counts, none refused by a full cycle";
        EXPECT_EQ(queue.Counts().late, c.late);
        EXPECT_EQ(queue.Counts().lost, 0u);
    }
}

// The device flushes its queue and then leaves the client's cycles: a flush
// that returned while a cycle had taken a message but not yet written it would
// lose the message (the last note-offs of a song, say).
TEST_F(JackMessageQueueCycles, AFlushWaitsUntilTheCycleThatTookAMessageHasWrittenIt) {
    midi::CJackSession session;
    midi::CJackClient* client = session.Client();
    ASSERT_NE(client, nullptr);
    midi::CJackMessageQueue queue(*client);
    const std::uint8_t noteOff[] = {0x80, 60, 0};
    queue.Send(noteOff, sizeof noteOff);

    std::atomic<bool> writing{false};
    std::atomic<bool> release{false};
    std::atomic<bool> written{false};
    // The process thread, held inside the write of the message it took.
    std::thread cycle([&] {
        queue.TakeCycle(midi::CJackCycle{256, 0, 0}, [&](jack_nframes_t, const std::uint8_t*, std::size_t) {
            writing = true;
            while (!release.load())
                std::this_thread::yield();
            written = true;
            return true;
        });
    });
    ASSERT_TRUE(nvtest::WaitUntil([&] { return writing.load(); }));
    std::atomic<bool> flushed{false};
    bool writtenAtFlush = false;
    std::thread flusher([&] {
        queue.Flush();
        writtenAtFlush = written.load();
        flushed = true;
    });
    // A flush that does not wait for the write returns meanwhile.
    const auto chance = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (!flushed.load() && std::chrono::steady_clock::now() < chance)
        std::this_thread::yield();
    release = true;
    cycle.join();
    flusher.join();
    EXPECT_TRUE(writtenAtFlush) << "the flush returned before the message was written";
}

} // namespace
