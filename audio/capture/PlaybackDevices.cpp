/*
 * Plays sound from a sender by circulating two buffers between the driver and a playback thread.
 * StartPlaying opens the output and writes the first buffers; the driver's callback queues each
 * played header, and RunThread passes it to Refill, which writes it again until the sender gives
 * nothing. m_inFlight counts the buffers not yet dealt with, and StopPlaying waits on it for a
 * limited time before Close tears the run down. The device list is built once and searched by
 * name.
 */
#include "audio/capture/PlaybackDevices.h"

#include <chrono>
#include <new>
#include <system_error>

CPlaybackDevice::CPlaybackDevice(mmsys::CWaveSystem& system, int id, QString name)
    : m_system(system), m_id(id), m_name(std::move(name)) {}

CPlaybackDevice::~CPlaybackDevice() { StopPlaying(); }

bool CPlaybackDevice::IsOpen() const {
    std::lock_guard lock(m_lock);
    return m_handle != nullptr;
}

void CPlaybackDevice::StartPlaying(ISender* sender) {
    std::lock_guard lock(m_lock);
    if (m_handle != nullptr)
        return;
    m_sender = sender;
    m_stopping = false;
    m_ended = false;
    m_inFlight = 0;
    {
        std::lock_guard queueLock(m_queueLock);
        m_played.clear();
        m_quit = false;
    }
    m_handle = mmsys::CWaveOutHandle::Open(m_system, m_id, mmsys::WaveFormat{},
                                           [this](std::uint32_t message, std::uintptr_t header, std::uintptr_t) {
                                               if (message != mmsys::kWomDone)
                                                   return;
                                               std::lock_guard queueLock(m_queueLock);
                                               m_played.push_back(reinterpret_cast<mmsys::WaveHeader*>(header));
                                               m_queueSignal.notify_all();
                                           });
    if (m_handle == nullptr) {
        m_sender = nullptr;
        throw CCaptureError(kCantOpenDevice);
    }
    // Kept for later runs; one block of 705,600 bytes holds both buffers, the second starting at
    // offset 352,800.
    if (m_block == nullptr) {
        m_block.reset(new (std::nothrow) std::uint8_t[2 * kCaptureBufferBytes]);
        if (m_block == nullptr) {
            Close();
            throw CCaptureError(kCantAllocateBuffer);
        }
    }
    for (int i = 0; i < 2; ++i) {
        mmsys::WaveHeader& header = m_headers[i];
        header.data = m_block.get() + static_cast<std::size_t>(i) * kCaptureBufferBytes;
        header.bufferLength = kCaptureBufferBytes;
        header.flags = 0;
        if (!mmsys::PrepareWaveHeader(&header)) {
            Close();
            throw CCaptureError(i == 0 ? kErrorPreparingHeader1 : kErrorPreparingHeader2);
        }
    }
    try {
        m_thread = std::thread(&CPlaybackDevice::RunThread, this);
    } catch (const std::system_error&) {
        Close();
        throw CCaptureError(kCantCreateThread);
    }
    // The first buffers are filled here; the thread fills the others as they come back.
    for (mmsys::WaveHeader& header : m_headers) {
        if (!Refill(header))
            break;
    }
}

bool CPlaybackDevice::Refill(mmsys::WaveHeader& header) {
    ISender* sender = m_sender.load();
    const std::size_t count = sender == nullptr || m_stopping ? 0 : sender->Send(header.data, kCaptureBufferBytes);
    if (count == 0) {
        m_ended = true;
        return false;
    }
    // A short last piece plays only its own bytes; the next Send is offered the full size again.
    header.bufferLength = static_cast<std::uint32_t>(count);
    // Raised before Write, since the driver may hand the buffer back at once.
    ++m_inFlight;
    if (!m_handle->Write(&header)) {
        --m_inFlight;
        m_ended = true;
        return false;
    }
    return true;
}

void CPlaybackDevice::RunThread() {
    for (;;) {
        mmsys::WaveHeader* header = nullptr;
        {
            std::unique_lock queueLock(m_queueLock);
            m_queueSignal.wait(queueLock, [this] { return m_quit || !m_played.empty(); });
            if (m_played.empty())
                return;
            header = m_played.front();
            m_played.pop_front();
        }
        // Played: written again with the next sound, or counted out.
        Refill(*header);
        std::lock_guard queueLock(m_queueLock);
        // Only after Refill has added the rewritten buffer: with one buffer out the count goes 1,
        // 2, 1 and shows no false 0 to StopPlaying. It changes under the lock, so that wait cannot
        // miss it.
        --m_inFlight;
        m_queueSignal.notify_all();
    }
}

void CPlaybackDevice::StopPlaying() {
    std::lock_guard lock(m_lock);
    if (m_handle == nullptr)
        return;
    // Before Reset, or the thread would refill the buffers that it hands back.
    m_stopping = true;
    m_handle->Reset();
    {
        std::unique_lock queueLock(m_queueLock);
        // Giving up is safe: buffers that come back later are only dropped.
        m_queueSignal.wait_for(queueLock, kBufferReturnLimit,
                               [this] { return m_inFlight.load() == 0 && m_played.empty(); });
    }
    Close();
}

void CPlaybackDevice::Close() {
    {
        std::lock_guard queueLock(m_queueLock);
        m_quit = true;
        m_queueSignal.notify_all();
    }
    // Joined before the handle goes, because Refill writes through it; a start that failed before
    // the thread existed has nothing to join.
    if (m_thread.joinable())
        m_thread.join();
    m_handle.reset();
    for (mmsys::WaveHeader& header : m_headers) {
        mmsys::UnprepareWaveHeader(&header);
        header.flags = 0;
    }
    m_sender = nullptr;
}

// ---- CPlaybackDevices

const std::vector<std::unique_ptr<CPlaybackDevice>>& CPlaybackDevices::GetPlaybackDevices() {
    std::lock_guard lock(m_lock);
    if (!m_filled) {
        const int count = m_system->CountOutputs();
        for (int id = 0; id < count; ++id) {
            mmsys::WaveOutCaps caps;
            // An output whose capabilities can't be read is skipped, so a device's place in the
            // list may differ from its id.
            if (m_system->GetOutputCaps(id, caps))
                m_devices.push_back(std::make_unique<CPlaybackDevice>(*m_system, id, caps.name));
        }
        // Set even when no output was found, so the list is not built again.
        m_filled = true;
    }
    return m_devices;
}

CPlaybackDevice& CPlaybackDevices::FindPlaybackDevice(const QString& name) {
    for (const auto& device : GetPlaybackDevices()) {
        // An empty name matches nothing, and of equal names the first listed wins.
        if (!name.isEmpty() && device->GetName() == name)
            return *device;
    }
    throw CCaptureError(kDeviceNotFound);
}
