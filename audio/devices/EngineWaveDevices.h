#pragma once

#include "audio/soundfiles/WriteSoundFile.h"
#include "playback/WaveDevice.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CDeviceRenderer;

// The audio engine's wave input: each captured buffer, converted to two float
// channels, goes to the renderer's work thread. Used only when a capture runs
// (a loaded instrument takes input): the output clocks the render otherwise.
//
// Threads: opened, started, stopped and closed on the user-interface thread;
// OnData runs on the wave layer's event thread, which alone touches the float
// buffers. The renderer is set while the device is closed.
class CSpecWaveInDevice : public CWaveInDevice {
public:
    using CWaveInDevice::CWaveInDevice;
    ~CSpecWaveInDevice() override;

    // The renderer that captured blocks go to; null drops them. Not owned.
    void SetRenderer(CDeviceRenderer* renderer) { m_renderer = renderer; }
    void OnData(CVstWaveBuffer& buffer) override;
    // The frames the float buffers hold; -1 before the first block.
    int GetFloatCapacity() const { return m_floatCapacity.load(); }

private:
    std::atomic<CDeviceRenderer*> m_renderer{nullptr};
    std::atomic<int> m_floatCapacity{-1};
    std::vector<float> m_floats[2];
    const float* m_channels[2] = {nullptr, nullptr};
};

// The audio engine's wave output: rendered float blocks go out as 16-bit
// blocks of its own. Opened in callback mode (OpenForEngine), so that
// OnBlockDone runs for every block that comes back. While it clocks the
// render (StartClock), every block that comes back has the next one rendered
// at once on the thread that returned it: the output, not a capture device,
// sets the pace.
//
// Threads: opened, closed, its blocks allocated and freed, and the clock
// started and stopped on the user-interface thread, blocks only while nothing
// writes (the engine stopped). WriteOutput runs on the thread that rendered
// (the work thread or the wave layer's thread); OnBlockDone on the wave
// layer's thread. The busy flags and the busy count are atomic: a writer
// claims a free block by its flag. The clock's lock is held while a returned
// block has the next one rendered, and while the clock starts and stops, so
// that no render runs once StopClock has returned.
class CSpecWaveOutDevice : public CWaveOutDevice {
public:
    // Blocks of silence queued when the clock starts, so that blocks come back.
    static constexpr int kPrimeBlocks = 2;

    using CWaveOutDevice::CWaveOutDevice;
    ~CSpecWaveOutDevice() override;

    // Opens the device of that name ("Wave Mapper" for the default) in the
    // default format, in callback mode.
    int OpenForEngine(const QString& name);
    // Stops the clock, hands every block back and waits up to 21 x 50 ms for
    // them, then closes.
    int Close() override;

    // Count blocks of ceil(44,100 / count) frames in the open device's format.
    void AllocateBlocks(int count);
    void FreeBlocks();
    // Converts and queues the frames in blocks that are free; what finds no
    // free block is dropped.
    void WriteOutput(const float* left, const float* right, int frames);
    // Every block that comes back played is also handed to the sound file,
    // which keeps it while it records (not owned; null: none).
    void SetSoundFile(audio::CWriteSoundFile* file) { m_soundFile.store(file); }
    // A block came back: it is free again, and while the clock runs the next
    // one is rendered.
    void OnBlockDone(mmsys::WaveHeader* header);
    // Every block marked done comes back.
    void OnEvent();

    // The render follows the blocks that come back, from kPrimeBlocks of silence on.
    void StartClock(CDeviceRenderer& renderer);
    void StopClock();

    // The engine's idle period in milliseconds: 1000 / the block count, or
    // with no blocks 44,100 / the "WaveOutBufSize" setting, where a value below
    // 1 counts as its default, 4410.
    int IdlePeriodMs(int waveOutBufSize) const;
    static constexpr int kDefaultWaveOutBufSize = 4410;

    int GetBlockCount() const { return m_blockCount.load(); }
    int GetBusyCount() const { return m_busyCount.load(); }
    int GetFramesPerBlock() const { return m_framesPerBlock; }
    bool IsBlockBusy(int block) const;

    // The wave layer's hooks of callback and event mode.
    void OnDone(mmsys::WaveHeader* header) override { OnBlockDone(header); }
    void CollectDone() override { OnEvent(); }

private:
    // The index of a free block, now marked busy; -1 when none is free.
    int ClaimFreeBlock();
    void ReleaseBlock(int block);
    void WriteSilence(int frames);
    void RenderNextBlock();

    std::vector<std::unique_ptr<CVstWaveBuffer>> m_blocks;
    std::unique_ptr<std::atomic<bool>[]> m_busy;
    std::atomic<int> m_blockCount{0};
    std::atomic<int> m_busyCount{0};
    int m_framesPerBlock = 0;
    std::vector<float> m_silence;
    // Blocks queued so far, to tell whether a render wrote one.
    std::atomic<std::uint64_t> m_written{0};

    std::mutex m_clockLock;
    std::atomic<bool> m_clocking{false};
    std::atomic<audio::CWriteSoundFile*> m_soundFile{nullptr};
    CDeviceRenderer* m_renderer = nullptr; // under the clock's lock
    std::uint32_t m_clockStart = 0;         // under the clock's lock
};
