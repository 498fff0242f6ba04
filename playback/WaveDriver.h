#pragma once

#include "playback/DriverTypes.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// The wave driver under the wave device layer: buffers, formats, the audio
// devices of the system as the layer opens them, and the queues of buffers that
// an open input fills and an open output plays.
namespace mmsys {

// Flags of a wave buffer.
inline constexpr std::uint32_t kWhdrDone = 0x1;
inline constexpr std::uint32_t kWhdrPrepared = 0x2;
inline constexpr std::uint32_t kWhdrInQueue = 0x10;

// One audio buffer handed to the driver. The flags change on the driver's thread.
struct WaveHeader {
    std::uint8_t* data = nullptr;
    std::uint32_t bufferLength = 0;
    std::uint32_t bytesRecorded = 0;
    std::uintptr_t user = 0;
    std::atomic<std::uint32_t> flags{0};

    bool IsDone() const { return (flags.load() & kWhdrDone) != 0; }
    bool IsPrepared() const { return (flags.load() & kWhdrPrepared) != 0; }
    bool IsQueued() const { return (flags.load() & kWhdrInQueue) != 0; }
};

// Marks a buffer as ready for the driver; false for a buffer without data.
bool PrepareWaveHeader(WaveHeader* header);
// False while the driver still holds the buffer.
bool UnprepareWaveHeader(WaveHeader* header);

inline constexpr std::uint16_t kWaveFormatPcm = 1;

// A wave format; the default is 16-bit stereo PCM at 44,100 Hz.
struct WaveFormat {
    std::uint16_t formatTag = kWaveFormatPcm;
    std::uint16_t channels = 2;
    std::uint32_t samplesPerSec = 44100;
    std::uint32_t avgBytesPerSec = 176400;
    std::uint16_t blockAlign = 4;
    std::uint16_t bitsPerSample = 16;
    std::uint16_t extraSize = 0;
};

// Driver messages of an input and of an output.
inline constexpr std::uint32_t kWomOpen = 0x3BB;
inline constexpr std::uint32_t kWomClose = 0x3BC;
inline constexpr std::uint32_t kWomDone = 0x3BD;
inline constexpr std::uint32_t kWimOpen = 0x3BE;
inline constexpr std::uint32_t kWimClose = 0x3BF;
inline constexpr std::uint32_t kWimData = 0x3C0;

// Capabilities of a device. The support flags of an output offer pitch, playback
// rate and volume control.
// The formats an input records: kWaveFormat4S16 is 44,100 Hz 16-bit stereo,
// which every stream of the layer offers unless its system says otherwise.
inline constexpr std::uint32_t kWaveFormat4S16 = 0x800;
struct WaveInCaps {
    QString name;
    std::uint32_t formats = kWaveFormat4S16;
};
struct WaveOutCaps {
    QString name;
    std::uint32_t support = 0;
};
inline constexpr std::uint32_t kWaveCapsPitch = 0x1;
inline constexpr std::uint32_t kWaveCapsPlaybackRate = 0x2;
inline constexpr std::uint32_t kWaveCapsVolume = 0x4;
// The name under which device -1, the system's default device, is opened.
inline constexpr const char* kWaveMapperName = "Wave Mapper";

// A position of an open device, in the unit its type asks for.
struct MmTime {
    std::uint32_t type;
    std::uint32_t value;
};
inline constexpr std::uint32_t kTimeMs = 0x1;
inline constexpr std::uint32_t kTimeSamples = 0x2;
inline constexpr std::uint32_t kTimeBytes = 0x4;

// Where a stream puts the frames it records, on the stream's thread.
class CWaveCapture {
public:
    virtual ~CWaveCapture() = default;
    virtual void Capture(const std::uint8_t* bytes, std::size_t frames) = 0;
};

// Where a stream takes the frames it plays, on the stream's thread.
class CWaveRender {
public:
    virtual ~CWaveRender() = default;
    virtual void Render(std::uint8_t* bytes, std::size_t frames) = 0;
};

// One open stream of an audio device; destroying it closes it.
class CWaveStream {
public:
    virtual ~CWaveStream() = default;
    virtual bool Start() = 0;
    // Returns once the stream's thread no longer runs.
    virtual void Stop() = 0;
};

// The audio devices of the system. Device -1 is the default device.
class CWaveSystem {
public:
    virtual ~CWaveSystem() = default;
    virtual int CountInputs() = 0;
    virtual bool GetInputCaps(int id, WaveInCaps& caps) = 0;
    virtual int CountOutputs() = 0;
    virtual bool GetOutputCaps(int id, WaveOutCaps& caps) = 0;
    // Null when the device cannot be opened in the format.
    virtual std::unique_ptr<CWaveStream> OpenInput(int id, const WaveFormat& format, CWaveCapture& capture) = 0;
    virtual std::unique_ptr<CWaveStream> OpenOutput(int id, const WaveFormat& format, CWaveRender& render) = 0;
    virtual std::uint32_t NowMs() const { return SystemMs(); }
};

// What the input and output queues share: the queue of buffers, the position,
// and the notification of each buffer that comes back done.
class CWaveQueue {
public:
    CWaveQueue(const CWaveQueue&) = delete;
    CWaveQueue& operator=(const CWaveQueue&) = delete;

    // The number of bytes that went through since the last reset, in the unit
    // the time's type asks for; bytes when the unit is not known.
    void GetPosition(MmTime& time) const;

protected:
    // The driver's open, close and buffer-done messages are numbered from
    // firstMessage on.
    CWaveQueue(const WaveFormat& format, Notifier notify, std::uint32_t firstMessage)
        : m_format(format), m_notify(std::move(notify)), m_firstMessage(firstMessage) {}
    ~CWaveQueue() = default;

    // Opens the queue's stream, starting it when asked, and says so; false when
    // the device refused.
    bool AttachStream(const std::function<std::unique_ptr<CWaveStream>()>& open, bool start);
    // Closes the stream, so that its thread no longer calls in, and says so.
    void DetachStream();

    bool Enqueue(WaveHeader* header);
    // Takes the first buffer off the queue, done; call with the lock held.
    WaveHeader* TakeFirst();
    // Hands every buffer back done and starts the position again.
    void ReturnAll();
    // Hands a buffer back done.
    void NotifyDone(WaveHeader* header);

    const WaveFormat m_format;
    std::mutex m_lock;
    std::deque<WaveHeader*> m_queue;
    std::atomic<std::uint64_t> m_position{0};
    std::unique_ptr<CWaveStream> m_stream;

private:
    Notifier m_notify;
    std::uint32_t m_firstMessage;
};

// An open input: fills the queued buffers in order while started, and hands
// each full buffer back (WIM_DATA).
class CWaveInHandle : public CWaveQueue, private CWaveCapture {
public:
    static std::unique_ptr<CWaveInHandle> Open(CWaveSystem& system, int id, const WaveFormat& format, Notifier notify);
    ~CWaveInHandle() override;

    bool AddBuffer(WaveHeader* header);
    bool Start();
    // Stops recording and hands back the buffer being filled.
    void Stop();
    // Stops and hands back every buffer.
    void Reset();

private:
    CWaveInHandle(const WaveFormat& format, Notifier notify) : CWaveQueue(format, std::move(notify), kWimOpen) {}
    void Capture(const std::uint8_t* bytes, std::size_t frames) override;
    // Copies into the first buffer; the buffer when it is full.
    WaveHeader* Fill(const std::uint8_t* bytes, std::size_t count, std::size_t& offset);

    std::atomic<bool> m_started{false};
};

// An open output: plays the written buffers in order, silence when there are
// none, and hands each played buffer back (WOM_DONE).
class CWaveOutHandle : public CWaveQueue, private CWaveRender {
public:
    static std::unique_ptr<CWaveOutHandle> Open(CWaveSystem& system, int id, const WaveFormat& format,
                                                Notifier notify);
    ~CWaveOutHandle() override;

    bool Write(WaveHeader* header);
    void Pause() { m_paused = true; }
    void Restart() { m_paused = false; }
    // Hands back every buffer and plays on.
    void Reset();
    // Left in the low word, right in the high word; 0xFFFF is full volume.
    std::uint32_t GetVolume() const { return m_volume.load(); }
    void SetVolume(std::uint32_t volume) { m_volume = volume; }

private:
    CWaveOutHandle(const WaveFormat& format, Notifier notify) : CWaveQueue(format, std::move(notify), kWomOpen) {}
    void Render(std::uint8_t* bytes, std::size_t frames) override;
    // Copies from the first buffer; the buffer when it has been played.
    WaveHeader* Play(std::uint8_t* bytes, std::size_t count, std::size_t& offset);
    void ApplyVolume(std::uint8_t* bytes, std::size_t count) const;

    // Bytes of the first buffer already played.
    std::size_t m_played = 0;
    std::atomic<bool> m_paused{false};
    std::atomic<std::uint32_t> m_volume{0xFFFFFFFF};
};

} // namespace mmsys
