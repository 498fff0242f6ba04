/*
 * Checks the sample buffers and the recording and playback devices against a fake sound system
 * that the tests move on by hand, with Record and Play counted in frames. A finished buffer comes
 * back in one of three ways chosen at Open: by a function callback inside the fake's call, through
 * a worker thread woken by an event, or through the owner's own CollectDone in thread mode. The
 * recording subclasses note what reaches their virtual methods under a lock, because a worker may
 * call them while the test reads. Opening, starting, writing and the like return 1 for success and
 * 0 for refusal.
 */
#include "playback/WaveDevice.h"

#include "playback/SignalledThread.h"
#include "tests/support/Bytes.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/FakeWaveSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using nvtest::ByteVector;
using nvtest::Hex;
using mmsys::WaveFormat;
using mmsys::WaveHeader;

using nvtest::kOwn;

// ---- buffers ----

TEST(VstWaveBuffer, OwnedBuffersAreZeroedAndCountWhatIsUsed) {
    CVstWaveBuffer sized(std::size_t{16});
    ASSERT_NE(sized.GetHeader(), nullptr);
    EXPECT_TRUE(sized.IsOwned());
    EXPECT_EQ(sized.GetHeader()->bufferLength, 16u);
    EXPECT_EQ(sized.GetHeader()->bytesRecorded, 0u);
    EXPECT_EQ(sized.GetDataLength(), 16u) << "no bytes counted: the whole buffer";
    EXPECT_EQ(ByteVector(sized.GetHeader()->data, sized.GetHeader()->data + 16), ByteVector(16, 0));

    const ByteVector data = Hex("01 02 03 04 05 06");
    // Copying from memory counts the bytes as used at once, unlike a buffer given by size alone.
    CVstWaveBuffer copied(data.data(), data.size());
    EXPECT_EQ(copied.GetHeader()->bytesRecorded, 6u);
    EXPECT_EQ(ByteVector(copied.GetHeader()->data, copied.GetHeader()->data + 6), data);

    // A null source is allowed: the buffer gets its length but counts nothing as used, as if it
    // had been made by size.
    CVstWaveBuffer blank(nullptr, 8);
    EXPECT_EQ(blank.GetHeader()->bytesRecorded, 0u);
    EXPECT_EQ(blank.GetDataLength(), 8u);

    // Assign replaces both the content and the count, so the 6 used bytes do not carry over to the
    // new 4-byte buffer.
    copied.Assign(std::size_t{4});
    EXPECT_EQ(copied.GetHeader()->bufferLength, 4u);
    EXPECT_EQ(copied.GetHeader()->bytesRecorded, 0u);
}

TEST(VstWaveBuffer, AWrappedHeaderIsNotOwned) {
    ByteVector data = Hex("00 10 00 20");
    WaveHeader header;
    header.data = data.data();
    header.bufferLength = 4;
    header.bytesRecorded = 2;
    // The wrapper points at the caller's header without copying it, so the header and its data
    // must outlive it. With 2 of 4 bytes recorded the data length is 2, not the whole buffer.
    CVstWaveBuffer wrapped(&header);
    EXPECT_FALSE(wrapped.IsOwned());
    EXPECT_EQ(wrapped.GetHeader(), &header);
    EXPECT_EQ(wrapped.GetDataLength(), 2u);
    EXPECT_EQ(CVstWaveBuffer(static_cast<WaveHeader*>(nullptr)).GetDataLength(), 0u) << "an empty buffer";
}

WaveFormat Format(std::uint16_t bits, std::uint16_t channels) {
    WaveFormat format;
    CVstWaveBuffer::MakePcmFormat(format, 44100, bits, channels);
    return format;
}

TEST(VstWaveBuffer, MakePcmFormatDerivesTheSizes) {
    // A frame is 2 bytes x 2 channels = 4, and 44100 of them a second make 176400 bytes.
    const WaveFormat stereo = Format(16, 2);
    EXPECT_EQ(stereo.blockAlign, 4);
    EXPECT_EQ(stereo.avgBytesPerSec, 176400u);
    EXPECT_EQ(stereo.formatTag, mmsys::kWaveFormatPcm);
    const WaveFormat mono = Format(8, 1);
    EXPECT_EQ(mono.blockAlign, 1);
    EXPECT_EQ(mono.avgBytesPerSec, 44100u);
    EXPECT_EQ(mono.extraSize, 0);
}

TEST(VstWaveBuffer, SamplesAreReadAsSixteenBits) {
    // The same eight bytes are read in several formats. As 8-bit data a sample is (byte - 128) x
    // 256, so FF gives 127 x 256 = 32512. As 16-bit stereo, low byte first, frame 1 starts at byte
    // 4: 34 12 is 0x1234 and 00 80 is -32768. Frame 2 would start at byte 8, past the end, and
    // reads as 0.
    const ByteVector bytes = Hex("80 00 FF 7F 34 12 00 80");
    CVstWaveBuffer buffer(bytes.data(), bytes.size());
    struct Case {
        const char* what;
        WaveFormat format;
        int frame;
        int channel;
        std::int16_t sample;
    };
    const Case cases[] = {
        {"8-bit middle", Format(8, 1), 0, 0, 0},
        {"8-bit zero", Format(8, 1), 1, 0, -32768},
        {"8-bit top", Format(8, 1), 2, 0, 32512},
        {"mono ignores the channel", Format(8, 1), 0, 1, 0},
        {"16-bit stereo left", Format(16, 2), 1, 0, 0x1234},
        {"16-bit stereo right", Format(16, 2), 1, 1, -32768},
        {"16-bit mono", Format(16, 1), 1, 0, 0x7FFF},
        {"frame beyond the data", Format(16, 2), 2, 0, 0},
        {"negative frame", Format(16, 2), -1, 0, 0},
        {"channel beyond the frame", Format(16, 2), 0, 2, 0},
        {"24-bit data", Format(24, 1), 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buffer.ReadSample(c.format, c.frame, c.channel), c.sample) << c.what;
}

TEST(VstWaveBuffer, SamplesAreWrittenInTheFormatsWidth) {
    CVstWaveBuffer bytes(std::size_t{4});
    const WaveFormat mono8 = Format(8, 1);
    bytes.WriteSample(mono8, 0, 0, -32768);
    bytes.WriteSample(mono8, 1, 0, 32767);
    // -255 / 256 truncates to 0 and is written as 80; rounding down would give -1 and so 7F. The
    // top value before it gives 127 + 128 = FF.
    bytes.WriteSample(mono8, 2, 0, -255);
    bytes.WriteSample(mono8, 3, 0, 0);
    EXPECT_EQ(ByteVector(bytes.GetHeader()->data, bytes.GetHeader()->data + 4), Hex("00 FF 80 80"))
        << "value / 256 + 128, truncated toward zero";

    CVstWaveBuffer words(std::size_t{8});
    const WaveFormat stereo16 = Format(16, 2);
    // Frame 1, channel 1 lies at 1 x 4 + 2 = byte 6. The writes after it miss the data or the
    // channels and must leave the other bytes at zero.
    words.WriteSample(stereo16, 1, 1, 0x1234);
    words.WriteSample(stereo16, 2, 0, 1);   // beyond the data
    words.WriteSample(stereo16, -1, 0, 1);  // negative frame
    words.WriteSample(stereo16, 0, 2, 1);   // no such channel
    // Reading mono data ignores the channel, but writing to channel 1 of it stores nothing.
    words.WriteSample(Format(16, 1), 0, 1, 1);
    EXPECT_EQ(ByteVector(words.GetHeader()->data, words.GetHeader()->data + 8), Hex("00 00 00 00 00 00 34 12"));
}

using nvtest::CFakeWaveSystem;

// ---- the input device ----

// A recording device that keeps what reaches OnData.
class CRecordingWaveIn : public CWaveInDevice {
public:
    using CWaveInDevice::CWaveInDevice;
    // Close has to run here, while OnData and the members it fills still exist; after this
    // destructor a returning buffer would no longer reach the override.
    ~CRecordingWaveIn() override { Close(); }

    struct Received {
        std::uint32_t length;
        std::uint32_t time;
        std::int16_t firstSample;
        std::thread::id thread;
        // The device's position, in samples, when the buffer arrived.
        std::uint32_t position;
    };
    // Returns a copy, so the test can go through it while a worker goes on adding.
    std::vector<Received> Data() {
        std::lock_guard lock(m_lock);
        return m_received;
    }
    // Runs on the test's thread, inside Record or CollectDone, or on a worker's, depending on the
    // callback mode. The position is read before the lock is taken, so m_lock is not held during
    // that query.
    void OnData(CVstWaveBuffer& buffer) override {
        mmsys::MmTime position{mmsys::kTimeSamples, 0};
        GetPosition(position);
        std::lock_guard lock(m_lock);
        m_received.push_back({buffer.GetDataLength(), buffer.GetTime(), buffer.ReadSample(GetFormat(), 0, 0),
                              std::this_thread::get_id(), position.value});
    }

private:
    std::mutex m_lock;
    std::vector<Received> m_received;
};

class WaveInDevice : public ::testing::Test {
protected:
    // Declared before m_device, whose initialiser uses it.
    std::shared_ptr<CFakeWaveSystem> m_system = std::make_shared<CFakeWaveSystem>();
    CRecordingWaveIn m_device{m_system};
};

TEST_F(WaveInDevice, AClosedDeviceRefusesEverything) {
    mmsys::MmTime time{mmsys::kTimeBytes, 0};
    WaveHeader header;
    EXPECT_EQ(m_device.Start(), 0);
    EXPECT_EQ(m_device.Stop(), 0);
    EXPECT_EQ(m_device.Reset(), 0);
    EXPECT_EQ(m_device.Close(), 0);
    EXPECT_EQ(m_device.CountQueued(), 0);
    EXPECT_EQ(m_device.GetPosition(time), 0);
    EXPECT_EQ(m_device.PrepareHeader(&header), 0);
    // A closed device answers 0, while an open one gives kNotSupported for the same message.
    EXPECT_EQ(m_device.Message(0x800, 0, 0), 0u);
}

TEST_F(WaveInDevice, TheDefaultsRecordIntoTenBuffersOfATenthOfASecond) {
    // With no format given the device takes 44100 Hz, 16-bit stereo: 176400 bytes a second, so a
    // tenth of a second is 17640 bytes. The buffers exist from Open on but go to the driver with
    // Start.
    ASSERT_EQ(m_device.Open(0, nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 1);
    ASSERT_EQ(m_device.GetBufferTableSize(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m_device.GetBufferHeader(i)->bufferLength, 17640u);
    EXPECT_EQ(m_device.GetFormat().avgBytesPerSec, 176400u);
    EXPECT_EQ(m_device.CountQueued(), 0) << "queued only when started";
    EXPECT_EQ(m_device.Message(0x800, 0, 0), mmsys::kNotSupported);
}

TEST_F(WaveInDevice, OpensByNameTheMapperToo) {
    EXPECT_EQ(CWaveInDeviceList(*m_system).GetNames(), std::vector<QString>{QStringLiteral("Mic")})
        << "inputs are listed without a mapper";
    // OpenByName closes what is open before it tries the new name, so these calls need no Close
    // between them. The mapper opens as id -1.
    ASSERT_EQ(m_device.OpenByName(QStringLiteral("Wave Mapper"), nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 1);
    EXPECT_EQ(m_system->openedId, -1);
    ASSERT_EQ(m_device.OpenByName(QString(), nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 1);
    EXPECT_EQ(m_device.GetName(), QStringLiteral("Wave Mapper")) << "a null name is the mapper";
    ASSERT_EQ(m_device.OpenByName(QStringLiteral("Mic"), nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 1);
    EXPECT_EQ(m_system->openedId, 0);
    EXPECT_EQ(m_device.GetName(), QStringLiteral("Mic"));
    // Names are compared with their case, and the failed search still costs the device that was
    // open.
    EXPECT_EQ(m_device.OpenByName(QStringLiteral("mic"), nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 0);
    EXPECT_FALSE(m_device.IsOpen()) << "the open device was closed first";
    m_system->inputs.clear();
    EXPECT_EQ(m_device.OpenByName(QStringLiteral("Wave Mapper"), nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 0)
        << "no devices at all";
}

TEST_F(WaveInDevice, RecordedBuffersArriveStampedAndGoBackToTheDriver) {
    ASSERT_EQ(m_device.Open(0, nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 1);
    ASSERT_EQ(m_device.Start(), 1);
    EXPECT_EQ(m_device.CountQueued(), 10);
    m_system->now = 1500;
    // A frame is 4 bytes, so a buffer of 17640 bytes holds 4410 frames: 4000 leave the first one
    // unfilled and 410 complete it exactly. With the function callback it is delivered inside
    // Record, so the test need not wait.
    m_system->Record(4000, 7);
    m_system->Record(410, 7);
    ASSERT_EQ(m_device.Data().size(), 1u);
    EXPECT_EQ(m_device.Data()[0].length, 17640u);
    EXPECT_EQ(m_device.Data()[0].time, 400u) << "its first frame was recorded 100 ms before it came back";
    EXPECT_EQ(m_device.Data()[0].firstSample, 7);
    EXPECT_EQ(m_device.Data()[0].position, 4410u) << "the position has passed the buffer when it arrives";
    EXPECT_EQ(m_device.CountQueued(), 10) << "queued again at once";
    mmsys::MmTime position{mmsys::kTimeSamples, 0};
    EXPECT_EQ(m_device.GetPosition(position), 1);
    EXPECT_EQ(position.value, 4410u);
    EXPECT_EQ(m_device.Start(), 0) << "already started";
}

TEST_F(WaveInDevice, StoppingKeepsReturnedBuffersOutUntilTheNextStart) {
    ASSERT_EQ(m_device.Open(0, nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 1);
    ASSERT_EQ(m_device.Start(), 1);
    // 100 of a buffer's 4410 frames. Stop hands this buffer back part-filled, and the other nine
    // stay with the driver until Reset takes them back; the next Start queues all ten again.
    m_system->Record(100);
    EXPECT_EQ(m_device.Stop(), 1);
    EXPECT_EQ(m_device.CountQueued(), 9) << "the part-filled buffer came back and stays out";
    EXPECT_TRUE(m_device.Data().empty()) << "nothing is handed on once stopped";
    m_system->Record(4410);
    EXPECT_EQ(m_device.Reset(), 1);
    EXPECT_EQ(m_device.CountQueued(), 0);
    ASSERT_EQ(m_device.Start(), 1);
    EXPECT_EQ(m_device.CountQueued(), 10);
}

TEST_F(WaveInDevice, InEventModeAWorkerHandsTheBuffersOn) {
    ASSERT_EQ(m_device.Open(0, nullptr, nullptr, kOwn, mmsys::kCallbackEvent), 1);
    ASSERT_EQ(m_device.Start(), 1);
    m_system->Record(4410 * 3);
    ASSERT_TRUE(nvtest::WaitUntil([&] { return m_device.Data().size() == 3; }));
    for (const CRecordingWaveIn::Received& received : m_device.Data())
        EXPECT_NE(received.thread, std::this_thread::get_id());
    // The third entry can appear before its buffer is queued again, so the count is waited for as
    // well.
    EXPECT_TRUE(nvtest::WaitUntil([&] { return m_device.CountQueued() == 10; }));
    EXPECT_EQ(m_device.Close(), 1);
    EXPECT_EQ(m_device.CountQueued(), 0);
}

TEST_F(WaveInDevice, InThreadModeTheOwnerCollectsAndAResetWithBuffersOutFails) {
    ASSERT_EQ(m_device.Open(0, nullptr, nullptr, kOwn, mmsys::kCallbackThread), 1);
    ASSERT_EQ(m_device.Start(), 1);
    m_system->Record(4410);
    EXPECT_TRUE(m_device.Data().empty()) << "nothing is delivered by itself";
    // Delivery happens on the thread that calls CollectDone, which is why the recorded thread is
    // the test's own.
    m_device.CollectDone();
    ASSERT_EQ(m_device.Data().size(), 1u);
    EXPECT_EQ(m_device.Data()[0].thread, std::this_thread::get_id());

    // In thread mode a buffer the driver has let go still counts as queued until the owner
    // collects it, so this first Reset reports failure and leaves the device open. After
    // CollectDone nothing is out and the second Reset succeeds.
    EXPECT_EQ(m_device.Reset(), 0) << "the driver's buffers never came back through the device";
    EXPECT_TRUE(m_device.IsOpen());
    m_device.CollectDone();
    EXPECT_EQ(m_device.CountQueued(), 0);
    EXPECT_EQ(m_device.Reset(), 1);
}

// A device whose worker stays in CollectDone until the test lets it go.
class CSlowCollectingWaveIn : public CWaveInDevice {
public:
    using CWaveInDevice::CWaveInDevice;
    // The gate is opened first: Close waits for the worker, and a worker still held at the gate
    // would keep it waiting for ever, for instance when a test ends early on a failed assertion.
    ~CSlowCollectingWaveIn() override {
        gate.Open();
        Close();
    }
    // Runs on the worker in event mode. The flag stays true from before the gate until the base
    // class has collected, so a Close that returned in between would leave it visibly set.
    void CollectDone() override {
        inside = true;
        gate.Pass();
        CWaveInDevice::CollectDone();
        inside = false;
        ++collected;
    }
    nvtest::CGate gate;
    std::atomic<bool> inside{false};
    std::atomic<int> collected{0};
};

TEST(WaveWorker, ClosingWaitsForTheWorkerToFinish) {
    auto system = std::make_shared<CFakeWaveSystem>();
    CSlowCollectingWaveIn device(system);
    ASSERT_EQ(device.Open(0, nullptr, nullptr, kOwn, mmsys::kCallbackEvent), 1);
    ASSERT_TRUE(nvtest::WaitUntil([&] { return device.gate.Reached(); })) << "the open woke the worker";
    // Close is called on another thread because it is expected to block; a timeout after 200 ms
    // shows it still waiting for the worker at the gate.
    auto closing = std::async(std::launch::async, [&] { return device.Close(); });
    EXPECT_EQ(closing.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "Close does not leave the worker behind";
    device.gate.Open();
    EXPECT_EQ(closing.get(), 1);
    EXPECT_FALSE(device.inside);
    // Noted after Close, so that any later run of the worker would change the count.
    const int collected = device.collected;
    system->Record(4410);
    EXPECT_EQ(device.collected, collected) << "nothing runs after Close";
}

TEST(WaveWorker, DestroyingTheThreadWaitsForTheJobInProgress) {
    nvtest::CGate gate;
    std::atomic<bool> finished{false};
    auto thread = std::make_unique<CSignalledThread>([&] {
        gate.Pass();
        // Longer than a destructor that gives up after 100 ms would wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        finished = true;
    });
    thread->Signal();
    // The destructor has to meet a job in progress, so the test waits until the job stands at the
    // gate before it lets it go on and destroys the thread.
    ASSERT_TRUE(nvtest::WaitUntil([&] { return gate.Reached(); }));
    gate.Open();
    thread.reset();
    EXPECT_TRUE(finished);
}

// ---- the output device ----

class CRecordingWaveOut : public CWaveOutDevice {
public:
    using CWaveOutDevice::CWaveOutDevice;
    ~CRecordingWaveOut() override { Close(); }
    // Both lists grow under the same lock, so an entry in one belongs to the entry at the same
    // index in the other. The header stays the writer's; just its pointer is kept.
    void OnDone(WaveHeader* header) override {
        mmsys::MmTime position{mmsys::kTimeBytes, 0};
        GetPosition(position);
        std::lock_guard lock(m_lock);
        m_done.push_back(header);
        m_positionsAtDone.push_back(position.value);
    }
    // Counts the calls and does not go on to the base class, so a test can tell a request to
    // collect from what OnDone was told.
    void CollectDone() override { ++collections; }
    std::vector<WaveHeader*> Done() {
        std::lock_guard lock(m_lock);
        return m_done;
    }
    // The position in bytes each buffer's owner read when it came back.
    std::vector<std::uint32_t> PositionsAtDone() {
        std::lock_guard lock(m_lock);
        return m_positionsAtDone;
    }
    std::atomic<int> collections{0};

private:
    std::mutex m_lock;
    std::vector<WaveHeader*> m_done;
    std::vector<std::uint32_t> m_positionsAtDone;
};

std::vector<std::int16_t> Samples(std::initializer_list<std::int16_t> values) {
    return values;
}

// Takes interleaved samples, left then right for stereo, two bytes each. The buffer must keep a
// copy of its own, since values is gone when the function returns.
CVstWaveBuffer Frames(std::initializer_list<std::int16_t> samples) {
    const std::vector<std::int16_t> values(samples);
    return CVstWaveBuffer(reinterpret_cast<const std::uint8_t*>(values.data()), values.size() * 2);
}

class WaveOutDevice : public ::testing::Test {
protected:
    std::shared_ptr<CFakeWaveSystem> m_system = std::make_shared<CFakeWaveSystem>();
    CRecordingWaveOut m_device{m_system};
};

TEST_F(WaveOutDevice, AClosedDeviceRefusesEverything) {
    CVstWaveBuffer buffer(std::size_t{8});
    std::uint32_t value = 0;
    mmsys::MmTime time{mmsys::kTimeBytes, 0};
    // Write must refuse before it prepares the header; otherwise the buffer would stay prepared
    // with no open device to undo it, which the last check would show.
    EXPECT_EQ(m_device.Write(buffer, false), 0);
    EXPECT_EQ(m_device.Pause(), 0);
    EXPECT_EQ(m_device.Restart(), 0);
    EXPECT_EQ(m_device.BreakLoop(), 0);
    EXPECT_EQ(m_device.GetVolume(value), 0);
    EXPECT_EQ(m_device.GetPosition(time), 0);
    EXPECT_EQ(m_device.Reset(), 0);
    EXPECT_EQ(m_device.Close(), 0);
    EXPECT_FALSE(buffer.GetHeader()->IsPrepared());
}

TEST_F(WaveOutDevice, OpensOnlyDevicesWhoseCapabilitiesItCanRead) {
    EXPECT_EQ(m_device.Open(3, nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 0);
    EXPECT_FALSE(m_device.IsOpen());
    EXPECT_EQ(CWaveOutDeviceList(*m_system).GetNames(),
              (std::vector<QString>{QStringLiteral("Wave Mapper"), QStringLiteral("Speakers")}));
    ASSERT_EQ(m_device.OpenByName(QString(), nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 1);
    EXPECT_EQ(m_system->openedId, -1);
    EXPECT_EQ(m_device.GetName(), QStringLiteral("Wave Mapper"));
    WaveFormat mono;
    CVstWaveBuffer::MakePcmFormat(mono, 22050, 16, 1);
    ASSERT_EQ(m_device.OpenByName(QStringLiteral("Speakers"), &mono, nullptr, kOwn, mmsys::kCallbackFunction), 1);
    EXPECT_EQ(m_device.GetFormat().samplesPerSec, 22050u) << "a given format is kept";
    // Without outputs the list still names the mapper, yet opening it fails: being listed does not
    // mean that a device can be opened.
    m_system->outputs.clear();
    EXPECT_EQ(CWaveOutDeviceList(*m_system).GetNames(), std::vector<QString>{QStringLiteral("Wave Mapper")});
    EXPECT_EQ(m_device.OpenByName(QString(), nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 0);
}

TEST_F(WaveOutDevice, WrittenBuffersPlayInOrderAndComeBackDone) {
    ASSERT_EQ(m_device.Open(0, nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 1);
    CVstWaveBuffer first = Frames({1, 2, 3, 4});
    CVstWaveBuffer second = Frames({5, 6, 7, 8});
    ASSERT_EQ(m_device.Write(first, false), 1);
    ASSERT_EQ(m_device.Write(second, false), 1);
    // Four samples are two stereo frames, 8 bytes. Three frames take all of the first buffer and
    // half of the second, so one header is back; two more frames finish the second and add one of
    // silence.
    EXPECT_EQ(m_system->Play(3), Samples({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m_device.Done(), std::vector<WaveHeader*>{first.GetHeader()});
    EXPECT_EQ(m_system->Play(2), Samples({7, 8, 0, 0})) << "silence once the buffers ran out";
    EXPECT_EQ(m_device.Done(), (std::vector<WaveHeader*>{first.GetHeader(), second.GetHeader()}));
    EXPECT_EQ(m_device.PositionsAtDone(), (std::vector<std::uint32_t>{8, 16}))
        << "the position has passed each buffer when it comes back";
    EXPECT_TRUE(second.GetHeader()->IsDone());
    EXPECT_TRUE(second.GetHeader()->IsPrepared()) << "the caller unprepares";
    // The silent frame does not move the position: it stays at 16, the bytes of both buffers.
    mmsys::MmTime position{mmsys::kTimeBytes, 0};
    ASSERT_EQ(m_device.GetPosition(position), 1);
    EXPECT_EQ(position.value, 16u);
    EXPECT_EQ(m_device.UnprepareHeader(second.GetHeader()), 1);
}

TEST_F(WaveOutDevice, PausingPlaysSilenceAndResettingHandsEverythingBack) {
    ASSERT_EQ(m_device.Open(0, nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 1);
    CVstWaveBuffer first = Frames({1, 2, 3, 4});
    CVstWaveBuffer second = Frames({5, 6, 7, 8});
    // The true asks for the header to be unprepared as well, which cannot happen yet.
    ASSERT_EQ(m_device.Write(first, true), 1);
    EXPECT_TRUE(first.GetHeader()->IsPrepared()) << "it cannot be unprepared while the driver holds it";
    m_device.Write(second, false);
    EXPECT_EQ(m_device.Pause(), 1);
    // A frame played while paused uses up no data: after Restart the first frame, 1 and 2, is
    // still to come.
    EXPECT_EQ(m_system->Play(1), Samples({0, 0}));
    EXPECT_EQ(m_device.Restart(), 1);
    EXPECT_EQ(m_system->Play(1), Samples({1, 2}));
    EXPECT_EQ(m_device.BreakLoop(), 1);
    // Reset returns both buffers in the order they were written, the half-played one and the one
    // never begun, and takes them off the queue.
    EXPECT_EQ(m_device.Reset(), 1);
    EXPECT_EQ(m_device.Done(), (std::vector<WaveHeader*>{first.GetHeader(), second.GetHeader()}));
    EXPECT_FALSE(second.GetHeader()->IsQueued());
    EXPECT_EQ(m_system->Play(1), Samples({0, 0}));
}

TEST_F(WaveOutDevice, OnlyVolumeControlIsOffered) {
    std::uint32_t value = 0;
    ASSERT_EQ(m_device.Open(0, nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 1);
    EXPECT_EQ(m_device.GetPitch(value), 0);
    EXPECT_EQ(m_device.SetPitch(0x10000), 0);
    EXPECT_EQ(m_device.GetPlaybackRate(value), 0);
    EXPECT_EQ(m_device.SetPlaybackRate(0x10000), 0);
    // The low 16 bits are the left channel and the high 16 the right: 0x8000 is half and 0xFFFF
    // full, so 1000 on both sides comes out as 500 and 1000.
    ASSERT_EQ(m_device.SetVolume(0xFFFF8000), 1);
    ASSERT_EQ(m_device.GetVolume(value), 1);
    EXPECT_EQ(value, 0xFFFF8000u);
    CVstWaveBuffer loud = Frames({1000, 1000, -1000, -1000});
    m_device.Write(loud, false);
    EXPECT_EQ(m_system->Play(2), Samples({500, 1000, -500, -1000})) << "the left channel at half";

    // Cleared before the second device opens, so that it finds no volume control. Its refused
    // SetVolume(0) would otherwise silence the samples, which come out unchanged.
    m_system->support = 0;
    CRecordingWaveOut plain(m_system);
    ASSERT_EQ(plain.Open(0, nullptr, nullptr, kOwn, mmsys::kCallbackFunction), 1);
    EXPECT_EQ(plain.SetVolume(0), 0) << "a device without volume control is left alone";
    EXPECT_EQ(plain.GetVolume(value), 0);
    CVstWaveBuffer same = Frames({1000, 1000});
    plain.Write(same, false);
    EXPECT_EQ(m_system->Play(1), Samples({1000, 1000}));
}

TEST_F(WaveOutDevice, ThreadModeLeavesTheCollectingToTheOwnerAndEventModeToTheWorker) {
    ASSERT_EQ(m_device.Open(0, nullptr, nullptr, kOwn, mmsys::kCallbackThread), 1);
    CVstWaveBuffer buffer = Frames({1, 2});
    m_device.Write(buffer, false);
    // The header is marked as done here, but in thread mode the device is not told: neither OnDone
    // nor CollectDone runs until the owner acts.
    m_system->Play(1);
    EXPECT_TRUE(buffer.GetHeader()->IsDone());
    EXPECT_TRUE(m_device.Done().empty());
    EXPECT_EQ(m_device.collections, 0);

    ASSERT_EQ(m_device.Open(0, nullptr, nullptr, kOwn, mmsys::kCallbackEvent), 1);
    ASSERT_TRUE(nvtest::WaitUntil([&] { return m_device.collections >= 1; })) << "the open woke the worker";
    // The open wakes the worker by itself, so the count is noted here and the finished buffer has
    // to raise it further.
    const int afterOpen = m_device.collections;
    m_device.Write(buffer, false);
    m_system->Play(1);
    EXPECT_TRUE(nvtest::WaitUntil([&] { return m_device.collections > afterOpen; }));
    EXPECT_TRUE(m_device.Done().empty()) << "the worker only collects";
}

// What an owner's callback was told, with its instance data.
std::mutex g_waveCalls;
// Global because the callback is a plain function and cannot hold a reference to the test; the
// instance number is what it gets back.
std::vector<std::pair<std::uint32_t, std::uintptr_t>> g_waveTold;

void RecordWaveCall(std::uint32_t message, std::uintptr_t instance, std::uintptr_t, std::uintptr_t) {
    std::lock_guard lock(g_waveCalls);
    g_waveTold.emplace_back(message, instance);
}

TEST_F(WaveOutDevice, AnOwnersCallbackIsToldOpenDoneAndClose) {
    // With a callback given, the device tells it instead of calling OnDone, which is why Done
    // stays empty. The 5 is the instance data and comes back unchanged with open, done and close,
    // in that order.
    ASSERT_EQ(m_device.Open(0, nullptr, &RecordWaveCall, 5, mmsys::kCallbackFunction), 1);
    CVstWaveBuffer buffer = Frames({1, 2});
    m_device.Write(buffer, false);
    m_system->Play(1);
    m_device.Close();
    EXPECT_TRUE(m_device.Done().empty());
    std::lock_guard lock(g_waveCalls);
    EXPECT_EQ(g_waveTold, (std::vector<std::pair<std::uint32_t, std::uintptr_t>>{
                          {mmsys::kWomOpen, 5}, {mmsys::kWomDone, 5}, {mmsys::kWomClose, 5}}));
}

} // namespace
