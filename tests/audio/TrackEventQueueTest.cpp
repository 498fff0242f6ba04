/*
 * Checks that queued MIDI messages come out as VST event lists, one audio block at a time.
 * Messages go in through Send, to sound at once, or SendAt, with an instant on a numbered clock;
 * TakeBlock then lists those due before the block's end, at frames counted from its start. Prepare
 * has to come first, since the queue refuses messages until then. Most tests read a block through
 * Take, which flattens the list into plain values to compare; the last one runs two sending
 * threads against a reader.
 */
#include "audio/TrackEventQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr midi::ClockTime kStart{7, 5'000'000'000};

// The cast cuts off part nanoseconds, so an instant may lie a hair before its frame: frame 99
// gives 2,244,897 ns, which is 98.99996 frames. The tests still expect 99, so a queue that
// truncated on the way back would fail.
midi::ClockTime AtFrame(double frame) {
    return {kStart.clock, kStart.nanos + static_cast<std::int64_t>(frame * 1e9 / kRate)};
}

struct Seen {
    int frame;
    int type;
    std::uint8_t status;
    int length; // a system message's

    friend bool operator==(const Seen&, const Seen&) = default;
};

// A null list counts as no events, so callers can't tell it from an empty one; the tests that care
// call TakeBlock themselves.
std::vector<Seen> Take(TrackEventQueue& queue, int frames = 100, midi::ClockTime start = kStart) {
    std::vector<Seen> seen;
    const vst2::VstEvents* list = queue.TakeBlock(start, frames, kRate);
    for (int i = 0; list != nullptr && i < list->numEvents; ++i) {
        const vst2::VstEvent* event = vst2::EventSlots(*list)[i];
        if (event->type == vst2::kVstMidiType) {
            const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(event);
            EXPECT_EQ(midi->byteSize, 32);
            EXPECT_EQ(midi->flags, vst2::kVstMidiEventIsRealtime);
            seen.push_back({event->deltaFrames, event->type, midi->midiData[0], 0});
        } else {
            const auto* sysex = reinterpret_cast<const vst2::VstMidiSysexEvent*>(event);
            EXPECT_EQ(sysex->byteSize, static_cast<int>(sizeof(vst2::VstMidiSysexEvent)));
            seen.push_back({event->deltaFrames, event->type, sysex->sysexDump[0], sysex->dumpBytes});
        }
    }
    return seen;
}

TrackEventQueue& Prepared(TrackEventQueue& queue) {
    queue.Prepare();
    return queue;
}

TEST(TrackEventQueue, HoldsNothingUntilPrepared) {
    TrackEventQueue queue;
    // Refused messages must leave no trace: the single event at the end is the one sent after
    // Prepare.
    EXPECT_FALSE(queue.Send(0x403C90));
    EXPECT_FALSE(queue.SendAt(0x403C90, AtFrame(0)));
    EXPECT_EQ(queue.TakeBlock(kStart, 100, kRate), nullptr);
    queue.Prepare();
    EXPECT_TRUE(queue.Send(0x403C90));
    EXPECT_EQ(Take(queue).size(), 1u);
}

// Timed messages land on the frame of their instant; at-once ones, late ones
// and those of another clock or none on the first frame.
TEST(TrackEventQueue, PlacesEachMessageAtTheFrameOfItsInstant) {
    struct Case {
        const char* name;
        midi::ClockTime due;
        int frame;
    };
    // One millisecond is 44.1 frames and lands on 44. The message on clock 8 has the same offset
    // but goes to frame 0, since its nanoseconds can't be measured against clock 7.
    const Case cases[] = {
        {"at the block's start", AtFrame(0), 0},
        {"one millisecond in", {kStart.clock, kStart.nanos + 1'000'000}, 44},
        {"at the last frame", AtFrame(99), 99},
        {"late", {kStart.clock, kStart.nanos - 5'000'000}, 0},
        {"on another clock", {kStart.clock + 1, kStart.nanos + 1'000'000}, 0},
        {"without a clock", {}, 0},
    };
    for (const Case& c : cases) {
        TrackEventQueue queue;
        Prepared(queue).SendAt(0x403C90, c.due);
        EXPECT_EQ(Take(queue), (std::vector<Seen>{{c.frame, vst2::kVstMidiType, 0x90, 0}})) << c.name;
    }
}

TEST(TrackEventQueue, AMessageDueAfterTheBlockWaitsForItsOwn) {
    TrackEventQueue queue;
    Prepared(queue).SendAt(0x403C90, AtFrame(130));
    EXPECT_TRUE(Take(queue).empty());
    EXPECT_EQ(Take(queue, 100, AtFrame(100)), (std::vector<Seen>{{30, vst2::kVstMidiType, 0x90, 0}}));
    EXPECT_TRUE(Take(queue, 100, AtFrame(200)).empty());
}

// Equal frames keep the order the messages were sent in.
TEST(TrackEventQueue, ListsEventsInFrameOrderAtOnceOnesFirst) {
    TrackEventQueue queue;
    Prepared(queue).SendAt(0x003C80, AtFrame(50));
    queue.SendAt(0x403C90, AtFrame(10));
    queue.SendAt(0x403C91, AtFrame(10));
    queue.Send(0x007BB0);
    EXPECT_EQ(Take(queue), (std::vector<Seen>{{0, vst2::kVstMidiType, 0xB0, 0},
                                              {10, vst2::kVstMidiType, 0x90, 0},
                                              {10, vst2::kVstMidiType, 0x91, 0},
                                              {50, vst2::kVstMidiType, 0x80, 0}}));
}

// Status 0xF0 and above go as system-exclusive events of the message's length.
TEST(TrackEventQueue, SystemMessagesGoAsSystemExclusiveEvents) {
    struct Case {
        std::uint32_t message;
        int length;
    };
    // The status sits in the lowest byte with the data above it: 0x0040F2 is F2 with data 40 and
    // 00, three bytes long. A bare 0xF0 still yields an event, of length 0.
    const Case cases[] = {{0x0000F8, 1}, {0x0040F2, 3}, {0x0005F3, 2}, {0x0000F0, 0}};
    for (const Case& c : cases) {
        TrackEventQueue queue;
        Prepared(queue).SendAt(c.message, AtFrame(20));
        EXPECT_EQ(Take(queue), (std::vector<Seen>{{20, vst2::kVstSysExType, static_cast<std::uint8_t>(c.message), c.length}}))
            << std::hex << c.message;
    }
}

// What does not fit into a block waits for the next one.
TEST(TrackEventQueue, ABlockTakesItsCapacityAndTheRestWaits) {
    struct Case {
        const char* name;
        std::uint32_t message;
        int capacity;
    };
    const Case cases[] = {
        {"channel messages", 0x403C90, TrackEventQueue::kShortEvents},
        {"system messages", 0x0000F8, TrackEventQueue::kSystemMessages},
    };
    for (const Case& c : cases) {
        for (bool timed : {false, true}) {
            TrackEventQueue queue;
            queue.Prepare();
            const int extra = 20;
            // All sends come before the first take, so the queue has to accept 20 messages more
            // than one block can list. Timed ones left over are late for the second block and must
            // still come out.
            for (int i = 0; i < c.capacity + extra; ++i)
                ASSERT_TRUE(timed ? queue.SendAt(c.message, AtFrame(5)) : queue.Send(c.message)) << c.name << i;
            EXPECT_EQ(Take(queue).size(), static_cast<std::size_t>(c.capacity)) << c.name << timed;
            EXPECT_EQ(Take(queue, 100, AtFrame(100)).size(), static_cast<std::size_t>(extra)) << c.name << timed;
        }
    }
}

TEST(TrackEventQueue, DroppingABlockForgetsOnlyWhatIsDueInIt) {
    TrackEventQueue queue;
    Prepared(queue).Send(0x403C90);
    queue.SendAt(0x403D90, AtFrame(40));
    queue.SendAt(0x403E90, AtFrame(140));
    queue.DropBlock(kStart, 100, kRate);
    // Had the message at 40 survived, it would be late for this block and show up as a second
    // event at frame 0; the 40 expected here is 140 less 100.
    EXPECT_EQ(Take(queue, 100, AtFrame(100)), (std::vector<Seen>{{40, vst2::kVstMidiType, 0x90, 0}}));
}

// The clock's thread and another sender against the audio thread: every
// message arrives once, in the order each sender sent it.
TEST(TrackEventQueue, SendersAndTheAudioThreadNeverLoseAMessage) {
    TrackEventQueue queue;
    queue.Prepare();
    constexpr int kMessages = 3000;
    std::thread clock([&queue] {
        for (int i = 0; i < kMessages; ++i) {
            // A refused message is tried again before the next one is made, which keeps the
            // sender's order while the queue is full.
            while (!queue.SendAt(0x90 | static_cast<std::uint32_t>(i % 128) << 8, AtFrame(i)))
                std::this_thread::yield();
        }
    });
    std::thread audition([&queue] {
        for (int i = 0; i < kMessages; ++i) {
            while (!queue.Send(0xB0 | static_cast<std::uint32_t>(i % 128) << 8))
                std::this_thread::yield();
        }
    });
    int timed = 0;
    int atOnce = 0;
    for (int block = 0; timed < kMessages || atOnce < kMessages; ++block) {
        ASSERT_LT(block, 100'000'000);
        const vst2::VstEvents* list = queue.TakeBlock(AtFrame(block), 1, kRate);
        for (int i = 0; list != nullptr && i < list->numEvents; ++i) {
            const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(vst2::EventSlots(*list)[i]);
            // The status tells the senders apart, and the data byte must equal that sender's
            // running count modulo 128: after 130 arrivals the next has to carry 2. A single lost,
            // doubled or swapped message breaks the sequence.
            int& count = midi->midiData[0] == 0x90 ? timed : atOnce;
            ASSERT_EQ(midi->midiData[1], count % 128);
            ++count;
        }
    }
    clock.join();
    audition.join();
    EXPECT_EQ(timed, kMessages);
    EXPECT_EQ(atOnce, kMessages);
}

} // namespace
