#pragma once

#include "audio/capture/Receiver.h"
#include "playback/WaveDriver.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

// The wave inputs that can record 44,100 Hz 16-bit stereo, and a recording run
// on each of them that hands every filled 2-second buffer to a receiver.
//
// Threads: StartRecording and StopRecording run on the owner's (UI) thread and
// are serialised by the device's lock. Each run has one recording thread of its
// own, which takes the driver's messages from the device's message queue (its
// own lock) and calls the receiver and the sound-file sink. The driver's stream
// thread only posts to that queue. The state and the returned-buffer count are
// atomics; m_requeueLock orders the recording thread's "queue the buffer again"
// against the stop that ends the circulation, so that no buffer is queued after
// the reset that is to hand back both.

// The failures of a start, as the narrow texts the capture path reports.
class CCaptureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kDeviceNotFound = "Device not found.";
inline constexpr const char* kCantCreateThread = "Can't create WAVE recording thread.";
inline constexpr const char* kCantOpenDevice = "Can't open WaveIN Device.";
inline constexpr const char* kCantAllocateBuffer = "Can't allocate memory for WAVE buffer.";
inline constexpr const char* kErrorPreparingHeader1 = "Error preparing WAVEHDR 1.";
inline constexpr const char* kErrorPreparingHeader2 = "Error preparing WAVEHDR 2.";
inline constexpr const char* kErrorQueueingHeader1 = "Error queueing WAVEHDR 1.";
inline constexpr const char* kErrorQueueingHeader2 = "Error queueing WAVEHDR 2.";
inline constexpr const char* kErrorStartingRecord = "Error starting record.";

// Each recording buffer holds 2 seconds of sound.
inline constexpr std::uint32_t kCaptureBufferBytes = 352800;
// How long a stop of a wave input or output waits for the driver to hand back both buffers.
inline constexpr auto kBufferReturnLimit = std::chrono::seconds(2);

// Where every captured buffer goes besides the receiver (the open WAV file);
// its owner connects and disconnects it.
class CCaptureSinkSlot {
public:
    // Waits for a hand-over in progress, so the old sink is no longer called.
    void Connect(IReceiver* sink) {
        std::lock_guard lock(m_lock);
        m_sink = sink;
    }
    void Deliver(const std::uint8_t* bytes, std::size_t count) {
        std::lock_guard lock(m_lock);
        if (m_sink != nullptr)
            m_sink->Receive(bytes, count);
    }

private:
    std::mutex m_lock;
    IReceiver* m_sink = nullptr;
};

// One wave input that records 44,100 Hz 16-bit stereo. It is known by its
// name: a start opens the input of that name wherever the system lists it
// then, as other devices may have come or gone since it was listed.
class CCaptureDevice {
public:
    enum State : int { kStarting = 0, kRecording = 1, kStopping = 2 };

    CCaptureDevice(mmsys::CWaveSystem& system, int id, const mmsys::WaveInCaps& caps, CCaptureSinkSlot& sink);
    ~CCaptureDevice();
    CCaptureDevice(const CCaptureDevice&) = delete;
    CCaptureDevice& operator=(const CCaptureDevice&) = delete;

    // The id it was listed under.
    int GetId() const { return m_id; }
    const QString& GetName() const { return m_caps.name; }
    bool IsOpen() const;
    // The buffer block; null before the first run.
    const std::uint8_t* GetBlock() const { return m_block.get(); }

    // A device already recording is left as it is. Throws CCaptureError,
    // kDeviceNotFound when the system no longer lists it.
    void StartRecording(IReceiver* receiver);
    // Hands the partly filled buffer to the receiver and closes the device.
    void StopRecording();

private:
    struct Message {
        std::uint32_t id;
        mmsys::WaveHeader* header;
    };
    // The id the system lists the device under now; -1 when it is gone.
    int CurrentId() const;
    void Post(std::uint32_t id, std::uintptr_t param1);
    void RunThread();
    bool TakeMessage(Message& message);
    void OnData(mmsys::WaveHeader* header);
    // Stops with the device open: ends the circulation, waits for the buffers,
    // closes and joins the thread.
    void StopOpen();
    void CloseDevice();
    // Undoes a failed start before the thread took any buffer.
    void AbandonStart(const char* text);

    mmsys::CWaveSystem& m_system;
    const int m_id;
    const mmsys::WaveInCaps m_caps;
    CCaptureSinkSlot& m_sink;
    const mmsys::WaveFormat m_format;

    mutable std::mutex m_lock; // start and stop
    std::unique_ptr<mmsys::CWaveInHandle> m_handle;
    mmsys::WaveHeader m_headers[2];
    std::unique_ptr<std::uint8_t[]> m_block;
    std::atomic<IReceiver*> m_receiver{nullptr};
    std::atomic<int> m_state{kStarting};
    std::atomic<int> m_returned{0};
    std::mutex m_requeueLock;
    std::thread m_thread;

    std::mutex m_queueLock;
    std::condition_variable m_queueSignal;
    std::deque<Message> m_queue;
    std::condition_variable m_returnedSignal;
};

// The capture devices of a wave system, listed on first use.
class CCaptureDevices {
public:
    explicit CCaptureDevices(std::shared_ptr<mmsys::CWaveSystem> system);
    ~CCaptureDevices();

    const std::vector<std::unique_ptr<CCaptureDevice>>& GetCaptureDevices();
    // The device of exactly that name; throws CCaptureError(kDeviceNotFound).
    CCaptureDevice& FindCaptureDevice(const QString& name);
    // Every captured buffer also goes to the sink (none by default).
    void ConnectSoundFileSink(IReceiver* sink) { m_sink.Connect(sink); }

private:
    void Fill();

    std::shared_ptr<mmsys::CWaveSystem> m_system;
    CCaptureSinkSlot m_sink;
    std::mutex m_lock;
    bool m_filled = false;
    std::vector<std::unique_ptr<CCaptureDevice>> m_devices;
};
