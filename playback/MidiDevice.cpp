/*
 * Carries MIDI messages between callers and the driver layer. Input arrives as a driver message,
 * directly at a caller's callback or through a dispatcher that passes it to the overridable
 * handlers, and filled long buffers go back to the driver afterwards. Output goes from the named
 * senders through one packed record to a send method that picks the short or the long path and
 * tracks running status. Devices open by number or by a name looked up in a freshly filled list.
 * Closing has a strict order, because driver, dispatcher and records share buffers and handles.
 */
#include "playback/MidiDevice.h"

#include "platform/TextCodec.h"
#include "playback/MidiInputRing.h"
#include "playback/RtMidiInputs.h"
#include "playback/SystemMidiOutputs.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

// GetData hands out the address of the packed word itself, so the status in its low byte has to be
// the first byte in memory.
static_assert(std::endian::native == std::endian::little, "a short word's bytes are read in memory order");

// A result of 0 makes SendMsg refuse a short message. Besides data bytes this covers 0xF0, 0xF4,
// 0xF5, 0xF7, 0xF9 and 0xFD.
int MidiMessageLength(std::uint8_t status) {
    if (status >= 0x80 && status <= 0xBF)
        return 3;
    if (status >= 0xC0 && status <= 0xDF)
        return 2;
    if (status >= 0xE0 && status <= 0xEF)
        return 3;
    switch (status) {
    case 0xF2:
        return 3;
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
        return 1;
    default:
        return 0;
    }
}

// ---- CMidiDeviceMsg ----

namespace {

// A note-on with velocity 0 becomes a note-off with velocity 64.
std::uint32_t WithoutSilentNoteOn(std::uint32_t packed) {
    const std::uint32_t status = packed & 0xFF;
    // Example: 0x003C91 (note-on, channel 1, key 60, velocity 0) becomes 0x403C81. The channel and
    // the key survive; any other word passes through unchanged.
    if ((status & 0xF0) == 0x90 && ((packed >> 16) & 0xFF) == 0)
        return (0x80 | (status & 0x0F)) | (packed & 0xFF00) | (0x40u << 16);
    return packed;
}

// Example: 0x90, 0x3C, 0x64 gives 0x643C90.
std::uint32_t Pack(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    return status | (static_cast<std::uint32_t>(data1) << 8) | (static_cast<std::uint32_t>(data2) << 16);
}

} // namespace

CMidiDeviceMsg::CMidiDeviceMsg(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    Set(status, data1, data2);
}

CMidiDeviceMsg::CMidiDeviceMsg(std::uint32_t packed) {
    Set(packed);
}

CMidiDeviceMsg::CMidiDeviceMsg(const std::uint8_t* bytes, std::size_t length) {
    SetData(bytes, length);
}

// Leaves m_buffer null, which marks the bytes as someone else's: Clear then only forgets the
// pointer. The record is valid only as long as the input buffer behind the header.
CMidiDeviceMsg::CMidiDeviceMsg(mmsys::MidiHeader* header, std::uint32_t time)
    : m_shortWord(kBorrowedLong), m_header(header), m_time(time) {}

CMidiDeviceMsg::~CMidiDeviceMsg() {
    Clear();
}

void CMidiDeviceMsg::Set(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    Set(Pack(status, data1, data2));
}

// Short messages set from separate bytes or from a word all come through here, so the velocity-0
// rewrite is applied in one place. Clear comes first because the record may still hold a long
// buffer that is being sent.
void CMidiDeviceMsg::Set(std::uint32_t packed) {
    Clear();
    m_shortWord = static_cast<std::int32_t>(WithoutSilentNoteOn(packed));
}

void CMidiDeviceMsg::SetData(const std::uint8_t* bytes, std::size_t length) {
    // This empties the record before the source is read, so bytes must not point into this same
    // record.
    Clear();
    // The record is then empty: its status byte is 0, its length is 0, and SendMsg returns 0 for
    // it.
    if (bytes == nullptr || length == 0)
        return;
    if (length <= 3) {
        std::uint32_t packed = 0;
        // The first byte lands in the low bits: 0xC2, 0x05 gives 0x05C2. Missing bytes count as 0,
        // so a note-on given without its velocity is treated as velocity 0 and becomes a note-off.
        for (std::size_t i = 0; i < length; ++i)
            packed |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
        m_shortWord = static_cast<std::int32_t>(WithoutSilentNoteOn(packed));
        return;
    }
    try {
        m_buffer = std::make_shared<mmsys::MidiLongBuffer>(length);
    } catch (const std::bad_alloc&) {
        return; // the record stays empty, and sending it fails
    }
    std::memcpy(m_buffer->data.data(), bytes, length);
    // The header lives inside the shared buffer, so a copy of the record can use the same pointer
    // while it holds its own share.
    m_header = &m_buffer->header;
    m_shortWord = kOwnedLong;
}

// Also run by the destructor and before new content is set. The pending check has to come before
// the resets, since it reads the header and needs both the buffer and the output.
void CMidiDeviceMsg::Clear() {
    if (m_sentOn != nullptr) {
        // Prepared but not done means that the output still reads these bytes. Its pending list
        // takes over this record's share, so the memory outlives the record.
        if (m_buffer != nullptr && m_header->IsPrepared() && !m_header->IsDone())
            m_sentOn->AdoptPending(std::move(m_buffer));
        else
            m_sentOn->CollectPending();
    }
    m_sentOn.reset();
    m_buffer.reset();
    m_header = nullptr;
    m_shortWord = 0;
    m_time = 0;
}

std::uint32_t CMidiDeviceMsg::GetLength() const {
    // An input buffer counts the bytes received. Where none are recorded, as in a long message
    // built by SetData, the whole buffer length counts.
    if (m_header != nullptr)
        return m_header->bytesRecorded != 0 ? m_header->bytesRecorded : m_header->bufferLength;
    return static_cast<std::uint32_t>(MidiMessageLength(static_cast<std::uint8_t>(m_shortWord & 0xFF)));
}

// For a short message the pointer leads into this record, so it changes with the record's content
// and dies with it.
const std::uint8_t* CMidiDeviceMsg::GetData() const {
    if (m_header != nullptr)
        return m_header->data;
    return reinterpret_cast<const std::uint8_t*>(&m_shortWord);
}

std::uint32_t CMidiDeviceMsg::GetValue() const {
    if (m_header == nullptr)
        return static_cast<std::uint32_t>(m_shortWord);
    // Starts at zero so that a long message of fewer than four bytes leaves the upper bytes 0: F0
    // 7E reads as 0x7EF0.
    std::uint32_t value = 0;
    std::memcpy(&value, m_header->data, std::min<std::uint32_t>(GetLength(), sizeof value));
    return value;
}

// Keeps key and channel, sets the note-on status and drops the velocity: 0x403C83 becomes
// 0x003C93. It writes the word directly because Set would turn the result back into a note-off.
void CMidiDeviceMsg::MakeRunningNoteOff() {
    m_shortWord = static_cast<std::int32_t>((static_cast<std::uint32_t>(m_shortWord) & 0xFF00) | 0x90 |
                                            (static_cast<std::uint32_t>(m_shortWord) & 0x0F));
}

// ---- CMidiDevice ----

int CMidiDevice::Open(int /*deviceId*/, mmsys::DriverCallback /*callback*/, std::uintptr_t /*instance*/,
                      std::uint32_t /*flags*/) {
    m_open = 1;
    OnOpened();
    return 1;
}

int CMidiDevice::OpenByName(const QString& name, mmsys::DriverCallback /*callback*/, std::uintptr_t /*instance*/,
                            std::uint32_t /*flags*/) {
    m_name = platform::ToAnsi(name, platform::kDefaultAnsiCodePage);
    return 1;
}

int CMidiDevice::Close() {
    m_name.clear();
    m_open = 0;
    OnClosed();
    return 1;
}

std::uint32_t CMidiDevice::Message(std::uint32_t /*message*/, std::uintptr_t /*param1*/, std::uintptr_t /*param2*/) {
    return 0;
}

int CMidiDevice::OpenNamed(const QString& name, const std::vector<QString>& names, int firstId,
                           mmsys::DriverCallback callback, std::uintptr_t instance, std::uint32_t flags) {
    // With duplicate names the first one wins. The position becomes the device number: index 2
    // with a firstId of 0 opens device 2.
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return 0;
    const int id = firstId + static_cast<int>(found - names.begin());
    if (Open(id, callback, instance, flags) == 0)
        return 0;
    // The name is stored only after Open has succeeded, because Open closes a device that is
    // already open and that clears the name. The qualified call reaches the base method that just
    // records the name; an unqualified one would start the search again.
    return CMidiDevice::OpenByName(name, callback, instance, flags);
}

// ---- CMidiInDevice ----

CMidiInDevice::CMidiInDevice() : CMidiInDevice(std::make_shared<mmsys::CRtMidiInputSources>()) {}

CMidiInDevice::CMidiInDevice(std::shared_ptr<mmsys::CMidiInputSources> inputs) : m_inputs(std::move(inputs)) {}

CMidiInDevice::~CMidiInDevice() {
    // The call is qualified because a derived class's part is already destroyed here, so its
    // handlers can no longer run.
    if (IsOpen())
        CMidiInDevice::Close();
    // The dispatcher's handler calls into this object, so it goes while the other members still
    // exist.
    m_dispatcher.reset();
}

// A caller's callback is told directly. Without one, messages are posted to a dispatcher that
// calls DispatchDriverMessage; it is created at the first such open and kept for later ones.
mmsys::Notifier CMidiInDevice::MakeNotifier(mmsys::DriverCallback callback, std::uintptr_t instance) {
    if (callback != nullptr)
        return mmsys::CallbackNotifier(callback, instance);
    if (m_dispatcher == nullptr) {
        m_dispatcher = std::make_unique<CMidiInputDispatcher>([this](const CMidiInputRing::Entry& entry) {
            DispatchDriverMessage(entry.message, entry.param1, entry.param2);
        });
    }
    // The plain pointer stays valid for the notifier's use, since Close drops the input handle
    // before the destructor drops the dispatcher.
    CMidiInputDispatcher* dispatcher = m_dispatcher.get();
    return [dispatcher](std::uint32_t message, std::uintptr_t param1, std::uintptr_t param2) {
        dispatcher->Post({message, param1, param2});
    };
}

int CMidiInDevice::Open(int deviceId, mmsys::DriverCallback callback, std::uintptr_t instance, std::uint32_t flags) {
    if (IsOpen())
        Close();
    if ((flags & mmsys::kCallbackTypeMask) != mmsys::kCallbackFunction)
        return 0;
    m_handle = mmsys::CMidiInHandle::Open(*m_inputs, deviceId, MakeNotifier(callback, instance));
    if (m_handle == nullptr)
        return 0;
    // Allocated once and kept across Close, so a reopened device reuses the same buffers. If
    // memory runs out the new handle is dropped again and the device stays closed.
    if (m_buffers == nullptr) {
        try {
            m_buffers = std::make_unique<InputBuffer[]>(kBufferCount);
        } catch (const std::bad_alloc&) {
            m_handle.reset();
            return 0;
        }
        for (int i = 0; i < kBufferCount; ++i) {
            m_buffers[i].header.data = m_buffers[i].data.data();
            m_buffers[i].header.bufferLength = kBufferSize;
        }
    }
    // The first buffer that cannot be queued ends the loop, and the device goes on with those
    // already queued.
    for (int i = 0; i < kBufferCount; ++i) {
        if (!QueueBuffer(&m_buffers[i].header))
            break;
    }
    // Sets the open flag, which Start checks, so it has to come before Start.
    CMidiDevice::Open(deviceId, callback, instance, flags);
    mmsys::GetMidiInCaps(*m_inputs, deviceId, m_caps);
    return Start();
}

int CMidiInDevice::OpenByName(const QString& name, mmsys::DriverCallback callback, std::uintptr_t instance,
                              std::uint32_t flags) {
    CMidiInDeviceList list(m_inputs);
    if (list.Fill() == 0)
        return 0;
    return OpenNamed(name, list.GetNames(), 0, callback, instance, flags);
}

int CMidiInDevice::Reset() {
    if (!IsOpen())
        return 0;
    m_handle->Reset();
    m_started = false;
    return 1;
}

int CMidiInDevice::Close() {
    if (!IsOpen())
        return 0;
    // From here ReturnBuffer ignores buffers that come back, which keeps them from being queued
    // again while the driver is being shut down.
    m_closing = true;
    // From here on no handler touches the driver, and the buffers that come back
    // are handled before the device counts as closed.
    FlushHandlers();
    // Has to come before Reset: Reset clears m_started, and Stop would then return without
    // stopping the handle.
    Stop();
    Reset();
    m_handle.reset();
    // Stopping, resetting and closing can post further messages; they are handled here, while the
    // headers are still prepared and m_closing is still set.
    FlushHandlers();
    UnprepareBuffers();
    m_closing = false;
    return CMidiDevice::Close();
}

std::uint32_t CMidiInDevice::Message(std::uint32_t /*message*/, std::uintptr_t /*param1*/, std::uintptr_t /*param2*/) {
    return m_handle != nullptr ? mmsys::kNotSupported : 0;
}

int CMidiInDevice::Start() {
    // Starting a device that already runs returns 0 and leaves its start time alone.
    if (!IsOpen() || m_started || !m_handle->Start())
        return 0;
    m_startTime = m_inputs->NowMs();
    m_started = true;
    return 1;
}

int CMidiInDevice::Stop() {
    if (!IsOpen() || !m_started)
        return 0;
    m_started = false;
    m_handle->Stop();
    m_startTime = 0;
    return 1;
}

// Splits a channel message into its parts and calls the matching handler. It also receives long
// buffers from ReturnBuffer; those starting with a data byte or a status of 0xF0 and up reach no
// note or controller handler, so a class that wants them overrides this method.
void CMidiInDevice::OnShortData(CMidiDeviceMsg& message) {
    const std::uint8_t* bytes = message.GetData();
    const int status = bytes[0];
    if (status < 0x80)
        return;
    const int channel = status & 0x0F;
    const int data1 = bytes[1];
    const int data2 = bytes[2];
    switch (status & 0xF0) {
    case 0x80:
        OnNoteOff(channel, data1, 64);
        break;
    case 0x90:
        OnNoteOn(channel, data1, data2);
        break;
    case 0xA0:
        OnPolyPressure(channel, data1, data2);
        break;
    case 0xB0:
        OnControlChange(channel, data1, data2);
        break;
    case 0xC0:
        OnProgramChange(channel, data1);
        break;
    case 0xD0:
        OnChannelPressure(channel, data1);
        break;
    case 0xE0:
        // The low seven bits come first: bytes 0x00, 0x40 give 8192, the centre position.
        OnPitchBend(channel, data1 | (data2 << 7));
        break;
    default:
        break;
    }
}

void CMidiInDevice::OnLongData(mmsys::MidiHeader* header, std::uint32_t time) {
    ReturnBuffer(header, time, false);
}

void CMidiInDevice::OnLongError(mmsys::MidiHeader* header, std::uint32_t time) {
    ReturnBuffer(header, time, true);
}

// Shared path of good and failed long buffers: pass the content to a handler, then give the buffer
// back to the driver. Headers that are not this device's own are ignored.
void CMidiInDevice::ReturnBuffer(mmsys::MidiHeader* header, std::uint32_t time, bool error) {
    if (!IsOwnBuffer(header) || m_closing)
        return;
    // A buffer that comes back empty skips the handlers and is simply queued again.
    if (header->bytesRecorded != 0) {
        // An error without a time gets the milliseconds since Start: started at 5000 and now 5250
        // gives 250.
        if (error && time == 0)
            time = m_inputs->NowMs() - m_startTime;
        // The record borrows the buffer, and so does any copy of it. A handler must copy the bytes
        // it wants to keep, because the buffer is queued for new input as soon as it returns.
        CMidiDeviceMsg message(header, time);
        if (error)
            OnError(message);
        else
            OnShortData(message);
    }
    QueueBuffer(header);
}

int CMidiInDevice::GetDevCaps(mmsys::MidiInCaps& caps) const {
    caps = m_caps;
    return 1;
}

// The meaning of param1 depends on the message: a header pointer for long data, a packed word for
// short data. The header may therefore be used only in the two long cases.
int CMidiInDevice::DispatchDriverMessage(std::uint32_t message, std::uintptr_t param1, std::uintptr_t param2) {
    auto* header = reinterpret_cast<mmsys::MidiHeader*>(param1);
    const auto time = static_cast<std::uint32_t>(param2);
    switch (message) {
    case mmsys::kMimOpen:
        OnDriverOpen(param1);
        return 0;
    case mmsys::kMimClose:
        OnDriverClose(param1);
        return 0;
    case mmsys::kMimLongData:
        OnLongData(header, time);
        return 0;
    case mmsys::kMimLongError:
        OnLongError(header, time);
        return 0;
    case mmsys::kMimData:
    case mmsys::kMimError:
    case mmsys::kMimMoreData:
        break;
    default:
        return static_cast<int>(message - mmsys::kMimOpen);
    }
    CMidiDeviceMsg record(static_cast<std::uint32_t>(param1));
    record.SetTime(time);
    if (message == mmsys::kMimData)
        OnShortData(record);
    else if (message == mmsys::kMimError)
        OnError(record);
    else
        OnMoreData(record);
    return 0;
}

int CMidiInDevice::CountQueued() const {
    if (m_buffers == nullptr)
        return 0;
    int count = 0;
    // Each flag is read separately, so while the driver is working the count is only a momentary
    // figure.
    for (int i = 0; i < kBufferCount; ++i)
        count += (m_buffers[i].header.flags.load() & mmsys::kMhdrInQueue) != 0 ? 1 : 0;
    return count;
}

// Compares addresses only and never reads through the pointer, so a foreign header is turned away
// without being touched.
bool CMidiInDevice::IsOwnBuffer(const mmsys::MidiHeader* header) const {
    if (header == nullptr || m_buffers == nullptr)
        return false;
    for (int i = 0; i < kBufferCount; ++i) {
        if (&m_buffers[i].header == header)
            return true;
    }
    return false;
}

// Used both for the first queueing in Open and for each returned buffer. False means that the
// driver did not take the buffer.
bool CMidiInDevice::QueueBuffer(mmsys::MidiHeader* header) {
    if (m_handle == nullptr)
        return false;
    // A buffer that was in use before is unprepared and given its full length again before it is
    // prepared anew.
    if (header->IsPrepared()) {
        mmsys::UnprepareMidiHeader(header);
        header->bufferLength = kBufferSize;
    }
    header->flags &= ~mmsys::kMhdrDone;
    header->bytesRecorded = 0;
    return mmsys::PrepareMidiHeader(header) && m_handle->AddBuffer(header);
}

void CMidiInDevice::FlushHandlers() {
    if (m_dispatcher != nullptr)
        m_dispatcher->Flush();
}

void CMidiInDevice::UnprepareBuffers() {
    if (m_buffers == nullptr)
        return;
    for (int i = 0; i < kBufferCount; ++i)
        mmsys::UnprepareMidiHeader(&m_buffers[i].header);
}

// ---- CMidiOutDevice ----

CMidiOutDevice::CMidiOutDevice() : CMidiOutDevice(std::make_shared<midi::CSystemMidiOutputs>()) {}

CMidiOutDevice::CMidiOutDevice(std::shared_ptr<midi::CMidiOutputDeviceList> outputs) : m_outputs(std::move(outputs)) {}

CMidiOutDevice::~CMidiOutDevice() {
    if (IsOpen())
        CMidiOutDevice::Close();
}

int CMidiOutDevice::Open(int deviceId, mmsys::DriverCallback callback, std::uintptr_t instance, std::uint32_t flags) {
    if (IsOpen())
        Close();
    if ((flags & mmsys::kCallbackTypeMask) != mmsys::kCallbackFunction)
        return 0;
    mmsys::Notifier notify;
    if (callback != nullptr) {
        notify = mmsys::CallbackNotifier(callback, instance);
    } else {
        // The lambda holds this device's address and calls its overridable handlers in whatever
        // thread the driver layer notifies from.
        notify = [this](std::uint32_t message, std::uintptr_t param1, std::uintptr_t) {
            if (message == mmsys::kMomOpen)
                OnDriverOpen();
            else if (message == mmsys::kMomClose)
                OnDriverClose();
            else if (message == mmsys::kMomDone)
                OnDone(reinterpret_cast<mmsys::MidiHeader*>(param1));
        };
    }
    m_handle = mmsys::CMidiOutHandle::Open(*m_outputs, deviceId, std::move(notify));
    if (m_handle == nullptr)
        return 0;
    mmsys::GetMidiOutCaps(*m_outputs, deviceId, m_caps);
    return CMidiDevice::Open(deviceId, callback, instance, flags);
}

int CMidiOutDevice::OpenByName(const QString& name, mmsys::DriverCallback callback, std::uintptr_t instance,
                               std::uint32_t flags) {
    CMidiOutDeviceList list(m_outputs);
    if (list.Fill() == 0)
        return 0;
    // The list puts the mapper first, so numbering starts at kMapperId and the first real output
    // is kMapperId + 1.
    return OpenNamed(name, list.GetNames(), mmsys::kMapperId, callback, instance, flags);
}

int CMidiOutDevice::Reset() {
    if (!IsOpen())
        return 0;
    m_handle->Reset();
    return 1;
}

int CMidiOutDevice::Close() {
    if (!IsOpen())
        return 0;
    Reset();
    // Closed explicitly, since records sent without waiting share the handle and may keep the
    // object alive after the reset below.
    m_handle->Close();
    m_handle.reset();
    return CMidiDevice::Close();
}

std::uint32_t CMidiOutDevice::Message(std::uint32_t /*message*/, std::uintptr_t /*param1*/, std::uintptr_t /*param2*/) {
    return m_handle != nullptr ? mmsys::kNotSupported : 0;
}

// Which message finished does not matter: the whole pending list is swept.
void CMidiOutDevice::OnDone(mmsys::MidiHeader* /*header*/) {
    CollectPending();
}

int CMidiOutDevice::CachePatches(int /*bank*/, const std::uint16_t* /*patches*/, int /*flags*/) {
    return 0;
}

int CMidiOutDevice::CacheDrumPatches(int /*patch*/, const std::uint16_t* /*keys*/, int /*flags*/) {
    return 0;
}

// Rewrites the caller's record when running status applies, so the record may differ after the
// call. The wait flag matters only for long messages.
int CMidiOutDevice::SendMsg(CMidiDeviceMsg& message, bool wait) {
    if (!IsOpen())
        return 0;
    const std::uint32_t length = message.GetLength();
    if (length == 0)
        return 0;
    if (length > 3)
        return SendLong(message, wait);
    const auto status = static_cast<std::uint8_t>(message.GetShortWord() & 0xFF);
    // After 90 3C 64, the note-off 80 3C 40 goes out as 90 3C 00 and the running status stays
    // 0x90, so further note-offs on that channel are converted too. After a controller message the
    // note-off goes out unchanged and becomes the running status itself.
    if ((status & 0xF0) == 0x80 && m_runningStatus == (0x90 | (status & 0x0F))) {
        message.MakeRunningNoteOff();
    } else if (status >= 0x80 && status < 0xF0) {
        m_runningStatus = status;
    }
    return m_handle->ShortMsg(static_cast<std::uint32_t>(message.GetShortWord())) ? 1 : 0;
}

int CMidiOutDevice::SendLong(CMidiDeviceMsg& message, bool wait) {
    mmsys::MidiHeader* header = message.GetHeader();
    if (!mmsys::PrepareMidiHeader(header))
        return 0;
    // The shared buffer goes along with the header; for a borrowed message it is null.
    bool sent = m_handle->LongMsg(header, message.m_buffer);
    if (!sent) {
        // Never queued, so it never comes back done: nothing may wait for it.
        mmsys::UnprepareMidiHeader(header);
        return 0;
    }
    if (!wait) {
        // Remembering the output lets Clear hand the buffer over if the record is emptied before
        // the driver is done. The header stays prepared until then.
        message.SentWithoutWaiting(m_handle);
        return 1;
    }
    // One millisecond per byte plus two seconds: 500 bytes get 2500 ms. A MIDI cable carries about
    // three bytes per millisecond, so this leaves ample room.
    if (!m_handle->WaitDone(header, message.GetLength() + 2000)) {
        Reset();
        sent = false;
    }
    mmsys::UnprepareMidiHeader(header);
    return sent ? 1 : 0;
}

// Each value is cut to its low byte. A note-on with velocity 0 becomes a note-off in the record,
// and SendMsg may turn it back into the velocity-0 form when running status allows.
int CMidiOutDevice::SendShort(int status, int data1, int data2) {
    CMidiDeviceMsg message(static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                           static_cast<std::uint8_t>(data2));
    const int result = SendMsg(message, true);
    message.Clear();
    return result;
}

int CMidiOutDevice::NoteOn(int channel, int key, int velocity) {
    return SendShort(0x90 | channel, key, velocity);
}

// The channel must be 0 to 15, because it is merged into the status byte: 16 would give 0x90, a
// note-on.
int CMidiOutDevice::NoteOff(int channel, int key, int velocity) {
    return SendShort(0x80 | channel, key, velocity);
}

int CMidiOutDevice::PolyPressure(int channel, int key, int pressure) {
    return SendShort(0xA0 | channel, key, pressure);
}

int CMidiOutDevice::ChannelPressure(int channel, int pressure) {
    return SendShort(0xD0 | channel, pressure, 0);
}

int CMidiOutDevice::ControlChange(int channel, int controller, int value) {
    return SendShort(0xB0 | channel, controller, value);
}

// Example: 1000 sends 7 on the controller and 104 on controller + 32, as 7 * 128 + 104 = 1000. If
// the first half fails, the second is not sent.
int CMidiOutDevice::ControlChange14(int channel, int controller, int value) {
    if (ControlChange(channel, controller, value >> 7) == 0)
        return 0;
    return ControlChange(channel, controller + 32, value & 0x7F);
}

int CMidiOutDevice::ProgramChange(int channel, int program) {
    return SendShort(0xC0 | channel, program, 0);
}

// The value runs from 0 to 16383, low seven bits first: 8192 sends 0 and then 64. This is the
// reverse of how OnShortData joins them.
int CMidiOutDevice::PitchBend(int channel, int value) {
    return SendShort(0xE0 | channel, value & 0x7F, value >> 7);
}

int CMidiOutDevice::SystemReset() {
    return SendShort(0xFF, 0, 0);
}

// Gives the capabilities read by the last successful Open; they stay as they were after Close.
int CMidiOutDevice::GetDevCaps(mmsys::MidiOutCaps& caps) const {
    caps = m_caps;
    return 1;
}

int CMidiOutDevice::CollectPending() {
    return m_handle != nullptr ? m_handle->CollectPending() : 0;
}

// ---- device lists ----

CMidiInDeviceList::CMidiInDeviceList() : CMidiInDeviceList(std::make_shared<mmsys::CRtMidiInputSources>()) {}

CMidiInDeviceList::CMidiInDeviceList(std::shared_ptr<mmsys::CMidiInputSources> inputs) : m_inputs(std::move(inputs)) {}

// Names and capabilities keep the same order, so one index serves both lists.
int CMidiInDeviceList::Fill() {
    m_names = m_inputs->GetNames();
    m_caps.clear();
    for (const QString& name : m_names)
        m_caps.push_back({name});
    return static_cast<int>(m_names.size());
}

CMidiOutDeviceList::CMidiOutDeviceList() : CMidiOutDeviceList(std::make_shared<midi::CSystemMidiOutputs>()) {}

CMidiOutDeviceList::CMidiOutDeviceList(std::shared_ptr<midi::CMidiOutputDeviceList> outputs)
    : m_outputs(std::move(outputs)) {}

int CMidiOutDeviceList::Fill() {
    m_names.clear();
    m_caps.clear();
    const std::vector<QString> outputs = m_outputs->GetNames();
    // Without a real output the mapper is not listed either, and both lists stay empty.
    if (outputs.empty())
        return 0;
    m_names.push_back(QString::fromLatin1(mmsys::kMidiMapperName));
    m_names.insert(m_names.end(), outputs.begin(), outputs.end());
    for (const QString& name : m_names)
        m_caps.push_back({name, 0});
    // Three outputs give four names but a result of 3, so the result must not be used as the size
    // of the name list.
    return static_cast<int>(outputs.size());
}
