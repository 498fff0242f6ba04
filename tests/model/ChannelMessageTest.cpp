/*
 * Checks how a channel message keeps its status and data bytes in step with one packed integer,
 * and how it travels from there to files, records and an output port. The same message is written
 * as MIDI with running status, as a four-byte score record and as a buffer record, then read back,
 * with values outside the MIDI ranges refused by an exception. Running status lives in a state
 * object handed to each write, so the order of writes on one state decides which status bytes
 * appear. A recording sink stands in for the port and shows what is sent.
 */
#include "model/MetaMessage.h"
#include "model/MidiMessage.h"

#include "platform/TextError.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using midi::CChannelMessage;
using nvtest::BytesOf;
using nvtest::Hex;
using nvtest::InputOf;
using nvtest::ToHex;

// Keeps what the messages send, as an output port would receive it.
class CRecordingSink : public midi::CMidiOutSink {
public:
    struct Sent {
        std::uint32_t message;
        int track;
        int noteOff;
    };
    void SendShortMsg(std::uint32_t message, int track, int noteOff) override {
        sent.push_back({message, track, noteOff});
    }
    // In sending order, so a test can match entries to its Send calls by index.
    std::vector<Sent> sent;
};

TEST(ChannelMessage, ConstructorsKeepBytesAndPackedFormInStep) {
    const CChannelMessage full(0x90, 1, 60, 100);
    // The status sits in the lowest byte, then the first and second data bytes: 0x90 with channel
    // 1 gives 0x91, 60 is 0x3C and 100 is 0x64. The data word is the same value without the status
    // byte.
    EXPECT_EQ(full.GetPacked(), 0x643C91u);
    EXPECT_EQ(full.GetStatus(), 0x91);
    EXPECT_EQ(full.GetDataWord(), 0x643Cu);
    // A message starts without a link, which is stored as -1.
    EXPECT_EQ(full.GetLink(), -1);

    // Taken apart from the low end: 0xB3 splits into command 0xB0 and channel 3, followed by 0x7F
    // and 0x45.
    const CChannelMessage packed(0x00457FB3u);
    EXPECT_EQ(packed.GetCommand(), 0xB0);
    EXPECT_EQ(packed.GetChannel(), 3);
    EXPECT_EQ(packed.GetData1(), 0x7F);
    EXPECT_EQ(packed.GetData2(), 0x45);

    const CChannelMessage program(0xC0, 9, 25);
    EXPECT_EQ(program.GetPacked(), 0x19C9u);
    EXPECT_EQ(program.GetData2(), 0);
    EXPECT_TRUE(program.IsProgramChange());
}

TEST(ChannelMessage, ControllerTests) {
    EXPECT_TRUE(CChannelMessage(0xB0, 0, 0, 1).IsBankSelectMsb());
    EXPECT_TRUE(CChannelMessage(0xB0, 0, 32, 1).IsBankSelectLsb());
    EXPECT_TRUE(CChannelMessage(0xB0, 0, 7, 1).IsVolume());
    EXPECT_TRUE(CChannelMessage(0xB0, 0, 10, 1).IsPan());
    // The number 7 means volume only in a controller message; here it is a note.
    EXPECT_FALSE(CChannelMessage(0x90, 0, 7, 1).IsVolume());
}

TEST(ChannelMessage, SettersRewriteThePackedForm) {
    CChannelMessage message(0x90, 2, 60, 100);
    EXPECT_EQ(message.SetChannel(9), 1);
    EXPECT_EQ(message.GetStatus(), 0x99);
    EXPECT_EQ(message.GetChannel(), 9);
    // 72 is 0x48, so only the middle byte of the packed form changes.
    message.SetData1(72);
    EXPECT_EQ(message.GetPacked(), 0x644899u);
    EXPECT_EQ(message.GetData2(), 100);
}

TEST(ChannelMessage, Data1OutsideTheMidiRangeIsRefused) {
    CChannelMessage message(0x90, 0, 60, 100);
    // The values just outside both ends, and 300, which would pass as 44 if it were cut to a byte
    // before the check.
    for (int value : {-1, 128, 300}) {
        try {
            message.SetData1(value);
            ADD_FAILURE() << "accepted " << value;
        } catch (const platform::CTextError& error) {
            EXPECT_STREQ(error.what(), "设置短消息数据1时范围出错!");
        }
    }
    // The refusal must come before anything is stored, so the old note survives all three
    // attempts.
    EXPECT_EQ(message.GetData1(), 60);
}

TEST(ChannelMessage, FourteenBitValues) {
    int lsb = 0;
    int msb = 0;
    // 8192 is 64 * 128 + 0, so the high part is 64 and the low part 0. The largest value is 127 *
    // 128 + 127 = 16383.
    CChannelMessage::Split14Bit(8192, lsb, msb);
    EXPECT_EQ(lsb, 0);
    EXPECT_EQ(msb, 64);
    EXPECT_EQ(CChannelMessage::Make14Bit(0x7F, 0x7F), 16383);
}

TEST(ChannelMessage, AssignmentKeepsTheFlagsOfTheTarget) {
    CChannelMessage source(0xB0, 1, 7, 90);
    source.SetSymbol(1);
    source.SetLink(48);
    CChannelMessage target(0x90, 0, 60, 1);
    // The link comes over with the bytes, but the target's own symbol flag stays 0 although the
    // source has 1. Clone below does the reverse with both.
    target = source;
    EXPECT_EQ(target.GetPacked(), source.GetPacked());
    EXPECT_EQ(target.GetLink(), 48);
    EXPECT_EQ(target.GetSymbol(), 0);
}

TEST(RunningStatus, RepeatedStatusIsLeftOutUntilAMetaEvent) {
    midi::MidiWriteState state;
    std::ostringstream os;
    CChannelMessage(0x90, 0, 60, 100).WriteMidi(os, state);
    CChannelMessage(0x90, 0, 64, 100).WriteMidi(os, state);
    CChannelMessage(0x90, 1, 67, 100).WriteMidi(os, state);
    midi::CMetaMessage(midi::CMetaMessage::kMarker, reinterpret_cast<const std::uint8_t*>("A"), 1)
        .WriteMidi(os, state);
    // The last channel status written was also 0x91, yet it must appear again, because the marker
    // in between ended running status.
    CChannelMessage(0x91, 1, 67, 0).WriteMidi(os, state);
    EXPECT_EQ(ToHex(BytesOf(os)), "90 3C 64 40 64 91 43 64 FF 06 01 41 91 43 00");
}

TEST(RunningStatus, OneDataByteCommands) {
    midi::MidiWriteState state;
    std::ostringstream os;
    CChannelMessage(0xC0, 0, 5).WriteMidi(os, state);
    CChannelMessage(0xC0, 0, 6).WriteMidi(os, state);
    // A new command needs its own status byte even after other one-byte commands; 70 is written as
    // 0x46 and nothing follows it.
    CChannelMessage(0xD0, 0, 70).WriteMidi(os, state);
    CChannelMessage(0xE0, 0, 0, 64).WriteMidi(os, state);
    EXPECT_EQ(ToHex(BytesOf(os)), "C0 05 06 D0 46 E0 00 40");
    EXPECT_EQ(state.runningStatus, 0xE0);
}

// Each write carries its own running status: two chunks written in turn never
// leave out a status that only the other one wrote.
TEST(RunningStatus, TwoWritesInTurnKeepTheirOwnStatus) {
    midi::MidiWriteState first;
    midi::MidiWriteState second;
    std::ostringstream a;
    std::ostringstream b;
    CChannelMessage(0x90, 0, 60, 100).WriteMidi(a, first);
    CChannelMessage(0x90, 0, 62, 100).WriteMidi(b, second);
    CChannelMessage(0xB0, 0, 7, 90).WriteMidi(b, second);
    // The status is left out because the first state still holds 0x90; the 0xB0 written in between
    // went to the other state.
    CChannelMessage(0x90, 0, 64, 100).WriteMidi(a, first);
    CChannelMessage(0x90, 0, 65, 100).WriteMidi(b, second);
    EXPECT_EQ(ToHex(BytesOf(a)), "90 3C 64 40 64");
    EXPECT_EQ(ToHex(BytesOf(b)), "90 3E 64 B0 07 5A 90 41 64");
    EXPECT_EQ(first.runningStatus, 0x90);
    EXPECT_EQ(second.runningStatus, 0x90);
}

TEST(ChannelMessage, ScoreAndBufferRecordsRoundTrip) {
    const midi::FileContext context;
    CChannelMessage message(0xB0, 3, 7, 90);
    std::ostringstream os;
    message.WriteScore(os, context);
    // The record keeps command and channel in separate bytes, B0 and 03, where the packed form
    // joins them as 0xB3.
    EXPECT_EQ(ToHex(BytesOf(os)), "B0 03 07 5A");

    // The command is passed as an argument, so the stream starts at the channel byte.
    std::istringstream is = InputOf(Hex("03 07 5A"));
    const auto fromStream = CChannelMessage::CreateFromStream(is, 0xB0);
    EXPECT_EQ(fromStream->GetPacked(), message.GetPacked());

    // The buffer is sized before saving; SaveToBuffer then returns the number of bytes it wrote.
    nvtest::ByteVector buffer(message.GetBufferSize(context));
    EXPECT_EQ(message.SaveToBuffer(buffer, context), 4);
    EXPECT_EQ(ToHex(buffer), "B0 03 07 5A");
    int used = 0;
    EXPECT_EQ(CChannelMessage::LoadFromBuffer(buffer, used)->GetPacked(), message.GetPacked());
    EXPECT_EQ(used, 4);
}

// A program change or channel pressure carries one data byte, whatever byte a
// record stored in the second place.
TEST(ChannelMessage, OneDataByteCommandsDropTheStoredSecondByte) {
    for (int command : {0xC0, 0xD0}) {
        std::istringstream is = InputOf(Hex("02 11 7F"));
        EXPECT_EQ(CChannelMessage::CreateFromStream(is, static_cast<std::uint8_t>(command))->GetData2(), 0);

        const nvtest::ByteVector record = {static_cast<std::uint8_t>(command), 2, 0x11, 0x7F};
        int used = 0;
        EXPECT_EQ(CChannelMessage::LoadFromBuffer(record, used)->GetData2(), 0);

        // With 0xC0 this packs to 0x7F11C2: channel 2, data 0x11 and a stray 0x7F on top, which
        // the clone must not carry on.
        const CChannelMessage packed(static_cast<std::uint32_t>(0x7F1100 | command | 2));
        const auto clone = packed.Clone();
        EXPECT_EQ(static_cast<const CChannelMessage&>(*clone).GetData2(), 0);
        EXPECT_EQ(static_cast<const CChannelMessage&>(*clone).GetData1(), 0x11);
    }
}

TEST(ChannelMessage, CloneKeepsTheSymbolFlagAndDropsTheLink) {
    CChannelMessage message(0xB0, 0, 10, 64);
    message.SetSymbol(1);
    message.SetLink(12);
    const auto clone = message.Clone();
    const auto& copy = static_cast<const CChannelMessage&>(*clone);
    EXPECT_EQ(copy.GetPacked(), message.GetPacked());
    EXPECT_EQ(copy.GetSymbol(), 1);
    EXPECT_EQ(copy.GetLink(), -1);

    // The four bytes of a record leave no place for the symbol flag, so a loaded message has it at
    // 0.
    nvtest::ByteVector buffer(4);
    message.SaveToBuffer(buffer, midi::FileContext());
    int used = 0;
    EXPECT_EQ(CChannelMessage::LoadFromBuffer(buffer, used)->GetSymbol(), 0);
}

// A record from a file or the clipboard holds a channel 0..15 and data bytes
// (the second only where the command carries it); any other record is damaged
// and refused, so no key, controller, program or velocity above 127 and no
// status other than the command's enters a song.
TEST(ChannelMessage, RecordsOutsideTheMidiRangesAreRefused) {
    struct Case {
        const char* what;
        std::uint8_t command, channel, data1, data2;
        bool valid;
    };
    // Each refused row breaks a single range. Channel byte 0x4F would turn 0xB0 into 0xFF if it
    // were merely combined with it, and the 0xFF in the valid program change passes because that
    // byte is dropped, not checked.
    const Case cases[] = {
        {"the largest values", 0xB0, 15, 127, 127, true},
        {"a program change keeps no second byte", 0xC0, 0, 5, 0xFF, true},
        {"channel 16", 0xB0, 16, 7, 64, false},
        {"a channel byte that packs into status 0xFF", 0xB0, 0x4F, 7, 64, false},
        {"controller 246", 0xB0, 0, 246, 64, false},
        {"a controller value of 128", 0xB0, 0, 7, 128, false},
        {"program 0x90", 0xC0, 0, 0x90, 0, false},
        {"a pitch bend byte of 0xFF", 0xE0, 0, 0, 0xFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const nvtest::ByteVector record = {c.command, c.channel, c.data1, c.data2};
        // Leaves out the command byte, which CreateFromStream gets as an argument, so both readers
        // see the same record.
        std::istringstream is = InputOf(nvtest::ByteVector(record.begin() + 1, record.end()));
        int used = 0;
        if (c.valid) {
            EXPECT_EQ(CChannelMessage::CreateFromStream(is, c.command)->GetChannel(), c.channel);
            EXPECT_EQ(CChannelMessage::LoadFromBuffer(record, used)->GetData1(), c.data1);
        } else {
            EXPECT_THROW(CChannelMessage::CreateFromStream(is, c.command), platform::CTextError);
            EXPECT_THROW(CChannelMessage::LoadFromBuffer(record, used), platform::CTextError);
        }
    }
}

// The velocity is missing: three bytes where a record needs four.
TEST(ChannelMessage, ShortBufferIsRefused) {
    const nvtest::ByteVector buffer = Hex("90 00 3C");
    int used = 0;
    EXPECT_THROW(CChannelMessage::LoadFromBuffer(buffer, used), platform::CTextError);
}

TEST(ChannelMessage, SendFlagsNoteOffsAndSkipsTrackMinusOne) {
    CRecordingSink port;
    // Track -1 yields 0 and nothing reaches the port.
    EXPECT_EQ(CChannelMessage(0x90, 0, 60, 100).Send(port, -1), 0);
    EXPECT_TRUE(port.sent.empty());

    CChannelMessage(0x90, 0, 60, 100).Send(port, 2);
    // A note-on with velocity 0 counts as a note-off, as does command 0x80. The controller below
    // also has the value 0 but must not be flagged.
    CChannelMessage(0x90, 0, 60, 0).Send(port, 2);
    CChannelMessage(0x80, 0, 60, 64).Send(port, 3);
    CChannelMessage(0xB0, 0, 7, 0).Send(port, 0);
    ASSERT_EQ(port.sent.size(), 4u);
    EXPECT_EQ(port.sent[0].message, 0x643C90u);
    EXPECT_EQ(port.sent[0].noteOff, 0);
    EXPECT_EQ(port.sent[1].noteOff, 1);
    EXPECT_EQ(port.sent[2].noteOff, 1);
    EXPECT_EQ(port.sent[2].track, 3);
    EXPECT_EQ(port.sent[3].noteOff, 0);
}

TEST(ChannelMessage, DumpAndText) {
    CChannelMessage message(0x90, 1, 60, 7);
    message.SetSymbol(1);
    std::ostringstream os;
    message.Dump(os);
    // Both texts show the command without its channel, 90 and not 91. Dump pads its numbers with
    // spaces, while ToString fills the second data byte to three digits.
    EXPECT_EQ(os.str(), "cmd=0x   90ch=       1Data1=    60Data2=     7bSymbol=     1");
    EXPECT_EQ(message.ToString(),
              QStringLiteral("CChannelMessage  cmd=0X90  Data1=60  Data2=007   bSymbol=1  "));
}

} // namespace
