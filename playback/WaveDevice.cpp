/*
 * Records and plays PCM sound through a wave system, and provides the sample buffers and device
 * name lists for it. Opening, by id or by name, settles from the flags who hears of finished
 * buffers: the caller's callback, the device's own handlers, a worker thread or nobody. An input
 * device lays out its buffers in Open, queues them in Start, and OnBufferDone passes each on and
 * queues it again until Stop clears m_started. Closing depends on order: the driver gives its
 * buffers back first, then the worker ends, and the handle goes last.
 */
#include "playback/WaveDevice.h"

#include "playback/RtAudioWaveSystem.h"
#include "playback/SignalledThread.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

// ---- CVstWaveBuffer ----

CVstWaveBuffer::CVstWaveBuffer(std::size_t bytes) {
    Assign(bytes);
}

// Wraps a header that belongs to someone else: nothing is copied, and header and data must outlive
// this use of them.
CVstWaveBuffer::CVstWaveBuffer(mmsys::WaveHeader* header) : m_header(header) {}

CVstWaveBuffer::CVstWaveBuffer(const std::uint8_t* data, std::size_t size) {
    Assign(data, size);
}

void CVstWaveBuffer::Assign(std::size_t bytes) {
    // Cleared first, so that a failed allocation below leaves no pointer into the storage being
    // replaced.
    m_header = nullptr;
    m_owned = std::make_unique<Owned>();
    m_owned->data.assign(bytes, 0);
    m_owned->header.data = m_owned->data.data();
    m_owned->header.bufferLength = static_cast<std::uint32_t>(bytes);
    m_header = &m_owned->header;
}

void CVstWaveBuffer::Assign(const std::uint8_t* data, std::size_t size) {
    // This releases the old storage before the copy, so the data must not lie inside this buffer.
    // With null data the buffer stays zeroed at the given size.
    Assign(size);
    if (data == nullptr)
        return;
    std::memcpy(m_owned->data.data(), data, size);
    m_header->bytesRecorded = static_cast<std::uint32_t>(size);
}

std::uint32_t CVstWaveBuffer::GetDataLength() const {
    if (m_header == nullptr)
        return 0;
    // A recorded buffer may be only partly filled, so its recorded length counts; a buffer with
    // nothing recorded counts at full capacity.
    return m_header->bytesRecorded != 0 ? m_header->bytesRecorded : m_header->bufferLength;
}

// Finds the byte offset of a sample, or returns false when the whole frame does not fit in the
// data. In 16-bit stereo (blockAlign 4), frame 3, channel 1 lies at 3 * 4 + 1 * 16 / 8 = 14 and
// needs 16 bytes of data. A mono format accepts any channel from 0 up and gives the one sample
// there is.
bool CVstWaveBuffer::SampleOffset(const mmsys::WaveFormat& format, int frame, int channel, std::size_t& offset) const {
    if (m_header == nullptr || frame < 0 || channel < 0 || (format.channels >= 2 && channel >= format.channels))
        return false;
    const std::size_t frameStart = static_cast<std::size_t>(frame) * format.blockAlign;
    if (frameStart + format.blockAlign > GetDataLength())
        return false;
    offset = frameStart + (format.channels >= 2 ? static_cast<std::size_t>(channel) * format.bitsPerSample / 8 : 0);
    return true;
}

std::int16_t CVstWaveBuffer::ReadSample(const mmsys::WaveFormat& format, int frame, int channel) const {
    std::size_t offset = 0;
    if (!SampleOffset(format, frame, channel, offset))
        return 0;
    const std::uint8_t* bytes = m_header->data + offset;
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    if (format.bitsPerSample == 8)
        return static_cast<std::int16_t>(bytes[0] * 256 - 32768);
    if (format.bitsPerSample == 16) {
        std::int16_t sample = 0;
        // Copied bytewise, since the data need not be aligned for a 16-bit read.
        std::memcpy(&sample, bytes, sizeof sample);
        return sample;
    }
    return 0;
}

void CVstWaveBuffer::WriteSample(const mmsys::WaveFormat& format, int frame, int channel, std::int16_t value) {
    std::size_t offset = 0;
    // Stricter than reading: SampleOffset would map channel 1 of a mono format onto the only
    // sample, and a write there would overwrite channel 0.
    if (channel >= format.channels || !SampleOffset(format, frame, channel, offset))
        return;
    std::uint8_t* bytes = m_header->data + offset;
    // The division rounds toward zero, so -1 gives 128 just as 0 does; the extremes -32768 and
    // 32767 give 0 and 255, which keeps the result within a byte.
    if (format.bitsPerSample == 8)
        bytes[0] = static_cast<std::uint8_t>(value / 256 + 128);
    else if (format.bitsPerSample == 16)
        std::memcpy(bytes, &value, sizeof value);
}

void CVstWaveBuffer::MakePcmFormat(mmsys::WaveFormat& format, std::uint32_t samplesPerSec, std::uint16_t bitsPerSample,
                                   std::uint16_t channels) {
    format.formatTag = mmsys::kWaveFormatPcm;
    format.channels = channels;
    format.samplesPerSec = samplesPerSec;
    format.bitsPerSample = bitsPerSample;
    // For 44100 Hz, 16 bits and 2 channels this gives 2 * 16 / 8 = 4 bytes a frame, and 176400
    // bytes a second below.
    format.blockAlign = static_cast<std::uint16_t>(channels * bitsPerSample / 8);
    format.avgBytesPerSec = channels * bitsPerSample * samplesPerSec / 8;
    format.extraSize = 0;
}

// ---- CVstWaveDevice ----

CVstWaveDevice::CVstWaveDevice(std::shared_ptr<mmsys::CWaveSystem> system) : m_system(std::move(system)) {}

CVstWaveDevice::~CVstWaveDevice() {
    ReleaseWorker();
}

int CVstWaveDevice::Open(int /*deviceId*/, const mmsys::WaveFormat* /*format*/, mmsys::DriverCallback /*callback*/,
                         std::uintptr_t /*instance*/, std::uint32_t /*flags*/) {
    m_open = 1;
    return 1;
}

int CVstWaveDevice::OpenByName(const QString& name, const mmsys::WaveFormat* /*format*/,
                               mmsys::DriverCallback /*callback*/, std::uintptr_t /*instance*/,
                               std::uint32_t /*flags*/) {
    // Only records the name; OpenNamed calls this once the device itself has opened.
    m_name = name;
    return 1;
}

int CVstWaveDevice::Close() {
    ReleaseWorker();
    m_name.clear();
    m_open = 0;
    return 1;
}

// Picks what the driver calls on its events. For a function without a callback that is the route,
// the device's own handlers. For an event the driver's thread only signals and the worker does the
// work in CollectDone; false means that the worker could not be created. Any other type gets a
// notifier that does nothing. The event notifier holds this device's pointer, so it must not be
// called once the device is gone.
bool CVstWaveDevice::ChooseNotifier(std::uint32_t flags, mmsys::DriverCallback callback, std::uintptr_t instance,
                                    mmsys::Notifier route, mmsys::Notifier& notify) {
    switch (flags & mmsys::kCallbackTypeMask) {
    case mmsys::kCallbackFunction:
        notify = callback != nullptr ? mmsys::CallbackNotifier(callback, instance) : std::move(route);
        return true;
    case mmsys::kCallbackEvent: {
        ReleaseWorker();
        try {
            auto worker = std::make_unique<CSignalledThread>([this] { CollectDone(); });
            std::lock_guard lock(m_workerLock);
            m_worker = std::move(worker);
        } catch (const std::exception&) {
            return false;
        }
        notify = [this](std::uint32_t, std::uintptr_t, std::uintptr_t) { SignalWorker(); };
        return true;
    }
    default:
        notify = [](std::uint32_t, std::uintptr_t, std::uintptr_t) {};
        return true;
    }
}

void CVstWaveDevice::ReleaseWorker() {
    // The worker is taken out under the lock but ended after it is released: a notification
    // arriving meanwhile needs the same lock in SignalWorker and would otherwise be held up until
    // the worker had ended.
    std::unique_ptr<CSignalledThread> worker;
    {
        std::lock_guard lock(m_workerLock);
        // The worker cannot wait for itself; closing from a handler leaves it to
        // the next release.
        if (m_worker != nullptr && !m_worker->IsCurrent())
            worker = std::move(m_worker);
    }
    // Notifications that come while it ends find no worker and are dropped.
    worker.reset();
}

void CVstWaveDevice::SignalWorker() {
    // Held across the check and the signal, so ReleaseWorker cannot take the worker away between
    // them.
    std::lock_guard lock(m_workerLock);
    if (m_worker != nullptr)
        m_worker->Signal();
}

// The reference returned is the caller's own format or, for null, m_format reset to its defaults.
// A format that was passed in is not stored here.
const mmsys::WaveFormat& CVstWaveDevice::ChooseFormat(const mmsys::WaveFormat* format) {
    if (format != nullptr)
        return *format;
    m_format = mmsys::WaveFormat{};
    return m_format;
}

int CVstWaveDevice::OpenNamed(const QString& name, const std::vector<QString>& names, const mmsys::WaveFormat* format,
                              mmsys::DriverCallback callback, std::uintptr_t instance, std::uint32_t flags) {
    // Only a null name stands for the mapper; any other must match a list entry exactly, and of
    // equal names the first wins.
    const QString wanted = name.isNull() ? QString::fromLatin1(mmsys::kWaveMapperName) : name;
    const auto found = std::find(names.begin(), names.end(), wanted);
    if (found == names.end())
        return 0;
    // The mapper leads the list, so index 0 gives kMapperId and index 3 an id three higher.
    const int id = static_cast<int>(found - names.begin()) + mmsys::kMapperId;
    if (Open(id, format, callback, instance, flags) == 0)
        return 0;
    // Named with its class, because a plain call would reach the override that led here and open
    // the device again.
    return CVstWaveDevice::OpenByName(wanted, format, callback, instance, flags);
}

// ---- CWaveInDevice ----

CWaveInDevice::CWaveInDevice() : CWaveInDevice(std::make_shared<mmsys::CRtAudioWaveSystem>()) {}

CWaveInDevice::CWaveInDevice(std::shared_ptr<mmsys::CWaveSystem> system) : CVstWaveDevice(std::move(system)) {}

CWaveInDevice::~CWaveInDevice() {
    // Closed here, while the buffers and handlers of this class still exist; the base destructor
    // runs after they are gone.
    if (IsOpen())
        CWaveInDevice::Close();
    FreeBuffers();
}

int CWaveInDevice::Open(int deviceId, const mmsys::WaveFormat* format, mmsys::DriverCallback callback,
                        std::uintptr_t instance, std::uint32_t flags) {
    if (IsOpen())
        Close();
    m_caps = {};
    m_system->GetInputCaps(deviceId, m_caps);
    // The buffers are laid out while no worker can reach CollectDone.
    ReleaseWorker();
    if (!AllocateBuffers(ChooseFormat(format)))
        return 0;
    return OpenHandle(m_handle, deviceId, format, callback, instance, flags,
                      Route(
                          mmsys::kWimOpen, [this] { OnDriverOpen(); }, [this] { OnDriverClose(); },
                          [this](mmsys::WaveHeader* header) { OnBufferDone(header); }));
}

int CWaveInDevice::OpenByName(const QString& name, const mmsys::WaveFormat* format, mmsys::DriverCallback callback,
                              std::uintptr_t instance, std::uint32_t flags) {
    if (IsOpen())
        Close();
    if (m_system->CountInputs() == 0)
        return 0;
    // Inputs are not listed with a mapper, yet the mapper opens by its name.
    std::vector<QString> names = {QString::fromLatin1(mmsys::kWaveMapperName)};
    const CWaveInDeviceList inputs(*m_system);
    names.insert(names.end(), inputs.GetNames().begin(), inputs.GetNames().end());
    return OpenNamed(name, names, format, callback, instance, flags);
}

int CWaveInDevice::Reset() {
    if (!IsOpen())
        return 0;
    // Stop clears m_started, without which OnBufferDone would queue the returned buffers again and
    // the wait below would not end.
    Stop();
    m_handle->Reset();
    // The count is checked before each sleep, so a driver that has returned everything costs no
    // delay. Otherwise it gives up with 0 after 21 sleeps of 50 ms, about a second.
    constexpr int kWaits = 21;
    for (int wait = 0;; ++wait) {
        if (CountQueued() == 0)
            return 1;
        if (wait == kWaits)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int CWaveInDevice::PrepareHeader(mmsys::WaveHeader* header) {
    return m_handle != nullptr && mmsys::PrepareWaveHeader(header) ? 1 : 0;
}

int CWaveInDevice::UnprepareHeader(mmsys::WaveHeader* header) {
    return m_handle != nullptr && mmsys::UnprepareWaveHeader(header) ? 1 : 0;
}

int CWaveInDevice::Close() {
    if (!IsOpen())
        return 0;
    Stop();
    // Runs while the worker is still there: with event notification it is the worker that
    // unprepares the returned buffers Reset waits for.
    Reset();
    // No handler may run against a closed driver.
    ReleaseWorker();
    // Catches headers still prepared after Reset gave up. It has to come before the handle goes,
    // since UnprepareHeader refuses without one.
    for (int i = 0; i < m_headerCount; ++i)
        UnprepareHeader(&m_headers[i]);
    m_handle.reset();
    return CVstWaveDevice::Close();
}

int CWaveInDevice::GetPosition(mmsys::MmTime& time) {
    if (m_handle == nullptr)
        return 0;
    m_handle->GetPosition(time);
    return 1;
}

std::uint32_t CWaveInDevice::Message(std::uint32_t /*message*/, std::uintptr_t /*param1*/, std::uintptr_t /*param2*/) {
    return m_handle != nullptr ? mmsys::kNotSupported : 0;
}

void CWaveInDevice::CollectDone() {
    // The signal does not say which buffer is done, so every header is looked at.
    for (int i = 0; i < m_headerCount; ++i) {
        if (m_headers[i].IsDone())
            OnBufferDone(&m_headers[i]);
    }
}

int CWaveInDevice::Start() {
    // Buffers still queued from an earlier attempt are left as they are; QueueFree adds only those
    // that are not prepared.
    if (!IsOpen() || m_started || m_headerCount == 0 || !QueueFree())
        return 0;
    // Started before the driver runs, so that the first buffer back is queued again.
    m_startTime = m_system->NowMs();
    m_started = true;
    if (m_handle->Start())
        return 1;
    m_started = false;
    return 0;
}

int CWaveInDevice::Stop() {
    if (!IsOpen() || !m_started)
        return 0;
    // Cleared before the driver stops, so a buffer handed back during the stop is neither
    // delivered nor queued again.
    m_started = false;
    m_handle->Stop();
    m_startTime = 0;
    return 1;
}

void CWaveInDevice::OnBufferDone(mmsys::WaveHeader* header) {
    // The driver's pointer is checked against the own headers before anything is read through it.
    if (!IsOwnBuffer(header))
        return;
    UnprepareHeader(header);
    if (!m_started)
        return; // stays out of the queue: Reset waits for this
    // An empty buffer is not delivered but still goes back into the queue.
    if (header->bytesRecorded != 0) {
        // The moment the buffer's first frame was recorded, counted from Start.
        const std::int64_t length =
            GetFormat().avgBytesPerSec != 0 ? std::int64_t{header->bytesRecorded} * 1000 / GetFormat().avgBytesPerSec : 0;
        // The buffer arrives when its last frame is done, so its length is taken off. At 176400
        // bytes a second, 88200 bytes last 500 ms; arriving 3000 ms after Start, they are stamped
        // 2500. A result below 0 is raised to 0.
        const std::int64_t stamp = std::int64_t{m_system->NowMs() - m_startTime.load()} - length;
        // Wraps the header without a copy. The memory returns to the driver right after OnData,
        // which must copy whatever it wants to keep.
        CVstWaveBuffer buffer(header);
        buffer.SetTime(static_cast<std::uint32_t>(std::max<std::int64_t>(stamp, 0)));
        OnData(buffer);
    }
    QueueBuffer(header);
}

int CWaveInDevice::CountQueued() const {
    if (!IsOpen())
        return 0;
    int count = 0;
    // Prepared stands for queued: QueueBuffer prepares a header and OnBufferDone unprepares it.
    for (int i = 0; i < m_headerCount; ++i)
        count += m_headers[i].IsPrepared() ? 1 : 0;
    return count;
}

bool CWaveInDevice::QueueFree() {
    for (int i = 0; i < m_headerCount; ++i) {
        if (!m_headers[i].IsPrepared() && !QueueBuffer(&m_headers[i]))
            return false;
    }
    return true;
}

void CWaveInDevice::FreeBuffers() {
    // Calls the system function directly, because the member UnprepareHeader does nothing without
    // a handle and this also runs when the device is closed.
    for (int i = 0; i < m_headerCount; ++i)
        mmsys::UnprepareWaveHeader(&m_headers[i]);
    m_headers.reset();
    m_headerCount = 0;
    m_block.clear();
    m_block.shrink_to_fit();
}

const mmsys::WaveHeader* CWaveInDevice::GetBufferHeader(int index) const {
    return index >= 0 && index < m_headerCount ? &m_headers[index] : nullptr;
}

// Cuts one block into equal buffers. Four buffers of 1024 frames at 4 bytes each take 16384 bytes,
// and the third starts at 8192. Negative settings count as 0; with no buffers this still succeeds,
// but Start then refuses.
bool CWaveInDevice::AllocateBuffers(const mmsys::WaveFormat& format) {
    FreeBuffers();
    const int count = std::max(m_bufferCount, 0);
    const std::size_t size = static_cast<std::size_t>(std::max(m_framesPerBuffer, 0)) * format.blockAlign;
    try {
        m_block.assign(static_cast<std::size_t>(count) * size, 0);
        m_headers = std::make_unique<mmsys::WaveHeader[]>(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        FreeBuffers();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        m_headers[i].data = m_block.data() + static_cast<std::size_t>(i) * size;
        m_headers[i].bufferLength = static_cast<std::uint32_t>(size);
    }
    // Set last, so the count covers only headers that already have their data.
    m_headerCount = count;
    return true;
}

bool CWaveInDevice::QueueBuffer(mmsys::WaveHeader* header) {
    header->flags = 0;
    header->bytesRecorded = 0;
    // Preparing comes first: it fails without a handle, which keeps AddBuffer from being reached
    // through a null one.
    return PrepareHeader(header) != 0 && m_handle->AddBuffer(header);
}

bool CWaveInDevice::IsOwnBuffer(const mmsys::WaveHeader* header) const {
    for (int i = 0; i < m_headerCount; ++i) {
        if (&m_headers[i] == header)
            return true;
    }
    return false;
}

// ---- CWaveOutDevice ----

CWaveOutDevice::CWaveOutDevice() : CWaveOutDevice(std::make_shared<mmsys::CRtAudioWaveSystem>()) {}

CWaveOutDevice::CWaveOutDevice(std::shared_ptr<mmsys::CWaveSystem> system) : CVstWaveDevice(std::move(system)) {}

CWaveOutDevice::~CWaveOutDevice() {
    if (IsOpen())
        CWaveOutDevice::Close();
}

int CWaveOutDevice::Open(int deviceId, const mmsys::WaveFormat* format, mmsys::DriverCallback callback,
                         std::uintptr_t instance, std::uint32_t flags) {
    if (IsOpen())
        Close();
    m_caps = {};
    // The capabilities are required here, unlike for inputs: HasVolumeControl reads them later.
    if (!m_system->GetOutputCaps(deviceId, m_caps))
        return 0;
    return OpenHandle(m_handle, deviceId, format, callback, instance, flags,
                      Route(
                          mmsys::kWomOpen, [this] { OnDriverOpen(); }, [this] { OnDriverClose(); },
                          [this](mmsys::WaveHeader* header) { OnDone(header); }));
}

int CWaveOutDevice::OpenByName(const QString& name, const mmsys::WaveFormat* format, mmsys::DriverCallback callback,
                               std::uintptr_t instance, std::uint32_t flags) {
    if (IsOpen())
        Close();
    if (m_system->CountOutputs() == 0)
        return 0;
    return OpenNamed(name, CWaveOutDeviceList(*m_system).GetNames(), format, callback, instance, flags);
}

int CWaveOutDevice::Reset() {
    if (!IsOpen())
        return 0;
    m_handle->Reset();
    return 1;
}

int CWaveOutDevice::PrepareHeader(mmsys::WaveHeader* header) {
    return m_handle != nullptr && mmsys::PrepareWaveHeader(header) ? 1 : 0;
}

int CWaveOutDevice::UnprepareHeader(mmsys::WaveHeader* header) {
    return m_handle != nullptr && mmsys::UnprepareWaveHeader(header) ? 1 : 0;
}

int CWaveOutDevice::Close() {
    if (!IsOpen())
        return 0;
    // Makes the driver let go of what is still playing while the worker can take the
    // notifications.
    Reset();
    ReleaseWorker();
    m_handle.reset();
    return CVstWaveDevice::Close();
}

int CWaveOutDevice::GetPosition(mmsys::MmTime& time) {
    if (!IsOpen())
        return 0;
    m_handle->GetPosition(time);
    return 1;
}

std::uint32_t CWaveOutDevice::Message(std::uint32_t /*message*/, std::uintptr_t /*param1*/,
                                      std::uintptr_t /*param2*/) {
    return m_handle != nullptr ? mmsys::kNotSupported : 0;
}

int CWaveOutDevice::Pause() {
    if (!IsOpen())
        return 0;
    m_handle->Pause();
    return 1;
}

int CWaveOutDevice::Restart() {
    if (!IsOpen())
        return 0;
    m_handle->Restart();
    return 1;
}

int CWaveOutDevice::BreakLoop() {
    return IsOpen() ? 1 : 0;
}

// Returns whether the driver took the buffer; unpreparing does not change that. Without
// unprepareAfter the header stays prepared even if the write failed, and unpreparing it is left to
// the caller.
int CWaveOutDevice::Write(CVstWaveBuffer& buffer, bool unprepareAfter) {
    mmsys::WaveHeader* header = buffer.GetHeader();
    if (!IsOpen() || PrepareHeader(header) == 0)
        return 0;
    const bool written = m_handle->Write(header);
    if (unprepareAfter)
        UnprepareHeader(header);
    return written ? 1 : 0;
}

// Pitch and playback rate are refused whether or not the device is open, and the getters leave
// their argument untouched.
int CWaveOutDevice::GetPitch(std::uint32_t& /*pitch*/) {
    return 0;
}

int CWaveOutDevice::SetPitch(std::uint32_t /*pitch*/) {
    return 0;
}

int CWaveOutDevice::GetPlaybackRate(std::uint32_t& /*rate*/) {
    return 0;
}

int CWaveOutDevice::SetPlaybackRate(std::uint32_t /*rate*/) {
    return 0;
}

int CWaveOutDevice::GetVolume(std::uint32_t& volume) {
    if (!HasVolumeControl())
        return 0;
    volume = m_handle->GetVolume();
    return 1;
}

int CWaveOutDevice::SetVolume(std::uint32_t volume) {
    if (!HasVolumeControl())
        return 0;
    m_handle->SetVolume(volume);
    return 1;
}

bool CWaveOutDevice::HasVolumeControl() const {
    // Both tests are needed: m_caps keeps the last device's values after Close.
    return IsOpen() && (m_caps.support & mmsys::kWaveCapsVolume) != 0;
}

// ---- name lists ----

CWaveInDeviceList::CWaveInDeviceList() {
    // Needed only while the names are collected; the list keeps copies of them.
    mmsys::CRtAudioWaveSystem system;
    *this = CWaveInDeviceList(system);
}

CWaveInDeviceList::CWaveInDeviceList(mmsys::CWaveSystem& system) {
    const int count = system.CountInputs();
    for (int id = 0; id < count; ++id) {
        mmsys::WaveInCaps caps;
        if (system.GetInputCaps(id, caps))
            m_names.push_back(caps.name);
    }
}

CWaveOutDeviceList::CWaveOutDeviceList() {
    mmsys::CRtAudioWaveSystem system;
    *this = CWaveOutDeviceList(system);
}

CWaveOutDeviceList::CWaveOutDeviceList(mmsys::CWaveSystem& system) {
    // The mapper comes first, as OpenNamed expects when it turns an index into an id, so the list
    // has an entry even without any device.
    m_names.push_back(QString::fromLatin1(mmsys::kWaveMapperName));
    const int count = system.CountOutputs();
    for (int id = 0; id < count; ++id) {
        mmsys::WaveOutCaps caps;
        if (system.GetOutputCaps(id, caps))
            m_names.push_back(caps.name);
    }
}
