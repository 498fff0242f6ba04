/*
 * Checks MIDI meta messages: which data lengths a type accepts, how tempo, meter, key and text are
 * read from the raw bytes, and how a message is written and read back. Three binary forms are
 * covered, and they differ in the length field: variable-length in MIDI files, four bytes
 * big-endian in score streams, four bytes little-endian in buffers. Typed accessors depend on the
 * message type, and the tests fix what each does when the type does not match.
 */
#include "model/MetaMessage.h"

#include "platform/TextError.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using midi::CMetaMessage;
using nvtest::BytesOf;
using nvtest::Hex;
using nvtest::InputOf;
using nvtest::ToHex;

// The vector is gone when the function returns, so the message has to hold its own copy of the
// bytes.
CMetaMessage Meta(int type, const char* hexData) {
    const nvtest::ByteVector data = Hex(hexData);
    return CMetaMessage(type, data.data(), static_cast<int>(data.size()));
}

struct LengthCase {
    int type;
    int length;
    bool accepted;
};

class MetaLength : public ::testing::TestWithParam<LengthCase> {};

// The data is filled with 0x01 throughout, so acceptance depends on type and length alone. Refusal
// is caught by hand because the error text is compared as well as the exception type.
TEST_P(MetaLength, FixedLengthTypesRefuseOtherLengths) {
    const LengthCase& c = GetParam();
    const nvtest::ByteVector data(static_cast<std::size_t>(c.length), 0x01);
    if (c.accepted) {
        EXPECT_EQ(CMetaMessage(c.type, data.data(), c.length).GetLength(), c.length);
        return;
    }
    try {
        CMetaMessage(c.type, data.data(), c.length);
        ADD_FAILURE() << "type " << c.type << " accepted length " << c.length;
    } catch (const platform::CTextError& error) {
        EXPECT_STREQ(error.what(), "Meta数据长度出错!");
    }
}

// Type 0x00 takes either 0 or 2 bytes but not 1 or 3. The other fixed types have a single valid
// length, and 0x01, 0x03 and 0x7F have none prescribed.
INSTANTIATE_TEST_SUITE_P(
    Types, MetaLength,
    ::testing::Values(LengthCase{0x00, 0, true}, LengthCase{0x00, 2, true},
                      LengthCase{0x00, 1, false}, LengthCase{0x00, 3, false},
                      LengthCase{0x2F, 0, true}, LengthCase{0x2F, 1, false},
                      LengthCase{0x51, 3, true}, LengthCase{0x51, 2, false},
                      LengthCase{0x51, 4, false}, LengthCase{0x54, 5, true},
                      LengthCase{0x54, 4, false}, LengthCase{0x58, 4, true},
                      LengthCase{0x58, 3, false}, LengthCase{0x59, 2, true},
                      LengthCase{0x59, 0, false}, LengthCase{0x01, 0, true},
                      LengthCase{0x03, 40, true}, LengthCase{0x7F, 9, true}));

// Status and type are passed as arguments because the caller has already read them. The stream
// starts at the four-byte big-endian length, here 2.
TEST(MetaMessage, SequenceNumberFromAStreamIsAccepted) {
    std::istringstream is = InputOf(Hex("00 00 00 02 00 07"));
    const auto message = CMetaMessage::CreateFromStream(is, 0xFF, 0x00);
    EXPECT_EQ(ToHex(message->GetData()), "00 07");
    EXPECT_TRUE(is.good());
}

TEST(MetaMessage, WrongFixedLengthInAStreamRaisesTheLengthError) {
    std::istringstream is = InputOf(Hex("00 00 00 02 07 A1"));
    EXPECT_THROW(CMetaMessage::CreateFromStream(is, 0xFF, 0x51), platform::CTextError);
}

// The length claims 2147483647 bytes with two left. Nothing is thrown: the stream is put into the
// failed state and the message is empty, so a caller must check the stream before using the
// result.
TEST(MetaMessage, LengthBeyondTheStreamFailsItWithoutReading) {
    std::istringstream is = InputOf(Hex("7F FF FF FF 41 42"));
    const auto message = CMetaMessage::CreateFromStream(is, 0xFF, 0x01);
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(message->GetLength(), 0);
}

// The three bytes are one number, 0x07A120 = 500000 microseconds per quarter. On a message of
// another type the getter gives 0 and the setter changes nothing, so the text keeps its bytes.
TEST(MetaMessage, TempoReadsAndWritesBigEndianMicroseconds) {
    CMetaMessage tempo = Meta(0x51, "07 A1 20");
    EXPECT_EQ(tempo.GetTempo(), 500000u);
    tempo.SetTempo(428571);
    EXPECT_EQ(ToHex(tempo.GetData()), "06 8A 1B");
    CMetaMessage text = Meta(0x01, "07 A1 20");
    EXPECT_EQ(text.GetTempo(), 0u);
    text.SetTempo(1);
    EXPECT_EQ(ToHex(text.GetData()), "07 A1 20");
}

struct TimeSignatureCase {
    const char* data;
    int numerator;
    int denominator;
};

class TimeSignatureRead : public ::testing::TestWithParam<TimeSignatureCase> {};

// The second data byte is the power of two of the denominator, so "06 03" reads as 6/8.
TEST_P(TimeSignatureRead, KeepsTheMeterWithinTheGrid) {
    int numerator = 0;
    int denominator = 0;
    Meta(0x58, GetParam().data).GetTimeSignature(numerator, denominator);
    EXPECT_EQ(numerator, GetParam().numerator);
    EXPECT_EQ(denominator, GetParam().denominator);
}

// A numerator of 0 becomes 1, and 40 or 255 becomes 32; FF is read as unsigned, not as -1. For
// thirty-seconds the result is lower, 33/32 giving 25/32. An exponent of 6 would mean 64 and falls
// back to a denominator of 4.
INSTANTIATE_TEST_SUITE_P(
    Data, TimeSignatureRead,
    ::testing::Values(TimeSignatureCase{"04 02 18 08", 4, 4}, TimeSignatureCase{"06 03 0C 08", 6, 8},
                      TimeSignatureCase{"28 03 18 08", 32, 8}, TimeSignatureCase{"28 02 18 08", 32, 4},
                      TimeSignatureCase{"21 05 18 08", 25, 32}, TimeSignatureCase{"07 06 18 08", 7, 4},
                      TimeSignatureCase{"00 02 18 08", 1, 4}, TimeSignatureCase{"03 00 18 08", 3, 1},
                      TimeSignatureCase{"FF 00 18 08", 32, 1}));

// Both outputs are overwritten with -1 on a wrong type, unlike GetKeySignature, which leaves them
// untouched.
TEST(MetaMessage, TimeSignatureOfAnotherTypeIsMinusOne) {
    int numerator = 0;
    int denominator = 0;
    Meta(0x59, "00 00").GetTimeSignature(numerator, denominator);
    EXPECT_EQ(numerator, -1);
    EXPECT_EQ(denominator, -1);
}

// The third byte follows the resolution divided by the denominator: 96 / 8 = 12 (0C) and 480 / 4 =
// 120 (78). The fourth stays 8.
TEST(MetaMessage, SetTimeSignatureStoresTheStandardFourBytes) {
    CMetaMessage meter = Meta(0x58, "04 02 18 08");
    meter.SetTimeSignature(6, 8, 96);
    EXPECT_EQ(ToHex(meter.GetData()), "06 03 0C 08");
    meter.SetTimeSignature(3, 4, 480);
    EXPECT_EQ(ToHex(meter.GetData()), "03 02 78 08");
}

// The key is stored as a signed byte, so three flats become FD and must be sign-extended when read
// back.
TEST(MetaMessage, KeySignatureIsSigned) {
    CMetaMessage key = Meta(0x59, "00 00");
    key.SetKeySignature(-3, 1);
    EXPECT_EQ(ToHex(key.GetData()), "FD 01");
    int sharpsOrFlats = 99;
    int mode = 99;
    key.GetKeySignature(sharpsOrFlats, mode);
    EXPECT_EQ(sharpsOrFlats, -3);
    EXPECT_EQ(mode, 1);

    // The 99 is a marker that shows the output was not written for a tempo message.
    sharpsOrFlats = 99;
    Meta(0x51, "07 A1 20").GetKeySignature(sharpsOrFlats, mode);
    EXPECT_EQ(sharpsOrFlats, 99);
}

// The four bytes are two GBK characters of two bytes each. Each getter answers only for its own
// types and otherwise returns an empty string: GetText covers 0x01 and 0x06 but not the lyric type
// 0x05.
TEST(MetaMessage, TextsComeFromTheAnsiCodePageByType) {
    const CMetaMessage text = Meta(0x01, "D2 F4 B9 EC");
    const CMetaMessage marker = Meta(0x06, "41");
    const CMetaMessage lyric = Meta(0x05, "42");
    const CMetaMessage name = Meta(0x03, "43");
    EXPECT_EQ(text.GetText(), QString::fromUtf8("音轨"));
    EXPECT_EQ(marker.GetText(), QStringLiteral("A"));
    EXPECT_TRUE(lyric.GetText().isEmpty());
    EXPECT_EQ(lyric.GetLyricText(), QStringLiteral("B"));
    EXPECT_TRUE(text.GetLyricText().isEmpty());
    EXPECT_EQ(name.GetTrackNameText(), QStringLiteral("C"));
    EXPECT_TRUE(marker.GetTrackNameText().isEmpty());
}

struct RecordCase {
    int type;
    const char* data;
    const char* midi;
    const char* score;
    const char* buffer;
};

class MetaRecords : public ::testing::TestWithParam<RecordCase> {};

// The symbol is set to 1 first to show which paths keep it: the clone does, the buffer record does
// not.
TEST_P(MetaRecords, AllThreeFormsAndTheirReadersAgree) {
    const RecordCase& c = GetParam();
    CMetaMessage message = Meta(c.type, c.data);
    message.SetSymbol(1);

    // The state starts as if a note-on had just been written. A meta event cancels running status
    // in a MIDI file, so it must be 0 afterwards, or the next channel event could be written
    // without its status byte.
    midi::MidiWriteState state{0x90};
    std::ostringstream midiOut;
    message.WriteMidi(midiOut, state);
    EXPECT_EQ(ToHex(BytesOf(midiOut)), c.midi);
    EXPECT_EQ(state.runningStatus, 0);

    const midi::FileContext context;
    std::ostringstream scoreOut;
    message.WriteScore(scoreOut, context);
    EXPECT_EQ(ToHex(BytesOf(scoreOut)), c.score);
    std::istringstream scoreIn = InputOf(BytesOf(scoreOut));
    // CreateFromStream expects the stream to be past status and type, so these two bytes are read
    // first, as a file reader would do.
    const std::uint8_t status = midi::CFileOperater::ReadByte(scoreIn);
    const int type = midi::CFileOperater::ReadByte(scoreIn);
    const auto fromScore = CMetaMessage::CreateFromStream(scoreIn, status, type);
    EXPECT_EQ(fromScore->GetType(), c.type);
    EXPECT_EQ(fromScore->GetData(), message.GetData());

    // The buffer has exactly the size of the record, so the returned length and the count in used
    // must both equal it.
    nvtest::ByteVector buffer(Hex(c.buffer).size());
    EXPECT_EQ(message.SaveToBuffer(buffer, context), static_cast<int>(buffer.size()));
    EXPECT_EQ(ToHex(buffer), c.buffer);
    int used = 0;
    const auto fromBuffer = CMetaMessage::LoadFromBuffer(buffer, used);
    EXPECT_EQ(used, static_cast<int>(buffer.size()));
    EXPECT_EQ(fromBuffer->GetData(), message.GetData());
    EXPECT_EQ(fromBuffer->GetSymbol(), 0);

    const auto clone = message.Clone();
    EXPECT_EQ(clone->GetSymbol(), 1);
    EXPECT_EQ(static_cast<const CMetaMessage&>(*clone).GetData(), message.GetData());
}

INSTANTIATE_TEST_SUITE_P(
    Types, MetaRecords,
    ::testing::Values(
        RecordCase{0x51, "07 A1 20", "FF 51 03 07 A1 20", "FF 51 00 00 00 03 07 A1 20",
                   "FF 51 03 00 00 00 07 A1 20"},
        RecordCase{0x2F, "", "FF 2F 00", "FF 2F 00 00 00 00", "FF 2F 00 00 00 00"},
        RecordCase{0x00, "00 01", "FF 00 02 00 01", "FF 00 00 00 00 02 00 01",
                   "FF 00 02 00 00 00 00 01"}));

// 200 is 1 * 128 + 72, which needs two length bytes, 81 48. With status, type and data that makes
// 204 bytes.
TEST(MetaMessage, LongTextUsesAMultiByteLengthInMidiFiles) {
    const nvtest::ByteVector data(200, 'x');
    const CMetaMessage text(0x01, data.data(), 200);
    std::ostringstream os;
    midi::MidiWriteState state;
    text.WriteMidi(os, state);
    const nvtest::ByteVector bytes = BytesOf(os);
    ASSERT_EQ(bytes.size(), 204u);
    EXPECT_EQ(ToHex(nvtest::ByteVector(bytes.begin(), bytes.begin() + 4)), "FF 01 81 48");
}

// Read as little-endian, the length is 2147483647, the largest int. Adding the six header bytes to
// it in an int would overflow, so the bound has to be tested without that sum.
TEST(MetaMessage, BufferRecordLongerThanTheBufferIsRefused) {
    const nvtest::ByteVector buffer = Hex("FF 01 FF FF FF 7F 41");
    int used = 0;
    EXPECT_THROW(CMetaMessage::LoadFromBuffer(buffer, used), platform::CTextError);
}

// The return value tells the caller what was met: the tempo in microseconds, 1 for a marker, 0 for
// plain text. The port fails the test if any message reaches it.
TEST(MetaMessage, SendReportsTempoAndMarkers) {
    struct NoPort : midi::CMidiOutSink {
        void SendShortMsg(std::uint32_t, int, int) override { ADD_FAILURE() << "meta events send nothing"; }
    } port;
    EXPECT_EQ(Meta(0x51, "07 A1 20").Send(port, 1), 500000);
    EXPECT_EQ(Meta(0x06, "41").Send(port, 1), 1);
    EXPECT_EQ(Meta(0x01, "41").Send(port, 1), 0);
}

struct TextCase {
    int type;
    const char* data;
    const char* dump;
    const char* text;
};

class MetaText : public ::testing::TestWithParam<TextCase> {};

TEST_P(MetaText, DumpAndToString) {
    const TextCase& c = GetParam();
    const CMetaMessage message = Meta(c.type, c.data);
    std::ostringstream os;
    message.Dump(os);
    EXPECT_EQ(os.str(), c.dump);
    EXPECT_EQ(message.ToString(), QString::fromUtf8(c.text));
}

// The two outputs format bytes differently: Dump pads them to two digits (07), ToString does not
// (7). A type without a name of its own, such as 0x21, ends in "Other message". The spacing is
// compared exactly, so it is part of the expected result.
INSTANTIATE_TEST_SUITE_P(
    Types, MetaText,
    ::testing::Values(
        TextCase{0x51, "07 A1 20", "cmd=0xFF   Id=0x51    length=3    val=07 A1 20 =500000     Meta:Tempo ",
                 "CMetaMessage  cmd=0XFF  Id=0x51    length=3  bSymbol=0    val=  7    A1    20    "
                 "cmd=0X500000  Meta:Tempo"},
        TextCase{0x03, "50 69 61 6E 6F",
                 "cmd=0xFF   Id=0x03    length=5    Piano                          Meta:TextType ",
                 "CMetaMessage  cmd=0XFF  Id=0x03    length=5  bSymbol=0  Piano  Meta:TextType"},
        TextCase{0x2F, "", "cmd=0xFF   Id=0x2F    length=0    val=\t  Meta:EndOfTrack ",
                 "CMetaMessage  cmd=0XFF  Id=0x2F    length=0  bSymbol=0    val=Meta:EndOfTrack"},
        TextCase{0x21, "00", "cmd=0xFF   Id=0x21    length=1    val=00 Other message ",
                 "CMetaMessage  cmd=0XFF  Id=0x21    length=1  bSymbol=0    val=  0  Other message"}));

} // namespace
