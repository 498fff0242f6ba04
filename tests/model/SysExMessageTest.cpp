/*
 * Takes a system-exclusive message through its written forms and its two text forms, and reads the
 * score-file and buffer forms back. In each of them the status byte stands apart from the data,
 * and the length counts the data alone, closing F7 included. The forms differ in how they store
 * that length: one byte for this short message in a MIDI file, four bytes highest first in a score
 * file, four bytes lowest first in a buffer. The last tests cover cloning, sending and lengths
 * that exceed the input.
 */
#include "model/SysExMessage.h"

#include "platform/TextError.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using midi::CSysExMessage;
using nvtest::BytesOf;
using nvtest::Hex;
using nvtest::InputOf;
using nvtest::ToHex;

// The General MIDI system-on message: F0 7E 7F 09 01 F7.
CSysExMessage GmOn() {
    const nvtest::ByteVector data = Hex("7E 7F 09 01 F7");
    // The length of 5 counts the closing F7 but not the F0, which is passed as the status.
    return CSysExMessage(0xF0, data.data(), 5);
}

nvtest::ByteVector DataOf(const CSysExMessage& message) {
    return nvtest::ByteVector(message.GetData(), message.GetData() + message.GetLength());
}

TEST(SysExMessage, GmOnInTheMidiFileForm) {
    // The state starts with a running status of 0x90, and writing the message must clear it to 0.
    // The next channel event then has to write its status byte again, since system exclusive ends
    // running status.
    midi::MidiWriteState state{0x90};
    std::ostringstream os;
    GmOn().WriteMidi(os, state);
    EXPECT_EQ(ToHex(BytesOf(os)), "F0 05 7E 7F 09 01 F7");
    EXPECT_EQ(state.runningStatus, 0);
}

TEST(SysExMessage, GmOnInTheScoreFileFormReadsBack) {
    std::ostringstream os;
    GmOn().WriteScore(os, midi::FileContext());
    EXPECT_EQ(ToHex(BytesOf(os)), "F0 00 00 00 05 7E 7F 09 01 F7");

    std::istringstream is = InputOf(BytesOf(os));
    // The caller takes the status byte off the stream first, so CreateFromStream starts at the
    // length.
    const std::uint8_t status = midi::CFileOperater::ReadByte(is);
    const auto message = CSysExMessage::CreateFromStream(is, status);
    EXPECT_EQ(message->GetStatus(), 0xF0);
    EXPECT_EQ(ToHex(DataOf(*message)), "7E 7F 09 01 F7");
}

TEST(SysExMessage, GmOnInTheBufferFormReadsBack) {
    const CSysExMessage message = GmOn();
    nvtest::ByteVector buffer(10);
    // One status byte, four of length and five of data make 10.
    EXPECT_EQ(message.SaveToBuffer(buffer, midi::FileContext()), 10);
    EXPECT_EQ(ToHex(buffer), "F0 05 00 00 00 7E 7F 09 01 F7");
    int used = 0;
    const auto loaded = CSysExMessage::LoadFromBuffer(buffer, used);
    EXPECT_EQ(used, 10);
    EXPECT_EQ(loaded->GetStatus(), 0xF0);
    EXPECT_EQ(ToHex(DataOf(*loaded)), "7E 7F 09 01 F7");
}

TEST(SysExMessage, TextShowsTheLeadingF0AndEveryDataByte) {
    // The F0 appears among the values here but is still not counted, so six bytes are shown for a
    // length of 5. Dump shows the data alone.
    EXPECT_EQ(GmOn().ToString(),
              QStringLiteral("CSysExMessage  cmd=0XF0  length=5  val=F0  7E  7F  09  01  F7  "));
    std::ostringstream os;
    GmOn().Dump(os);
    EXPECT_EQ(os.str(), "cmd=0xF0   length= 5  val=7E 7F 09 01 F7 \tSysExMessage: Start ");
}

TEST(SysExMessage, EscapeFormHoldsTheDataAlone) {
    const nvtest::ByteVector data = Hex("F8");
    // With status F7 no F0 is put in front of the data in the text.
    const CSysExMessage escape(0xF7, data.data(), 1);
    std::ostringstream os;
    midi::MidiWriteState state;
    escape.WriteMidi(os, state);
    EXPECT_EQ(ToHex(BytesOf(os)), "F7 01 F8");
    EXPECT_EQ(escape.ToString(), QStringLiteral("CSysExMessage  cmd=0XF7  length=1  val=F8  "));
    std::ostringstream dump;
    escape.Dump(dump);
    EXPECT_EQ(dump.str(), "cmd=0xF7   length= 1  val=F8 \tSysExMessage: Special ");
}

TEST(SysExMessage, CloneHasItsOwnDataAndKeepsTheSymbolFlag) {
    auto original = std::make_unique<CSysExMessage>(GmOn());
    original->SetSymbol(1);
    const auto clone = original->Clone();
    // The original is destroyed before the clone is read, so a clone that only pointed at its data
    // would not do.
    original.reset();
    const auto& copy = static_cast<const CSysExMessage&>(*clone);
    EXPECT_EQ(ToHex(DataOf(copy)), "7E 7F 09 01 F7");
    EXPECT_EQ(copy.GetSymbol(), 1);
}

TEST(SysExMessage, SendsNothing) {
    struct NoPort : midi::CMidiOutSink {
        void SendShortMsg(std::uint32_t, int, int) override { ADD_FAILURE() << "system exclusive is not played"; }
    } port;
    EXPECT_EQ(GmOn().Send(port, 0), 0);
}

TEST(SysExMessage, DamagedLengthsAreRefused) {
    // The length 00 10 00 00 is 1048576, with a single byte behind it. The stream form reports
    // this by failing the stream and returning an empty message, while the buffer form throws.
    std::istringstream is = InputOf(Hex("00 10 00 00 7E"));
    const auto fromStream = CSysExMessage::CreateFromStream(is, 0xF0);
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(fromStream->GetLength(), 0);

    int used = 0;
    EXPECT_THROW(CSysExMessage::LoadFromBuffer(Hex("F0 09 00 00 00 7E"), used), platform::CTextError);
}

} // namespace
