#pragma once

#include "audio/capture/CaptureDevices.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The wave outputs that play 44,100 Hz 16-bit stereo, and a playback run on
// each of them that plays what a sender gives through two 2-second buffers:
// the output twin of the capture devices. Nothing in the program uses it yet.
//
// Threads: StartPlaying and StopPlaying run on the owner's thread and are
// serialised by the device's lock. Each run has one playback thread, which
// takes the played buffers from the device's queue (its own lock), has the
// sender fill them and writes them again. The driver's stream thread only
// posts to that queue. A stop waits for both buffers at most 2 seconds.

// Where the sound of a playback run comes from, on its playback thread.
class ISender {
public:
    virtual ~ISender() = default;
    // Fills up to count bytes; the number filled, 0 when there is no more.
    virtual std::size_t Send(std::uint8_t* bytes, std::size_t count) = 0;
};

// One wave output that plays 44,100 Hz 16-bit stereo.
class CPlaybackDevice {
public:
    CPlaybackDevice(mmsys::CWaveSystem& system, int id, QString name);
    ~CPlaybackDevice();
    CPlaybackDevice(const CPlaybackDevice&) = delete;
    CPlaybackDevice& operator=(const CPlaybackDevice&) = delete;

    int GetId() const { return m_id; }
    const QString& GetName() const { return m_name; }
    bool IsOpen() const;
    // A device already playing is left as it is. Throws CCaptureError with the
    // texts of the capture devices.
    void StartPlaying(ISender* sender);
    void StopPlaying();
    // Whether the sender ran out and both buffers have been played.
    bool IsDone() const { return m_inFlight.load() == 0 && m_ended.load(); }

private:
    void RunThread();
    // Fills the buffer from the sender and writes it; false when nothing came.
    bool Refill(mmsys::WaveHeader& header);
    void Close();

    mmsys::CWaveSystem& m_system;
    const int m_id;
    const QString m_name;
    mutable std::mutex m_lock; // start and stop
    std::unique_ptr<mmsys::CWaveOutHandle> m_handle;
    mmsys::WaveHeader m_headers[2];
    std::unique_ptr<std::uint8_t[]> m_block;
    std::atomic<ISender*> m_sender{nullptr};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_ended{false};
    std::atomic<int> m_inFlight{0};
    std::thread m_thread;

    std::mutex m_queueLock;
    std::condition_variable m_queueSignal;
    std::deque<mmsys::WaveHeader*> m_played;
    bool m_quit = false;
};

// The playback devices of a wave system, listed on first use.
class CPlaybackDevices {
public:
    explicit CPlaybackDevices(std::shared_ptr<mmsys::CWaveSystem> system) : m_system(std::move(system)) {}

    const std::vector<std::unique_ptr<CPlaybackDevice>>& GetPlaybackDevices();
    // The device of exactly that name; throws CCaptureError(kDeviceNotFound).
    CPlaybackDevice& FindPlaybackDevice(const QString& name);

private:
    std::shared_ptr<mmsys::CWaveSystem> m_system;
    std::mutex m_lock;
    bool m_filled = false;
    std::vector<std::unique_ptr<CPlaybackDevice>> m_devices;
};
