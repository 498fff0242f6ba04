#pragma once

#include "platform/LoadedLibrary.h"
#include "playback/WaveDriver.h"

#include <pulse/pulseaudio.h>

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The "DS: " devices: PulseAudio's sinks (outputs) and sources (captures,
// monitors among them), opened by their descriptions. libpulse is not linked:
// CDSoundDll loads it when the server is first asked for (not when it is made,
// which is at every start), and a missing library or a missing entry point
// leaves no device listed and every open failing, as for a system without a
// sound server. Its header is used for the types alone.
//
// Threads: CDSoundDll keeps one connection to the server, made on first use
// from any thread under its lock; its main loop's thread runs the streams'
// callbacks. See CDSoundDevice for the devices.
class CDSoundDll {
public:
    static constexpr const char* kLibraryName = "libpulse.so.0";

    // The library of that name, loaded on first use; a failure leaves every entry point null.
    explicit CDSoundDll(const char* soname = kLibraryName);
    ~CDSoundDll();
    CDSoundDll(const CDSoundDll&) = delete;
    CDSoundDll& operator=(const CDSoundDll&) = delete;

    // Whether the library is loaded, loading it if it was never tried.
    bool IsLoaded();
    // Loads the library again; false when it or one of its entry points is missing.
    bool Load(const char* soname);
    void Free();

    // The connection to the server, made on first use and again when the
    // server went away; null without the library or a server. Callers lock
    // the main loop (CLoopLock) around every call on it.
    pa_context* Context();
    pa_threaded_mainloop* Loop() const { return m_loop; }

    // Runs an operation to its end under the loop's lock; false when it could
    // not start. The operation's callback signals the loop.
    bool Wait(pa_operation* operation);

    // Holds the main loop's lock for a scope (nothing while not connected).
    class CLoopLock {
    public:
        explicit CLoopLock(const CDSoundDll& dll);
        ~CLoopLock();
        CLoopLock(const CLoopLock&) = delete;
        CLoopLock& operator=(const CLoopLock&) = delete;

    private:
        const CDSoundDll& m_dll;
    };

    decltype(&pa_threaded_mainloop_new) loopNew = nullptr;
    decltype(&pa_threaded_mainloop_free) loopFree = nullptr;
    decltype(&pa_threaded_mainloop_start) loopStart = nullptr;
    decltype(&pa_threaded_mainloop_stop) loopStop = nullptr;
    decltype(&pa_threaded_mainloop_lock) loopLock = nullptr;
    decltype(&pa_threaded_mainloop_unlock) loopUnlock = nullptr;
    decltype(&pa_threaded_mainloop_wait) loopWait = nullptr;
    decltype(&pa_threaded_mainloop_signal) loopSignal = nullptr;
    decltype(&pa_threaded_mainloop_get_api) loopApi = nullptr;
    decltype(&pa_context_new) contextNew = nullptr;
    decltype(&pa_context_unref) contextUnref = nullptr;
    decltype(&pa_context_connect) contextConnect = nullptr;
    decltype(&pa_context_disconnect) contextDisconnect = nullptr;
    decltype(&pa_context_get_state) contextState = nullptr;
    decltype(&pa_context_set_state_callback) contextSetStateCallback = nullptr;
    decltype(&pa_context_get_sink_info_list) sinkList = nullptr;
    decltype(&pa_context_get_source_info_list) sourceList = nullptr;
    decltype(&pa_context_get_server_info) serverInfo = nullptr;
    decltype(&pa_context_set_sink_input_volume) setSinkInputVolume = nullptr;
    decltype(&pa_operation_unref) operationUnref = nullptr;
    decltype(&pa_operation_get_state) operationState = nullptr;
    decltype(&pa_stream_new) streamNew = nullptr;
    decltype(&pa_stream_unref) streamUnref = nullptr;
    decltype(&pa_stream_connect_playback) streamConnectPlayback = nullptr;
    decltype(&pa_stream_connect_record) streamConnectRecord = nullptr;
    decltype(&pa_stream_disconnect) streamDisconnect = nullptr;
    decltype(&pa_stream_get_state) streamState = nullptr;
    decltype(&pa_stream_set_state_callback) streamSetStateCallback = nullptr;
    decltype(&pa_stream_set_write_callback) streamSetWriteCallback = nullptr;
    decltype(&pa_stream_set_read_callback) streamSetReadCallback = nullptr;
    decltype(&pa_stream_write) streamWrite = nullptr;
    decltype(&pa_stream_peek) streamPeek = nullptr;
    decltype(&pa_stream_drop) streamDrop = nullptr;
    decltype(&pa_stream_cork) streamCork = nullptr;
    decltype(&pa_stream_get_index) streamIndex = nullptr;
    decltype(&pa_sw_volume_from_dB) volumeFromDb = nullptr;

private:
    bool LoadLocked(const char* soname);
    void FreeLocked();
    void Disconnect();

    std::string m_soname;
    // Held around loading and freeing, before the connection's lock.
    std::mutex m_loadLock;
    bool m_loadTried = false;
    platform::CLoadedLibrary m_library;
    std::mutex m_connectLock;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
};

// The devices of one side of the server, in the server's order: each one's
// description, and in place of a GUID and a module name the server's own name
// of it. Filled when made; the list is empty without a connection.
class CDSoundDeviceList {
public:
    enum class Side { kCapture, kOutput };

    CDSoundDeviceList() = default;
    CDSoundDeviceList(CDSoundDll& dll, Side side) { Enumerate(dll, side); }
    virtual ~CDSoundDeviceList() = default;

    // Empties the list and fills it again; false (empty) when the server did not answer.
    bool Enumerate(CDSoundDll& dll, Side side);

    int GetCount() const { return static_cast<int>(m_descriptions.size()); }
    const std::vector<QString>& GetDescriptions() const { return m_descriptions; }
    // Empty when the index names no device.
    QString GetDescription(int index) const;
    // The server's name of the device at the index (its "GUID"); empty when none.
    std::string GetGuid(int index) const;
    // The device of that description's server name; empty when none.
    std::string GetModuleName(const QString& description) const;
    // The index of the device of that server name; -1 when none.
    int FindGuid(const std::string& guid) const;
    // Whether the source at the index records a sink (a monitor).
    bool IsMonitor(int index) const;
    // The server's name of the sink the source at the index records; empty for none.
    std::string GetMonitoredSink(int index) const;

private:
    struct Entry {
        QString description;
        std::string name;
        std::string monitorOf;
    };
    static void OnSink(pa_context* context, const pa_sink_info* info, int eol, void* self);
    static void OnSource(pa_context* context, const pa_source_info* info, int eol, void* self);
    void Add(int eol, Entry entry);

    std::vector<QString> m_descriptions;
    std::vector<std::string> m_guids;
    std::vector<std::string> m_modules;
    std::vector<std::string> m_monitorOf;
    CDSoundDll* m_filling = nullptr;
    bool m_failed = false;
};

class CDSoundInputList : public CDSoundDeviceList {
public:
    explicit CDSoundInputList(CDSoundDll& dll) : CDSoundDeviceList(dll, Side::kCapture) {}
};

class CDSoundOutputList : public CDSoundDeviceList {
public:
    explicit CDSoundOutputList(CDSoundDll& dll) : CDSoundDeviceList(dll, Side::kOutput) {}
};

// The server's default sink's monitor, which records what the system plays;
// empty without one.
std::string FindDefaultMonitor(CDSoundDll& dll);

// The description of a device's buffer.
struct DSoundBufferDesc {
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    std::uint32_t bufferBytes = 0;
    std::uint32_t reserved = 0;
    const mmsys::WaveFormat* format = nullptr;
};

// What a capture device tells of its buffer (16 bytes) and an output device (20).
struct DSoundCaptureCaps {
    std::uint32_t size = 16;
    std::uint32_t flags = 0;
    std::uint32_t bufferBytes = 0;
    std::uint32_t reserved = 0;
};
struct DSoundOutputCaps {
    std::uint32_t size = 20;
    std::uint32_t flags = 0;
    std::uint32_t bufferBytes = 0;
    std::uint32_t unlockTransferRate = 0;
    std::uint32_t playCpuOverhead = 0;
};

// A PCM format of that rate, sample size and channel count.
mmsys::WaveFormat MakePcmFormat(std::uint32_t rate, std::uint16_t bits, std::uint16_t channels);

// One device with a looped buffer of two equal halves, kept in memory: an
// output's stream plays the buffer round and round from its position, a
// capture's stream records into it round and round. The position is where the
// stream reads (output) or writes (capture) next; the halves' starts are the
// notification positions. Every time the stream crosses one, the notification
// thread (started with the open) calls OnHalfReady with the half the stream
// has just left, or OnStopped once the device no longer runs.
//
// Threads: opened, started, stopped and closed on one thread (the
// user-interface thread); the main loop's thread moves the stream through the
// buffer; ReadHalf, WriteHalf, Lock/Unlock, IsRunning, IsInSecondHalf and the
// positions may be called from any thread (the buffer's lock guards the bytes,
// the position is atomic). The hooks run on the notification thread, which
// Close stops and waits for, so a hook never runs once Close returned; a hook
// must not close its own device, and a class that overrides a hook closes the
// device in its own destructor, before the hook's object is gone.
class CDSoundDevice {
public:
    // OpenByName's flags and the stop position of the notifications.
    static constexpr std::uint32_t kOutputFlags = 0x181E0;
    static constexpr std::uint32_t kCaptureFlags = 0x80000000u;
    static constexpr std::uint32_t kOffsetStop = 0xFFFFFFFFu;
    static constexpr std::uint32_t kLooping = 1;

    explicit CDSoundDevice(std::shared_ptr<CDSoundDll> dll);
    virtual ~CDSoundDevice();
    CDSoundDevice(const CDSoundDevice&) = delete;
    CDSoundDevice& operator=(const CDSoundDevice&) = delete;

    // Opens the device of that server name with the buffer description set before.
    virtual int Open(const std::string& guid);
    // The device of that exact description, with two halves of that many
    // frames of the format (the device's own when none).
    virtual int OpenByName(const QString& description, std::uint32_t flags, std::uint32_t framesPerHalf,
                           const mmsys::WaveFormat* format = nullptr);
    virtual int Close();
    virtual int Start(std::uint32_t flags = kLooping);
    virtual int IsRunning() const;
    virtual int Stop();
    virtual std::uint32_t GetPosition() const;
    int IsInSecondHalf() const { return GetPosition() >= m_halfSize ? 1 : 0; }
    // With the buffer in memory, the stream's other cursor is its position.
    virtual std::uint32_t GetSecondPosition() const { return GetPosition(); }
    virtual int GetFormat(mmsys::WaveFormat& format) const;
    // Copies up to a half's frames from (to) the half; frames is set to what was copied.
    virtual int ReadHalf(int half, void* buffer, std::uint32_t& frames);
    virtual int WriteHalf(int half, const void* buffer, std::uint32_t& frames);
    virtual void OnOpened() {}
    virtual void OnHalfReady(int /*half*/) {}
    virtual void OnStopped() {}
    // The bytes from the offset: two regions, the second one where the range
    // wraps round. The buffer stays locked until Unlock.
    virtual int Lock(std::uint32_t offset, std::uint32_t bytes, void** first, std::uint32_t* firstBytes, void** second,
                     std::uint32_t* secondBytes);
    virtual int Unlock();
    // The server's name of the device of that exact description, kept as the
    // device's; none when it is not listed.
    virtual std::optional<std::string> FindDevice(const QString& description);
    virtual void Release();

    bool IsOpen() const { return m_open.load(); }
    const QString& GetDescription() const { return m_description; }
    std::uint32_t GetHalfSize() const { return m_halfSize; }
    std::uint32_t GetBufferBytes() const { return m_desc.bufferBytes; }
    const std::string& GetGuid() const { return m_guid; }
    void SetBufferDesc(const DSoundBufferDesc& desc) { m_desc = desc; }
    const DSoundBufferDesc& GetBufferDesc() const { return m_desc; }

protected:
    enum class Direction { kCapture, kOutput };
    int OpenStream(const std::string& guid, Direction direction);
    int SetCorked(bool corked);
    pa_stream* Stream() const { return m_stream; }
    void SetStreamPosition(std::uint32_t position) { m_position.store(position); }
    CDSoundDll* Dll() const { return m_dll.get(); }
    // The half's bytes, copied under the buffer's lock.
    int CopyHalf(int half, void* to, const void* from, std::uint32_t& frames);

private:
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void OnRead(pa_stream* stream, std::size_t bytes, void* self);
    // The stream moved the position by that many bytes: a crossed half start is told.
    void Advance(std::uint32_t bytes);
    void Notify();
    void NotificationThread();
    void StartNotifications();
    void StopNotifications();

    std::shared_ptr<CDSoundDll> m_dll;
    QString m_description;
    std::atomic<bool> m_open{false};
    mmsys::WaveFormat m_ownFormat;
    mmsys::WaveFormat m_format;
    DSoundBufferDesc m_desc;
    std::uint32_t m_halfSize = 0;
    std::string m_guid;
    pa_stream* m_stream = nullptr;

    // The looped buffer and the lock that Lock holds until Unlock.
    std::mutex m_bufferLock;
    std::vector<std::uint8_t> m_buffer;
    std::atomic<std::uint32_t> m_position{0};
    std::atomic<bool> m_running{false};

    // The notification event: a count of crossings, and the stop request.
    std::mutex m_eventLock;
    std::condition_variable m_event;
    int m_pending = 0;
    bool m_stopRequest = false;
    std::thread m_notifier;
};

// A capture device: the source's stream records into the buffer.
class CDSoundInDevice : public CDSoundDevice {
public:
    using CDSoundDevice::CDSoundDevice;
    ~CDSoundInDevice() override { CDSoundInDevice::Close(); }
    int Open(const std::string& guid) override;
    std::optional<std::string> FindDevice(const QString& description) override;
    int GetCaps(DSoundCaptureCaps& caps) const;
};

// An output device: the sink's stream plays the buffer, at the stream's volume and pan.
class CDSoundOutDevice : public CDSoundDevice {
public:
    // Hundredths of a decibel.
    static constexpr long kVolumeMin = -10000;
    static constexpr long kPanLeft = -10000;
    static constexpr long kPanRight = 10000;

    using CDSoundDevice::CDSoundDevice;
    ~CDSoundOutDevice() override { CDSoundOutDevice::Close(); }
    int Open(const std::string& guid) override;
    std::optional<std::string> FindDevice(const QString& description) override;
    int Stop() override;
    int SetPosition(std::uint32_t position);
    int GetCaps(DSoundOutputCaps& caps) const;
    int GetVolume(long& volume) const;
    int SetVolume(long volume);
    int GetPan(long& pan) const;
    int SetPan(long pan);

private:
    int ApplyVolume();

    long m_volume = 0;
    long m_pan = 0;
};

namespace mmsys {

// A wave stream that records a PulseAudio source (the default monitor for
// "Stereo Mix") and hands every block it reads to the capture on the main
// loop's thread. Null when the source cannot be opened.
std::unique_ptr<CWaveStream> OpenPulseCapture(std::shared_ptr<CDSoundDll> dll, const std::string& source,
                                              const WaveFormat& format, CWaveCapture& capture);

} // namespace mmsys
