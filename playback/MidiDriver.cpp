/*
 * Carries MIDI messages between callers and the system's inputs and outputs, with long messages in
 * buffers whose flags record who holds them. A buffer is prepared, queued, marked done and then
 * unprepared, in that order. On input, the source's callback packs short messages into one integer
 * and copies system-exclusive bytes into queued buffers. On output, short messages go straight to
 * the device, while a sending thread drains a queue of long ones. Both directions report through a
 * notifier, which is called with the queue lock released.
 */
#include "playback/MidiDriver.h"

#include "playback/MidiOutputDevice.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace mmsys {

// The header's pointer is set in the body, once the vector behind it exists. A zero length gives a
// buffer that PrepareMidiHeader refuses.
MidiLongBuffer::MidiLongBuffer(std::size_t length) : data(length, 0) {
    header.data = data.data();
    header.bufferLength = static_cast<std::uint32_t>(length);
    header.bytesRecorded = static_cast<std::uint32_t>(length);
}

bool PrepareMidiHeader(MidiHeader* header) {
    if (header == nullptr || header->data == nullptr || header->bufferLength == 0)
        return false;
    header->flags |= kMhdrPrepared;
    return true;
}

bool UnprepareMidiHeader(MidiHeader* header) {
    if (header == nullptr || (header->flags.load() & kMhdrInQueue) != 0)
        return false;
    header->flags &= ~kMhdrPrepared;
    return true;
}

namespace {

// Hands a buffer back from the driver.
void MarkDone(MidiHeader* header) {
    // Both flag changes land in one store, so a reader that sees the buffer done does not see it
    // still queued.
    header->flags = (header->flags.load() & ~kMhdrInQueue) | kMhdrDone;
}

bool Enqueue(MidiHeader* header) {
    // A buffer already in a queue is refused, so one header cannot stand in line twice.
    if (header == nullptr || !header->IsPrepared() || (header->flags.load() & kMhdrInQueue) != 0)
        return false;
    header->flags = (header->flags.load() & ~kMhdrDone) | kMhdrInQueue;
    return true;
}

template <typename Caps> bool CapsFromNames(const std::vector<QString>& names, int index, Caps& caps) {
    // On failure caps keeps its old contents. The mapper's id is out of range here too, which is
    // why GetMidiOutCaps handles it separately.
    if (index < 0 || index >= static_cast<int>(names.size()))
        return false;
    caps = Caps{};
    caps.name = names[static_cast<std::size_t>(index)];
    return true;
}

} // namespace

bool GetMidiInCaps(CMidiInputSources& sources, int id, MidiInCaps& caps) {
    return CapsFromNames(sources.GetNames(), id, caps);
}

bool GetMidiOutCaps(midi::CMidiOutputDeviceList& outputs, int id, MidiOutCaps& caps) {
    const std::vector<QString> names = outputs.GetNames();
    if (id != kMapperId)
        return CapsFromNames(names, id, caps);
    if (names.empty())
        return false;
    caps = MidiOutCaps{QString::fromLatin1(kMidiMapperName), 0};
    return true;
}

// ---- input ----

std::unique_ptr<CMidiInHandle> CMidiInHandle::Open(CMidiInputSources& sources, int id, Notifier notify) {
    std::unique_ptr<CMidiInHandle> handle(new CMidiInHandle(sources, std::move(notify)));
    CMidiInHandle* receiver = handle.get();
    try {
        // The raw pointer stays valid because the handle lives on the heap and its destructor
        // drops the source before the other members go.
        handle->m_source = sources.Open(id, [receiver](const std::uint8_t* bytes, std::size_t length) {
            receiver->Receive(bytes, length);
        });
    } catch (const std::exception&) {
        return nullptr;
    }
    // The handle destroyed here has no source, so its destructor sends no kMimClose: a failed open
    // notifies nothing.
    if (handle->m_source == nullptr)
        return nullptr;
    handle->m_notify(kMimOpen, 0, 0);
    return handle;
}

CMidiInHandle::~CMidiInHandle() {
    // Nothing arrives any more once the source is gone.
    const bool wasOpen = m_source != nullptr;
    m_source.reset();
    if (wasOpen)
        m_notify(kMimClose, 0, 0);
}

bool CMidiInHandle::AddBuffer(MidiHeader* header) {
    std::lock_guard lock(m_lock);
    if (!Enqueue(header))
        return false;
    // A buffer that Reset returns unused still has this zero, which tells it from a filled one.
    header->bytesRecorded = 0;
    m_queue.push_back(header);
    return true;
}

bool CMidiInHandle::Start() {
    // Set before m_started, so a message let through by the flag is not timed against the previous
    // start.
    m_startMs = m_sources.NowMs();
    m_started = true;
    return true;
}

void CMidiInHandle::Stop() {
    m_started = false;
}

void CMidiInHandle::Reset() {
    Stop();
    std::deque<MidiHeader*> returned;
    {
        std::lock_guard lock(m_lock);
        // Emptying the queue under the lock but notifying after it lets the notifier call
        // AddBuffer without blocking on m_lock.
        returned.swap(m_queue);
    }
    for (MidiHeader* header : returned) {
        MarkDone(header);
        m_notify(kMimLongData, reinterpret_cast<std::uintptr_t>(header), 0);
    }
}

void CMidiInHandle::Receive(const std::uint8_t* bytes, std::size_t length) {
    if (length == 0 || !m_started)
        return;
    // Unsigned subtraction stays right when the millisecond clock wraps past 32 bits between the
    // two readings.
    const std::uint32_t time = m_sources.NowMs() - m_startMs;
    if (bytes[0] == 0xF0) {
        ReceiveLong(bytes, length, time);
        return;
    }
    std::uint32_t packed = 0;
    // The first byte lands lowest: 0x90, 0x3C, 0x40 become 0x00403C90. Bytes past the third are
    // ignored.
    for (std::size_t i = 0; i < std::min<std::size_t>(length, 3); ++i)
        packed |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    m_notify(kMimData, packed, time);
}

void CMidiInHandle::ReceiveLong(const std::uint8_t* bytes, std::size_t length, std::uint32_t time) {
    std::size_t offset = 0;
    // Spreads one message over as many buffers as it needs: 600 bytes with 256-byte buffers arrive
    // as 256, 256 and 88.
    while (offset < length) {
        MidiHeader* header = TakeBuffer();
        if (header == nullptr)
            return; // no buffer queued: the rest of the message is lost
        const std::size_t count = std::min<std::size_t>(length - offset, header->bufferLength);
        std::memcpy(header->data, bytes + offset, count);
        header->bytesRecorded = static_cast<std::uint32_t>(count);
        offset += count;
        // Only the piece that ends the message can be broken; earlier pieces go out as
        // kMimLongData even if the end byte turns out to be missing.
        const bool broken = offset == length && bytes[length - 1] != 0xF7;
        MarkDone(header);
        m_notify(broken ? kMimLongError : kMimLongData, reinterpret_cast<std::uintptr_t>(header), time);
    }
}

MidiHeader* CMidiInHandle::TakeBuffer() {
    std::lock_guard lock(m_lock);
    if (m_queue.empty())
        return nullptr;
    MidiHeader* header = m_queue.front();
    m_queue.pop_front();
    return header;
}

// ---- output ----

std::shared_ptr<CMidiOutHandle> CMidiOutHandle::Open(midi::CMidiOutputDeviceList& outputs, int id, Notifier notify) {
    MidiOutCaps caps;
    if (!GetMidiOutCaps(outputs, id, caps))
        return nullptr;
    std::unique_ptr<midi::CMidiOutputDevice> output;
    try {
        // The mapper stands for the first output, so its id becomes index 0.
        output = outputs.Open(id == kMapperId ? 0 : id);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (output == nullptr)
        return nullptr;
    std::shared_ptr<CMidiOutHandle> handle(new CMidiOutHandle(std::move(output), std::move(notify)));
    handle->m_notify(kMomOpen, 0, 0);
    return handle;
}

CMidiOutHandle::CMidiOutHandle(std::unique_ptr<midi::CMidiOutputDevice> output, Notifier notify)
    : m_notify(std::move(notify)), m_output(std::move(output)) {
    // Started in the body, when the lock, the queue and the other members the thread uses are
    // already constructed.
    m_sender = std::thread([this] { SendLongMessages(); });
}

CMidiOutHandle::~CMidiOutHandle() {
    Close();
}

bool CMidiOutHandle::ShortMsg(std::uint32_t message) {
    std::lock_guard send(m_sendLock);
    return m_output != nullptr && m_output->SendShort(message);
}

bool CMidiOutHandle::LongMsg(MidiHeader* header, std::shared_ptr<MidiLongBuffer> keepAlive) {
    {
        std::lock_guard lock(m_lock);
        // The closing flag is checked under the same lock that Close sets it under, so nothing is
        // queued after the flag is up.
        if (m_closing || !Enqueue(header))
            return false;
        m_queue.push_back({header, std::move(keepAlive)});
    }
    m_changed.notify_all();
    return true;
}

bool CMidiOutHandle::WaitDone(const MidiHeader* header, std::uint32_t timeoutMs) {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [header] { return header->IsDone(); });
}

void CMidiOutHandle::SendLongMessages() {
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_closing || !m_queue.empty(); });
        // Closing alone does not end the thread: it leaves only once the queue is empty, so a
        // message queued just before the flag was set is still sent.
        if (m_queue.empty())
            return;
        Queued item = std::move(m_queue.front());
        m_queue.pop_front();
        // Sending may take long, so callers can queue, reset or wait meanwhile. Finish also takes
        // this lock itself.
        lock.unlock();
        {
            const MidiHeader& header = *item.header;
            const std::uint32_t length = header.bytesRecorded != 0 ? header.bytesRecorded : header.bufferLength;
            std::lock_guard send(m_sendLock);
            m_output->SendLong(header.data, length);
        }
        Finish(item.header);
        // Released only after Finish, so the header named in kMomDone is still alive during the
        // notification.
        item.keepAlive.reset();
        lock.lock();
    }
}

void CMidiOutHandle::Finish(MidiHeader* header) {
    {
        std::lock_guard lock(m_lock);
        // Marked under the lock that WaitDone tests under, so its wake-up cannot slip in between
        // the test and the wait.
        MarkDone(header);
    }
    m_changed.notify_all();
    m_notify(kMomDone, reinterpret_cast<std::uintptr_t>(header), 0);
}

// A message the sending thread has already taken is not recalled; that thread finishes it.
void CMidiOutHandle::Reset() {
    std::deque<Queued> returned;
    {
        std::lock_guard lock(m_lock);
        returned.swap(m_queue);
    }
    for (Queued& item : returned)
        Finish(item.header);
}

void CMidiOutHandle::Close() {
    // The thread is joinable until the first Close joins it, so a later call, such as the
    // destructor's, sends no second kMomClose.
    if (!m_sender.joinable())
        return;
    Reset();
    {
        std::lock_guard lock(m_lock);
        m_closing = true;
    }
    m_changed.notify_all();
    m_sender.join();
    {
        std::lock_guard send(m_sendLock);
        // The sending thread has ended, but a ShortMsg may still be using the device; under the
        // send lock it either completes first or finds null and returns false.
        m_output.reset();
    }
    m_notify(kMomClose, 0, 0);
}

void CMidiOutHandle::AdoptPending(std::shared_ptr<MidiLongBuffer> buffer) {
    std::lock_guard lock(m_pendingLock);
    // Collecting first makes room: with 1023 left the buffer is kept, with 1024 it is not.
    if (CollectLocked() < kMaxPending)
        m_pending.push_back(std::move(buffer));
    // A refused message is freed here, or by the sending thread once it is sent.
}

int CMidiOutHandle::CollectPending() {
    std::lock_guard lock(m_pendingLock);
    return CollectLocked();
}

// The caller must hold m_pendingLock. An entry goes only when it is done and could be unprepared;
// the queue's own reference may keep its bytes alive a little longer.
int CMidiOutHandle::CollectLocked() {
    std::erase_if(m_pending, [](const std::shared_ptr<MidiLongBuffer>& entry) {
        return entry->header.IsDone() && UnprepareMidiHeader(&entry->header);
    });
    return static_cast<int>(m_pending.size());
}

} // namespace mmsys
