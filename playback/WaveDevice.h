#pragma once

#include "playback/DriverTypes.h"
#include "playback/WaveDriver.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CSignalledThread;

// One audio buffer with its header: owned (the header and the data behind it in
// one allocation) or wrapping a header it does not own.
class CVstWaveBuffer {
public:
    // An owned, zeroed buffer of that many bytes, none of them used yet.
    explicit CVstWaveBuffer(std::size_t bytes);
    explicit CVstWaveBuffer(mmsys::WaveHeader* header);
    // An owned copy of the data, all of it used; without data, zeroed and unused.
    CVstWaveBuffer(const std::uint8_t* data, std::size_t size);
    virtual ~CVstWaveBuffer() = default;
    CVstWaveBuffer(const CVstWaveBuffer&) = delete;
    CVstWaveBuffer& operator=(const CVstWaveBuffer&) = delete;

    mmsys::WaveHeader* GetHeader() const { return m_header; }
    void Assign(std::size_t bytes);
    void Assign(const std::uint8_t* data, std::size_t size);
    // The bytes used, or the buffer's length when none are counted.
    std::uint32_t GetDataLength() const;

    // A 16-bit sample; 8-bit data is widened, other widths and frames outside
    // the data read as 0.
    std::int16_t ReadSample(const mmsys::WaveFormat& format, int frame, int channel) const;
    void WriteSample(const mmsys::WaveFormat& format, int frame, int channel, std::int16_t value);
    static void MakePcmFormat(mmsys::WaveFormat& format, std::uint32_t samplesPerSec, std::uint16_t bitsPerSample,
                              std::uint16_t channels);

    // Milliseconds from the start of recording to the buffer's first frame.
    std::uint32_t GetTime() const { return m_time; }
    void SetTime(std::uint32_t time) { m_time = time; }
    bool IsOwned() const { return m_owned != nullptr; }

private:
    struct Owned {
        mmsys::WaveHeader header;
        std::vector<std::uint8_t> data;
    };
    // The byte offset of a sample; false when it lies outside the data.
    bool SampleOffset(const mmsys::WaveFormat& format, int frame, int channel, std::size_t& offset) const;

    std::unique_ptr<Owned> m_owned;
    mmsys::WaveHeader* m_header = nullptr;
    std::uint32_t m_time = 0;
};

// The base of the wave devices: the open flag, the format, the name the device
// was opened by, and the worker thread of event mode. Every operation reports
// failure by returning 0 and raises nothing.
//
// Notification modes: callback function (0x30000; a null callback routes the
// driver's messages to the device's handlers), event (0x50000; a worker thread
// runs CollectDone after each message). Linux has no thread message queues or
// device windows, so in thread and window modes the driver sends nothing and the
// owner polls with CollectDone. A class that overrides the handlers closes the
// device in its own destructor.
class CVstWaveDevice {
public:
    explicit CVstWaveDevice(std::shared_ptr<mmsys::CWaveSystem> system);
    virtual ~CVstWaveDevice();
    CVstWaveDevice(const CVstWaveDevice&) = delete;
    CVstWaveDevice& operator=(const CVstWaveDevice&) = delete;

    virtual int Open(int deviceId, const mmsys::WaveFormat* format, mmsys::DriverCallback callback,
                     std::uintptr_t instance, std::uint32_t flags);
    // A null name stands for "Wave Mapper".
    virtual int OpenByName(const QString& name, const mmsys::WaveFormat* format, mmsys::DriverCallback callback,
                           std::uintptr_t instance, std::uint32_t flags);
    virtual int Reset() = 0;
    virtual int PrepareHeader(mmsys::WaveHeader* header) = 0;
    virtual int UnprepareHeader(mmsys::WaveHeader* header) = 0;
    virtual int Close();
    virtual int GetPosition(mmsys::MmTime& time) = 0;
    virtual std::uint32_t Message(std::uint32_t message, std::uintptr_t param1, std::uintptr_t param2) = 0;
    virtual void CollectDone() = 0;

    bool IsOpen() const { return m_open.load() != 0; }
    const mmsys::WaveFormat& GetFormat() const { return m_format; }
    const QString& GetName() const { return m_name; }

protected:
    // The default callback's handling of the driver's open, close and
    // buffer-done messages, numbered from firstMessage on.
    template <typename OnOpen, typename OnClose, typename OnDone>
    static mmsys::Notifier Route(std::uint32_t firstMessage, OnOpen onOpen, OnClose onClose, OnDone onDone) {
        return [=](std::uint32_t message, std::uintptr_t param1, std::uintptr_t) {
            if (message == firstMessage)
                onOpen();
            else if (message == firstMessage + 1)
                onClose();
            else if (message == firstMessage + 2)
                onDone(reinterpret_cast<mmsys::WaveHeader*>(param1));
        };
    }
    // Opens the driver's handle for the device with the notifier of the flags'
    // mode, and then the device; 0 when either fails.
    template <typename Handle>
    int OpenHandle(std::unique_ptr<Handle>& handle, int deviceId, const mmsys::WaveFormat* format,
                   mmsys::DriverCallback callback, std::uintptr_t instance, std::uint32_t flags,
                   mmsys::Notifier route) {
        mmsys::Notifier notify;
        if (!ChooseNotifier(flags, callback, instance, std::move(route), notify))
            return 0;
        handle = Handle::Open(*m_system, deviceId, ChooseFormat(format), std::move(notify));
        if (handle == nullptr) {
            ReleaseWorker();
            return 0;
        }
        if (format != nullptr)
            m_format = *format;
        return CVstWaveDevice::Open(deviceId, format, callback, instance, flags);
    }
    // Ends the worker thread after the pass it is in and waits for it.
    void ReleaseWorker();
    // The format to open with: the default one, stored, when none is given.
    const mmsys::WaveFormat& ChooseFormat(const mmsys::WaveFormat* format);
    // Opens the first device called name; names[i] is the device i - 1.
    int OpenNamed(const QString& name, const std::vector<QString>& names, const mmsys::WaveFormat* format,
                  mmsys::DriverCallback callback, std::uintptr_t instance, std::uint32_t flags);

    std::shared_ptr<mmsys::CWaveSystem> m_system;

private:
    bool ChooseNotifier(std::uint32_t flags, mmsys::DriverCallback callback, std::uintptr_t instance,
                        mmsys::Notifier route, mmsys::Notifier& notify);
    void SignalWorker();

    std::atomic<int> m_open{0};
    mmsys::WaveFormat m_format;
    // Guards the worker pointer against the driver's threads, which signal it.
    std::mutex m_workerLock;
    std::unique_ptr<CSignalledThread> m_worker;
    QString m_name;
};

// A recording device with buffers of its own: filled buffers go to OnData with
// their time stamps and straight back to the driver.
class CWaveInDevice : public CVstWaveDevice {
public:
    CWaveInDevice();
    explicit CWaveInDevice(std::shared_ptr<mmsys::CWaveSystem> system);
    ~CWaveInDevice() override;

    int Open(int deviceId, const mmsys::WaveFormat* format, mmsys::DriverCallback callback, std::uintptr_t instance,
             std::uint32_t flags) override;
    int OpenByName(const QString& name, const mmsys::WaveFormat* format, mmsys::DriverCallback callback,
                   std::uintptr_t instance, std::uint32_t flags) override;
    // Stops, hands every buffer back and waits up to 21 x 50 ms until the driver
    // holds none; 0 when it still holds some.
    int Reset() override;
    int PrepareHeader(mmsys::WaveHeader* header) override;
    int UnprepareHeader(mmsys::WaveHeader* header) override;
    int Close() override;
    int GetPosition(mmsys::MmTime& time) override;
    std::uint32_t Message(std::uint32_t message, std::uintptr_t param1, std::uintptr_t param2) override;
    // Hands every done buffer to OnBufferDone.
    void CollectDone() override;

    virtual int Start();
    virtual int Stop();
    virtual void OnData(CVstWaveBuffer& /*buffer*/) {}
    virtual void OnDriverOpen() {}
    virtual void OnDriverClose() {}
    virtual void OnBufferDone(mmsys::WaveHeader* header);

    // The number of buffers prepared for the driver.
    int CountQueued() const;
    // Queues every buffer that is not prepared; false at the first failure.
    bool QueueFree();
    void FreeBuffers();

    bool IsStarted() const { return m_started.load(); }
    // Take effect at the next open.
    void SetBufferCount(int count) { m_bufferCount = count; }
    void SetFramesPerBuffer(int frames) { m_framesPerBuffer = frames; }
    int GetBufferCount() const { return m_bufferCount; }
    int GetFramesPerBuffer() const { return m_framesPerBuffer; }
    // The buffers of the last open.
    int GetBufferTableSize() const { return m_headerCount; }
    const mmsys::WaveHeader* GetBufferHeader(int index) const;

private:
    bool AllocateBuffers(const mmsys::WaveFormat& format);
    bool QueueBuffer(mmsys::WaveHeader* header);
    bool IsOwnBuffer(const mmsys::WaveHeader* header) const;

    mmsys::WaveInCaps m_caps;
    std::unique_ptr<mmsys::CWaveInHandle> m_handle;
    std::atomic<bool> m_started{false};
    std::atomic<std::uint32_t> m_startTime{0};
    std::vector<std::uint8_t> m_block;
    std::unique_ptr<mmsys::WaveHeader[]> m_headers;
    int m_headerCount = 0;
    int m_bufferCount = 10;
    int m_framesPerBuffer = 4410;
};

// A playback device that plays the buffers written to it; the buffers belong to
// the caller.
class CWaveOutDevice : public CVstWaveDevice {
public:
    CWaveOutDevice();
    explicit CWaveOutDevice(std::shared_ptr<mmsys::CWaveSystem> system);
    ~CWaveOutDevice() override;

    int Open(int deviceId, const mmsys::WaveFormat* format, mmsys::DriverCallback callback, std::uintptr_t instance,
             std::uint32_t flags) override;
    int OpenByName(const QString& name, const mmsys::WaveFormat* format, mmsys::DriverCallback callback,
                   std::uintptr_t instance, std::uint32_t flags) override;
    // Hands every written buffer back done.
    int Reset() override;
    int PrepareHeader(mmsys::WaveHeader* header) override;
    int UnprepareHeader(mmsys::WaveHeader* header) override;
    int Close() override;
    int GetPosition(mmsys::MmTime& time) override;
    std::uint32_t Message(std::uint32_t message, std::uintptr_t param1, std::uintptr_t param2) override;
    void CollectDone() override {}

    virtual int Pause();
    virtual int Restart();
    // Buffers are not looped on Linux, so there is no loop to break.
    virtual int BreakLoop();
    // Prepares the buffer and queues it; unprepareAfter unprepares it at once,
    // which fails while the driver holds it.
    virtual int Write(CVstWaveBuffer& buffer, bool unprepareAfter);
    // No Linux output reports pitch or playback-rate control, so these return 0.
    virtual int GetPitch(std::uint32_t& pitch);
    virtual int SetPitch(std::uint32_t pitch);
    virtual int GetPlaybackRate(std::uint32_t& rate);
    virtual int SetPlaybackRate(std::uint32_t rate);
    virtual int GetVolume(std::uint32_t& volume);
    virtual int SetVolume(std::uint32_t volume);
    virtual void OnDriverOpen() {}
    virtual void OnDriverClose() {}
    virtual void OnDone(mmsys::WaveHeader* /*header*/) {}

private:
    bool HasVolumeControl() const;

    mmsys::WaveOutCaps m_caps;
    std::unique_ptr<mmsys::CWaveOutHandle> m_handle;
};

// The names of the system's wave inputs, from device 0 on.
class CWaveInDeviceList {
public:
    CWaveInDeviceList();
    explicit CWaveInDeviceList(mmsys::CWaveSystem& system);
    const std::vector<QString>& GetNames() const { return m_names; }

private:
    std::vector<QString> m_names;
};

// "Wave Mapper", then the names of the system's wave outputs from device 0 on.
class CWaveOutDeviceList {
public:
    CWaveOutDeviceList();
    explicit CWaveOutDeviceList(mmsys::CWaveSystem& system);
    const std::vector<QString>& GetNames() const { return m_names; }

private:
    std::vector<QString> m_names;
};
