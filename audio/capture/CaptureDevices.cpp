/*
 * Records sound from wave inputs through two buffers and hands the bytes to a receiver and a
 * shared sink. The device's callback merely queues messages; a thread that lives as long as the
 * recording takes them, delivers the data and gives the buffer back to the device until a stop
 * begins. One lock serialises start and stop, while separate ones guard the message queue and the
 * return of buffers. A stop resets the device, waits a limited time for the buffers and then
 * closes it, and the close message ends the thread.
 */
#include "audio/capture/CaptureDevices.h"

#include <chrono>
#include <new>
#include <system_error>

namespace {

mmsys::WaveFormat RecordingFormat() {
    // The sizes depend on each other: 2 channels of 16 bits make 4 bytes a frame, and 44100 frames
    // of 4 bytes make 176400 bytes a second.
    return mmsys::WaveFormat{mmsys::kWaveFormatPcm, 2, 44100, 176400, 4, 16, 0};
}

} // namespace

CCaptureDevice::CCaptureDevice(mmsys::CWaveSystem& system, int id, const mmsys::WaveInCaps& caps,
                               CCaptureSinkSlot& sink)
    : m_system(system), m_id(id), m_caps(caps), m_sink(sink), m_format(RecordingFormat()) {
    for (mmsys::WaveHeader& header : m_headers)
        header.bufferLength = kCaptureBufferBytes;
}

CCaptureDevice::~CCaptureDevice() {
    StopRecording();
}

bool CCaptureDevice::IsOpen() const {
    std::lock_guard lock(m_lock);
    return m_handle != nullptr;
}

// Takes the queue lock alone. Start and stop hold m_lock while they call the device, so a callback
// that needed m_lock could block them.
void CCaptureDevice::Post(std::uint32_t id, std::uintptr_t param1) {
    std::lock_guard lock(m_queueLock);
    m_queue.push_back({id, reinterpret_cast<mmsys::WaveHeader*>(param1)});
    m_queueSignal.notify_all();
}

// Device ids can change while the program runs, so the name decides. The stored id is tried first,
// which also settles equal names; after that the lowest id with the name wins, and -1 means it is
// gone.
int CCaptureDevice::CurrentId() const {
    mmsys::WaveInCaps caps;
    if (m_system.GetInputCaps(m_id, caps) && caps.name == m_caps.name)
        return m_id;
    const int count = m_system.CountInputs();
    for (int id = 0; id < count; ++id) {
        if (m_system.GetInputCaps(id, caps) && caps.name == m_caps.name)
            return id;
    }
    return -1;
}

void CCaptureDevice::StartRecording(IReceiver* receiver) {
    std::lock_guard lock(m_lock);
    // A start during a recording does nothing, and the receiver passed with it is not taken.
    if (m_handle != nullptr)
        return;
    const int id = CurrentId();
    if (id < 0)
        throw CCaptureError(kDeviceNotFound);
    m_receiver = receiver;
    m_returned = 0;
    {
        std::lock_guard queueLock(m_queueLock);
        m_queue.clear();
        // Set before the thread exists: with kStopping left from the last run and an empty queue,
        // the new thread would end at once.
        m_state = kStarting;
    }
    try {
        m_thread = std::thread(&CCaptureDevice::RunThread, this);
    } catch (const std::system_error&) {
        m_receiver = nullptr;
        throw CCaptureError(kCantCreateThread);
    }
    m_handle = mmsys::CWaveInHandle::Open(m_system, id, m_format,
                                          [this](std::uint32_t message, std::uintptr_t param1, std::uintptr_t) {
                                              Post(message, param1);
                                          });
    {
        std::lock_guard queueLock(m_queueLock);
        // Changed under the queue lock, so the waiting thread cannot miss it between testing the
        // state and falling asleep. After a failed open kStopping lets the thread end by itself,
        // which the join below relies on.
        m_state = m_handle == nullptr ? kStopping : kRecording;
        m_queueSignal.notify_all();
    }
    if (m_handle == nullptr) {
        m_thread.join();
        m_receiver = nullptr;
        throw CCaptureError(kCantOpenDevice);
    }
    // Allocated at the first start and kept for later ones: one block whose first half serves
    // header 0 and whose second half serves header 1.
    if (m_block == nullptr) {
        m_block.reset(new (std::nothrow) std::uint8_t[2 * kCaptureBufferBytes]);
        if (m_block == nullptr)
            AbandonStart(kCantAllocateBuffer);
        m_headers[0].data = m_block.get();
        m_headers[1].data = m_block.get() + kCaptureBufferBytes;
    }
    // From here on a failure undoes just the steps already done and then throws.
    if (!mmsys::PrepareWaveHeader(&m_headers[0]))
        AbandonStart(kErrorPreparingHeader1);
    if (!mmsys::PrepareWaveHeader(&m_headers[1])) {
        mmsys::UnprepareWaveHeader(&m_headers[0]);
        AbandonStart(kErrorPreparingHeader2);
    }
    if (!m_handle->AddBuffer(&m_headers[0])) {
        mmsys::UnprepareWaveHeader(&m_headers[1]);
        mmsys::UnprepareWaveHeader(&m_headers[0]);
        AbandonStart(kErrorQueueingHeader1);
    }
    if (!m_handle->AddBuffer(&m_headers[1])) {
        // Only the first buffer is out, so only one more can come back.
        m_returned = 1;
        StopOpen();
        throw CCaptureError(kErrorQueueingHeader2);
    }
    if (!m_handle->Start()) {
        StopOpen();
        throw CCaptureError(kErrorStartingRecord);
    }
}

// Always leaves by throwing. StartRecording depends on that, as it goes straight on to use the
// block or header that failed.
void CCaptureDevice::AbandonStart(const char* text) {
    CloseDevice();
    throw CCaptureError(text);
}

void CCaptureDevice::StopRecording() {
    std::lock_guard lock(m_lock);
    if (m_handle != nullptr)
        StopOpen();
}

void CCaptureDevice::StopOpen() {
    {
        // OnData tests the state and requeues under this same lock, so once it is released no
        // buffer goes back to the device.
        std::lock_guard requeueLock(m_requeueLock);
        m_state = kStopping;
    }
    // Hands back the partly filled buffer, then the other one.
    m_handle->Reset();
    {
        std::unique_lock requeueLock(m_requeueLock);
        // Giving up is safe: buffers that come back later are only counted.
        m_returnedSignal.wait_for(requeueLock, kBufferReturnLimit, [this] { return m_returned.load() >= 2; });
    }
    mmsys::UnprepareWaveHeader(&m_headers[1]);
    mmsys::UnprepareWaveHeader(&m_headers[0]);
    CloseDevice();
    // Clears what this run left in the flags, so the next start prepares fresh headers.
    for (mmsys::WaveHeader& header : m_headers)
        header.flags = 0;
}

void CCaptureDevice::CloseDevice() {
    {
        std::lock_guard requeueLock(m_requeueLock);
        m_state = kStopping;
    }
    // Closing posts the close message after every buffer still queued, so the
    // thread hands those on before it ends.
    m_handle.reset();
    // Joined without m_requeueLock, which OnData needs to finish its last buffers. The receiver is
    // cleared only afterwards, as the thread may use it until it ends.
    m_thread.join();
    m_receiver = nullptr;
}

// Waits for the next message and gives false for the close message, which ends the thread's loop.
bool CCaptureDevice::TakeMessage(Message& message) {
    std::unique_lock lock(m_queueLock);
    m_queueSignal.wait(lock, [this] { return !m_queue.empty(); });
    message = m_queue.front();
    m_queue.pop_front();
    return message.id != mmsys::kWimClose;
}

void CCaptureDevice::RunThread() {
    {
        std::unique_lock lock(m_queueLock);
        m_queueSignal.wait(lock, [this] { return m_state.load() != kStarting; });
        // A device that never opened posts nothing.
        if (m_state.load() == kStopping && m_queue.empty())
            return;
    }
    Message message{};
    while (TakeMessage(message)) {
        if (message.id == mmsys::kWimData)
            OnData(message.header);
    }
}

// Runs on the recording thread, so a receiver must not stop the recording from inside Receive:
// that would have the thread join itself. An empty buffer is not delivered, but is still counted
// or requeued like a full one.
void CCaptureDevice::OnData(mmsys::WaveHeader* header) {
    if (header->bytesRecorded != 0) {
        if (IReceiver* receiver = m_receiver.load())
            receiver->Receive(header->data, header->bytesRecorded);
        m_sink.Deliver(header->data, header->bytesRecorded);
    }
    std::lock_guard requeueLock(m_requeueLock);
    if (m_state.load() == kStopping) {
        ++m_returned;
        m_returnedSignal.notify_all();
    } else {
        m_handle->AddBuffer(header);
    }
}

CCaptureDevices::CCaptureDevices(std::shared_ptr<mmsys::CWaveSystem> system) : m_system(std::move(system)) {}

CCaptureDevices::~CCaptureDevices() = default;

// Called with m_lock held. The list is built once, so devices plugged in later do not appear;
// inputs that do not offer 44.1 kHz 16-bit stereo are passed over.
void CCaptureDevices::Fill() {
    if (m_filled)
        return;
    const int count = m_system->CountInputs();
    for (int id = 0; id < count; ++id) {
        mmsys::WaveInCaps caps;
        if (!m_system->GetInputCaps(id, caps) || (caps.formats & mmsys::kWaveFormat4S16) == 0)
            continue;
        m_devices.push_back(std::make_unique<CCaptureDevice>(*m_system, id, caps, m_sink));
    }
    m_filled = true;
}

// The reference outlives the lock, which works because the list no longer changes after the first
// fill.
const std::vector<std::unique_ptr<CCaptureDevice>>& CCaptureDevices::GetCaptureDevices() {
    std::lock_guard lock(m_lock);
    Fill();
    return m_devices;
}

// Of several devices with the same name the first listed is returned. An empty name throws just
// like an unknown one.
CCaptureDevice& CCaptureDevices::FindCaptureDevice(const QString& name) {
    std::lock_guard lock(m_lock);
    Fill();
    if (!name.isEmpty()) {
        for (const auto& device : m_devices) {
            if (device->GetName() == name)
                return *device;
        }
    }
    throw CCaptureError(kDeviceNotFound);
}
