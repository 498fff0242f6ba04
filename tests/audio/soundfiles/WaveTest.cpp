/*
 * Checks the in-memory WAV image, its frame buffer, and their reading and writing. Most tests
 * build a small stereo image, write it to a byte vector and read that back, whole or after
 * changing chosen bytes. Stream reading reports damage by throwing a text, which a helper turns
 * into a string, while loading and saving by path return an optional error. The byte offsets used
 * throughout rest on the 44-byte header that one test pins down field by field.
 */
#include "audio/soundfiles/Wave.h"

#include "model/RecordIo.h"
#include "platform/TextError.h"
#include "tests/audio/soundfiles/SoundFileReadBack.h"
#include "tests/support/Bytes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <sstream>
#include <string>

namespace {

using audio::CWave;
using audio::CWaveBuffer;
using nvtest::ByteVector;

// Frames 0, 1, 2, ... as 16-bit samples, every channel of frame i holding i.
std::vector<std::int16_t> Ramp(std::size_t frames, int channels) {
    std::vector<std::int16_t> samples;
    // Frame i holds i * 7 cut to 16 bits, so frame 4681 holds 32767 and frame 4682 wraps to
    // -32762.
    for (std::size_t i = 0; i < frames; ++i)
        samples.insert(samples.end(), static_cast<std::size_t>(channels), static_cast<std::int16_t>(i * 7));
    return samples;
}

CWave StereoImage(std::size_t frames) {
    CWave wave;
    // The format has to come first: setting it empties the frames, and it fixes the 4 bytes that
    // each frame of the data takes.
    wave.SetFormat(2, 44100, 16);
    const std::vector<std::int16_t> samples = Ramp(frames, 2);
    wave.SetData(samples.data(), frames);
    return wave;
}

ByteVector Written(const CWave& wave) {
    std::ostringstream os;
    wave.Write(os);
    return nvtest::BytesOf(os);
}

// The text Read throws for those bytes, or "" when they read.
std::string ReadFailure(const ByteVector& bytes, CWave& wave) {
    // Only CTextError is turned into text; another exception leaves the helper and fails the test.
    // The caller's wave keeps what was read, for tests that look at the frames afterwards.
    std::istringstream is = nvtest::InputOf(bytes);
    try {
        wave.Read(is);
    } catch (const platform::CTextError& error) {
        return error.what();
    }
    return "";
}

std::string ReadFailure(const ByteVector& bytes) {
    CWave wave;
    return ReadFailure(bytes, wave);
}

std::vector<std::int16_t> Samples(const CWave& wave) {
    const CWaveBuffer& buffer = wave.GetBuffer();
    // The buffer counts bytes, two to a sample.
    std::vector<std::int16_t> samples(buffer.GetByteCount() / 2);
    std::memcpy(samples.data(), buffer.GetData(), samples.size() * 2);
    return samples;
}

TEST(WaveTest, ANewImageIsPcmWithNothingElse) {
    const CWave wave;
    audio::WaveFormat expected;
    // The tag 1 is PCM; the other fields must equal those of a default WaveFormat.
    expected.formatTag = 1;
    EXPECT_EQ(wave.GetFormat(), expected);
    EXPECT_EQ(wave.GetBuffer().GetFrameCount(), 0u);
}

TEST(WaveTest, SetFormatDerivesAlignmentAndRateAndEmptiesTheFrames) {
    struct Case {
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint16_t bits;
        std::uint16_t blockAlign;
        std::uint32_t bytesPerSecond;
    };
    // Block alignment is channels * bits / 8 and the byte rate is that times the sample rate: 6 *
    // 24 / 8 = 18 and 18 * 48000 = 864000.
    for (const Case& c : {Case{2, 44100, 16, 4, 176400}, Case{1, 8000, 8, 1, 8000}, Case{6, 48000, 24, 18, 864000},
                          Case{1, 22050, 16, 2, 44100}}) {
        SCOPED_TRACE(c.channels);
        // Starts with five frames, so that the count of 0 below proves SetFormat dropped them.
        CWave wave = StereoImage(5);
        wave.SetFormat(c.channels, c.rate, c.bits);
        const audio::WaveFormat format = wave.GetFormat();
        EXPECT_EQ(format.formatTag, 1);
        EXPECT_EQ(format.channels, c.channels);
        EXPECT_EQ(format.samplesPerSec, c.rate);
        EXPECT_EQ(format.bitsPerSample, c.bits);
        EXPECT_EQ(format.blockAlign, c.blockAlign);
        EXPECT_EQ(format.avgBytesPerSec, c.bytesPerSecond);
        EXPECT_EQ(format.extraSize, 0);
        EXPECT_EQ(wave.GetBuffer().GetFrameCount(), 0u);
        EXPECT_EQ(wave.GetBuffer().GetFrameSize(), c.blockAlign);
    }
}

TEST(WaveTest, OneSecondOfStereoIsWrittenInTheCanonicalLayout) {
    const ByteVector bytes = Written(StereoImage(44100));
    // A 44-byte header and 44100 frames of 4 bytes. The RIFF length at offset 4 leaves out the
    // first 8 bytes: 176444 - 8 = 176436.
    ASSERT_EQ(bytes.size(), 176444u);
    struct Field {
        std::size_t offset;
        std::string text; // or, when empty, the little-endian value of `size` bytes
        int size;
        std::uint32_t value;
    };
    for (const Field& field : {Field{0, "RIFF", 0, 0}, Field{4, "", 4, 176436}, Field{8, "WAVEfmt ", 0, 0},
                               Field{16, "", 4, 16}, Field{20, "", 2, 1}, Field{22, "", 2, 2}, Field{24, "", 4, 44100},
                               Field{28, "", 4, 176400}, Field{32, "", 2, 4}, Field{34, "", 2, 16},
                               Field{36, "data", 0, 0}, Field{40, "", 4, 176400}}) {
        SCOPED_TRACE(field.offset);
        if (!field.text.empty()) {
            EXPECT_EQ(std::string(bytes.begin() + field.offset, bytes.begin() + field.offset + field.text.size()),
                      field.text);
        } else {
            // Zeroed first, so that a 2-byte field loads as a 32-bit value with an empty upper
            // half.
            std::uint8_t word[4] = {};
            std::memcpy(word, bytes.data() + field.offset, static_cast<std::size_t>(field.size));
            EXPECT_EQ(midi::record::LoadLE32(word), field.value);
        }
    }
    const std::vector<std::int16_t> samples = Ramp(44100, 2);
    EXPECT_EQ(std::memcmp(bytes.data() + 44, samples.data(), samples.size() * 2), 0);
}

TEST(WaveTest, SavedFilesReadBackThroughLibsndfileAndOurselves) {
    const std::filesystem::path path = nvtest::TestFilePath(".wav");
    const CWave wave = StereoImage(4410);
    // Save and Load return an error only on failure, so no value means success.
    ASSERT_FALSE(wave.Save(path).has_value());

    const nvtest::ReadBackSound sound = nvtest::ReadBackWithSndfile(path);
    ASSERT_TRUE(sound.opened) << sf_strerror(nullptr);
    EXPECT_EQ(sound.info.channels, 2);
    EXPECT_EQ(sound.info.samplerate, 44100);
    EXPECT_EQ(sound.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(sound.samples, Ramp(4410, 2));

    CWave loaded;
    EXPECT_FALSE(loaded.Load(path).has_value());
    EXPECT_EQ(loaded.GetFormat(), wave.GetFormat());
    EXPECT_EQ(Samples(loaded), Ramp(4410, 2));
}

TEST(WaveTest, CopiesOwnTheirFrames) {
    const CWave original = StereoImage(8);
    CWave copy(original);
    CWave assigned;
    assigned = original;
    for (CWave* wave : {&copy, &assigned}) {
        EXPECT_EQ(wave->GetFormat(), original.GetFormat());
        EXPECT_EQ(Samples(*wave), Samples(original));
    }
    // Writing into one copy must leave the original and the other copy alone, which would fail if
    // they shared a buffer.
    const std::vector<std::int16_t> other = Ramp(3, 2);
    copy.SetData(other.data(), 3);
    EXPECT_EQ(Samples(original), Ramp(8, 2));
    EXPECT_EQ(Samples(assigned), Ramp(8, 2));
}

TEST(WaveTest, SetDataTakesABlockOfWholeFrames) {
    CWave wave;
    wave.SetFormat(2, 44100, 16);
    // Ten bytes at 4 to a frame make two whole frames; the last two bytes, 9 and 10, are left out.
    std::vector<std::uint8_t> block(10);
    std::iota(block.begin(), block.end(), std::uint8_t{1});
    wave.SetData(std::move(block));
    ASSERT_EQ(wave.GetBuffer().GetFrameCount(), 2u);
    EXPECT_EQ(ByteVector(wave.GetBuffer().GetData(), wave.GetBuffer().GetData() + 8),
              (ByteVector{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Damaged headers, each one thing changed in a good file.
TEST(WaveTest, DamagedHeadersAreReported) {
    struct Case {
        const char* name;
        std::size_t offset;
        ByteVector bytes;
        const char* text;
    };
    // Offsets in the written file: 0 RIFF tag, 8 WAVE tag, 12 format tag, 32 block alignment, 36
    // data tag, 40 data length. Four stereo frames are 16 bytes, so a length of 0x11 = 17 is one
    // byte more than there is. Faults up to the format tag give the file type text, later ones the
    // file data text.
    for (const Case& c : {Case{"not RIFF", 0, {'R', 'I', 'F', 'X'}, CWave::kInvalidFileType},
                          Case{"not WAVE", 8, {'A', 'V', 'I', ' '}, CWave::kInvalidFileType},
                          Case{"no format chunk", 12, {'f', 'a', 'c', 't'}, CWave::kInvalidFileType},
                          Case{"no data chunk", 36, {'f', 'a', 'c', 't'}, CWave::kInvalidFileData},
                          Case{"block alignment 0", 32, {0, 0}, CWave::kInvalidFileData},
                          Case{"data past the end", 40, {0x11, 0, 0, 0}, CWave::kInvalidFileData},
                          Case{"a huge data length", 40, {0xFF, 0xFF, 0xFF, 0xFF}, CWave::kInvalidFileData}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh good file, so the changes do not add up.
        ByteVector bytes = Written(StereoImage(4));
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
        EXPECT_EQ(ReadFailure(bytes), c.text);
    }
}

TEST(WaveTest, AListChunkBeforeTheDataIsInvalidData) {
    ByteVector bytes = Written(StereoImage(4));
    const ByteVector list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    // Offset 36 is where the format chunk ends: 12 bytes of RIFF header, 8 of chunk header and 16
    // of format. The reader wants the data chunk right there and does not skip another one.
    bytes.insert(bytes.begin() + 36, list.begin(), list.end());
    EXPECT_EQ(ReadFailure(bytes), CWave::kInvalidFileData);
}

TEST(WaveTest, ADataLengthOfPartFramesReadsTheWholeFrames) {
    ByteVector bytes = Written(StereoImage(4));
    // Only the low byte of the length changes, from 16 to 15; the frames themselves stay in the
    // file.
    bytes[40] = 15; // three frames and three bytes of the fourth
    CWave wave;
    EXPECT_EQ(ReadFailure(bytes, wave), "");
    EXPECT_EQ(Samples(wave), Ramp(3, 2));
}

TEST(WaveTest, EveryTruncationOfAWrittenFileFails) {
    const ByteVector whole = Written(StereoImage(6));
    // The uncut file must read first, or the failures below would prove nothing about the cuts.
    ASSERT_EQ(ReadFailure(whole), "");
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        // Up to "WAVEfmt " the file is not a WAVE file; after it, its data is short.
        EXPECT_EQ(ReadFailure(ByteVector(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size))),
                  size < 16 ? CWave::kInvalidFileType : CWave::kInvalidFileData);
    }
}

TEST(WaveTest, ReadTakesTheFormatAndFramesAndWritesThemBackAlike) {
    // Frame sizes of 1, 4 and 18 bytes; nine frames of the first make an odd data length of 9
    // bytes.
    for (const auto& [channels, bits] : {std::pair{1, 8}, std::pair{2, 16}, std::pair{6, 24}}) {
        CWave wave;
        wave.SetFormat(static_cast<std::uint16_t>(channels), 32000, static_cast<std::uint16_t>(bits));
        std::vector<std::uint8_t> block(wave.GetFormat().blockAlign * 9u);
        // Counts up from 3 to at most 164, so the bytes are all different and a shifted or missing
        // one shows.
        std::iota(block.begin(), block.end(), std::uint8_t{3});
        wave.SetData(block);
        const ByteVector bytes = Written(wave);
        CWave read;
        ASSERT_EQ(ReadFailure(bytes, read), "");
        EXPECT_EQ(read.GetFormat(), wave.GetFormat());
        EXPECT_EQ(Written(read), bytes);
    }
}

TEST(WaveBufferTest, CopyFromKeepsTheBuffersFrames) {
    const std::vector<std::int16_t> twenty = Ramp(20, 2);
    CWaveBuffer ten;
    // A buffer that already has frames keeps its count: of the 20 frames offered, 10 are copied,
    // which is 40 bytes.
    ten.Resize(10, 4);
    ten.CopyFrom(twenty.data(), 20, 4);
    ASSERT_EQ(ten.GetFrameCount(), 10u);
    EXPECT_EQ(std::memcmp(ten.GetData(), twenty.data(), 40), 0);

    // A buffer without frames takes both the count and the frame size from the call.
    CWaveBuffer empty;
    empty.CopyFrom(twenty.data(), 20, 4);
    ASSERT_EQ(empty.GetFrameCount(), 20u);
    EXPECT_EQ(empty.GetFrameSize(), 4u);
    EXPECT_EQ(std::memcmp(empty.GetData(), twenty.data(), 80), 0);

    // A larger buffer keeps zeros past the frames given.
    CWaveBuffer larger;
    larger.Resize(20, 4);
    // Filled with 0xFF so that the zeros expected past the 5 copied frames, bytes 20 to 79, can
    // only come from CopyFrom.
    std::memset(larger.GetData(), 0xFF, larger.GetByteCount());
    larger.CopyFrom(twenty.data(), 5, 4);
    EXPECT_EQ(std::memcmp(larger.GetData(), twenty.data(), 20), 0);
    EXPECT_EQ(ByteVector(larger.GetData() + 20, larger.GetData() + 80), ByteVector(60, 0));
}

TEST(WaveFileTest, LoadAndSaveFailuresAreReturned) {
    CWave wave = StereoImage(2);
    // A missing file returns an error with text and caption, but a damaged one returns none. An
    // empty result from Load therefore does not prove that frames were read.
    const auto missing = wave.Load(nvtest::MakeBadPath(nvtest::BadPath::kMissing, ".wav"));
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->text, QString::fromUtf8("装载文件失败!"));
    EXPECT_EQ(missing->caption, QString::fromUtf8("错误"));
    // A damaged file ends the load without a word.
    EXPECT_FALSE(wave.Load(nvtest::SaveTestFile({'R', 'I', 'F', 'X'}, ".wav")).has_value());

    // Two ways to fail: a folder cannot be opened as a file, while /dev/full on Linux opens and
    // then refuses the data as if the disk were full.
    for (const std::filesystem::path& path :
         {nvtest::MakeBadPath(nvtest::BadPath::kFolder, ".wav"), std::filesystem::path("/dev/full")}) {
        SCOPED_TRACE(path.string());
        const auto failed = StereoImage(2).Save(path);
        ASSERT_TRUE(failed.has_value());
        EXPECT_EQ(failed->text, QString::fromUtf8("写文件时出错!"));
        EXPECT_EQ(failed->caption, QString::fromUtf8("错误"));
    }
}

} // namespace
