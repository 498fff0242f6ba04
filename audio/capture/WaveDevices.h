#pragma once

#include "audio/soundfiles/Wave.h"
#include "playback/WaveDriver.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Simple wave input and output over the wave layer, which record into and play
// from an in-memory sound image (CWave).
//
// Threads: every member runs on its owner's thread. Each open device has the
// layer's stream thread, which hands each filled or played buffer to the
// device's handler: the input copies it into a new chunk under the chunk lock
// and queues it again, the output queues the next block; neither queues once a
// stop is flagged (an atomic the owner sets before it takes the buffers back).
namespace audio {

// The texts of the last call of a device.
inline constexpr const char* kWaveNoError = "The operation completed successfully.";
inline constexpr const char* kWaveBadFormat = "The device cannot be opened in this format.";
inline constexpr const char* kWaveNotOpen = "The device is not open.";
inline constexpr const char* kWaveStillPlaying = "The device is still playing or recording.";
inline constexpr const char* kWaveNoData = "There is no sound to play.";
inline constexpr const char* kWaveFailed = "The device did not do what was asked.";

// A wave device of the system: its id, -1 for the default device.
class CWaveDevice {
public:
    static constexpr int kMapper = -1;

    explicit CWaveDevice(std::shared_ptr<mmsys::CWaveSystem> system, int id = kMapper)
        : m_system(std::move(system)), m_id(id) {}

    int GetDevice() const { return m_id; }
    void SetDevice(int id) { m_id = id; }
    mmsys::CWaveSystem& System() const { return *m_system; }
    // Whether the device opens in the image's format, asked by opening and
    // closing at once.
    bool IsInputFormat(const CWave& wave) const;
    bool IsOutputFormat(const CWave& wave) const;

    static mmsys::WaveFormat ToDriverFormat(const WaveFormat& format);

private:
    std::shared_ptr<mmsys::CWaveSystem> m_system;
    int m_id;
};

// Records into chunks through two alternating buffers of a given size; the
// chunks are joined into one image.
class CWaveIn {
public:
    CWaveIn(CWaveDevice device, std::size_t bufferBytes);
    ~CWaveIn();
    CWaveIn(const CWaveIn&) = delete;
    CWaveIn& operator=(const CWaveIn&) = delete;

    // The format recorded in: the image's.
    void SetWaveFormat(const CWave& wave) { m_format = wave.GetFormat(); }
    // Resets the device, drops the old chunks, opens in the format and starts.
    bool Record();
    // Ends the recording; the partly filled buffer still becomes a chunk.
    bool Stop();
    // Stops, waits 10 ms and closes.
    bool Close();
    bool IsOpen() const { return m_handle != nullptr; }
    // Samples (frames) recorded since the start.
    std::uint32_t GetPosition() const;
    // The chunks joined in the format recorded in.
    CWave MakeWave() const;
    std::size_t CountChunks() const;
    QString GetError() const { return QString::fromLatin1(m_error); }

private:
    void OnData(mmsys::WaveHeader* header);
    bool Fail(const char* text);

    CWaveDevice m_device;
    const std::size_t m_bufferBytes;
    WaveFormat m_format;
    std::unique_ptr<mmsys::CWaveInHandle> m_handle;
    // The handle as the stream thread reaches it; null before the handle goes.
    std::atomic<mmsys::CWaveInHandle*> m_live{nullptr};
    mmsys::WaveHeader m_headers[2];
    std::vector<std::uint8_t> m_block;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_chunkLock;
    std::vector<CWaveBuffer> m_chunks;
    const char* m_error = kWaveNoError;
};

// Plays a frame range of an image through three rotating blocks, once or in
// a loop.
class CWaveOut {
public:
    static constexpr std::size_t kDefaultBlockBytes = 4096;
    static constexpr int kBlocks = 3;

    explicit CWaveOut(CWaveDevice device, std::size_t blockBytes = kDefaultBlockBytes);
    ~CWaveOut();
    CWaveOut(const CWaveOut&) = delete;
    CWaveOut& operator=(const CWaveOut&) = delete;

    // Plays the image's frames from the first to the end (-1: from the start,
    // to the end), as many more times as loops asks. The image is copied.
    bool Play(const CWave& wave, long startFrame = -1, long endFrame = -1, int loops = 0);
    bool Pause();
    bool Restart();
    // Takes every block back; the position is the end.
    bool Stop();
    bool IsOpen() const { return m_handle != nullptr; }
    // Whether every block of the range has been played.
    bool IsDone() const { return m_done.load(); }
    // Samples (frames) played since the start.
    std::uint32_t GetPosition() const;
    QString GetError() const { return QString::fromLatin1(m_error); }

private:
    void OnDone(mmsys::WaveHeader* header);
    // Fills the header with the next block of the range and queues it; false
    // at the end.
    bool QueueNext(mmsys::WaveHeader& header);
    void Close();
    bool Fail(const char* text);

    CWaveDevice m_device;
    const std::size_t m_blockBytes;
    CWave m_wave;
    std::size_t m_first = 0;
    std::size_t m_end = 0;
    // Guards the next byte and the loops left between the owner and the stream thread.
    std::mutex m_lock;
    std::size_t m_next = 0;
    int m_loopsLeft = 0;
    std::atomic<int> m_inFlight{0};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_done{false};
    std::unique_ptr<mmsys::CWaveOutHandle> m_handle;
    // The handle as the stream thread reaches it; null before the handle goes.
    std::atomic<mmsys::CWaveOutHandle*> m_live{nullptr};
    mmsys::WaveHeader m_headers[kBlocks];
    std::vector<std::uint8_t> m_block;
    const char* m_error = kWaveNoError;
};

} // namespace audio
