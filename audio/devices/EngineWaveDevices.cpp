/*
 * Moves sound between the wave layer and the renderer. Captured PCM is turned into two float
 * channels and queued; rendered floats are written into blocks claimed from a fixed pool. While
 * the clock runs, a returned block is freed first and then triggers the next render, whose output
 * claims a block again, so the loop feeds itself once silence has primed it. Open the device
 * before allocating blocks, as their byte size comes from its format, and allocate before starting
 * the clock.
 */
#include "audio/devices/EngineWaveDevices.h"

#include "audio/devices/DeviceRenderer.h"
#include "audio/devices/SampleTypes.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

namespace {

constexpr int kSampleRate = 44100;
// How long closing waits for blocks the driver still holds: 21 pauses of 50 ms.
constexpr int kCloseWaits = 21;
constexpr std::chrono::milliseconds kCloseWait{50};

} // namespace

// ---- input ----

CSpecWaveInDevice::~CSpecWaveInDevice() {
    // No captured block may reach OnData of a device half destroyed.
    Close();
}

void CSpecWaveInDevice::OnData(CVstWaveBuffer& buffer) {
    CDeviceRenderer* renderer = m_renderer.load();
    const mmsys::WaveFormat& format = GetFormat();
    if (renderer == nullptr || renderer->IsBusy() || !IsOpen() || format.blockAlign == 0)
        return;
    // Whole frames only: 17,640 recorded bytes at 4 bytes a frame give 4,410, and a trailing part
    // of a frame is left out.
    const int frames = static_cast<int>(buffer.GetHeader()->bytesRecorded / format.blockAlign);
    if (frames > m_floatCapacity.load()) {
        try {
            for (std::vector<float>& channel : m_floats)
                channel.assign(static_cast<std::size_t>(frames), 0.0f);
        } catch (const std::bad_alloc&) {
            return;
        }
        // Raised only after both channels have grown, so a failed allocation leaves the old figure
        // and the next large block tries again.
        m_floatCapacity = frames;
    }
    for (int frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < 2; ++channel)
            m_floats[channel][static_cast<std::size_t>(frame)] =
                asio::Pcm16ToFloat(buffer.ReadSample(format, frame, channel));
    }
    // The work thread reads the channel pointers after this returns: they are kept here.
    m_channels[0] = m_floats[0].data();
    m_channels[1] = m_floats[1].data();
    renderer->QueueInput(m_channels, frames, buffer.GetTime());
}

// ---- output ----

CSpecWaveOutDevice::~CSpecWaveOutDevice() {
    // The device is closed before its blocks are freed, since the driver may still be reading from
    // them.
    Close();
    FreeBlocks();
}

int CSpecWaveOutDevice::OpenForEngine(const QString& name) {
    return OpenByName(name, nullptr, nullptr, mmsys::kDefaultInstance, mmsys::kCallbackFunction);
}

int CSpecWaveOutDevice::Close() {
    // The clock stops before Reset hands the blocks back; otherwise each returning block would
    // render and queue another, and the busy count might not reach 0.
    StopClock();
    if (!IsOpen())
        return 0;
    Reset();
    for (int wait = 0; wait < kCloseWaits && m_busyCount.load() > 0; ++wait)
        std::this_thread::sleep_for(kCloseWait);
    return CWaveOutDevice::Close();
}

void CSpecWaveOutDevice::AllocateBlocks(int count) {
    FreeBlocks();
    if (count <= 0)
        return;
    // Rounds up so that the blocks together hold at least a second: 8 blocks give (8 + 44,099) / 8
    // = 5,513 frames, not 5,512.
    const int frames = (count + kSampleRate - 1) / count;
    const std::size_t bytes = IsOpen() ? std::size_t{GetFormat().blockAlign} * static_cast<std::size_t>(frames) : 0;
    try {
        std::vector<std::unique_ptr<CVstWaveBuffer>> blocks;
        blocks.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            blocks.push_back(std::make_unique<CVstWaveBuffer>(bytes));
        m_silence.assign(static_cast<std::size_t>(frames), 0.0f);
        m_busy = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(count));
        m_blocks = std::move(blocks);
    } catch (const std::bad_alloc&) {
        FreeBlocks();
        return;
    }
    m_framesPerBlock = frames;
    // The count is set last and cleared first in FreeBlocks, because the loops over m_blocks and
    // m_busy trust it as their bound.
    m_blockCount = count;
}

void CSpecWaveOutDevice::FreeBlocks() {
    m_blockCount = 0;
    m_busyCount = 0;
    m_blocks.clear();
    m_busy.reset();
    m_silence.clear();
    m_framesPerBlock = 0;
}

int CSpecWaveOutDevice::IdlePeriodMs(int waveOutBufSize) const {
    // With 10 blocks the period is 100 ms; with none and the default size it is 44,100 / 4,410 =
    // 10 ms.
    const int blocks = m_blockCount.load();
    if (blocks != 0)
        return 1000 / blocks;
    // 0 would divide by zero, and a negative size makes no period.
    return kSampleRate / (waveOutBufSize < 1 ? kDefaultWaveOutBufSize : waveOutBufSize);
}

bool CSpecWaveOutDevice::IsBlockBusy(int block) const {
    return block >= 0 && block < m_blockCount.load() && m_busy[static_cast<std::size_t>(block)].load();
}

int CSpecWaveOutDevice::ClaimFreeBlock() {
    const int count = m_blockCount.load();
    for (int i = 0; i < count; ++i) {
        // Set anew for each block: a failed exchange stores the flag's true here, and the next
        // comparison would then match a busy block.
        bool free = false;
        if (m_blocks[static_cast<std::size_t>(i)]->GetHeader()->data != nullptr &&
            m_busy[static_cast<std::size_t>(i)].compare_exchange_strong(free, true))
            return i;
    }
    return -1;
}

void CSpecWaveOutDevice::ReleaseBlock(int block) {
    // The exchange lets one release per claim through, so a block reported twice lowers the count
    // once.
    if (!m_busy[static_cast<std::size_t>(block)].exchange(false))
        return; // came back before
    int busy = m_busyCount.load();
    while (busy > 0 && !m_busyCount.compare_exchange_weak(busy, busy - 1)) {
    }
}

void CSpecWaveOutDevice::WriteOutput(const float* left, const float* right, int frames) {
    if (!IsOpen() || frames <= 0 || m_framesPerBlock == 0)
        return;
    const mmsys::WaveFormat& format = GetFormat();
    for (int done = 0; done < frames;) {
        // With 4,410-frame blocks, 10,000 frames go out as 4,410, 4,410 and 1,180, the last in a
        // shortened block.
        const int n = std::min(frames - done, m_framesPerBlock);
        const int block = ClaimFreeBlock();
        if (block < 0)
            return; // the rest of this output is dropped
        CVstWaveBuffer& buffer = *m_blocks[static_cast<std::size_t>(block)];
        // The length first: samples are written only within it.
        buffer.GetHeader()->bufferLength = static_cast<std::uint32_t>(n) * format.blockAlign;
        buffer.GetHeader()->bytesRecorded = buffer.GetHeader()->bufferLength;
        for (int frame = 0; frame < n; ++frame) {
            buffer.WriteSample(format, frame, 0, asio::FloatToPcm16(left[done + frame]));
            buffer.WriteSample(format, frame, 1, asio::FloatToPcm16(right[done + frame]));
        }
        // Counted before Write, because the block may come back before Write returns. Its release
        // would then find a count of 0, leave it there, and the later increment would stay for
        // good.
        ++m_busyCount;
        if (Write(buffer, false) == 0) {
            ReleaseBlock(block);
            return;
        }
        ++m_written;
        done += n;
    }
}

void CSpecWaveOutDevice::OnBlockDone(mmsys::WaveHeader* header) {
    const int count = m_blockCount.load();
    for (int i = 0; i < count; ++i) {
        mmsys::WaveHeader* own = m_blocks[static_cast<std::size_t>(i)]->GetHeader();
        if (own->data != header->data)
            continue;
        // The file takes the samples before ReleaseBlock; once the flag is clear, another writer
        // may claim the block and overwrite them.
        if (audio::CWriteSoundFile* file = m_soundFile.load())
            file->Write(own->bufferLength, own->data);
        UnprepareHeader(own);
        // Cleared so that OnEvent does not collect the same block again.
        own->flags &= ~mmsys::kWhdrDone;
        ReleaseBlock(i);
        break;
    }
    if (m_clocking.load())
        RenderNextBlock();
}

void CSpecWaveOutDevice::OnEvent() {
    const int count = m_blockCount.load();
    for (int i = 0; i < count; ++i) {
        mmsys::WaveHeader* header = m_blocks[static_cast<std::size_t>(i)]->GetHeader();
        if (header->IsDone())
            OnBlockDone(header);
    }
}

void CSpecWaveOutDevice::RenderNextBlock() {
    const std::lock_guard<std::mutex> lock(m_clockLock);
    // StopClock may have run between the caller's check of m_clocking and taking the lock.
    if (m_renderer == nullptr)
        return;
    const int blockFrames = m_renderer->BlockFrames();
    // Capped at one block, which is also the length of m_silence, the input handed to the render.
    const int frames = blockFrames > 0 ? std::min(blockFrames, m_framesPerBlock) : m_framesPerBlock;
    const std::uint64_t before = m_written.load();
    const float* const silence[2] = {m_silence.data(), m_silence.data()};
    const bool rendered = m_renderer->RenderNow(silence, frames, m_system->NowMs() - m_clockStart);
    // A refused or empty render still keeps a block going round, or the clock would stop.
    if (!rendered || m_written.load() == before)
        WriteSilence(frames);
}

void CSpecWaveOutDevice::WriteSilence(int frames) {
    WriteOutput(m_silence.data(), m_silence.data(), frames);
}

void CSpecWaveOutDevice::StartClock(CDeviceRenderer& renderer) {
    {
        const std::lock_guard<std::mutex> lock(m_clockLock);
        m_renderer = &renderer;
        m_clockStart = m_system->NowMs();
        m_clocking = true;
    }
    // Primed outside the lock, which a returning block needs for its render. m_clocking is already
    // set, so even the first block back keeps the loop going.
    for (int i = 0; i < kPrimeBlocks; ++i)
        WriteSilence(m_framesPerBlock);
}

void CSpecWaveOutDevice::StopClock() {
    const std::lock_guard<std::mutex> lock(m_clockLock);
    m_clocking = false;
    m_renderer = nullptr;
}
