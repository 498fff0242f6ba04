/*
 * Checks the layer that packs, sends and receives MIDI messages, from the single message record
 * through the output device to the input device, without any hardware. Outputs write into a
 * loopback log that the tests compare, and one variant holds long messages at a gate so that a
 * test decides when they finish. Inputs are played by the test through a fake source with a clock
 * it sets, and a recording device turns each handler call into a string. Sending and receiving may
 * finish on other threads, so tests wait for a condition, or close the device, before they
 * compare. Owner callbacks share one global list, which a test empties before it opens its device.
 */
#include "playback/MidiDevice.h"

#include "playback/MidiInputRing.h"
#include "playback/MidiOutputDevice.h"
#include "tests/support/Bytes.h"
#include "tests/support/DeviceFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using nvtest::ByteVector;
using nvtest::Hex;

constexpr std::uint32_t kFunction = mmsys::kCallbackFunction;
using nvtest::kOwn;

// The status goes in the lowest byte and the data bytes above it, so Packed(0x93, 60, 0) gives
// 0x003C93. Each data byte is widened before its shift and the top byte stays zero.
std::uint32_t Packed(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    return status | (static_cast<std::uint32_t>(data1) << 8) | (static_cast<std::uint32_t>(data2) << 16);
}

// ---- the message record ----

TEST(MidiDeviceMsg, EveryWayOfFillingAShortMessageTurnsASilentNoteOnIntoANoteOff) {
    const ByteVector silent = Hex("93 3C 00");
    const ByteVector twoBytes = Hex("C5 07");
    struct Case {
        const char* way;
        CMidiDeviceMsg message;
        std::uint32_t word;
        std::uint32_t length;
    };
    // The first three rows fill the record in different ways with the same note-on of velocity 0,
    // and each must come out as 0x83 with velocity 64, the word 0x403C83. The audible note-on has
    // velocity 1, the smallest that must stay untouched. The last two rows show that the length
    // comes from the message itself: a program change leaves the third byte zero, and a clock is
    // its status alone.
    const Case cases[] = {
        {"three bytes", CMidiDeviceMsg(0x93, 60, 0), Packed(0x83, 60, 64), 3},
        {"packed word", CMidiDeviceMsg(Packed(0x93, 60, 0)), Packed(0x83, 60, 64), 3},
        {"byte string", CMidiDeviceMsg(silent.data(), silent.size()), Packed(0x83, 60, 64), 3},
        {"audible note-on", CMidiDeviceMsg(0x93, 60, 1), Packed(0x93, 60, 1), 3},
        {"two bytes", CMidiDeviceMsg(twoBytes.data(), twoBytes.size()), Packed(0xC5, 7, 0), 2},
        {"clock", CMidiDeviceMsg(0xF8, 0, 0), 0xF8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        EXPECT_EQ(static_cast<std::uint32_t>(c.message.GetShortWord()), c.word);
        EXPECT_EQ(c.message.GetValue(), c.word);
        EXPECT_EQ(c.message.GetLength(), c.length);
        EXPECT_EQ(c.message.GetHeader(), nullptr);
        EXPECT_EQ(c.message.GetData()[0], static_cast<std::uint8_t>(c.word));
    }
}

TEST(MidiDeviceMsg, SettingAgainClearsTheLongMessageFirst) {
    const ByteVector sysex = Hex("F0 7E 7F 09 01 F7");
    CMidiDeviceMsg message(sysex.data(), sysex.size());
    ASSERT_TRUE(message.IsOwned());
    // Setting a packed word has to let go of the six owned bytes and still apply the note-on rule:
    // velocity 0 turns 0x90 into 0x80 with velocity 64.
    message.Set(Packed(0x90, 64, 0));
    EXPECT_FALSE(message.IsOwned());
    EXPECT_EQ(static_cast<std::uint32_t>(message.GetShortWord()), Packed(0x80, 64, 64));
    message.Set(0xB0, 7, 100);
    EXPECT_EQ(static_cast<std::uint32_t>(message.GetShortWord()), Packed(0xB0, 7, 100));
}

TEST(MidiDeviceMsg, MoreThanThreeBytesMakeAnOwnedLongMessage) {
    const ByteVector four = Hex("F0 43 10 F7");
    CMidiDeviceMsg message;
    message.SetData(four.data(), four.size());
    EXPECT_TRUE(message.IsOwned());
    EXPECT_EQ(message.GetShortWord(), CMidiDeviceMsg::kOwnedLong);
    EXPECT_EQ(message.GetLength(), 4u);
    EXPECT_EQ(ByteVector(message.GetData(), message.GetData() + 4), four);
    // For a long message the value is its first four bytes with the first one lowest, so F0 43 10
    // F7 reads as 0xF71043F0.
    EXPECT_EQ(message.GetValue(), 0xF71043F0u);
    EXPECT_FALSE(message.IsDone());
}

TEST(MidiDeviceMsg, ABorrowedBufferIsReadButNeverFreed) {
    std::vector<std::uint8_t> data = Hex("F0 01 02 03 04 F7");
    mmsys::MidiHeader header;
    header.data = data.data();
    // The two counts differ on purpose, to show which one GetLength takes: the 6 recorded bytes as
    // long as that count is not zero, otherwise the 256 of the buffer. Just the lengths are read
    // here, so the buffer length may exceed the six bytes behind the pointer.
    header.bufferLength = 256;
    header.bytesRecorded = 6;
    CMidiDeviceMsg message(&header, 17);
    EXPECT_FALSE(message.IsOwned());
    EXPECT_EQ(message.GetShortWord(), CMidiDeviceMsg::kBorrowedLong);
    EXPECT_EQ(message.GetLength(), 6u);
    EXPECT_EQ(message.GetTime(), 17u);
    header.bytesRecorded = 0;
    EXPECT_EQ(message.GetLength(), 256u) << "an unused count gives the buffer's length";
    message.Clear();
    EXPECT_EQ(message.GetHeader(), nullptr);
    EXPECT_EQ(data[1], 0x01) << "the owner's buffer is left alone";
}

TEST(MidiDeviceMsg, ClearEmptiesEveryKind) {
    const ByteVector sysex = Hex("F0 01 02 03 F7");
    CMidiDeviceMsg owned(sysex.data(), sysex.size());
    owned.SetTime(5);
    CMidiDeviceMsg shortOne(0x90, 60, 100);
    // The loop goes over pointers because a braced list of the messages themselves would hold
    // copies, and clearing those would leave the two originals as they were.
    for (CMidiDeviceMsg* message : {&owned, &shortOne}) {
        message->Clear();
        EXPECT_EQ(message->GetShortWord(), 0);
        EXPECT_EQ(message->GetHeader(), nullptr);
        EXPECT_FALSE(message->IsOwned());
        EXPECT_EQ(message->GetTime(), 0u);
        EXPECT_EQ(message->GetLength(), 0u);
    }
}

TEST(MidiDeviceMsg, ACopySharesTheLongMessageUntilBothAreCleared) {
    const ByteVector sysex = Hex("F0 01 02 03 F7");
    CMidiDeviceMsg original(sysex.data(), sysex.size());
    CMidiDeviceMsg copy = original;
    // The original goes first, so the copy can still read its five bytes only if it keeps the
    // buffer alive itself.
    original.Clear();
    ASSERT_EQ(copy.GetLength(), 5u);
    EXPECT_EQ(ByteVector(copy.GetData(), copy.GetData() + 5), sysex);
}

TEST(MidiDeviceMsg, LengthsFollowTheStatusByte) {
    // The rows sit at the edges of the status ranges: 0x80 to 0xBF take three bytes, 0xC0 to 0xDF
    // two, 0xE0 three again, and system messages vary one by one. Zero marks a first byte that
    // makes no short message: a data byte such as 0x40, the system exclusive marks 0xF0 and 0xF7,
    // and the undefined statuses. The output device refuses a message of length 0.
    const std::pair<std::uint8_t, int> cases[] = {
        {0x80, 3}, {0xBF, 3}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF6, 1},
        {0xF8, 1}, {0xFA, 1}, {0xFB, 1}, {0xFC, 1}, {0xFE, 1}, {0xFF, 1}, {0x40, 0}, {0xF0, 0}, {0xF4, 0},
        {0xF5, 0}, {0xF7, 0}, {0xF9, 0}, {0xFD, 0},
    };
    for (const auto& [status, length] : cases) {
        EXPECT_EQ(MidiMessageLength(status), length) << std::hex << int{status};
        EXPECT_EQ(CMidiDeviceMsg(status, 1, 2).GetLength(), static_cast<std::uint32_t>(length));
    }
}

// ---- the output device ----

// An output whose long messages wait at a gate before they go out.
class CGatedOutputs : public midi::CMidiOutputDeviceList {
public:
    explicit CGatedOutputs(std::shared_ptr<midi::CLoopbackLog> log) : m_log(std::move(log)) {}
    std::vector<QString> GetNames() override { return {QStringLiteral("Gated")}; }
    std::unique_ptr<midi::CMidiOutputDevice> Open(int index) override {
        if (index != 0)
            return nullptr;
        return std::make_unique<CGatedOutput>(m_log, gate);
    }
    // Every output opened from this list refers to this one gate, so the list must outlive them.
    // Tests open it to let long messages through, and ask whether a message has reached it.
    nvtest::CGate gate;

private:
    class CGatedOutput : public midi::CLoopbackMidiOutput {
    public:
        CGatedOutput(std::shared_ptr<midi::CLoopbackLog> log, nvtest::CGate& gate)
            : CLoopbackMidiOutput(std::move(log)), m_gate(gate) {}
        // This holds up the thread that sends, and the log gets the message after the gate, so the
        // log shows what really went out. Short messages are not overridden and pass without
        // waiting.
        bool SendLong(const std::uint8_t* data, std::size_t length) override {
            m_gate.Pass();
            return CLoopbackMidiOutput::SendLong(data, length);
        }

    private:
        nvtest::CGate& m_gate;
    };
    std::shared_ptr<midi::CLoopbackLog> m_log;
};

class CNoOutputs : public midi::CMidiOutputDeviceList {
public:
    std::vector<QString> GetNames() override { return {}; }
    std::unique_ptr<midi::CMidiOutputDevice> Open(int) override { return nullptr; }
};

class MidiOutDevice : public ::testing::Test {
protected:
    // Declared before the device, whose initializer hands this log to the loopback list; a test
    // reads here what the device sent.
    std::shared_ptr<midi::CLoopbackLog> m_log = std::make_shared<midi::CLoopbackLog>();
    CMidiOutDevice m_device{std::make_shared<midi::CLoopbackDeviceList>(m_log)};
};

TEST_F(MidiOutDevice, AClosedDeviceRefusesEverythingWithoutRaising) {
    CMidiDeviceMsg note(0x90, 60, 100);
    EXPECT_EQ(m_device.SendMsg(note, true), 0);
    EXPECT_EQ(m_device.NoteOn(0, 60, 100), 0);
    EXPECT_EQ(m_device.SystemReset(), 0);
    EXPECT_EQ(m_device.Reset(), 0);
    EXPECT_EQ(m_device.Close(), 0);
    // A closed device answers 0 to a driver message, while an open one answers that it is not
    // supported, so the two states can be told apart.
    EXPECT_EQ(m_device.Message(0x800, 0, 0), 0u);
    EXPECT_EQ(m_device.CollectPending(), 0);
    EXPECT_TRUE(m_log->ShortMessages().empty());
}

TEST_F(MidiOutDevice, OpensOnlyInCallbackFunctionModeAndOnlyDevicesThatExist) {
    EXPECT_EQ(m_device.Open(0, nullptr, kOwn, mmsys::kCallbackThread), 0);
    EXPECT_EQ(m_device.Open(0, nullptr, kOwn, mmsys::kCallbackEvent), 0);
    // The loopback list has a single device, so index 1 is the first one out of range.
    EXPECT_EQ(m_device.Open(1, nullptr, kOwn, kFunction), 0);
    EXPECT_FALSE(m_device.IsOpen());
    ASSERT_EQ(m_device.Open(0, nullptr, kOwn, kFunction), 1);
    EXPECT_TRUE(m_device.IsOpen());
    mmsys::MidiOutCaps caps;
    EXPECT_EQ(m_device.GetDevCaps(caps), 1);
    EXPECT_EQ(caps.name, QStringLiteral("Loopback"));
    EXPECT_EQ(m_device.CachePatches(0, nullptr, 0), 0) << "no Linux output caches patches";
    EXPECT_EQ(m_device.Message(0x800, 0, 0), mmsys::kNotSupported);
    EXPECT_EQ(m_device.Close(), 1);
    EXPECT_FALSE(m_device.IsOpen());
}

TEST_F(MidiOutDevice, OpensByExactName) {
    EXPECT_EQ(m_device.OpenByName(QStringLiteral("loopback"), nullptr, kOwn, kFunction), 0) << "case counts";
    EXPECT_EQ(m_device.OpenByName(QStringLiteral("Nothing"), nullptr, kOwn, kFunction), 0);
    ASSERT_EQ(m_device.OpenByName(QStringLiteral("Loopback"), nullptr, kOwn, kFunction), 1);
    EXPECT_EQ(m_device.GetName(), "Loopback");

    // The device is still open on the loopback output at this point; opening it under another name
    // succeeds without a Close in between.
    ASSERT_EQ(m_device.OpenByName(QStringLiteral("MIDI Mapper"), nullptr, kOwn, kFunction), 1);
    mmsys::MidiOutCaps caps;
    m_device.GetDevCaps(caps);
    EXPECT_EQ(caps.name, QStringLiteral("MIDI Mapper")) << "the mapper is device -1";
    EXPECT_EQ(m_device.NoteOn(0, 60, 100), 1) << "and plays on the first output";

    m_device.Close();
    EXPECT_EQ(m_device.GetName(), "");
    CMidiOutDevice none(std::make_shared<CNoOutputs>());
    EXPECT_EQ(none.OpenByName(QStringLiteral("MIDI Mapper"), nullptr, kOwn, kFunction), 0) << "no devices at all";
}

TEST_F(MidiOutDevice, ShortMessagesGoOutWithRunningStatus) {
    struct Case {
        const char* what;
        std::function<void(CMidiOutDevice&)> send;
        std::vector<std::uint32_t> sent;
    };
    // The 14-bit values are split into two controllers, the high seven bits first and the low
    // seven on the controller 32 above. 16383 is 127 * 128 + 127, so controllers 7 and 39 both get
    // 127, and bank 130 is 1 * 128 + 2. Pitch bend sends the low part first: 8192 is 64 * 128 + 0,
    // hence 0x00 and then 0x40. Data is cut to eight bits, not seven, so 0x1FF goes out as 0xFF.
    const Case cases[] = {
        {"silent note-on", [](CMidiOutDevice& d) { d.NoteOn(2, 60, 0); }, {Packed(0x82, 60, 64)}},
        {"note-off after a note-on of its channel",
         [](CMidiOutDevice& d) {
             // The note-off finds 0x90 as the running status and goes out as a note-on of velocity
             // 0, which keeps the status byte the same. Its own velocity of 30 is lost by that.
             d.NoteOn(0, 60, 100);
             d.NoteOff(0, 60, 30);
         },
         {Packed(0x90, 60, 100), Packed(0x90, 60, 0)}},
        {"note-off after a controller",
         [](CMidiOutDevice& d) {
             // The controller has made 0xB0 the running status, so there is no note-on status to
             // keep and the note-off goes out as it is, with its velocity of 30.
             d.ControlChange(0, 7, 100);
             d.NoteOff(0, 60, 30);
         },
         {Packed(0xB0, 7, 100), Packed(0x80, 60, 30)}},
        {"note-off after a note-on of another channel",
         [](CMidiOutDevice& d) {
             // The channel is part of the status byte: 0x91 is not the note-on status of channel
             // 0, so this note-off is not rewritten either.
             d.NoteOn(1, 60, 100);
             d.NoteOff(0, 60, 30);
         },
         {Packed(0x91, 60, 100), Packed(0x80, 60, 30)}},
        {"14-bit controller", [](CMidiOutDevice& d) { d.ControlChange14(1, 7, 16383); },
         {Packed(0xB1, 7, 127), Packed(0xB1, 39, 127)}},
        {"14-bit bank", [](CMidiOutDevice& d) { d.BankSelect14(3, 130); }, {Packed(0xB3, 0, 1), Packed(0xB3, 32, 2)}},
        {"bank", [](CMidiOutDevice& d) { d.BankSelect(3, 5); }, {Packed(0xB3, 0, 5)}},
        {"pitch bend", [](CMidiOutDevice& d) { d.PitchBend(0, 8192); }, {Packed(0xE0, 0x00, 0x40)}},
        {"pressures and program",
         [](CMidiOutDevice& d) {
             d.PolyPressure(4, 61, 20);
             d.ChannelPressure(4, 33);
             d.ProgramChange(4, 19);
         },
         {Packed(0xA4, 61, 20), Packed(0xD4, 33, 0), Packed(0xC4, 19, 0)}},
        {"data masked to a byte", [](CMidiOutDevice& d) { d.ControlChange(0, 0x107, 0x1FF); },
         {Packed(0xB0, 0x07, 0xFF)}},
        {"system reset", [](CMidiOutDevice& d) { d.SystemReset(); }, {0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh device for each case starts without the running status of the case before, which
        // could otherwise rewrite a note-off. The log is shared by all of them, so it is emptied
        // after opening, and what remains comes from the case's own calls.
        CMidiOutDevice device(std::make_shared<midi::CLoopbackDeviceList>(m_log));
        ASSERT_EQ(device.Open(0, nullptr, kOwn, kFunction), 1);
        m_log->Clear();
        c.send(device);
        EXPECT_EQ(m_log->ShortMessages(), c.sent);
    }
}

TEST_F(MidiOutDevice, ARewrittenNoteOffKeepsTheRunningStatusAndChangesTheRecord) {
    ASSERT_EQ(m_device.Open(0, nullptr, kOwn, kFunction), 1);
    m_device.NoteOn(5, 60, 100);
    // The caller's record is changed along with what is sent: 0x85 60 30 becomes 0x95 60 0. A
    // caller that needs the original note-off has to keep its own copy.
    CMidiDeviceMsg off(0x85, 60, 30);
    EXPECT_EQ(m_device.SendMsg(off, true), 1);
    EXPECT_EQ(static_cast<std::uint32_t>(off.GetShortWord()), Packed(0x95, 60, 0));
    EXPECT_EQ(m_device.GetRunningStatus(), 0x95);
    m_device.SystemReset();
    EXPECT_EQ(m_device.GetRunningStatus(), 0x95) << "system messages leave it";
}

TEST_F(MidiOutDevice, AMessageOfNoLengthIsRefused) {
    ASSERT_EQ(m_device.Open(0, nullptr, kOwn, kFunction), 1);
    // 0xF4 has a status but a length of zero, and the default record holds nothing at all. Both
    // are refused, one with waiting and one without.
    CMidiDeviceMsg undefined(0xF4, 0, 0);
    CMidiDeviceMsg empty;
    EXPECT_EQ(m_device.SendMsg(undefined, true), 0);
    EXPECT_EQ(m_device.SendMsg(empty, false), 0);
    EXPECT_TRUE(m_log->ShortMessages().empty());
}

TEST_F(MidiOutDevice, LongMessagesGoOutWholeWithOrWithoutWaiting) {
    ASSERT_EQ(m_device.Open(0, nullptr, kOwn, kFunction), 1);
    const ByteVector first = Hex("F0 7E 7F 09 01 F7");
    const ByteVector second = Hex("F0 43 10 4C 00 00 7E 00 F7");
    CMidiDeviceMsg waited(first.data(), first.size());
    EXPECT_EQ(m_device.SendMsg(waited, true), 1);
    EXPECT_TRUE(waited.IsDone());
    EXPECT_FALSE(waited.GetHeader()->IsPrepared()) << "unprepared once done";

    CMidiDeviceMsg queued(second.data(), second.size());
    EXPECT_EQ(m_device.SendMsg(queued, false), 1);
    // Without waiting, the record must not be cleared until the driver is done with it; a record
    // given up earlier leaves its buffer on the pending list. After this wait nothing is left
    // there to collect.
    ASSERT_TRUE(nvtest::WaitUntil([&] { return queued.IsDone(); }));
    queued.Clear();
    EXPECT_EQ(m_device.CollectPending(), 0);
    EXPECT_EQ(m_log->LongMessages(), (std::vector<ByteVector>{first, second}));
}

class GatedMidiOutDevice : public ::testing::Test {
protected:
    // The gate opens before the device closes, whatever a test left undone.
    ~GatedMidiOutDevice() override { m_outputs->gate.Open(); }

    std::shared_ptr<midi::CLoopbackLog> m_log = std::make_shared<midi::CLoopbackLog>();
    std::shared_ptr<CGatedOutputs> m_outputs = std::make_shared<CGatedOutputs>(m_log);
    // Declared last and so destroyed first, while the outputs and their gate still exist. The
    // destructor's body runs before that and opens the gate, so a message held there cannot block
    // the closing.
    CMidiOutDevice m_device{m_outputs};
};

TEST_F(GatedMidiOutDevice, ThePendingListHoldsAtMost1024MessagesAndFreesTheRest) {
    ASSERT_EQ(m_device.Open(0, nullptr, kOwn, kFunction), 1);
    constexpr int kSent = 1100;
    for (int i = 0; i < kSent; ++i) {
        // The two data bytes carry the message's number in seven-bit halves, so every message is
        // different and the last can be recognized: 1099 is 8 * 128 + 75 and goes out as F0 4B 08
        // F7.
        const ByteVector sysex = {0xF0, static_cast<std::uint8_t>(i & 0x7F), static_cast<std::uint8_t>(i >> 7), 0xF7};
        CMidiDeviceMsg message(sysex.data(), sysex.size());
        ASSERT_EQ(m_device.SendMsg(message, false), 1);
        // Not done yet: the record hands its buffer to the pending list.
    }
    // The gate is closed, so nothing is done yet and the count stands at its limit: 1024 of the
    // 1100 messages are kept and 76 found no room, though SendMsg reported success for those too.
    EXPECT_EQ(m_device.CollectPending(), mmsys::CMidiOutHandle::kMaxPending);

    m_outputs->gate.Open();
    ASSERT_TRUE(nvtest::WaitUntil([&] { return m_log->LongMessages().size() == kSent; }))
        << "refused messages still go out, and are freed after";
    EXPECT_TRUE(nvtest::WaitUntil([&] { return m_device.CollectPending() == 0; }));
    // The last message sent is one of those that found no room on the list, and it still arrives
    // last and whole.
    EXPECT_EQ(m_log->LongMessages()[kSent - 1], (ByteVector{0xF0, (kSent - 1) & 0x7F, (kSent - 1) >> 7, 0xF7}));
}

TEST_F(GatedMidiOutDevice, AWaitedMessageThatNeverFinishesResetsTheDeviceAndFails) {
    ASSERT_EQ(m_device.Open(0, nullptr, kOwn, kFunction), 1);
    // The byte after F7 is there for the length: three bytes would be packed as a short message,
    // which does not pass the gate, while four make a long one.
    const ByteVector stuck = Hex("F0 01 F7 00");
    const ByteVector behind = Hex("F0 02 F7 00");
    CMidiDeviceMsg first(stuck.data(), stuck.size());
    ASSERT_EQ(m_device.SendMsg(first, false), 1);
    // The first message must be at the gate before the second is sent. It is then already in the
    // output's hands, and the second is certain to wait in the queue behind it, where a reset can
    // take it back.
    ASSERT_TRUE(nvtest::WaitUntil([&] { return m_outputs->gate.Reached(); }));
    CMidiDeviceMsg second(behind.data(), behind.size());
    // This call blocks for the whole time limit, here 4 + 2000 ms, because the gate stays closed
    // until afterwards.
    EXPECT_EQ(m_device.SendMsg(second, true), 0) << "not done within its length + 2000 ms";
    EXPECT_TRUE(second.IsDone()) << "the reset handed the queued message back";
    EXPECT_TRUE(m_device.IsOpen());

    m_outputs->gate.Open();
    // The reset could not take back a message that was already going out, so the first one
    // finishes normally once the gate opens.
    ASSERT_TRUE(nvtest::WaitUntil([&] { return first.IsDone(); }));
    EXPECT_EQ(m_log->LongMessages(), std::vector<ByteVector>{stuck}) << "the reset message never went out";
}

// What an owner's callback was told, with its instance data.
std::mutex g_calls;
// Guarded by g_calls, since a callback may run on another thread than the test. The list outlives
// each test, so a test that uses it empties it before opening its device.
std::vector<std::pair<std::uint32_t, std::uintptr_t>> g_told;

// Notes the message and the owner's instance value, in the order of the calls, and drops the two
// message parameters, which no test compares.
void Record(std::uint32_t message, std::uintptr_t instance, std::uintptr_t, std::uintptr_t) {
    std::lock_guard lock(g_calls);
    g_told.emplace_back(message, instance);
}

TEST_F(MidiOutDevice, AnOwnersCallbackIsToldOpenDoneAndClose) {
    {
        std::lock_guard lock(g_calls);
        g_told.clear();
    }
    ASSERT_EQ(m_device.Open(0, &Record, 77, kFunction), 1);
    const ByteVector sysex = Hex("F0 01 02 F7");
    CMidiDeviceMsg message(sysex.data(), sysex.size());
    // Waiting for the message puts its done notice before the close notice, which makes the order
    // of the three entries certain.
    ASSERT_EQ(m_device.SendMsg(message, true), 1);
    m_device.Close();
    std::lock_guard lock(g_calls);
    EXPECT_EQ(g_told, (std::vector<std::pair<std::uint32_t, std::uintptr_t>>{
                          {mmsys::kMomOpen, 77}, {mmsys::kMomDone, 77}, {mmsys::kMomClose, 77}}));
}

TEST(MidiOutDeviceList, TheMapperComesFirst) {
    auto log = std::make_shared<midi::CLoopbackLog>();
    CMidiOutDeviceList list(std::make_shared<midi::CLoopbackDeviceList>(log));
    // Fill counts the real outputs and leaves the mapper out, so it returns 1 while the names and
    // capabilities have two entries. A real output's place in them is therefore its device index
    // plus one.
    EXPECT_EQ(list.Fill(), 1);
    EXPECT_EQ(list.GetNames(), (std::vector<QString>{QStringLiteral("MIDI Mapper"), QStringLiteral("Loopback")}));
    ASSERT_EQ(list.GetCaps().size(), 2u);
    EXPECT_EQ(list.GetCaps()[1].name, QStringLiteral("Loopback"));
    EXPECT_EQ(list.Fill(), 1) << "filling again starts afresh";
    EXPECT_EQ(list.GetNames().size(), 2u);
}

// ---- the input device ----

// Inputs the test plays into, with a clock the test sets.
class CFakeInputs : public mmsys::CMidiInputSources {
public:
    std::vector<QString> GetNames() override { return {QStringLiteral("Keys A"), QStringLiteral("Keys B")}; }
    std::unique_ptr<mmsys::CMidiInputSource> Open(int index, mmsys::MidiBytesReceiver receiver) override {
        if (index < 0 || index > 1)
            return nullptr;
        std::lock_guard lock(m_lock);
        // There is one receiver for both inputs, so the latest Open gets what is played, whichever
        // index it asked for.
        m_receiver = std::move(receiver);
        return std::make_unique<CSource>(*this);
    }
    std::uint32_t NowMs() const override { return now.load(); }

    // Delivers on the calling thread with the lock held. A source being destroyed therefore waits
    // until the receiver has returned, and nothing reaches it afterwards. The receiver must not
    // open or destroy a source itself, because the lock is not recursive.
    void Play(const ByteVector& bytes) {
        std::lock_guard lock(m_lock);
        if (m_receiver)
            m_receiver(bytes.data(), bytes.size());
    }
    // Time stamps count from when the device was started: one started at 1000 stamps a message
    // played at 1250 with 250.
    std::atomic<std::uint32_t> now{1000};

private:
    class CSource : public mmsys::CMidiInputSource {
    public:
        explicit CSource(CFakeInputs& inputs) : m_inputs(inputs) {}
        ~CSource() override {
            std::lock_guard lock(m_inputs.m_lock);
            m_inputs.m_receiver = nullptr;
        }

    private:
        CFakeInputs& m_inputs;
    };
    std::mutex m_lock;
    mmsys::MidiBytesReceiver m_receiver;
};

// An input device that writes down every handler call.
class CRecordingInDevice : public CMidiInDevice {
public:
    using CMidiInDevice::CMidiInDevice;
    // Closes here and not just in the base class: handlers called during the close still find this
    // class's overrides, its lock and its list.
    ~CRecordingInDevice() override { Close(); }

    std::vector<std::string> Calls() {
        std::lock_guard lock(m_lock);
        return m_calls;
    }
    std::size_t CallCount() {
        std::lock_guard lock(m_lock);
        return m_calls.size();
    }
    // The first note-on waits here.
    nvtest::CGate* noteOnGate = nullptr;

    // Notes the time stamp and then lets the base class pick the handler, so a note appears as its
    // time followed by its name. Long messages come through here as well and are told apart by
    // their header. System messages, from 0xF0 up, leave no entry.
    void OnShortData(CMidiDeviceMsg& message) override {
        if (message.GetHeader() != nullptr)
            Add("Long " + std::to_string(message.GetLength()) + " at " + std::to_string(message.GetTime()));
        else if ((message.GetValue() & 0xF0) != 0xF0)
            Add("at " + std::to_string(message.GetTime()));
        CMidiInDevice::OnShortData(message);
    }
    // The base handler goes on to hand the buffer to OnShortData, which is why a broken system
    // exclusive message appears as "Error" followed by "Long".
    void OnError(CMidiDeviceMsg& message) override {
        Add("Error");
        CMidiInDevice::OnError(message);
    }
    void OnDriverClose(std::uintptr_t) override { Add("Close"); }
    void OnNoteOn(int channel, int key, int velocity) override {
        // The pointer is cleared before the wait, so later note-ons do not stop, and the gate, a
        // local of the test, is not touched again through it.
        if (noteOnGate != nullptr)
            std::exchange(noteOnGate, nullptr)->Pass();
        Add("NoteOn", channel, key, velocity);
    }
    void OnNoteOff(int channel, int key, int velocity) override { Add("NoteOff", channel, key, velocity); }
    void OnPolyPressure(int channel, int key, int pressure) override { Add("Poly", channel, key, pressure); }
    void OnChannelPressure(int channel, int pressure) override { Add("Pressure", channel, pressure); }
    void OnControlChange(int channel, int controller, int value) override { Add("Control", channel, controller, value); }
    void OnProgramChange(int channel, int program) override { Add("Program", channel, program); }
    void OnPitchBend(int channel, int value) override { Add("Bend", channel, value); }

private:
    // Joins the name and the values with spaces, so Add("NoteOn", 0, 60, 100) records "NoteOn 0 60
    // 100". The text is built before the lock is taken, which then covers just the append.
    template <typename... Values> void Add(const std::string& name, Values... values) {
        std::string call = name;
        ((call += ' ', call += std::to_string(values)), ...);
        std::lock_guard lock(m_lock);
        m_calls.push_back(call);
    }
    std::mutex m_lock;
    std::vector<std::string> m_calls;
};

class MidiInDevice : public ::testing::Test {
protected:
    std::shared_ptr<CFakeInputs> m_inputs = std::make_shared<CFakeInputs>();
    CRecordingInDevice m_device{m_inputs};
};

TEST_F(MidiInDevice, AClosedDeviceRefusesEverything) {
    EXPECT_EQ(m_device.Start(), 0);
    EXPECT_EQ(m_device.Stop(), 0);
    EXPECT_EQ(m_device.Reset(), 0);
    EXPECT_EQ(m_device.Close(), 0);
    EXPECT_EQ(m_device.Message(0x800, 0, 0), 0u);
}

TEST_F(MidiInDevice, OpeningQueuesEveryBufferAndStarts) {
    EXPECT_EQ(m_device.Open(0, nullptr, kOwn, mmsys::kCallbackThread), 0) << "Linux threads have no message queue";
    EXPECT_EQ(m_device.Open(2, nullptr, kOwn, kFunction), 0);
    EXPECT_FALSE(m_device.IsOpen());
    ASSERT_EQ(m_device.OpenByName(QStringLiteral("Keys B"), nullptr, kOwn, kFunction), 1);
    EXPECT_TRUE(m_device.IsStarted());
    EXPECT_EQ(m_device.GetName(), "Keys B");
    // A successful open has already queued all buffers and started the input, so the explicit
    // Start further down is refused.
    EXPECT_EQ(m_device.CountQueued(), CMidiInDevice::kBufferCount);
    mmsys::MidiInCaps caps;
    m_device.GetDevCaps(caps);
    EXPECT_EQ(caps.name, QStringLiteral("Keys B"));
    EXPECT_EQ(m_device.Start(), 0) << "already started";
    EXPECT_EQ(m_device.Stop(), 1);
    EXPECT_EQ(m_device.Stop(), 0);
    EXPECT_EQ(m_device.OpenByName(QStringLiteral("MIDI Mapper"), nullptr, kOwn, kFunction), 0) << "inputs have none";
}

TEST_F(MidiInDevice, ReceivedMessagesReachTheirHandlers) {
    ASSERT_EQ(m_device.Open(0, nullptr, kOwn, kFunction), 1);
    // The second case is a note-on of velocity 0 and must reach the note-off handler with velocity
    // 64, by the rule of the message record. Pitch bend puts the low seven bits first: 00 40 is 64
    // * 128 = 8192, and 7F 7F is 127 * 128 + 127 = 16383.
    const std::pair<const char*, const char*> cases[] = {
        {"90 3C 64", "NoteOn 0 60 100"},   {"91 3C 00", "NoteOff 1 60 64"}, {"82 3C 64", "NoteOff 2 60 64"},
        {"A3 3D 10", "Poly 3 61 16"},      {"B4 07 64", "Control 4 7 100"}, {"C5 13", "Program 5 19"},
        {"D6 21", "Pressure 6 33"},        {"E7 00 40", "Bend 7 8192"},     {"E8 7F 7F", "Bend 8 16383"},
    };
    std::vector<std::string> expected;
    m_inputs->now = 1250;
    for (const auto& [bytes, call] : cases) {
        m_inputs->Play(Hex(bytes));
        expected.push_back("at 250");
        expected.push_back(call);
    }
    m_inputs->Play(Hex("F8"));
    // The calls are read straight after this without a wait, so Close has to deliver everything
    // received earlier before it returns. The clock message played last leaves no entry.
    m_device.Close();
    expected.push_back("Close");
    EXPECT_EQ(m_device.Calls(), expected);
}

TEST_F(MidiInDevice, SystemExclusiveMessagesArriveInBuffersThatGoBackToTheDriver) {
    ASSERT_EQ(m_device.Open(0, nullptr, kOwn, kFunction), 1);
    // The message is longer than one buffer: 300 bytes arrive as a full buffer of 256 and a second
    // one of 44, both with the same time stamp.
    ByteVector sysex(300, 0x11);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    m_inputs->now = 1040;
    m_inputs->Play(sysex);
    m_inputs->Play(Hex("F0 01 02"));
    // Four entries are due: two parts of the long message, then the error and the three bytes of
    // the unfinished one.
    ASSERT_TRUE(nvtest::WaitUntil([&] { return m_device.CallCount() == 4; }));
    EXPECT_EQ(m_device.Calls(), (std::vector<std::string>{"Long 256 at 40", "Long 44 at 40", "Error", "Long 3 at 40"}))
        << "a message without its end byte comes back as an error";
    EXPECT_TRUE(nvtest::WaitUntil([&] { return m_device.CountQueued() == CMidiInDevice::kBufferCount; }));
}

TEST_F(MidiInDevice, AResetHandsTheBuffersBackAndTheyAreQueuedAgain) {
    ASSERT_EQ(m_device.Open(0, nullptr, kOwn, kFunction), 1);
    EXPECT_EQ(m_device.Reset(), 1);
    EXPECT_FALSE(m_device.IsStarted());
    EXPECT_TRUE(nvtest::WaitUntil([&] { return m_device.CountQueued() == CMidiInDevice::kBufferCount; }));
    // Played between Reset and Start, this note must be dropped, not kept for later; the expected
    // calls hold just key 62, played after the restart.
    m_inputs->Play(Hex("90 3C 64"));
    EXPECT_EQ(m_device.Start(), 1);
    m_inputs->Play(Hex("90 3E 64"));
    m_device.Close();
    EXPECT_EQ(m_device.Calls(), (std::vector<std::string>{"at 0", "NoteOn 0 62 100", "Close"}))
        << "nothing is received while stopped";
}

TEST_F(MidiInDevice, ClosingKeepsTheReturningBuffersOutOfTheQueue) {
    ASSERT_EQ(m_device.Open(0, nullptr, kOwn, kFunction), 1);
    EXPECT_EQ(m_device.Close(), 1);
    // The buffers that come back during a close must not be queued again, or the closed device
    // would still hold some. They are kept and queued afresh by the next open.
    EXPECT_EQ(m_device.CountQueued(), 0);
    EXPECT_EQ(m_device.Calls(), std::vector<std::string>{"Close"});
    ASSERT_EQ(m_device.Open(1, nullptr, kOwn, kFunction), 1) << "the buffers serve the next open";
    EXPECT_EQ(m_device.CountQueued(), CMidiInDevice::kBufferCount);
}

TEST_F(MidiInDevice, AFullRingDropsWhatArrives) {
    nvtest::CGate gate;
    m_device.noteOnGate = &gate;
    ASSERT_EQ(m_device.Open(0, nullptr, kOwn, kFunction), 1);
    m_inputs->Play(Hex("90 3C 64"));
    // Once the handler waits at the gate, the note-on has left the ring and nothing else is being
    // taken out. The number of messages that fit is then exact and does not depend on timing.
    ASSERT_TRUE(nvtest::WaitUntil([&] { return gate.Reached(); })) << "the handler holds the dispatch thread";
    for (int i = 0; i < CMidiInputRing::kSlots; ++i)
        m_inputs->Play(Hex("B0 07 64"));
    // The gate has to open before the close, which waits for the messages still in the ring to be
    // handled.
    gate.Open();
    m_device.Close();
    const std::vector<std::string> calls = m_device.Calls();
    // Each controller also leaves an "at" entry, so the named entries are counted and not the
    // whole list.
    const auto controls = std::count(calls.begin(), calls.end(), std::string("Control 0 7 100"));
    EXPECT_EQ(controls, CMidiInputRing::kSlots - 1) << "one slot stays free, so the last one is dropped";
}

TEST_F(MidiInDevice, AnOwnersCallbackGetsTheDriverMessages) {
    {
        std::lock_guard lock(g_calls);
        g_told.clear();
    }
    ASSERT_EQ(m_device.Open(0, &Record, 9, kFunction), 1);
    m_inputs->Play(Hex("90 3C 64"));
    m_device.Close();
    EXPECT_TRUE(m_device.Calls().empty()) << "the device's handlers are left out";
    std::lock_guard lock(g_calls);
    // Just the first two entries and the last are fixed; other driver messages may come between
    // the data and the close.
    ASSERT_GE(g_told.size(), 3u);
    EXPECT_EQ(g_told.front(), std::make_pair(mmsys::kMimOpen, std::uintptr_t{9}));
    EXPECT_EQ(g_told[1], std::make_pair(mmsys::kMimData, std::uintptr_t{9}));
    EXPECT_EQ(g_told.back(), std::make_pair(mmsys::kMimClose, std::uintptr_t{9}));
}

TEST_F(MidiInDevice, TheDispatchOfOneMessageAnswersForMessagesItDoesNotKnow) {
    // The dispatch is called directly on a device that was never opened. It returns 0 for a
    // message it knows, also when the buffer is null, and 8 for one it does not, and neither of
    // those two reaches a handler.
    EXPECT_EQ(m_device.DispatchDriverMessage(mmsys::kMimData, Packed(0xC1, 4, 0), 0), 0);
    EXPECT_EQ(m_device.DispatchDriverMessage(0x3C9, 0, 0), 8);
    EXPECT_EQ(m_device.DispatchDriverMessage(mmsys::kMimLongData, 0, 0), 0) << "a null buffer is ignored";
    EXPECT_EQ(m_device.Calls(), (std::vector<std::string>{"at 0", "Program 1 4"}));
}

TEST(MidiInDeviceList, ListsEveryInput) {
    CMidiInDeviceList list(std::make_shared<CFakeInputs>());
    // Inputs have no mapper entry, so here the count that Fill returns equals the number of names.
    EXPECT_EQ(list.Fill(), 2);
    EXPECT_EQ(list.GetNames(), (std::vector<QString>{QStringLiteral("Keys A"), QStringLiteral("Keys B")}));
    EXPECT_EQ(list.GetCaps().size(), 2u);
}

} // namespace
