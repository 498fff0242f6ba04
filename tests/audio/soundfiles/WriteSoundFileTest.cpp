/*
 * Checks the writer that records engine buffers into a WAV file. A recording opens a path, turns
 * the recording flag on, takes buffers and is closed, after which the file must hold the right
 * sizes. Tests compare the file byte for byte with headers built here, or read its samples back
 * through libsndfile. The rest covers buffers that must be dropped, reopening, closing twice, a
 * path that cannot be opened, and callback threads that write while the file closes.
 */
#include "audio/soundfiles/WriteSoundFile.h"

#include "tests/audio/soundfiles/SoundFileReadBack.h"
#include "tests/support/EventWait.h"
#include "tests/support/TestFiles.h"

#include "platform/AppPaths.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using nvtest::ByteVector;

// Little-endian fields, as the RIFF headers hold them.
void Put(ByteVector& out, const std::string& tag) { out.insert(out.end(), tag.begin(), tag.end()); }
void Put16(ByteVector& out, std::uint16_t value) { out.insert(out.end(), {std::uint8_t(value), std::uint8_t(value >> 8)}); }
// Low half first, so 44100 = 0xAC44 becomes 44 AC 00 00.
void Put32(ByteVector& out, std::uint32_t value) {
    Put16(out, std::uint16_t(value));
    Put16(out, std::uint16_t(value >> 16));
}

// The headers of an engine recording holding that many data bytes.
ByteVector EngineHeaders(std::uint32_t dataBytes) {
    ByteVector bytes;
    Put(bytes, "RIFF");
    // The headers take 46 bytes, of which the RIFF length leaves out the first 8, hence 38. An odd
    // data size adds its padding byte here but not in the data chunk's own length: 3 bytes give 42
    // here and 3 there.
    Put32(bytes, 38 + dataBytes + dataBytes % 2);
    Put(bytes, "WAVE");
    Put(bytes, "fmt ");
    // 18 bytes: the 16 of a plain PCM format and a 2-byte extra size, which is the 0 written last.
    Put32(bytes, 18);
    for (const std::uint16_t field : {1, 2})
        Put16(bytes, field);
    Put32(bytes, 44100);
    // 44100 frames of 4 bytes each.
    Put32(bytes, 176400);
    for (const std::uint16_t field : {4, 16, 0})
        Put16(bytes, field);
    Put(bytes, "data");
    Put32(bytes, dataBytes);
    return bytes;
}

// Stereo frames of a sine, left and right in opposite phase.
std::vector<std::int16_t> Sine(int frames, int firstFrame = 0) {
    std::vector<std::int16_t> samples;
    for (int i = firstFrame; i < firstFrame + frames; ++i) {
        // The phase comes from the absolute frame number, so Sine(441, 1000) carries on where
        // Sine(1000) ends. The peak of 12000 leaves room to negate the value in 16 bits.
        const auto value = static_cast<std::int16_t>(std::lround(12000 * std::sin(i * 2 * M_PI * 440 / 44100)));
        samples.push_back(value);
        samples.push_back(static_cast<std::int16_t>(-value));
    }
    return samples;
}

void WriteSamples(audio::CWriteSoundFile& writer, const std::vector<std::int16_t>& samples) {
    // The writer takes a size in bytes, not in samples or frames.
    writer.Write(samples.size() * sizeof(std::int16_t), samples.data());
}

class WriteSoundFileTest : public ::testing::Test {
protected:
    // Opens the path in the engine's format and starts recording, as the engine's start does.
    void Start(const std::filesystem::path& path) {
        // Buffers are kept only when the file is open and the flag is set, so both steps are
        // needed. A failed assertion here leaves Start alone, and the calling test goes on.
        ASSERT_TRUE(m_writer.Open(path, audio::EngineWaveFormat()));
        m_writer.SetRecording(true);
    }

    audio::CWriteSoundFile m_writer;
    const std::filesystem::path m_path = nvtest::TestFilePath(".wav");
};

TEST_F(WriteSoundFileTest, StartThenStopWritesTheHeadersAlone) {
    Start(m_path);
    m_writer.Close();

    EXPECT_EQ(nvtest::LoadFile(m_path), EngineHeaders(0));
    const nvtest::ReadBackSound sound = nvtest::ReadBackWithSndfile(m_path);
    ASSERT_TRUE(sound.opened) << sf_strerror(nullptr);
    EXPECT_EQ(sound.info.frames, 0);
    EXPECT_EQ(sound.info.channels, 2);
    EXPECT_EQ(sound.info.samplerate, 44100);
    EXPECT_EQ(sound.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

TEST_F(WriteSoundFileTest, BuffersReadBackInTheOrderWritten) {
    Start(m_path);
    const std::vector<std::int16_t> first = Sine(1000);
    // Continues the first buffer's phase, so the two differ and a swapped order would show.
    const std::vector<std::int16_t> second = Sine(441, 1000);
    WriteSamples(m_writer, first);
    WriteSamples(m_writer, second);
    m_writer.Close();

    std::vector<std::int16_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    const nvtest::ReadBackSound sound = nvtest::ReadBackWithSndfile(m_path);
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.info.frames, 1441);
    EXPECT_EQ(sound.samples, expected);
    const ByteVector bytes = nvtest::LoadFile(m_path);
    const ByteVector headers = EngineHeaders(1441 * 4);
    // 46 bytes is the header length; the data size in it must be 1441 frames * 4 = 5764 bytes.
    EXPECT_EQ(ByteVector(bytes.begin(), bytes.begin() + 46), headers);
}

TEST_F(WriteSoundFileTest, AnOddChunkIsPaddedToAWord) {
    Start(m_path);
    const std::uint8_t three[] = {1, 2, 3};
    m_writer.Write(sizeof three, three);
    m_writer.Close();

    ByteVector expected = EngineHeaders(3);
    // The fourth byte is the padding; the data length in the headers stays 3.
    expected.insert(expected.end(), {1, 2, 3, 0});
    EXPECT_EQ(nvtest::LoadFile(m_path), expected);
}

TEST_F(WriteSoundFileTest, BuffersOutsideAnOpenRecordingAreDropped) {
    const std::vector<std::int16_t> dropped = Sine(10);
    m_writer.SetRecording(true);
    WriteSamples(m_writer, dropped); // before the file is open

    ASSERT_TRUE(m_writer.Open(m_path, audio::EngineWaveFormat()));
    m_writer.SetRecording(false);
    WriteSamples(m_writer, dropped); // open, but not recording
    m_writer.SetRecording(true);
    // Starts at frame 10, past the dropped frames 0 to 9, so that a dropped buffer in the file
    // could not pass for this one.
    const std::vector<std::int16_t> kept = Sine(20, 10);
    WriteSamples(m_writer, kept);
    // A size of 0 and a null pointer add nothing to the file, as the final size shows.
    m_writer.Write(0, kept.data());
    m_writer.Write(16, nullptr);
    m_writer.Close();
    WriteSamples(m_writer, dropped); // after the close

    // Closing the file does not clear the recording flag.
    EXPECT_TRUE(m_writer.IsRecording());
    EXPECT_EQ(nvtest::ReadBackWithSndfile(m_path).samples, kept);
    EXPECT_EQ(nvtest::LoadFile(m_path).size(), 46u + kept.size() * 2);
}

TEST_F(WriteSoundFileTest, StoppingTwiceClosesOnce) {
    Start(m_path);
    WriteSamples(m_writer, Sine(5));
    m_writer.Close();
    // Whatever is at the path now is not the writer's any more.
    const ByteVector other = {'o', 't', 'h', 'e', 'r'};
    // Replaces the finished recording with 5 bytes, and the temporary stream is closed when the
    // statement ends. If the second Close still wrote sizes into the path, these bytes would
    // change.
    std::ofstream(m_path, std::ios::binary).write(reinterpret_cast<const char*>(other.data()), 5);

    m_writer.Close();

    EXPECT_FALSE(m_writer.IsOpen());
    EXPECT_EQ(nvtest::LoadFile(m_path), other);
}

TEST_F(WriteSoundFileTest, ASecondStartClosesTheFirstFile) {
    const std::filesystem::path firstPath = nvtest::TestFilePath("-first.wav");
    const std::vector<std::int16_t> first = Sine(300);
    const std::vector<std::int16_t> second = Sine(200, 300);
    Start(firstPath);
    WriteSamples(m_writer, first);
    // No Close before this: opening the second path must itself finish the first file, with sizes
    // that match its 300 frames.
    Start(m_path);
    WriteSamples(m_writer, second);
    m_writer.Close();

    for (const auto& [path, samples] : {std::pair{firstPath, first}, std::pair{m_path, second}}) {
        SCOPED_TRACE(path.string());
        const nvtest::ReadBackSound sound = nvtest::ReadBackWithSndfile(path);
        ASSERT_TRUE(sound.opened);
        EXPECT_EQ(sound.samples, samples);
        EXPECT_EQ(nvtest::LoadFile(path).size(), 46u + samples.size() * 2);
    }
}

TEST_F(WriteSoundFileTest, StartingOnTheOpenFileAgainStartsItAfresh) {
    Start(m_path);
    WriteSamples(m_writer, Sine(300));
    // Opening the same path again has to drop the 300 frames already written, leaving just the 50
    // that follow.
    Start(m_path);
    const std::vector<std::int16_t> kept = Sine(50);
    WriteSamples(m_writer, kept);
    m_writer.Close();

    EXPECT_EQ(nvtest::ReadBackWithSndfile(m_path).samples, kept);
}

TEST_F(WriteSoundFileTest, AFileThatCannotBeCreatedLeavesTheWriterClosed) {
    const std::filesystem::path folder = nvtest::MakeBadPath(nvtest::BadPath::kFolder, ".wav");
    EXPECT_FALSE(m_writer.Open(folder, audio::EngineWaveFormat()));
    // The flag alone must not let buffers through after a failed Open.
    m_writer.SetRecording(true);
    WriteSamples(m_writer, Sine(10));
    m_writer.Close();
    EXPECT_FALSE(m_writer.IsOpen());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(WriteSoundFileTest, ARecordIsWrittenWhole) {
    Start(m_path);
    const std::vector<std::int16_t> samples = Sine(64);
    // The same samples seen as bytes, 64 frames * 4 = 256, since a record is a byte vector.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
    m_writer.WriteRecord(std::vector<std::uint8_t>(bytes, bytes + samples.size() * 2));
    m_writer.Close();
    EXPECT_EQ(nvtest::ReadBackWithSndfile(m_path).samples, samples);
}

// Each of the callback threads writes frames of its own value while the
// user-interface thread stops the recording: the file holds whole frames only
// and sizes that match them.
TEST_F(WriteSoundFileTest, CallbackThreadsWritingWhileTheFileCloses) {
    Start(m_path);
    constexpr int kThreads = 3;
    std::atomic<int> writes{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it while the threads
        // run; the rest is shared by reference.
        threads.emplace_back([&, t] {
            // One write is 64 stereo frames, or 128 samples, all of one value that tells the
            // threads apart: 1000, 2000 or 3000.
            const std::vector<std::int16_t> frames(2 * 64, static_cast<std::int16_t>(1000 * (t + 1)));
            while (!stop.load()) {
                WriteSamples(m_writer, frames);
                writes.fetch_add(1);
            }
        });
    }
    // Writes are counted once they have returned, so at least 30 * 64 frames are in the file
    // before the close.
    ASSERT_TRUE(nvtest::WaitFor([&] { return writes.load() >= 30; }));
    // The threads are told to stop only after the close, so writes meet the writer while it closes
    // and once it is closed.
    m_writer.Close();
    stop.store(true);
    for (std::thread& thread : threads)
        thread.join();

    const nvtest::ReadBackSound sound = nvtest::ReadBackWithSndfile(m_path);
    ASSERT_TRUE(sound.opened);
    EXPECT_GE(sound.info.frames, 30 * 64);
    EXPECT_EQ(sound.info.frames % 64, 0);
    EXPECT_EQ(nvtest::LoadFile(m_path).size(), 46u + static_cast<std::size_t>(sound.info.frames) * 4);
    // Steps one write at a time. The threads may take turns in any order, but each block of 128
    // samples must hold a single value.
    for (std::size_t block = 0; block < sound.samples.size(); block += 128) {
        const std::int16_t value = sound.samples[block];
        ASSERT_TRUE(value == 1000 || value == 2000 || value == 3000) << value;
        for (std::size_t i = block; i < block + 128; ++i)
            ASSERT_EQ(sound.samples[i], value) << "frames of two buffers mixed at sample " << i;
    }
}

// The close that ends the calling thread's event loop.
class QuittingThread : public QThread {
public:
    explicit QuittingThread(audio::CWriteSoundFile& writer) : m_writer(writer) {}
    // Set by the thread after the close and read by the test after the wait.
    std::atomic<bool> closed{false};

protected:
    void run() override {
        m_writer.CloseAndQuit();
        closed.store(!m_writer.IsOpen());
        exec(); // ends at once only because the loop was told to quit
    }

private:
    // Not owned: the writer has to outlive the thread.
    audio::CWriteSoundFile& m_writer;
};

TEST_F(WriteSoundFileTest, CloseAndQuitEndsTheThreadsLoop) {
    Start(m_path);
    QuittingThread thread(m_writer);
    thread.start();
    // The time limit turns a loop that was never told to quit into a failure instead of a hang.
    ASSERT_TRUE(thread.wait(QDeadlineTimer(std::chrono::milliseconds(nvtest::kEventWaitLimit))));
    EXPECT_TRUE(thread.closed.load());
    // No buffers were written, so the close leaves complete headers with a data length of 0.
    EXPECT_EQ(nvtest::LoadFile(m_path), EngineHeaders(0));
}

TEST(SoundFilePathTest, IsSoundWavInTheProgramFolder) {
    const std::filesystem::path path = audio::SoundFilePath();
    EXPECT_EQ(path.filename(), "SOUND.WAV");
    EXPECT_EQ(path.parent_path(), platform::ProgramFolder());
}

} // namespace
