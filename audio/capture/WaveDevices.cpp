/*
 * Records into a list of chunks and plays a frame range of an in-memory wave, both by cycling a
 * few headers through an open driver stream. Record and Play close what is open, cut one block of
 * memory into equal parts, publish the handle in m_live and queue the parts; OnData and OnDone
 * then keep the cycle going from the driver's callback. MakeWave joins the recorded chunks.
 * Playback is over when QueueNext finds nothing left and the in-flight count falls to zero. Stop
 * raises m_stopping before it resets the device, and Close builds on Stop.
 */
#include "audio/capture/WaveDevices.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace audio {

namespace {

// Takes nothing: a stream opened only to ask whether it opens.
class CNoCapture final : public mmsys::CWaveCapture, public mmsys::CWaveRender {
public:
    void Capture(const std::uint8_t*, std::size_t) override {}
    void Render(std::uint8_t*, std::size_t) override {}
};

constexpr auto kClosePause = std::chrono::milliseconds(10);

// Points a header at its part of the block and wipes what an earlier run left in it; this has to
// come before the header is prepared, since it clears the flags as well.
void ResetHeader(mmsys::WaveHeader& header, std::uint8_t* data, std::size_t bytes) {
    header.data = data;
    header.bufferLength = static_cast<std::uint32_t>(bytes);
    header.bytesRecorded = 0;
    header.flags = 0;
}

// The value starts at 0, so a query that fills nothing in reads as position 0.
std::uint32_t SamplePosition(const mmsys::CWaveQueue& queue) {
    mmsys::MmTime time{mmsys::kTimeSamples, 0};
    queue.GetPosition(time);
    return time.value;
}

} // namespace

mmsys::WaveFormat CWaveDevice::ToDriverFormat(const WaveFormat& format) {
    mmsys::WaveFormat driver;
    driver.formatTag = format.formatTag;
    driver.channels = format.channels;
    driver.samplesPerSec = format.samplesPerSec;
    driver.avgBytesPerSec = format.avgBytesPerSec;
    driver.blockAlign = format.blockAlign;
    driver.bitsPerSample = format.bitsPerSample;
    driver.extraSize = 0;
    return driver;
}

bool CWaveDevice::IsInputFormat(const CWave& wave) const {
    if (wave.GetFormat().blockAlign == 0)
        return false;
    // Declared ahead of the open call because the stream is given a reference to it and must not
    // outlive it.
    CNoCapture nothing;
    return m_system->OpenInput(m_id, ToDriverFormat(wave.GetFormat()), nothing) != nullptr;
}

bool CWaveDevice::IsOutputFormat(const CWave& wave) const {
    if (wave.GetFormat().blockAlign == 0)
        return false;
    CNoCapture nothing;
    return m_system->OpenOutput(m_id, ToDriverFormat(wave.GetFormat()), nothing) != nullptr;
}

// ---- CWaveIn

CWaveIn::CWaveIn(CWaveDevice device, std::size_t bufferBytes)
    : m_device(std::move(device)), m_bufferBytes(bufferBytes) {}

// The headers, the block and the chunks are declared after m_handle and so are destroyed before
// it; closing here ends the stream while they still exist.
CWaveIn::~CWaveIn() { Close(); }

bool CWaveIn::Fail(const char* text) {
    m_error = text;
    return false;
}

bool CWaveIn::Record() {
    Close();
    {
        std::lock_guard lock(m_chunkLock);
        m_chunks.clear();
    }
    const std::size_t align = m_format.blockAlign;
    // Rounded down to whole frames, so that no frame is split between two buffers: 1000 bytes at 6
    // bytes a frame give 166 * 6 = 996. A size below one frame gives 0 and is refused.
    const std::size_t bytes = align == 0 ? 0 : m_bufferBytes / align * align;
    if (bytes == 0)
        return Fail(kWaveBadFormat);
    m_block.assign(2 * bytes, 0);
    // Cleared before the open, because a flag left from the last Stop would keep OnData from
    // queuing buffers again.
    m_stopping = false;
    m_handle = mmsys::CWaveInHandle::Open(m_device.System(), m_device.GetDevice(),
                                          CWaveDevice::ToDriverFormat(m_format),
                                          [this](std::uint32_t message, std::uintptr_t header, std::uintptr_t) {
                                              if (message == mmsys::kWimData)
                                                  OnData(reinterpret_cast<mmsys::WaveHeader*>(header));
                                          });
    if (m_handle == nullptr)
        return Fail(kWaveBadFormat);
    // Published before any buffer is queued, since OnData needs it to give a filled buffer back.
    m_live = m_handle.get();
    for (int i = 0; i < 2; ++i) {
        mmsys::WaveHeader& header = m_headers[i];
        ResetHeader(header, m_block.data() + static_cast<std::size_t>(i) * bytes, bytes);
        if (!mmsys::PrepareWaveHeader(&header) || !m_handle->AddBuffer(&header)) {
            Close();
            // Set after Close, whose call to Stop overwrites the error text with the one for
            // success.
            return Fail(kWaveFailed);
        }
    }
    if (!m_handle->Start()) {
        Close();
        return Fail(kWaveFailed);
    }
    m_error = kWaveNoError;
    return true;
}

// Runs on the stream thread for each buffer handed back, full or cut short by a stop. The sound is
// kept first and the stop flag looked at afterwards, which is how the last partial buffer still
// becomes a chunk.
void CWaveIn::OnData(mmsys::WaveHeader* header) {
    const std::size_t align = m_format.blockAlign;
    // Only whole frames are kept: 1003 bytes at 4 a frame make a chunk of 250 frames, and fewer
    // than 4 bytes make none.
    if (header->bytesRecorded >= align && align != 0) {
        CWaveBuffer chunk;
        chunk.CopyFrom(header->data, header->bytesRecorded / align, align);
        std::lock_guard lock(m_chunkLock);
        m_chunks.push_back(std::move(chunk));
    }
    if (m_stopping)
        return;
    header->bytesRecorded = 0;
    if (mmsys::CWaveInHandle* handle = m_live.load())
        handle->AddBuffer(header);
}

bool CWaveIn::Stop() {
    if (m_handle == nullptr)
        return Fail(kWaveNotOpen);
    // Raised before the reset, which hands the queued buffers back through OnData; otherwise they
    // would be queued again at once.
    m_stopping = true;
    m_handle->Reset();
    m_error = kWaveNoError;
    return true;
}

bool CWaveIn::Close() {
    if (m_handle == nullptr)
        return Fail(kWaveNotOpen);
    Stop();
    std::this_thread::sleep_for(kClosePause);
    m_live = nullptr;
    for (mmsys::WaveHeader& header : m_headers)
        mmsys::UnprepareWaveHeader(&header);
    m_handle.reset();
    return true;
}

std::size_t CWaveIn::CountChunks() const {
    std::lock_guard lock(m_chunkLock);
    return m_chunks.size();
}

// While recording the device is asked. After a stop the frames of the chunks are added up instead,
// which also works once the handle is gone, as Close leaves the chunks alone.
std::uint32_t CWaveIn::GetPosition() const {
    if (m_handle != nullptr && !m_stopping)
        return SamplePosition(*m_handle);
    std::lock_guard lock(m_chunkLock);
    std::size_t frames = 0;
    for (const CWaveBuffer& chunk : m_chunks)
        frames += chunk.GetFrameCount();
    return static_cast<std::uint32_t>(frames);
}

// The joined bytes are labelled with m_format as it stands now, so the format must stay the same
// from Record until the image is made.
CWave CWaveIn::MakeWave() const {
    CWave wave;
    wave.SetFormat(m_format.channels, m_format.samplesPerSec, m_format.bitsPerSample);
    std::vector<std::uint8_t> joined;
    {
        std::lock_guard lock(m_chunkLock);
        for (const CWaveBuffer& chunk : m_chunks)
            joined.insert(joined.end(), chunk.GetData(), chunk.GetData() + chunk.GetByteCount());
    }
    wave.SetData(std::move(joined));
    return wave;
}

// ---- CWaveOut

CWaveOut::CWaveOut(CWaveDevice device, std::size_t blockBytes) : m_device(std::move(device)), m_blockBytes(blockBytes) {}

CWaveOut::~CWaveOut() { Close(); }

bool CWaveOut::Fail(const char* text) {
    m_error = text;
    return false;
}

bool CWaveOut::Play(const CWave& wave, long startFrame, long endFrame, int loops) {
    Close();
    const std::size_t align = wave.GetFormat().blockAlign;
    const std::size_t frames = wave.GetBuffer().GetFrameCount();
    // Negative bounds mean the whole side and large ones are cut to the image: with 1000 frames,
    // 200 to -1 plays frames 200 to 999. An empty or reversed range is refused below.
    const std::size_t first = startFrame < 0 ? 0 : std::min(static_cast<std::size_t>(startFrame), frames);
    const std::size_t end = endFrame < 0 ? frames : std::min(static_cast<std::size_t>(endFrame), frames);
    // Whole frames again, but at least one, so a block size smaller than a frame still plays.
    const std::size_t block = align == 0 ? 0 : std::max(m_blockBytes / align, std::size_t{1}) * align;
    if (block == 0 || first >= end)
        return Fail(kWaveNoData);
    m_wave = wave;
    m_first = first * align;
    m_end = end * align;
    {
        std::lock_guard lock(m_lock);
        m_next = m_first;
        m_loopsLeft = std::max(loops, 0);
    }
    m_block.assign(kBlocks * block, 0);
    m_stopping = false;
    m_done = false;
    m_inFlight = 0;
    m_handle = mmsys::CWaveOutHandle::Open(m_device.System(), m_device.GetDevice(),
                                           CWaveDevice::ToDriverFormat(wave.GetFormat()),
                                           [this](std::uint32_t message, std::uintptr_t header, std::uintptr_t) {
                                               if (message == mmsys::kWomDone)
                                                   OnDone(reinterpret_cast<mmsys::WaveHeader*>(header));
                                           });
    if (m_handle == nullptr)
        return Fail(kWaveBadFormat);
    m_live = m_handle.get();
    for (int i = 0; i < kBlocks; ++i) {
        mmsys::WaveHeader& header = m_headers[i];
        ResetHeader(header, m_block.data() + static_cast<std::size_t>(i) * block, block);
        if (!mmsys::PrepareWaveHeader(&header)) {
            Close();
            return Fail(kWaveFailed);
        }
        if (!QueueNext(header))
            break;
    }
    m_error = kWaveNoError;
    return true;
}

// Runs on the owner's thread for the first blocks and on the stream thread after that; the lock
// makes each caller take its own stretch of the range.
bool CWaveOut::QueueNext(mmsys::WaveHeader& header) {
    std::size_t count = 0;
    {
        std::lock_guard lock(m_lock);
        // The range wraps only between blocks, so the last block of a pass may be short: 10,000
        // bytes in blocks of 4096 go out as 4096, 4096 and 1808, and the next pass begins in a
        // fresh block.
        if (m_next >= m_end && m_loopsLeft > 0) {
            --m_loopsLeft;
            m_next = m_first;
        }
        if (m_next >= m_end)
            return false;
        const std::size_t capacity = m_block.size() / kBlocks;
        count = std::min(capacity, m_end - m_next);
        std::memcpy(header.data, m_wave.GetBuffer().GetData() + m_next, count);
        m_next += count;
    }
    header.bufferLength = static_cast<std::uint32_t>(count);
    // Counted before the write, because the block may be played and reported by OnDone before
    // Write returns.
    ++m_inFlight;
    mmsys::CWaveOutHandle* handle = m_live.load();
    if (handle == nullptr || !handle->Write(&header)) {
        --m_inFlight;
        return false;
    }
    return true;
}

void CWaveOut::OnDone(mmsys::WaveHeader* header) {
    // QueueNext has already counted the new block when the old one is taken off, so a lone block
    // goes 1, 2, 1 and never touches the 0 that means done.
    if (!m_stopping && QueueNext(*header)) {
        --m_inFlight;
        return;
    }
    if (--m_inFlight == 0)
        m_done = true;
}

bool CWaveOut::Pause() {
    if (m_handle == nullptr)
        return Fail(kWaveNotOpen);
    m_handle->Pause();
    return true;
}

bool CWaveOut::Restart() {
    if (m_handle == nullptr)
        return Fail(kWaveNotOpen);
    m_handle->Restart();
    return true;
}

bool CWaveOut::Stop() {
    if (m_handle == nullptr)
        return Fail(kWaveNotOpen);
    m_stopping = true;
    m_handle->Reset();
    {
        std::lock_guard lock(m_lock);
        m_next = m_end;
        m_loopsLeft = 0;
    }
    // A stopped playback counts as done, even when part of the range was not played.
    m_done = true;
    return true;
}

void CWaveOut::Close() {
    if (m_handle == nullptr)
        return;
    Stop();
    m_live = nullptr;
    m_handle.reset();
    for (mmsys::WaveHeader& header : m_headers)
        mmsys::UnprepareWaveHeader(&header);
}

std::uint32_t CWaveOut::GetPosition() const { return m_handle == nullptr ? 0 : SamplePosition(*m_handle); }

} // namespace audio
