/*
 * Encodes computed tones with mp3Writer and reads the files back to check frame headers, length,
 * pitch and file permissions. EncodeTone does the writer's whole run in the order it needs: create
 * the file, receive the buffers, close. The tests then decode the finished file by its path, after
 * the writer itself is gone.
 */
#include "audio/capture/Mp3Writer.h"

#include "tests/audio/capture/Mp3Readback.h"
#include "tests/audio/capture/SineCaptureSystem.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// LAME's delay before the first captured sample, in frames: its own 576 plus
// the decoder's 529.
constexpr std::size_t kCodecDelay = 576 + 529;
// Samples per channel in one MPEG-1 Layer III frame; a decoded length grows in steps of this size.
constexpr std::size_t kMp3FrameSamples = 1152;

// Encodes the frames of a tone in buffers of a given size, then closes.
std::filesystem::path EncodeTone(std::size_t frames, std::size_t bufferFrames, double frequency = 1000.0) {
    mp3Writer writer;
    writer.CreateFile(nvtest::CScratchFolder::OfThisProgram());
    std::vector<std::int16_t> samples;
    for (std::size_t frame = 0; frame < frames; frame += bufferFrames) {
        // The last buffer takes what is left: 177400 frames in buffers of 88200 make 88200, 88200
        // and 1000.
        const std::size_t count = std::min(bufferFrames, frames - frame);
        samples.assign(count * 2, 0);
        // The sine is indexed from the start of the tone, not of the buffer, so the wave runs on
        // without a jump where two buffers meet.
        for (std::size_t i = 0; i < count; ++i)
            samples[2 * i] = samples[2 * i + 1] = nvtest::SineSample(frame + i, frequency);
        writer.Receive(reinterpret_cast<const std::uint8_t*>(samples.data()), count * 4);
    }
    EXPECT_EQ(writer.GetBytesReceived(), frames * 4);
    // Closing writes out what the encoder still holds, so the file is complete only from here on.
    EXPECT_TRUE(writer.Close());
    return writer.GetPath();
}

TEST(Mp3WriterTest, EveryFrameIsConstant192KbitMpeg1LayerThreeWithTheFlagsSetAndNoTag) {
    const nvtest::Mp3Readback sound = nvtest::ReadMp3(EncodeTone(3 * 44100, 88200));
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.rate, 44100);
    EXPECT_EQ(sound.channels, 2);
    EXPECT_FALSE(sound.hasTagFrame);
    ASSERT_FALSE(sound.frames.empty());
    for (std::size_t i = 0; i < sound.frames.size(); ++i) {
        const nvtest::Mp3FrameInfo& frame = sound.frames[i];
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(frame.version, 0) << "MPEG-1";
        EXPECT_EQ(frame.layer, 3);
        EXPECT_EQ(frame.rate, 44100);
        EXPECT_EQ(frame.mode, 1) << "joint stereo";
        EXPECT_EQ(frame.bitrate, 192);
        EXPECT_TRUE(frame.cbr);
        EXPECT_FALSE(frame.crc);
        EXPECT_TRUE(frame.copyright);
        EXPECT_TRUE(frame.privateBit);
        EXPECT_TRUE(frame.original);
    }
}

TEST(Mp3WriterTest, DecodedLengthCoversEveryCapturedSampleIncludingTheFlushedTail) {
    // Lengths that end inside a frame and right after one; buffers of the
    // recorder's size and odd ones.
    struct Case {
        std::size_t frames;
        std::size_t bufferFrames;
    };
    // The second case fits into half a buffer, the third is 46080 frames in buffers that do not
    // line up with MP3 frames, and the last is shorter than one MP3 frame.
    for (const Case& c : {Case{88200 * 2 + 1000, 88200}, Case{44100, 88200}, Case{kMp3FrameSamples * 40, 7001},
                          Case{500, 500}}) {
        const nvtest::Mp3Readback sound = nvtest::ReadMp3(EncodeTone(c.frames, c.bufferFrames));
        SCOPED_TRACE(std::to_string(c.frames) + " frames");
        ASSERT_TRUE(sound.opened);
        // Has to hold before the subtraction below, which is unsigned and would wrap. For 500
        // frames the length must be at least 500 + 1105 = 1605 and less than 2757, which leaves
        // only two MP3 frames, 2304.
        ASSERT_GE(sound.Frames(), c.frames + kCodecDelay);
        EXPECT_LT(sound.Frames() - kCodecDelay - c.frames, kMp3FrameSamples);
    }
}

TEST(Mp3WriterTest, ToneComesBackAtItsFrequency) {
    for (const double frequency : {1000.0, 440.0}) {
        const nvtest::Mp3Readback sound = nvtest::ReadMp3(EncodeTone(2 * 44100, 88200, frequency));
        ASSERT_TRUE(sound.opened);
        // Counting starts behind the delay, where the tone has begun, and the result may be off by
        // one percent: 10 Hz at 1000 and 4.4 Hz at 440.
        EXPECT_NEAR(nvtest::DominantFrequency(sound, kCodecDelay, kCodecDelay + 44100), frequency, frequency / 100);
    }
}

TEST(Mp3WriterTest, TemporaryFilesAreUniqueAndReadableByTheirOwnerOnly) {
    mp3Writer first;
    mp3Writer second;
    // Both files exist at the same time in one folder, so the second has to find a name of its
    // own.
    first.CreateFile(nvtest::CScratchFolder::OfThisProgram());
    second.CreateFile(nvtest::CScratchFolder::OfThisProgram());
    EXPECT_NE(first.GetPath(), second.GetPath());
    EXPECT_EQ(first.GetPath().parent_path(), nvtest::CScratchFolder::OfThisProgram());
    struct stat info{};
    ASSERT_EQ(::stat(first.GetPath().c_str(), &info), 0);
    // The mask drops the file type and leaves the permission bits: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Mp3WriterTest, FolderThatCannotHoldTheFileIsReported) {
    mp3Writer writer;
    try {
        writer.CreateFile(nvtest::CScratchFolder::OfThisProgram() / "no such folder");
        ADD_FAILURE() << "created";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Can't create MP3 file.");
    }
}

} // namespace
