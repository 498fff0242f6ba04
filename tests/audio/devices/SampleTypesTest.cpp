/*
 * Checks the conversion between ASIO driver samples and floats, then the rules that pick a buffer
 * size and a sample rate. Two tables, one per direction, pair driver bytes with float values, and
 * the tests push one sample at a time through them. A further test holds both tables against
 * SampleBytes, so a type code that has a size but no row in each table fails. The tests share
 * nothing but these constant tables.
 */
#include "audio/devices/AsioHost.h"
#include "audio/devices/SampleTypes.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using nvtest::ByteVector;
using nvtest::Hex;

// One driver sample and the float it stands for, reading from the driver.
struct InCase {
    int type;
    const char* driver;
    // Compared within 1e-6, so a row has to follow the exact scale of its type.
    float value;
    // The driver's buffer afterwards: big-endian samples are swapped in place.
    const char* after;
};

// The plain 16-bit rows fit (2s + 1) / 65535: 0 gives 1/65535, 32767 gives 1 and -32768 gives -1.
// The other integer rows fit a division by a power of two. An 18-bit value sits in the low bits of
// a 32-bit word, so 00 00 01 00 is 65536, and 65536 / 131072 = 0.5. Floating-point samples come
// through unscaled and unclamped, as 1.5 shows.
const InCase kInCases[] = {
    {asio::kInt16LSB, "00 00", 1.5259020e-5f, "00 00"},
    {asio::kInt16LSB, "FF 7F", 1.0f, "FF 7F"},
    {asio::kInt16LSB, "00 80", -1.0f, "00 80"},
    {asio::kInt16MSB, "7F FF", 1.0f, "FF 7F"},
    {asio::kInt24LSB, "00 00 40", 0.5f, "00 00 40"},
    {asio::kInt24LSB, "00 00 80", -1.0f, "00 00 80"},
    {asio::kInt24MSB, "40 00 00", 0.5f, "00 00 40"},
    {asio::kInt32LSB, "00 00 00 40", 0.5f, "00 00 00 40"},
    {asio::kInt32LSB, "00 00 00 C0", -0.5f, "00 00 00 C0"},
    {asio::kInt32MSB, "40 00 00 00", 0.5f, "00 00 00 40"},
    {asio::kFloat32LSB, "00 00 80 3E", 0.25f, "00 00 80 3E"},
    {asio::kFloat32LSB, "00 00 C0 3F", 1.5f, "00 00 C0 3F"},
    {asio::kFloat32MSB, "3E 80 00 00", 0.25f, "00 00 80 3E"},
    {asio::kFloat64LSB, "00 00 00 00 00 00 D0 3F", 0.25f, "00 00 00 00 00 00 D0 3F"},
    {asio::kFloat64MSB, "3F D0 00 00 00 00 00 00", 0.25f, "00 00 00 00 00 00 D0 3F"},
    {asio::kInt32LSB16, "00 40 00 00", 0.5f, "00 40 00 00"},
    {asio::kInt32LSB16, "00 80 FF FF", -1.0f, "00 80 FF FF"},
    {asio::kInt32MSB16, "00 00 40 00", 0.5f, "00 40 00 00"},
    {asio::kInt32LSB18, "00 00 01 00", 0.5f, "00 00 01 00"},
    {asio::kInt32MSB18, "00 01 00 00", 0.5f, "00 00 01 00"},
    {asio::kInt32LSB20, "00 00 04 00", 0.5f, "00 00 04 00"},
    {asio::kInt32MSB20, "00 04 00 00", 0.5f, "00 00 04 00"},
    {asio::kInt32LSB24, "00 00 40 00", 0.5f, "00 00 40 00"},
    {asio::kInt32MSB24, "00 40 00 00", 0.5f, "00 00 40 00"},
};

TEST(SampleTypes, EveryHandledTypeReadsIntoFloats) {
    for (const InCase& c : kInCases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ": " << c.driver);
        ByteVector driver = Hex(c.driver);
        // A row whose byte string has the wrong length would let the converter run past the
        // buffer, so the test stops here first.
        ASSERT_EQ(driver.size(), asio::SampleBytes(c.type));
        // No row expects 99, so a converter that returns true without storing a value is caught.
        float value = 99.0f;
        ASSERT_TRUE(asio::ConvertToFloat(c.type, driver.data(), &value, 1));
        EXPECT_NEAR(value, c.value, 1e-6);
        EXPECT_EQ(driver, Hex(c.after));
    }
}

// One float and the driver sample written for it.
struct OutCase {
    int type;
    float value;
    const char* driver;
};

// Integer targets hold 1.5 and -1.5 to the ends of their range, while floating-point targets keep
// 1.5. A 0.5 is written one step below the value that the first table reads as 0.5: 0xFFFF against
// 0x10000 for 18 bits. Plain 32-bit samples carry 24 bits above a zero low byte, so 0.5 is
// 0x3FFFFF00. In the narrower 32-bit forms a negative value is sign-extended: -1.5 in 24 bits is
// 0xFF800000.
const OutCase kOutCases[] = {
    {asio::kInt16LSB, 1.5f, "FF 7F"},
    {asio::kInt16LSB, -1.5f, "00 80"},
    {asio::kInt16LSB, 0.0f, "00 00"},
    {asio::kInt16LSB, 0.5f, "FF 3F"},
    {asio::kInt16MSB, 1.5f, "7F FF"},
    {asio::kInt24LSB, 0.5f, "FF FF 3F"},
    {asio::kInt24LSB, 1.5f, "FF FF 7F"},
    {asio::kInt24LSB, -1.5f, "00 00 80"},
    {asio::kInt24MSB, 0.5f, "3F FF FF"},
    {asio::kInt32LSB, 0.5f, "00 FF FF 3F"},
    {asio::kInt32LSB, -1.0f, "00 00 00 80"},
    {asio::kInt32MSB, 0.5f, "3F FF FF 00"},
    {asio::kFloat32LSB, 1.5f, "00 00 C0 3F"},
    {asio::kFloat32MSB, 1.5f, "3F C0 00 00"},
    {asio::kFloat64LSB, 1.5f, "00 00 00 00 00 00 F0 3F"},
    {asio::kFloat64MSB, 1.5f, "3F F0 00 00 00 00 00 00"},
    {asio::kInt32LSB16, 0.5f, "FF 3F 00 00"},
    {asio::kInt32LSB16, -1.5f, "00 80 FF FF"},
    {asio::kInt32MSB16, 0.5f, "00 00 3F FF"},
    {asio::kInt32LSB18, 0.5f, "FF FF 00 00"},
    {asio::kInt32MSB18, 0.5f, "00 00 FF FF"},
    {asio::kInt32LSB20, 0.5f, "FF FF 03 00"},
    {asio::kInt32MSB20, 0.5f, "00 03 FF FF"},
    {asio::kInt32LSB24, 0.5f, "FF FF 3F 00"},
    {asio::kInt32LSB24, -1.5f, "00 00 80 FF"},
    {asio::kInt32MSB24, 0.5f, "00 3F FF FF"},
};

TEST(SampleTypes, EveryHandledTypeWritesFloats) {
    for (const OutCase& c : kOutCases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ": " << c.value);
        // The 0xAA filling shows up in the comparison if the converter leaves a byte of the sample
        // unwritten, such as the zero low byte of the 32-bit types.
        ByteVector driver(asio::SampleBytes(c.type), 0xAA);
        ASSERT_FALSE(driver.empty());
        ASSERT_TRUE(asio::ConvertFromFloat(c.type, &c.value, driver.data(), 1));
        EXPECT_EQ(driver, Hex(c.driver));
    }
}

TEST(SampleTypes, EveryHandledCodeIsInTheTables) {
    // Of these 28 codes the next test lists 10 as unhandled, which leaves 18, the number of
    // different types in each table.
    for (int type = 0; type < 28; ++type) {
        const bool handled = asio::SampleBytes(type) != 0;
        bool read = false;
        bool written = false;
        for (const InCase& c : kInCases)
            read = read || c.type == type;
        for (const OutCase& c : kOutCases)
            written = written || c.type == type;
        EXPECT_EQ(read, handled) << type;
        EXPECT_EQ(written, handled) << type;
    }
}

TEST(SampleTypes, OtherCodesWriteNothing) {
    // The gaps between the handled codes, plus values just past, far past and below the range.
    for (int type : {5, 6, 7, 12, 13, 14, 15, 21, 22, 23, 28, 255, -1}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(asio::SampleBytes(type), 0u);
        // Sixteen bytes hold two samples of the widest type, 8 bytes each, so even a wrongly
        // accepted code of that width stays inside the buffer.
        ByteVector driver(16, 0x5A);
        const ByteVector before = driver;
        float values[2] = {7.0f, 7.0f};
        EXPECT_FALSE(asio::ConvertToFloat(type, driver.data(), values, 2));
        EXPECT_EQ(values[0], 7.0f);
        EXPECT_EQ(values[1], 7.0f);
        EXPECT_FALSE(asio::ConvertFromFloat(type, values, driver.data(), 2));
        EXPECT_EQ(driver, before);
    }
}

TEST(SampleTypes, WholeBuffersConvertSampleBySample) {
    // Two big-endian 16-bit samples, swapped one by one, not as one word.
    ByteVector driver = Hex("40 00 C0 00");
    float values[2] = {};
    ASSERT_TRUE(asio::ConvertToFloat(asio::kInt16MSB, driver.data(), values, 2));
    // The tolerance is wider than in the table test because 0x4000 reads as 32769 / 65535, about
    // 0.500023, and not as exactly 0.5.
    EXPECT_NEAR(values[0], 0.5f, 1e-4);
    EXPECT_NEAR(values[1], -0.5f, 1e-4);
    // Packed 24-bit samples take 3 bytes each, 9 in all, and 2.0 is held to the largest value, 7F
    // FF FF.
    const float out[3] = {0.5f, -0.5f, 2.0f};
    ByteVector written(9, 0);
    ASSERT_TRUE(asio::ConvertFromFloat(asio::kInt24MSB, out, written.data(), 3));
    EXPECT_EQ(written, Hex("3F FF FF C0 00 00 7F FF FF"));
}

TEST(SampleTypes, WaveDevicesShareTheSixteenBitPair) {
    struct Case {
        float in;
        short out;
    };
    // Both halves go to the lower integer, 0.5 to 16383 and -0.5 to -16384.
    for (const Case& c : {Case{1.5f, 32767}, Case{-1.5f, -32768}, Case{0.0f, 0}, Case{0.5f, 16383}, Case{-0.5f, -16384}})
        EXPECT_EQ(asio::FloatToPcm16(c.in), c.out) << c.in;
    EXPECT_FLOAT_EQ(asio::Pcm16ToFloat(0), 1.5259020e-5f) << "silence reads just above 0";
    EXPECT_NEAR(asio::Pcm16ToFloat(-32768), -1.0f, 1e-6);
}

TEST(AsioDriverChoice, TheBufferSizeFollowsTheGranularity) {
    struct Case {
        int requested, minimum, maximum, preferred, granularity, chosen;
    };
    // Granularity -1 asks for powers of two, 0 for the preferred size, and a positive one for its
    // multiples: 100 at 48 becomes 3 * 48 = 144, since 96 is too small. The limits apply after
    // that, so 100 becomes 128 and then 256 when the minimum is 256.
    const Case cases[] = {
        {100, 1, 8192, 256, -1, 128},    // up to a power of two
        {128, 1, 8192, 256, -1, 128},    // a power of two stays
        {1, 1, 8192, 256, -1, 1},
        {0, 1, 8192, 256, -1, 4},        // no bit below 2^19
        {1 << 19, 1, 1 << 20, 256, -1, 4},
        {100, 64, 8192, 256, 0, 256},    // the preferred size
        {100, 1, 8192, 256, 48, 144},    // a multiple of the granularity
        {100, 1, 8192, 256, 1, 100},
        {100, 200, 8192, 256, 1, 200},   // then kept within the limits
        {10000, 1, 8192, 256, 1, 8192},
        {100, 256, 256, 256, -1, 256},   // JACK: the server's one size
    };
    for (const Case& c : cases)
        EXPECT_EQ(asio::ChooseBufferSize(c.requested, c.minimum, c.maximum, c.preferred, c.granularity), c.chosen)
            << c.requested << " at granularity " << c.granularity;
}

TEST(AsioDriverChoice, ARateOutsideOneTo96000Is44100) {
    struct Case {
        double reported, chosen;
    };
    // Both ends, 1 and 96000, are kept as reported. A rate outside them is replaced by 44100 and
    // not moved to the nearer end.
    for (const Case& c : {Case{48000, 48000}, Case{96000, 96000}, Case{1, 1}, Case{96001, 44100}, Case{192000, 44100},
                          Case{0, 44100}, Case{-44100, 44100}})
        EXPECT_EQ(asio::ChooseSampleRate(c.reported), c.chosen) << c.reported;
}

} // namespace
