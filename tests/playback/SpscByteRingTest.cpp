// The ring of byte records between the senders of at-once messages and JACK's
// process thread.
#include "playback/SpscByteRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using RingRecord = std::vector<std::uint8_t>;

// A record of the length whose bytes tell it from others: its tag, then counting up.
RingRecord MakeRecord(std::size_t length, std::uint8_t tag) {
    RingRecord record(length);
    for (std::size_t i = 0; i < length; ++i)
        record[i] = static_cast<std::uint8_t>(tag + i);
    return record;
}

template <std::size_t Bytes> RingRecord ReadRecord(midi::CSpscByteRing<Bytes>& ring) {
    RingRecord record(ring.NextLength());
    if (!record.empty())
        ring.Read(record.data());
    return record;
}

// A step: write a record of the length (expecting it taken or refused), or read
// one (expecting the record written with the tag, or none when the tag is 0).
struct Step {
    enum { kWrite, kRead } action;
    std::size_t length;
    std::uint8_t tag;
    bool taken;
};

struct RingCase {
    std::string name;
    std::vector<Step> steps;
};

TEST(SpscByteRing, RecordsComeBackWholeInOrderOrAreRefusedWithNothingWritten) {
    // 16 bytes: a record takes its length and two more.
    const std::vector<RingCase> cases = {
        {"records across the end of the ring come back whole",
         {{Step::kWrite, 5, 1, true},
          {Step::kRead, 5, 1, true},
          {Step::kWrite, 5, 2, true},
          {Step::kWrite, 5, 3, true},
          {Step::kRead, 5, 2, true},
          {Step::kWrite, 6, 4, true},
          {Step::kRead, 5, 3, true},
          {Step::kRead, 6, 4, true},
          {Step::kRead, 0, 0, true}}},
        {"a record without room is refused and the ring stays as it was",
         {{Step::kWrite, 10, 1, true},
          {Step::kWrite, 3, 2, false},
          {Step::kWrite, 2, 3, true},
          {Step::kRead, 10, 1, true},
          {Step::kRead, 2, 3, true},
          {Step::kRead, 0, 0, true}}},
        {"a record longer than the ring or empty never fits",
         {{Step::kWrite, 15, 1, false}, {Step::kWrite, 0, 2, false}, {Step::kWrite, 14, 3, true},
          {Step::kRead, 14, 3, true}}},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        midi::CSpscByteRing<16> ring;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE(testing::Message() << "step " << i);
            if (step.action == Step::kWrite) {
                const RingRecord record = MakeRecord(step.length, step.tag);
                EXPECT_EQ(ring.Write(record.data(), record.size()), step.taken);
            } else {
                EXPECT_EQ(ReadRecord(ring), MakeRecord(step.length, step.tag));
            }
        }
        EXPECT_TRUE(ring.IsEmpty());
    }
}

// Senders on several threads take turns under a lock of their own; one reader
// takes what they wrote without any lock.
TEST(SpscByteRing, WritersTakingTurnsHandEveryRecordIntactToTheReader) {
    constexpr int kWriters = 3;
    constexpr int kRecordsEach = 2000;
    midi::CSpscByteRing<256> ring;
    std::mutex writers;
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&ring, &writers, w] {
            for (int n = 0; n < kRecordsEach; ++n) {
                // The writer, then its record's number, then bytes counting up from it.
                RingRecord record = MakeRecord(3 + static_cast<std::size_t>(n % 40), static_cast<std::uint8_t>(n));
                record[0] = static_cast<std::uint8_t>(w);
                record[1] = static_cast<std::uint8_t>(n >> 8);
                bool written = false;
                while (!written) {
                    {
                        const std::lock_guard<std::mutex> lock(writers);
                        written = ring.Write(record.data(), record.size());
                    }
                    if (!written)
                        std::this_thread::yield();
                }
            }
        });
    }
    std::vector<int> next(kWriters, 0);
    int received = 0;
    while (received < kWriters * kRecordsEach) {
        const RingRecord record = ReadRecord(ring);
        if (record.empty()) {
            std::this_thread::yield();
            continue;
        }
        ++received;
        ASSERT_LT(record[0], kWriters);
        const int n = next[record[0]]++;
        RingRecord expected = MakeRecord(3 + static_cast<std::size_t>(n % 40), static_cast<std::uint8_t>(n));
        expected[0] = record[0];
        expected[1] = static_cast<std::uint8_t>(n >> 8);
        ASSERT_EQ(record, expected) << "writer " << int{record[0]} << ", record " << n;
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(ring.IsEmpty());
}

} // namespace
