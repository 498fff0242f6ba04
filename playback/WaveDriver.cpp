/*
 * Moves audio between caller-owned buffers and a device stream. Buffers enter a queue prepared,
 * the stream's thread fills or plays the front one through Capture or Render, and a finished
 * buffer leaves the queue marked done and goes back through the notifier. m_lock guards the queue,
 * while the flags, the position and the started and paused states are atomic. The notifier is
 * called with m_lock released, so a handler may queue a buffer again from inside it.
 */
#include "playback/WaveDriver.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace mmsys {

bool PrepareWaveHeader(WaveHeader* header) {
    if (header == nullptr || header->data == nullptr)
        return false;
    header->flags |= kWhdrPrepared;
    return true;
}

bool UnprepareWaveHeader(WaveHeader* header) {
    if (header == nullptr || header->IsQueued())
        return false;
    header->flags &= ~kWhdrPrepared;
    return true;
}

// ---- the queue ----

void CWaveQueue::GetPosition(MmTime& time) const {
    // With the default format, 176,400 bytes read as 44,100 samples or 1000 ms. A format field of
    // 0 gives 0 instead of a division by zero, and the result keeps only the low 32 bits.
    const std::uint64_t bytes = m_position.load();
    switch (time.type) {
    case kTimeSamples:
        time.value = static_cast<std::uint32_t>(m_format.blockAlign != 0 ? bytes / m_format.blockAlign : 0);
        break;
    case kTimeMs:
        time.value = static_cast<std::uint32_t>(m_format.avgBytesPerSec != 0 ? bytes * 1000 / m_format.avgBytesPerSec
                                                                              : 0);
        break;
    default:
        // The type is rewritten so that the caller can tell it received bytes.
        time.type = kTimeBytes;
        time.value = static_cast<std::uint32_t>(bytes);
        break;
    }
}

bool CWaveQueue::Enqueue(WaveHeader* header) {
    // Refusing a queued header keeps it from standing in the queue twice. The queue stores the
    // bare pointer, so the header and its data must stay alive until the buffer comes back.
    if (header == nullptr || !header->IsPrepared() || header->IsQueued())
        return false;
    // Set before the push: once the header is in the queue the stream's thread may finish it, and
    // a later store here would wipe out its done flag.
    header->flags = (header->flags.load() & ~kWhdrDone) | kWhdrInQueue;
    std::lock_guard lock(m_lock);
    m_queue.push_back(header);
    return true;
}

WaveHeader* CWaveQueue::TakeFirst() {
    WaveHeader* header = m_queue.front();
    m_queue.pop_front();
    header->flags = (header->flags.load() & ~kWhdrInQueue) | kWhdrDone;
    return header;
}

void CWaveQueue::ReturnAll() {
    // Emptying the queue first and notifying afterwards means a buffer that a handler queues again
    // is not returned a second time by this pass.
    std::deque<WaveHeader*> returned;
    {
        std::lock_guard lock(m_lock);
        while (!m_queue.empty())
            returned.push_back(TakeFirst());
        m_position = 0;
    }
    for (WaveHeader* header : returned)
        NotifyDone(header);
}

void CWaveQueue::NotifyDone(WaveHeader* header) {
    m_notify(m_firstMessage + 2, reinterpret_cast<std::uintptr_t>(header), 0);
}

bool CWaveQueue::AttachStream(const std::function<std::unique_ptr<CWaveStream>()>& open, bool start) {
    // A standard exception from the opener counts as a refusal, just like a null stream.
    try {
        m_stream = open();
    } catch (const std::exception&) {
        m_stream.reset();
    }
    if (m_stream == nullptr || (start && !m_stream->Start())) {
        m_stream.reset();
        return false;
    }
    // Sent only on success. After a failure m_stream is null, so DetachStream sends no close
    // message for a device that never opened.
    m_notify(m_firstMessage, 0, 0);
    return true;
}

void CWaveQueue::DetachStream() {
    if (m_stream == nullptr)
        return;
    m_stream.reset();
    m_notify(m_firstMessage + 1, 0, 0);
}

// ---- input ----

std::unique_ptr<CWaveInHandle> CWaveInHandle::Open(CWaveSystem& system, int id, const WaveFormat& format,
                                                   Notifier notify) {
    std::unique_ptr<CWaveInHandle> handle(new CWaveInHandle(format, std::move(notify)));
    CWaveInHandle& capture = *handle;
    if (!handle->AttachStream([&] { return system.OpenInput(id, format, capture); }, false))
        return nullptr;
    return handle;
}

CWaveInHandle::~CWaveInHandle() {
    // Must happen here rather than in the base class: the stream's thread calls Capture on this
    // object, so it has to end before the members of this class are destroyed.
    DetachStream();
}

bool CWaveInHandle::AddBuffer(WaveHeader* header) {
    if (header == nullptr)
        return false;
    header->bytesRecorded = 0;
    return Enqueue(header);
}

bool CWaveInHandle::Start() {
    // Set before the stream starts, because Capture drops whatever arrives while it is false.
    m_started = true;
    if (m_stream->Start())
        return true;
    m_started = false;
    return false;
}

void CWaveInHandle::Stop() {
    m_started = false;
    // After this returns no Capture is running, so the front buffer's count is final. A partly
    // filled buffer goes back with bytesRecorded below its length; untouched ones stay queued.
    m_stream->Stop();
    WaveHeader* partial = nullptr;
    {
        std::lock_guard lock(m_lock);
        if (!m_queue.empty() && m_queue.front()->bytesRecorded != 0)
            partial = TakeFirst();
    }
    if (partial != nullptr)
        NotifyDone(partial);
}

void CWaveInHandle::Reset() {
    Stop();
    ReturnAll();
}

void CWaveInHandle::Capture(const std::uint8_t* bytes, std::size_t frames) {
    if (!m_started)
        return;
    const std::size_t count = frames * m_format.blockAlign;
    // Counted before any buffer goes back, so that its owner reads a position
    // that has passed it.
    m_position += count;
    std::size_t offset = 0;
    // One block may span several buffers: with 400 bytes and 300 free in the front buffer, the
    // first pass returns that buffer full and the second puts 100 into the next. Null from Fill
    // means the block is used up or dropped.
    while (offset < count) {
        WaveHeader* full = Fill(bytes, count, offset);
        if (full == nullptr)
            break;
        NotifyDone(full);
    }
}

WaveHeader* CWaveInHandle::Fill(const std::uint8_t* bytes, std::size_t count, std::size_t& offset) {
    std::lock_guard lock(m_lock);
    if (m_queue.empty()) {
        offset = count; // no buffer: what is left of this block is lost
        return nullptr;
    }
    WaveHeader* header = m_queue.front();
    const std::size_t n = std::min<std::size_t>(count - offset, header->bufferLength - header->bytesRecorded);
    std::memcpy(header->data + header->bytesRecorded, bytes + offset, n);
    header->bytesRecorded += static_cast<std::uint32_t>(n);
    offset += n;
    return header->bytesRecorded == header->bufferLength ? TakeFirst() : nullptr;
}

// ---- output ----

std::unique_ptr<CWaveOutHandle> CWaveOutHandle::Open(CWaveSystem& system, int id, const WaveFormat& format,
                                                     Notifier notify) {
    std::unique_ptr<CWaveOutHandle> handle(new CWaveOutHandle(format, std::move(notify)));
    CWaveOutHandle& render = *handle;
    // Unlike an input, the stream starts at once and plays zeros until something is written.
    if (!handle->AttachStream([&] { return system.OpenOutput(id, format, render); }, true))
        return nullptr;
    return handle;
}

CWaveOutHandle::~CWaveOutHandle() {
    DetachStream();
}

bool CWaveOutHandle::Write(WaveHeader* header) {
    return Enqueue(header);
}

void CWaveOutHandle::Reset() {
    {
        std::lock_guard lock(m_lock);
        m_played = 0;
    }
    ReturnAll();
    m_paused = false;
}

void CWaveOutHandle::Render(std::uint8_t* bytes, std::size_t frames) {
    const std::size_t count = frames * m_format.blockAlign;
    std::size_t offset = 0;
    // A pause is noticed between passes, and the queue and m_played stay as they are, so Restart
    // goes on from the same byte.
    while (offset < count && !m_paused) {
        const std::size_t start = offset;
        WaveHeader* played = Play(bytes, count, offset);
        // Both conditions are needed: an empty buffer copies nothing but still has to be handed
        // back, whereas no progress and no buffer means the queue is empty.
        if (offset == start && played == nullptr)
            break;
        // Counted before the buffer goes back, so that its owner reads a
        // position that has passed it.
        m_position += offset - start;
        if (played != nullptr)
            NotifyDone(played);
    }
    // Whatever the queue could not supply is zeroed, so the stream never plays stale memory.
    std::memset(bytes + offset, 0, count - offset);
    ApplyVolume(bytes, offset);
}

WaveHeader* CWaveOutHandle::Play(std::uint8_t* bytes, std::size_t count, std::size_t& offset) {
    std::lock_guard lock(m_lock);
    if (m_queue.empty())
        return nullptr;
    const WaveHeader* header = m_queue.front();
    const std::size_t n = std::min<std::size_t>(count - offset, header->bufferLength - m_played);
    std::memcpy(bytes + offset, header->data + m_played, n);
    m_played += n;
    offset += n;
    // Not finished: m_played remembers where the next block continues in this buffer.
    if (m_played < header->bufferLength)
        return nullptr;
    m_played = 0;
    return TakeFirst();
}

void CWaveOutHandle::ApplyVolume(std::uint8_t* bytes, std::size_t count) const {
    const std::uint32_t volume = m_volume.load();
    // Full volume needs no work, and samples of other widths pass unscaled.
    if (volume == 0xFFFFFFFF || m_format.bitsPerSample != 16)
        return;
    const std::uint32_t levels[2] = {volume & 0xFFFF, volume >> 16};
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        // Mono uses the left level, and channels past the second use the right one.
        const std::size_t channel = m_format.channels >= 2 ? (i / 2) % m_format.channels : 0;
        std::int16_t sample = 0;
        std::memcpy(&sample, bytes + i, sizeof sample);
        // A level of 0x8000 turns 10000 into 10000 * 32768 / 65535 = 5000. The largest product,
        // 32768 * 65535, still fits in 32 signed bits.
        sample = static_cast<std::int16_t>(sample * static_cast<std::int32_t>(levels[std::min<std::size_t>(channel, 1)]) /
                                           0xFFFF);
        std::memcpy(bytes + i, &sample, sizeof sample);
    }
}

} // namespace mmsys
