/*
 * Checks how capture devices are listed, found by name, started and stopped, against a fake system
 * that delivers a known sine instead of real sound. A test sets the fake's fields first, then asks
 * for a device, which builds the device list on first use. Record runs one capture from start to
 * stop, and a collecting receiver keeps the sizes and bytes it was handed. Those are compared with
 * SineBytes, which computes the same tone again, so a lost, repeated or swapped sample shows. The
 * fake is shared with the device list, so a test can change the inputs or make calls fail after
 * the list exists.
 */
#include "audio/capture/CaptureDevices.h"
#include "audio/capture/SoundFileReceiver.h"

#include "tests/audio/capture/SineCaptureSystem.h"
#include "tests/support/EventWait.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using nvtest::CCollectingReceiver;
using nvtest::CSineCaptureSystem;

// A frame is a left and a right 16-bit sample, 4 bytes together, so the buffer's byte size divided
// by 4 gives its length in frames.
constexpr std::size_t kBufferFrames = kCaptureBufferBytes / 4;

// The bytes a stream delivers for its first frames.
std::vector<std::uint8_t> SineBytes(std::size_t frames) {
    std::vector<std::int16_t> samples(frames * 2);
    // Both channels carry the same sample: frame i fills the places 2i and 2i + 1.
    for (std::size_t i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] = nvtest::SineSample(i);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
    // Two bytes for each sample: 1000 frames make 2000 samples and so 4000 bytes.
    return {bytes, bytes + samples.size() * 2};
}

// An empty result means the action threw nothing. Exceptions other than CCaptureError pass through
// to the caller.
std::string ThrownText(const std::function<void()>& action) {
    try {
        action();
    } catch (const CCaptureError& error) {
        return error.what();
    }
    return {};
}

class CaptureDevicesTest : public ::testing::Test {
protected:
    CaptureDevicesTest() : m_system(std::make_shared<CSineCaptureSystem>()) {}

    CCaptureDevice& Device() { return Devices().FindCaptureDevice(QStringLiteral("Line In")); }
    CCaptureDevices& Devices() {
        // Built on first use, so that a test can set the system's inputs before the list is made
        // from them.
        if (m_devices == nullptr)
            m_devices = std::make_unique<CCaptureDevices>(m_system);
        return *m_devices;
    }
    // Records the frames through the device into the receiver, then stops.
    void Record(std::size_t frames, CCollectingReceiver& receiver) {
        m_system->framesToDeliver = frames;
        m_system->pace = &receiver;
        Device().StartRecording(&receiver);
        // The stop must come after the whole delivery; an earlier one would cut the sound short
        // and make the expected sizes depend on timing.
        ASSERT_TRUE(nvtest::WaitFor([&] { return m_system->Delivered(); }));
        Device().StopRecording();
    }

    std::shared_ptr<CSineCaptureSystem> m_system;
    std::unique_ptr<CCaptureDevices> m_devices;
};

TEST_F(CaptureDevicesTest, ListsOnlyInputsThatRecordCdQualityStereo) {
    // The 0 marks an input that cannot record 16-bit stereo; the other two keep the fake's
    // default, which can.
    m_system->inputs = {{QStringLiteral("Mono Mic"), 0}, {QStringLiteral("Line In")}, {QStringLiteral("Stereo Mix")}};
    const auto& devices = Devices().GetCaptureDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->GetName(), QStringLiteral("Line In"));
    // An id is the place in the system's own list, not in the filtered one: Mono Mic holds 0
    // though it is left out, so Line In is 1 and Stereo Mix 2.
    EXPECT_EQ(devices[0]->GetId(), 1);
    EXPECT_EQ(devices[1]->GetId(), 2);
    // The search returns the very object the list owns, not a copy, so its address stays equal.
    EXPECT_EQ(&Devices().FindCaptureDevice(QStringLiteral("Stereo Mix")), devices[1].get());
}

TEST_F(CaptureDevicesTest, NamesThatMatchNoListedDeviceAreNotFound) {
    m_system->inputs = {{QStringLiteral("Mono Mic"), 0}, {QStringLiteral("Line In")}};
    // Names are compared exactly: an empty name, another case and a trailing space all fail. Mono
    // Mic fails too, although the system has it, because the list left it out.
    for (const QString& name : {QString(), QStringLiteral("line in"), QStringLiteral("LINE IN"),
                                QStringLiteral("Line In "), QStringLiteral("Mono Mic")}) {
        EXPECT_EQ(ThrownText([&] { Devices().FindCaptureDevice(name); }), "Device not found.") << name.toStdString();
    }
}

// The devices are listed once; by the start, sound servers' clients may have
// come or gone and moved the chosen device up or down the system's list.
TEST_F(CaptureDevicesTest, AStartOpensTheDeviceOfItsNameWhereTheSystemListsItThen) {
    using Input = CSineCaptureSystem::Input;
    const Input line{QStringLiteral("Line In")};
    const Input mix{QStringLiteral("Stereo Mix")};
    // This input cannot be chosen for capture, yet it takes up a place in the system's list and so
    // shifts the ones behind it.
    const Input metronome{QStringLiteral("metro"), 0};
    struct Case {
        const char* what;
        std::vector<Input> now;
        int opened; // -1: not found
    };
    const Case cases[] = {
        {"unchanged", {line, mix}, 1},
        {"a device came before it", {line, metronome, mix}, 2},
        {"the device before it went", {mix}, 0},
        {"it went", {line, metronome}, -1},
    };
    for (const Case& c : cases) {
        m_system->inputs = {line, mix};
        // Dropping the old list makes the next Devices() call read the two inputs set above, so
        // each case starts from the same state.
        m_devices.reset();
        CCaptureDevice& device = Devices().FindCaptureDevice(QStringLiteral("Stereo Mix"));
        // Changed only after the device was found at place 1, so opening by the id noted then
        // would miss it in the cases where it moved to 2 or 0.
        m_system->inputs = c.now;
        // Stays -1 when the start fails before it opens anything, which is what the last case
        // expects.
        m_system->openedId = -1;
        CCollectingReceiver receiver;
        const std::string thrown = ThrownText([&] { device.StartRecording(&receiver); });
        EXPECT_EQ(m_system->openedId, c.opened) << c.what;
        EXPECT_EQ(thrown, c.opened < 0 ? "Device not found." : "") << c.what;
        EXPECT_EQ(device.IsOpen(), c.opened >= 0) << c.what;
        // The receiver lives only for this round, so recording has to end before it goes. The stop
        // also runs after the start that failed.
        device.StopRecording();
    }
}

TEST_F(CaptureDevicesTest, TenSecondsArriveAsFiveWholeBuffersAndThePartBeforeStop) {
    CCollectingReceiver receiver;
    // Five full buffers and 22050 frames more. The rest is handed on by the stop as a sixth,
    // shorter piece of 22050 * 4 = 88200 bytes.
    const std::size_t frames = 5 * kBufferFrames + 22050;
    Record(frames, receiver);

    const std::vector<std::size_t> expected = {kCaptureBufferBytes, kCaptureBufferBytes, kCaptureBufferBytes,
                                               kCaptureBufferBytes, kCaptureBufferBytes, 22050 * 4};
    EXPECT_EQ(receiver.Sizes(), expected);
    EXPECT_TRUE(receiver.Bytes() == SineBytes(frames)) << "the sound arrives whole and in order";
    EXPECT_FALSE(Device().IsOpen());
}

TEST_F(CaptureDevicesTest, StopRightAfterStartStillHandsOnThePartialBuffer) {
    CCollectingReceiver receiver;
    Record(1000, receiver);
    EXPECT_EQ(receiver.Sizes(), std::vector<std::size_t>{4000});
}

TEST_F(CaptureDevicesTest, StopWithNothingRecordedCallsNoReceiver) {
    CCollectingReceiver receiver;
    // With no frames delivered there is no partial buffer, and the stop must not hand on an empty
    // one.
    Record(0, receiver);
    EXPECT_EQ(receiver.Calls(), 0);
    EXPECT_FALSE(Device().IsOpen());
}

TEST_F(CaptureDevicesTest, SecondStartKeepsTheFirstReceiver) {
    CCollectingReceiver first;
    CCollectingReceiver second;
    m_system->framesToDeliver = 1000;
    Device().StartRecording(&first);
    // A start while the device is recording throws nothing and changes nothing: the 1000 frames
    // still reach the first receiver, as one partial buffer.
    Device().StartRecording(&second);
    ASSERT_TRUE(nvtest::WaitFor([&] { return m_system->Delivered(); }));
    Device().StopRecording();
    EXPECT_EQ(first.Calls(), 1);
    EXPECT_EQ(second.Calls(), 0);
}

TEST_F(CaptureDevicesTest, SecondRunReusesTheBufferBlock) {
    CCollectingReceiver first;
    Record(kBufferFrames + 10, first);
    const std::uint8_t* block = Device().GetBlock();
    ASSERT_NE(block, nullptr);

    CCollectingReceiver second;
    // The sound ends exactly on a buffer's edge, so three full buffers arrive and the stop adds no
    // empty fourth.
    Record(3 * kBufferFrames, second);
    // The same address shows that the device keeps its memory from one run to the next.
    EXPECT_EQ(Device().GetBlock(), block);
    EXPECT_EQ(second.Sizes(), std::vector<std::size_t>(3, kCaptureBufferBytes));
    EXPECT_TRUE(second.Bytes() == SineBytes(3 * kBufferFrames));
}

TEST_F(CaptureDevicesTest, TheSoundFileSinkGetsEveryBufferToo) {
    CCollectingReceiver receiver;
    CCollectingReceiver sink;
    Devices().ConnectSoundFileSink(&sink);
    Record(2 * kBufferFrames + 5, receiver);
    // The device list outlives this test's sink, so the sink is taken out before it goes out of
    // scope.
    Devices().ConnectSoundFileSink(nullptr);
    EXPECT_EQ(sink.Sizes(), receiver.Sizes());
    EXPECT_TRUE(sink.Bytes() == receiver.Bytes());
}

// The engine's WAV writer as the sink: what is captured while it records is
// its data chunk, byte for byte.
TEST_F(CaptureDevicesTest, TheWavWriterAsTheSinkKeepsTheCapture) {
    const nvtest::CScratchFolder scratch;
    const std::filesystem::path path = scratch.Path() / "SOUND.WAV";
    audio::CWriteSoundFile file;
    ASSERT_TRUE(file.Open(path, audio::EngineWaveFormat()));
    file.SetRecording(true);
    CSoundFileReceiver sink(file);
    Devices().ConnectSoundFileSink(&sink);
    CCollectingReceiver receiver;
    Record(kBufferFrames + 7, receiver);
    Devices().ConnectSoundFileSink(nullptr);
    // Closed before it is read back, so that the size and bytes below are those of the finished
    // file.
    file.Close();
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    constexpr std::size_t kHeader = 46;
    // The captured bytes start at offset 46 and run to the end, so nothing may follow them in the
    // file.
    ASSERT_EQ(bytes.size(), kHeader + receiver.Bytes().size());
    EXPECT_TRUE(std::vector<std::uint8_t>(bytes.begin() + kHeader, bytes.end()) == receiver.Bytes());
}

TEST_F(CaptureDevicesTest, FailedStartsSayWhyAndLeaveTheDeviceIdle) {
    struct Case {
        bool failOpen;
        bool failStart;
        const char* text;
    };
    // Both cases use the same device. The second fails after the open succeeded, so IsOpen being
    // false there means that the device was closed again.
    for (const Case& c : {Case{true, false, "Can't open WaveIN Device."}, Case{false, true, "Error starting record."}}) {
        m_system->failOpen = c.failOpen;
        m_system->failStart = c.failStart;
        CCollectingReceiver receiver;
        EXPECT_EQ(ThrownText([&] { Device().StartRecording(&receiver); }), c.text);
        EXPECT_FALSE(Device().IsOpen()) << c.text;
    }
    // A device that failed records on the next start.
    m_system->failOpen = m_system->failStart = false;
    CCollectingReceiver receiver;
    Record(100, receiver);
    // 100 frames make 400 bytes; nothing from the failed starts is mixed in.
    EXPECT_EQ(receiver.Sizes(), std::vector<std::size_t>{400});
}

} // namespace
