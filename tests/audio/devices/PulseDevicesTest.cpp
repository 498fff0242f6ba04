// The "DS: " devices on a PulseAudio server of the suite's own: the device
// lists, the looped buffer's halves, a tone played into the null sink and
// recorded from its monitor, "Stereo Mix" from the default monitor, and the
// audio engine playing a plug-in into the null sink.
#include "audio/VstManager.h"
#include "audio/devices/EngineDSoundDevices.h"
#include "playback/DSound.h"
#include "playback/JackSession.h"
#include "playback/MidiOutputDevice.h"
#include "playback/RtAudioWaveSystem.h"
#include "platform/ChildProcess.h"
#include "tests/audio/AudioRig.h"
#include "tests/audio/EngineServices.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/FakeWaveSystem.h"
#include "tests/support/PulseServer.h"
#include "tests/support/TreePaths.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The suite's one server, started before the first test and stopped after the last.
class PulseEnvironment : public ::testing::Environment {
public:
    // A server that cannot run is kept as a reason and not reported as a failure, so that each
    // test of the fixture can skip itself with that text. An empty reason means the server is up.
    void SetUp() override {
        const std::string binary = nvtest::FindPulseAudio();
        if (binary.empty()) {
            m_reason = "pulseaudio is not installed (package pulseaudio); scripts/deps.sh installs it";
            return;
        }
        if (!m_server.Start(binary))
            m_reason = "the PulseAudio server with the null sink did not start";
    }
    void TearDown() override { m_server.Stop(); }
    const std::string& Reason() const { return m_reason; }

private:
    nvtest::CPulseServer m_server;
    std::string m_reason;
};

// Registered while globals are initialized, before the tests run. GoogleTest takes ownership and
// deletes the environment, so this pointer is only for reading and must not be deleted.
PulseEnvironment* const g_pulse = static_cast<PulseEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new PulseEnvironment));

constexpr float kTwoPi = 6.2831853f;

// One 100 Hz period at 44,100 Hz: a half of 441 frames holds a whole period,
// so the looped buffer plays the tone without a seam.
std::vector<std::int16_t> ToneHalf(std::uint32_t frames, float amplitude) {
    std::vector<std::int16_t> samples(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // The period is fixed at 441 frames whatever length is asked, so only multiples of 441
        // loop without a seam. With an amplitude of 16000 the peak lies near frame 110, a quarter
        // of the period.
        const auto value = static_cast<std::int16_t>(amplitude * std::sin(kTwoPi * static_cast<float>(i) / 441.0f));
        samples[2 * i] = value;
        samples[2 * i + 1] = value;
    }
    return samples;
}

// The peak is an int because the size of -32768 is 32768, which does not fit in 16 bits. No
// samples give 0.
int PeakOf(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (std::int16_t sample : samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

// A capture that keeps the loudest sample of every half it was told of.
class CListeningDevice : public CDSoundInDevice {
public:
    using CDSoundInDevice::CDSoundInDevice;
    // Closes here and not just in the base class: by the time a base destructor runs, the counters
    // below are gone and a virtual call no longer reaches these overrides.
    ~CListeningDevice() override { Close(); }
    void OnHalfReady(int half) override {
        // The half size is in bytes, with 2 to a sample and 4 to a frame: 1764 bytes are 882
        // samples or 441 frames.
        std::vector<std::int16_t> samples(GetHalfSize() / 2);
        std::uint32_t frames = GetHalfSize() / 4;
        if (ReadHalf(half, samples.data(), frames) == 1)
            m_peak.store(std::max(m_peak.load(), PeakOf(samples)));
        // Counted after the peak is stored, so a test that has seen N halves can rely on Peak
        // covering them. A half that could not be read is counted too, but leaves the peak alone.
        ++m_halves;
    }
    void OnStopped() override { ++m_stops; }
    int Peak() const { return m_peak.load(); }
    void RestartPeak() { m_peak.store(0); }
    int Halves() const { return m_halves.load(); }
    int Stops() const { return m_stops.load(); }

private:
    // Atomic because the capture's callbacks write these while the test's thread polls them.
    std::atomic<int> m_peak{0};
    std::atomic<int> m_halves{0};
    std::atomic<int> m_stops{0};
};

// Keeps the loudest 16-bit stereo sample a stream captured.
struct CPeakCapture : mmsys::CWaveCapture {
    void Capture(const std::uint8_t* bytes, std::size_t frames) override {
        std::vector<std::int16_t> samples(frames * 2);
        // The stream hands over raw bytes, so they are copied into real 16-bit samples and not
        // read through a cast pointer, which would depend on their alignment.
        std::memcpy(samples.data(), bytes, samples.size() * sizeof(std::int16_t));
        peak.store(std::max(peak.load(), PeakOf(samples)));
    }
    std::atomic<int> peak{0};
};

class PulseDevices : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the tests need no check of their
        // own for a server.
        if (!g_pulse->Reason().empty())
            GTEST_SKIP() << g_pulse->Reason();
    }
    // Listens on the null sink's monitor; false when it did not start.
    bool Listen(CListeningDevice& ears) {
        // The device is started only if it opened, since the second call is not made when the
        // first fails. Each half is 441 frames, or 10 ms, so the count of halves also works as a
        // clock.
        return ears.OpenByName(QString::fromLatin1(nvtest::CPulseServer::kMonitorDescription),
                               CDSoundDevice::kCaptureFlags, 441) == 1 &&
               ears.Start() == 1;
    }
    // An engine on the server over a conductor track and an instrument track
    // whose first slot plays the plug-in; the plug-in is null when it did not load.
    CSmpEffect* MakeEngineWith(const std::string& plugin) {
        nvtest::EnsureCoreApplication();
        // The tracks are made before the services that refer to them, and the fixture keeps both,
        // so they outlast this call.
        for (int track = 0; track < 2; ++track)
            m_tracks.push_back(std::make_unique<CTrackPluginSlots>());
        CVstManager::Services services = nvtest::EngineServices(std::make_shared<nvtest::CFakeWaveSystem>(), m_tracks);
        // The engine gets the same library object as the test's own devices, so both talk to the
        // same server.
        services.dsound = m_dll;
        m_engine = std::make_unique<CVstManager>(std::move(services));
        CSmpEffect* effect = m_engine->Host().LoadPlugin(plugin);
        if (effect == nullptr)
            return nullptr;
        PluginSlot& slot = m_tracks.back()->GetSlot(0);
        // The slot is filled in by hand: the handle, and the index under which the host holds the
        // plug-in. LoadPlugin alone assigns it to no track.
        slot.effect = HandleOf(effect);
        slot.loadedIndex = m_engine->Host().IndexOf(effect);
        slot.listIndex = 0;
        // Has to come after the slot is filled, so that the queues are built from tracks that
        // already hold the plug-in.
        m_engine->RebuildTrackQueues();
        return effect;
    }
    std::shared_ptr<CDSoundDll> m_dll = std::make_shared<CDSoundDll>();
    std::vector<std::unique_ptr<CTrackPluginSlots>> m_tracks;
    // Goes before the tracks it plays.
    std::unique_ptr<CVstManager> m_engine;
};

TEST_F(PulseDevices, ListsSinksAndSourcesByDescriptionWithTheMonitorAmongTheSources) {
    const CDSoundOutputList outputs(*m_dll);
    const CDSoundInputList inputs(*m_dll);
    const std::vector<QString>& sinks = outputs.GetDescriptions();
    ASSERT_NE(std::find(sinks.begin(), sinks.end(), QStringLiteral("NvNull")), sinks.end());
    // A device has two names: the description, which users see and devices are opened by, and the
    // server's own name, which serves as its identifier. The lists translate both ways.
    EXPECT_EQ(outputs.GetModuleName(QStringLiteral("NvNull")), "nvnull");
    EXPECT_EQ(outputs.GetDescription(outputs.FindGuid("nvnull")), QStringLiteral("NvNull"));
    EXPECT_TRUE(outputs.GetGuid(outputs.GetCount()).empty()) << "an index past the end names nothing";

    // The tests look devices up by name and not by a fixed index, as the server's order is not
    // theirs to decide.
    const int monitor = inputs.FindGuid("nvnull.monitor");
    ASSERT_GE(monitor, 0);
    EXPECT_EQ(inputs.GetDescription(monitor), QString::fromLatin1(nvtest::CPulseServer::kMonitorDescription));
    EXPECT_TRUE(inputs.IsMonitor(monitor));
    // A monitor is a source that carries what a sink plays. The list links it back to that sink,
    // while a plain source such as NvMic is no monitor.
    EXPECT_EQ(inputs.GetMonitoredSink(monitor), "nvnull");
    const int microphone = inputs.FindGuid("nvmic");
    ASSERT_GE(microphone, 0);
    EXPECT_EQ(inputs.GetDescription(microphone), QStringLiteral("NvMic"));
    EXPECT_FALSE(inputs.IsMonitor(microphone));
    EXPECT_EQ(FindDefaultMonitor(*m_dll), "nvnull.monitor");
}

TEST_F(PulseDevices, OpensOnlyTheExactDescription) {
    struct Case {
        const char* description;
        int opened;
    };
    // The wrong names differ from the right one in case only, in a missing last letter, or by
    // being empty, so neither folding case nor matching a prefix would pass.
    const Case cases[] = {{"NvNull", 1}, {"nvnull", 0}, {"NVNULL", 0}, {"NvNul", 0}, {"", 0}};
    for (const Case& c : cases) {
        CDSoundOutDevice device(m_dll);
        EXPECT_EQ(device.OpenByName(QString::fromLatin1(c.description), CDSoundDevice::kOutputFlags, 441), c.opened)
            << c.description;
        EXPECT_EQ(device.IsOpen(), c.opened == 1) << c.description;
        // A failed open leaves no trace: the device is not open and has no description, not even
        // the name that was asked for.
        EXPECT_EQ(device.GetDescription(), c.opened == 1 ? QString::fromLatin1(c.description) : QString());
    }
    CDSoundInDevice capture(m_dll);
    EXPECT_EQ(capture.OpenByName(QStringLiteral("monitor of nvnull"), CDSoundDevice::kCaptureFlags, 441), 0);
    EXPECT_EQ(capture.OpenByName(QStringLiteral("NvNull"), CDSoundDevice::kCaptureFlags, 441), 0)
        << "a sink is no capture device";
}

TEST_F(PulseDevices, TheBufferHoldsTwoHalvesOfTheFramesAsked) {
    CDSoundOutDevice device(m_dll);
    ASSERT_EQ(device.OpenByName(QStringLiteral("NvNull"), CDSoundDevice::kOutputFlags, 441), 1);
    // A stereo 16-bit frame takes 4 bytes, so 441 frames make a half of 1764 bytes and the two
    // halves 3528.
    EXPECT_EQ(device.GetBufferBytes(), 3528u);
    EXPECT_EQ(device.GetHalfSize(), 1764u) << "the second half starts here";
    mmsys::WaveFormat format;
    ASSERT_EQ(device.GetFormat(format), 1);
    EXPECT_EQ(format.samplesPerSec, 44100u);
    EXPECT_EQ(format.blockAlign, 4);
    DSoundOutputCaps caps;
    ASSERT_EQ(device.GetCaps(caps), 1);
    EXPECT_EQ(caps.bufferBytes, 3528u);
    EXPECT_EQ(caps.flags, CDSoundDevice::kOutputFlags);

    std::vector<std::int16_t> half(441 * 2);
    std::uint32_t frames = 441;
    // Halves are numbered 0 and 1. Any other number is refused for reading and for writing, here
    // one just past each end.
    for (int refused : {2, -1}) {
        EXPECT_EQ(device.ReadHalf(refused, half.data(), frames), 0) << refused;
        EXPECT_EQ(device.WriteHalf(refused, half.data(), frames), 0) << refused;
    }
    // Positions are byte offsets from 0 to 3527, so the buffer's size itself is already out of
    // range. 1764 is the first byte of the second half and counts as part of it.
    EXPECT_EQ(device.SetPosition(3528), 0) << "past the buffer";
    EXPECT_EQ(device.SetPosition(1764), 1);
    EXPECT_EQ(device.GetPosition(), 1764u);
    EXPECT_EQ(device.IsInSecondHalf(), 1);
}

TEST_F(PulseDevices, WriteHalfCopiesAtMostAHalfAndLeavesTheRestOfItAsItWas) {
    CDSoundOutDevice device(m_dll);
    ASSERT_EQ(device.OpenByName(QStringLiteral("NvNull"), CDSoundDevice::kOutputFlags, 441), 1);
    // More frames than a half: one half copied, the other half untouched.
    const std::vector<std::int16_t> loud(1000 * 2, 1000);
    std::uint32_t frames = 1000;
    // The frame count goes in as what is offered and comes back as what was copied: 1000 becomes
    // 441.
    ASSERT_EQ(device.WriteHalf(1, loud.data(), frames), 1);
    EXPECT_EQ(frames, 441u);
    // Filled with -1, a value written nowhere in this test, so a read that copied nothing could
    // not pass for one that did.
    std::vector<std::int16_t> read(441 * 2, -1);
    std::uint32_t readFrames = 441;
    ASSERT_EQ(device.ReadHalf(1, read.data(), readFrames), 1);
    EXPECT_EQ(readFrames, 441u);
    EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](std::int16_t s) { return s == 1000; }));
    // Set again before each read because the call may have changed it.
    readFrames = 441;
    ASSERT_EQ(device.ReadHalf(0, read.data(), readFrames), 1);
    EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](std::int16_t s) { return s == 0; }));

    // Fewer frames: only those; the rest of the half keeps its bytes.
    const std::vector<std::int16_t> soft(10 * 2, 7);
    frames = 10;
    ASSERT_EQ(device.WriteHalf(1, soft.data(), frames), 1);
    EXPECT_EQ(frames, 10u);
    readFrames = 441;
    ASSERT_EQ(device.ReadHalf(1, read.data(), readFrames), 1);
    // Ten stereo frames are 20 samples. From sample 20 on, the 1000s of the earlier write must
    // still be there.
    EXPECT_TRUE(std::all_of(read.begin(), read.begin() + 20, [](std::int16_t s) { return s == 7; }));
    EXPECT_TRUE(std::all_of(read.begin() + 20, read.end(), [](std::int16_t s) { return s == 1000; }));
}

TEST_F(PulseDevices, VolumeAndPanAreTheStreamsAndKeptInRange) {
    CDSoundOutDevice device(m_dll);
    // Starts at 1 so that the 0 read after opening must have come from the device.
    long value = 1;
    EXPECT_EQ(device.GetVolume(value), 0) << "nothing open";
    ASSERT_EQ(device.OpenByName(QStringLiteral("NvNull"), CDSoundDevice::kOutputFlags, 441), 1);
    ASSERT_EQ(device.GetVolume(value), 1);
    EXPECT_EQ(value, 0) << "full volume when opened";
    EXPECT_EQ(device.SetVolume(-600), 1);
    // The volume runs from -10000 to 0, and these two values lie one step outside. Both are
    // refused, not clamped, so the -600 set before them is what is read back.
    EXPECT_EQ(device.SetVolume(1), 0);
    EXPECT_EQ(device.SetVolume(-10001), 0);
    ASSERT_EQ(device.GetVolume(value), 1);
    EXPECT_EQ(value, -600);
    EXPECT_EQ(device.SetPan(2500), 1);
    // Pan goes both ways from the centre, so unlike the volume it takes positive values, but 10001
    // is past its end.
    EXPECT_EQ(device.SetPan(10001), 0);
    ASSERT_EQ(device.GetPan(value), 1);
    EXPECT_EQ(value, 2500);
}

TEST_F(PulseDevices, AToneWrittenToTheNullSinkComesBackOnItsMonitor) {
    CListeningDevice ears(m_dll);
    ASSERT_TRUE(Listen(ears));
    CDSoundOutDevice speaker(m_dll);
    ASSERT_EQ(speaker.OpenByName(QStringLiteral("NvNull"), CDSoundDevice::kOutputFlags, 441), 1);
    // Silence first: the monitor hears nothing loud before the tone plays.
    ASSERT_TRUE(nvtest::WaitUntil([&] { return ears.Halves() >= 4; }));
    EXPECT_LT(ears.Peak(), 100);
    const std::vector<std::int16_t> tone = ToneHalf(441, 16000.0f);
    // Both halves get the tone before the start, because the buffer loops through the two: one
    // left empty would break the tone every 10 ms.
    for (int half : {0, 1}) {
        std::uint32_t frames = 441;
        ASSERT_EQ(speaker.WriteHalf(half, tone.data(), frames), 1);
    }
    ASSERT_EQ(speaker.Start(), 1);
    EXPECT_EQ(speaker.IsRunning(), 1);
    // The wait ends well below the amplitude of 16000, since the sound server may change the
    // samples a little. The upper limit of 16001 catches a tone that came back louder than it was
    // written.
    EXPECT_TRUE(nvtest::WaitUntil([&] { return ears.Peak() > 12000; })) << "loudest heard: " << ears.Peak();
    EXPECT_LE(ears.Peak(), 16001);
    EXPECT_EQ(speaker.Stop(), 1);
    EXPECT_EQ(speaker.IsRunning(), 0);
    EXPECT_EQ(speaker.Stop(), 1) << "already stopped";
    // Read before stopping, so that only a notice sent for this stop ends the wait below.
    const int stops = ears.Stops();
    EXPECT_EQ(ears.Stop(), 1);
    EXPECT_TRUE(nvtest::WaitUntil([&] { return ears.Stops() > stops; })) << "the stop is told";
}

TEST_F(PulseDevices, AShortOutputBlockLeavesSilenceInTheRestOfItsHalf) {
    CSpecDSoundOutDevice speaker(m_dll);
    // A second a half: the stream stays in one half while the test writes.
    ASSERT_EQ(speaker.OpenByName(QStringLiteral("NvNull"), CDSoundDevice::kOutputFlags, 44100), 1);
    const std::vector<float> full(44100, 0.5f);
    const std::vector<float> shortBlock(10, 0.25f);
    // WriteOutput fills the half that is not being played, so it needs a running stream and writes
    // nothing before Start.
    speaker.WriteOutput(full.data(), full.data(), 44100);
    std::vector<std::int16_t> read(44100 * 2);
    std::uint32_t frames = 44100;
    ASSERT_EQ(speaker.ReadHalf(1, read.data(), frames), 1);
    EXPECT_EQ(PeakOf(read), 0) << "nothing is written while the buffer does not play";
    ASSERT_EQ(speaker.Start(), 1);
    bool checked = false;
    for (int attempt = 0; attempt < 20 && !checked; ++attempt) {
        // The half being played is 0 or 1, so 1 minus it is the one the next writes go to.
        const int writing = 1 - speaker.IsInSecondHalf();
        speaker.WriteOutput(full.data(), full.data(), 44100);
        // This second write lands in the same half as the long one before it. Its 10 frames must
        // replace all 44,100, with silence after them, or the end of the long block would sound
        // again.
        speaker.WriteOutput(shortBlock.data(), shortBlock.data(), 10);
        frames = 44100;
        ASSERT_EQ(speaker.ReadHalf(writing, read.data(), frames), 1);
        // If playback crossed into the other half meanwhile, the two writes may have gone to
        // different halves and what was read proves nothing, so the attempt is repeated.
        if (1 - speaker.IsInSecondHalf() != writing)
            continue;
        checked = true;
        const std::int16_t quarter = read[0];
        // 0.25 of 32767 is 8191.75, which is 8191 once the fraction is cut. One step either way is
        // allowed, but the 20 samples must all be equal.
        EXPECT_NEAR(quarter, 8191, 1);
        EXPECT_TRUE(std::all_of(read.begin(), read.begin() + 20, [&](std::int16_t s) { return s == quarter; }));
        EXPECT_TRUE(std::all_of(read.begin() + 20, read.end(), [](std::int16_t s) { return s == 0; }))
            << "the longer block before it is not heard again";
    }
    // Without this the test would pass having compared nothing, if each of the 20 attempts had met
    // a crossing.
    EXPECT_TRUE(checked) << "the stream kept crossing halves";
}

TEST_F(PulseDevices, StereoMixRecordsTheDefaultMonitorWithoutJack) {
    // Set before the wave system is made, and put back when the test ends, so that a JACK server
    // on the machine is not used in place of the default monitor.
    nvtest::CEnvironmentScope noJack{"JACK_DEFAULT_SERVER", "nvnobody"};
    mmsys::CRtAudioWaveSystem system(std::make_shared<midi::CJackSession>("nvnojack"), m_dll);
    int stereoMix = -1;
    // The input is found by name because its number depends on what else the system lists. An
    // input whose properties cannot be read is passed over.
    for (int id = 0; id < system.CountInputs(); ++id) {
        mmsys::WaveInCaps caps;
        if (system.GetInputCaps(id, caps) && caps.name == QStringLiteral("Stereo Mix"))
            stereoMix = id;
    }
    ASSERT_GE(stereoMix, 0);
    // Declared before the stream, so it is destroyed after it: the stream holds a reference and
    // must not outlive it.
    CPeakCapture capture;
    std::unique_ptr<mmsys::CWaveStream> stream = system.OpenInput(stereoMix, mmsys::WaveFormat{}, capture);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(stream->Start());
    CDSoundOutDevice speaker(m_dll);
    ASSERT_EQ(speaker.OpenByName(QStringLiteral("NvNull"), CDSoundDevice::kOutputFlags, 441), 1);
    // Recording already runs when the tone starts. The amplitude of 12000 leaves room above the
    // 9000 waited for.
    const std::vector<std::int16_t> tone = ToneHalf(441, 12000.0f);
    for (int half : {0, 1}) {
        std::uint32_t frames = 441;
        ASSERT_EQ(speaker.WriteHalf(half, tone.data(), frames), 1);
    }
    ASSERT_EQ(speaker.Start(), 1);
    EXPECT_TRUE(nvtest::WaitUntil([&] { return capture.peak.load() > 9000; })) << capture.peak.load();
    stream->Stop();
}

TEST_F(PulseDevices, TheEngineRendersAPluginNoteIntoADSoundOutput) {
    ASSERT_NE(MakeEngineWith(nvtest::kKars), nullptr);
    CVstManager& engine = *m_engine;
    EXPECT_EQ(engine.DeviceControl().OpenOutputDevice(QStringLiteral("DS: nvnull"), 441), 0) << "descriptions keep their case";
    ASSERT_EQ(engine.DeviceControl().OpenOutputDevice(QStringLiteral("DS: NvNull"), 441), 1);
    EXPECT_EQ(engine.DeviceControl().GetOutputMode(), CEngineDeviceControl::kDirectSound);
    // The answer 1 means that the name is a listed capture device, not that it was opened: opening
    // waits for an instrument that takes input.
    EXPECT_EQ(engine.DeviceControl().OpenInputDevice(QStringLiteral("DS: Monitor of NvNull"), 441), 1) << "listed";
    EXPECT_EQ(engine.DeviceControl().OpenInputDevice(QStringLiteral("DS: monitor of nvnull"), 441), 0);
    EXPECT_FALSE(engine.Devices().DSoundIn().IsOpen()) << "no loaded instrument takes input";
    CListeningDevice ears(m_dll);
    ASSERT_TRUE(Listen(ears));
    // The listener is already running, so it hears the engine's output from its start, including
    // the silence checked before the note.
    engine.StartEngine();
    ASSERT_TRUE(nvtest::WaitForDevices(engine));
    // No half is ready until the output has played into its buffer, which reads as a negative
    // number. Waiting here makes sure that rendering is under way before the note is sent.
    ASSERT_TRUE(nvtest::WaitUntil([&] { return engine.Devices().DSoundOut().GetReadyHalf() >= 0; }))
        << "the output's halves clock the render";
    ASSERT_TRUE(nvtest::WaitUntil([&] { return ears.Halves() >= 4; }));
    EXPECT_LT(ears.Peak(), 100) << "silence before the note";
    // The message is packed with the status lowest: 0x90, note 60 and velocity 110 make 0x6E3C90.
    // Track 1 is the instrument track, as track 0 is the conductor.
    ASSERT_TRUE(engine.SendTrackMessage(0x90u | (60u << 8) | (110u << 16), 1, 0));
    EXPECT_TRUE(nvtest::WaitUntil([&] { return ears.Peak() > 1000; })) << "loudest heard: " << ears.Peak();
    engine.StopEngine();
    EXPECT_EQ(engine.Devices().DSoundOut().IsRunning(), 1) << "a stopped engine's output goes on";
    // What the buffers still held when the engine stopped plays out first, for
    // as long as the sound server's latency keeps it; then four halves in a row
    // are silent, which a device that played its last half again never gives.
    int windowStart = ears.Halves();
    ears.RestartPeak();
    EXPECT_TRUE(nvtest::WaitUntil([&] {
        // Each window has to be four halves long before it is judged. A loud one is thrown away
        // and a new one starts, so the test passes on four silent halves in a row however long the
        // tail is.
        if (ears.Halves() < windowStart + 4)
            return false;
        if (ears.Peak() < 100)
            return true;
        // Both are restarted together, so that the peak belongs to the new window and an old loud
        // half cannot spoil it.
        windowStart = ears.Halves();
        ears.RestartPeak();
        return false;
    })) << "silence, not the last half played again";
}

// An instrument that takes input: the capture opens with the engine and each
// half it fills is rendered, its sound played into the output.
TEST_F(PulseDevices, ACaptureClocksTheRenderWhenAnInstrumentTakesInput) {
    // This plug-in takes input, unlike the one in the test before, which is why the capture really
    // opens below.
    ASSERT_NE(MakeEngineWith(nvtest::FixturePlugin("nvfx_wide")), nullptr);
    CVstManager& engine = *m_engine;
    ASSERT_EQ(engine.DeviceControl().OpenOutputDevice(QStringLiteral("DS: NvNull"), 441), 1);
    ASSERT_EQ(engine.DeviceControl().OpenInputDevice(QStringLiteral("DS: NvMic"), 441), 1);
    EXPECT_TRUE(engine.Devices().DSoundIn().IsOpen()) << "a loaded instrument takes input";
    engine.StartEngine();
    ASSERT_TRUE(nvtest::WaitForDevices(engine));
    EXPECT_EQ(engine.Devices().DSoundIn().IsRunning(), 1);
    // Ten changes of the ready half: the capture has filled many halves.
    int changes = 0;
    int last = -1;
    EXPECT_TRUE(nvtest::WaitUntil([&] {
        const int half = engine.Devices().DSoundIn().GetReadyHalf();
        // A value counts only when it differs from the last one seen, and a negative one means
        // that no half is ready yet. Polling can miss changes but cannot invent them, so ten seen
        // means at least ten happened.
        if (half >= 0 && half != last) {
            ++changes;
            last = half;
        }
        return changes >= 10;
    }));
    engine.StopEngine();
    EXPECT_EQ(engine.Devices().DSoundIn().IsRunning(), 1) << "the devices go on while the engine is stopped";
    // The sample position moves only when something is rendered, so a value above 0 shows that the
    // captured halves reached the plug-in.
    EXPECT_GT(engine.Host().GetTimeInfo().samplePos, 0.0) << "the output does not clock: the captured halves rendered";
}

// Without the library, as on a system without PulseAudio: in a child process
// whose library path holds no library of the name its layer loads, nothing
// is listed and every open fails, in the engine too.
TEST(PulseWithoutLibrary, AChildWithoutTheLibraryListsNothingAndOpensNothing) {
    // Started as the program starts its children (posix_spawn): a child forked
    // from a process whose threads run is what clang's thread sanitizer cannot follow.
    const platform::ChildOutput child =
        platform::RunChildForOutput({nvtest::BuildPath(NV_PULSE_ABSENT_CHILD), "libnv-no-such-pulse.so.0"}, 120000, 4096);
    // Checked before the output is compared, so that a child which hung or crashed is reported as
    // such and not as a list of missing lines.
    ASSERT_TRUE(child.ended);
    ASSERT_EQ(child.exitCode, 0) << child.output;
    // The child ends each line with a line break, which would leave an empty last part. Skipping
    // empty parts keeps the comparison to the lines themselves.
    const QStringList lines = QString::fromStdString(child.output).split(u'\n', Qt::SkipEmptyParts);
    // The lists are compared whole, so names, values and order all count: a line added to the
    // child or moved in it needs the same change here.
    const QStringList expected = {QStringLiteral("loaded=0"),        QStringLiteral("connected=0"),
                                  QStringLiteral("outputs=0"),       QStringLiteral("captures=0"),
                                  QStringLiteral("monitor=0"),       QStringLiteral("output open=0"),
                                  QStringLiteral("capture open=0"),  QStringLiteral("write=0"),
                                  QStringLiteral("start=0"),         QStringLiteral("engine output=0"),
                                  QStringLiteral("engine capture=0")};
    EXPECT_EQ(lines, expected);
}

} // namespace
