/*
 * Plays and records PCM sound through PulseAudio functions looked up at run time. CDSoundDll holds
 * the library, the loop thread and one context; other code calls PulseAudio under the loop's lock
 * and waits until a callback signals the loop. CDSoundDevice puts a ring buffer of two halves
 * between the stream and its user: the stream callbacks move the position, and a crossing into
 * another half wakes a notification thread that calls OnHalfReady(). The capture stream at the end
 * does without that buffer and hands fragments straight to its receiver.
 */
#include "playback/DSound.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kClientName = "Notavera";

// Wakes the threads that sit in loopWait(); each of them then checks its own condition again. The
// 0 means that the caller, which runs on the loop's thread, does not wait for the woken thread to
// accept.
void SignalLoop(CDSoundDll& dll) { dll.loopSignal(dll.Loop(), 0); }

void OnContextState(pa_context* /*context*/, void* dll) { SignalLoop(*static_cast<CDSoundDll*>(dll)); }

// Ends the wait in Wait(), which then judges the operation by its state.
void OnSuccess(pa_stream* /*stream*/, int /*success*/, void* dll) { SignalLoop(*static_cast<CDSoundDll*>(dll)); }

void OnContextSuccess(pa_context* /*context*/, int /*success*/, void* dll) {
    SignalLoop(*static_cast<CDSoundDll*>(dll));
}

// PulseAudio's sample spec of a PCM format; false for a format it is not.
bool ToSampleSpec(const mmsys::WaveFormat& format, pa_sample_spec& spec) {
    // A zero channel count or rate is refused here, before PulseAudio is handed a spec it would
    // not accept.
    if (format.formatTag != mmsys::kWaveFormatPcm || format.channels == 0 || format.samplesPerSec == 0)
        return false;
    if (format.bitsPerSample == 16)
        spec.format = PA_SAMPLE_S16LE;
    else if (format.bitsPerSample == 8)
        spec.format = PA_SAMPLE_U8;
    else
        return false;
    spec.rate = format.samplesPerSec;
    spec.channels = static_cast<std::uint8_t>(format.channels);
    // The frame size must agree with the other fields, since the callbacks cut the data into
    // frames by blockAlign: 16-bit stereo needs 2 * 16 / 8 = 4.
    return format.blockAlign == format.channels * format.bitsPerSample / 8;
}

// Chooses the data callback and the connect call in ConnectStream().
enum class StreamSide { kCapture, kOutput };

// A stream of the device connected, corked, with the callbacks set; null when
// the server refused it. The loop's lock is held.
pa_stream* ConnectStream(CDSoundDll& dll, pa_context* context, const std::string& device,
                         const mmsys::WaveFormat& format, StreamSide side, std::uint32_t chunkBytes,
                         pa_stream_request_cb_t onData, pa_stream_notify_cb_t onState, void* self) {
    pa_sample_spec spec{};
    if (!ToSampleSpec(format, spec))
        return nullptr;
    pa_stream* stream = dll.streamNew(context, kClientName, &spec, nullptr);
    if (stream == nullptr)
        return nullptr;
    // Set before the connect, because this callback is what signals the loop and ends the wait for
    // the ready state below.
    dll.streamSetStateCallback(stream, onState, self);
    pa_buffer_attr attr;
    // All bits set leaves a value to the server. Only the chunk size is asked for: tlength counts
    // for playback and fragsize for recording, so both can be filled whichever side is connected.
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.tlength = chunkBytes;
    attr.fragsize = chunkBytes;
    // Corked means that the stream does not run until Cork() releases it. With the latency flag
    // the server adjusts the device's own buffering to meet the chunk size asked for.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    int result = 0;
    if (side == StreamSide::kOutput) {
        dll.streamSetWriteCallback(stream, onData, self);
        result = dll.streamConnectPlayback(stream, device.c_str(), &attr, flags, nullptr, nullptr);
    } else {
        dll.streamSetReadCallback(stream, onData, self);
        result = dll.streamConnectRecord(stream, device.c_str(), &attr, flags);
    }
    pa_stream_state_t state = PA_STREAM_UNCONNECTED;
    if (result == 0) {
        for (;;) {
            state = dll.streamState(stream);
            if (state == PA_STREAM_READY || state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
                break;
            // Gives up the loop's lock while it waits, so the loop's thread can run the state
            // callback. The signal may stem from something else, hence the state is read again
            // each time round.
            dll.loopWait(dll.Loop());
        }
    }
    if (state == PA_STREAM_READY)
        return stream;
    // The callbacks go first, so that none reaches the caller's object during the teardown. The
    // disconnect is left out when the connect call itself failed, as there is no connection to end
    // then.
    dll.streamSetStateCallback(stream, nullptr, nullptr);
    dll.streamSetWriteCallback(stream, nullptr, nullptr);
    dll.streamSetReadCallback(stream, nullptr, nullptr);
    if (result == 0)
        dll.streamDisconnect(stream);
    dll.streamUnref(stream);
    return nullptr;
}

// Disconnects and gives back a stream; no callback of it runs afterwards. The loop's lock is held.
void DropStream(CDSoundDll& dll, pa_stream*& stream) {
    // A null stream is accepted and the caller's pointer is cleared at the end, so dropping twice
    // does nothing the second time.
    if (stream == nullptr)
        return;
    dll.streamSetStateCallback(stream, nullptr, nullptr);
    dll.streamSetWriteCallback(stream, nullptr, nullptr);
    dll.streamSetReadCallback(stream, nullptr, nullptr);
    dll.streamDisconnect(stream);
    dll.streamUnref(stream);
    stream = nullptr;
}

// Corks or uncorks the stream and waits for the server's answer. The loop's lock is held.
bool Cork(CDSoundDll& dll, pa_stream* stream, bool corked) {
    return stream != nullptr && dll.Wait(dll.streamCork(stream, corked ? 1 : 0, &OnSuccess, &dll));
}

// Reads what the capture stream holds, fragment by fragment; a hole is handed
// on as a null pointer. The loop's lock is held.
template <typename Take> void ReadFragments(CDSoundDll& dll, pa_stream* stream, Take take) {
    for (;;) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        // No bytes means the stream is drained, and there is no fragment to drop. A hole is
        // different: its data is null but its length is not 0, and it has to be dropped like any
        // other fragment.
        if (dll.streamPeek(stream, &data, &bytes) != 0 || bytes == 0)
            return;
        take(static_cast<const std::uint8_t*>(data), bytes);
        // Peeking does not remove the fragment; without the drop the next round would get the same
        // one again.
        dll.streamDrop(stream);
    }
}

} // namespace

CDSoundDll::CDSoundDll(const char* soname) : m_soname(soname) {}

CDSoundDll::~CDSoundDll() { Free(); }

// Loads the library on the first call only. After a failed try or an explicit Free() the flag
// stays set, and only Load() tries again.
bool CDSoundDll::IsLoaded() {
    const std::lock_guard<std::mutex> guard(m_loadLock);
    if (!m_loadTried)
        LoadLocked(m_soname.c_str());
    return m_library.IsOpen();
}

bool CDSoundDll::Load(const char* soname) {
    const std::lock_guard<std::mutex> guard(m_loadLock);
    return LoadLocked(soname);
}

// The caller holds m_loadLock, which is not recursive, so this must not go through Free() or
// IsLoaded(). The old library is let go first: ending its connection still needs the old function
// pointers, which the Resolve() calls then overwrite.
bool CDSoundDll::LoadLocked(const char* soname) {
    FreeLocked();
    m_loadTried = true;
    m_library.Open(soname);
    m_library.Resolve("pa_threaded_mainloop_new", loopNew);
    m_library.Resolve("pa_threaded_mainloop_free", loopFree);
    m_library.Resolve("pa_threaded_mainloop_start", loopStart);
    m_library.Resolve("pa_threaded_mainloop_stop", loopStop);
    m_library.Resolve("pa_threaded_mainloop_lock", loopLock);
    m_library.Resolve("pa_threaded_mainloop_unlock", loopUnlock);
    m_library.Resolve("pa_threaded_mainloop_wait", loopWait);
    m_library.Resolve("pa_threaded_mainloop_signal", loopSignal);
    m_library.Resolve("pa_threaded_mainloop_get_api", loopApi);
    m_library.Resolve("pa_context_new", contextNew);
    m_library.Resolve("pa_context_unref", contextUnref);
    m_library.Resolve("pa_context_connect", contextConnect);
    m_library.Resolve("pa_context_disconnect", contextDisconnect);
    m_library.Resolve("pa_context_get_state", contextState);
    m_library.Resolve("pa_context_set_state_callback", contextSetStateCallback);
    m_library.Resolve("pa_context_get_sink_info_list", sinkList);
    m_library.Resolve("pa_context_get_source_info_list", sourceList);
    m_library.Resolve("pa_context_get_server_info", serverInfo);
    m_library.Resolve("pa_context_set_sink_input_volume", setSinkInputVolume);
    m_library.Resolve("pa_operation_unref", operationUnref);
    m_library.Resolve("pa_operation_get_state", operationState);
    m_library.Resolve("pa_stream_new", streamNew);
    m_library.Resolve("pa_stream_unref", streamUnref);
    m_library.Resolve("pa_stream_connect_playback", streamConnectPlayback);
    m_library.Resolve("pa_stream_connect_record", streamConnectRecord);
    m_library.Resolve("pa_stream_disconnect", streamDisconnect);
    m_library.Resolve("pa_stream_get_state", streamState);
    m_library.Resolve("pa_stream_set_state_callback", streamSetStateCallback);
    m_library.Resolve("pa_stream_set_write_callback", streamSetWriteCallback);
    m_library.Resolve("pa_stream_set_read_callback", streamSetReadCallback);
    m_library.Resolve("pa_stream_write", streamWrite);
    m_library.Resolve("pa_stream_peek", streamPeek);
    m_library.Resolve("pa_stream_drop", streamDrop);
    m_library.Resolve("pa_stream_cork", streamCork);
    m_library.Resolve("pa_stream_get_index", streamIndex);
    m_library.Resolve("pa_sw_volume_from_dB", volumeFromDb);
    return m_library.LogIfMissing("PulseAudio");
}

// Marks the load as tried, so that a later IsLoaded() does not bring the library back by itself.
void CDSoundDll::Free() {
    const std::lock_guard<std::mutex> guard(m_loadLock);
    m_loadTried = true;
    FreeLocked();
}

// The connection ends before the library closes, because the calls in Disconnect() lead into that
// library. The caller holds m_loadLock.
void CDSoundDll::FreeLocked() {
    Disconnect();
    m_library.Close();
}

// Without a loop there is nothing to end, and no function pointer is touched, so this also works
// when the library was never loaded: Context() makes a loop only after a successful load.
void CDSoundDll::Disconnect() {
    std::lock_guard<std::mutex> guard(m_connectLock);
    if (m_loop == nullptr)
        return;
    // Stopping joins the loop's thread, so the caller must not hold the loop's lock. Once the
    // thread is gone, the context can be taken down without locking.
    loopStop(m_loop);
    if (m_context != nullptr) {
        contextDisconnect(m_context);
        contextUnref(m_context);
    }
    loopFree(m_loop);
    m_context = nullptr;
    m_loop = nullptr;
}

// Returns the ready context, making the loop and the connection on first use. After a failure the
// result is null and m_context stays null, so the next call tries to connect again. It takes
// m_connectLock and then the loop's lock; call it before taking a CLoopLock, or the two locks are
// taken in the opposite order and two threads can block each other.
pa_context* CDSoundDll::Context() {
    // Asked before m_connectLock is taken, since Free() holds m_loadLock while Disconnect() takes
    // m_connectLock. The reverse order here could deadlock with it.
    if (!IsLoaded())
        return nullptr;
    std::lock_guard<std::mutex> guard(m_connectLock);
    if (m_loop == nullptr) {
        m_loop = loopNew();
        if (m_loop == nullptr || loopStart(m_loop) < 0) {
            if (m_loop != nullptr)
                loopFree(m_loop);
            m_loop = nullptr;
            return nullptr;
        }
    }
    // The loop's thread is running from here on, so each call on the context needs the lock.
    loopLock(m_loop);
    if (m_context != nullptr && contextState(m_context) != PA_CONTEXT_READY) {
        // The server went away: a new connection, which finds it when it is back.
        contextSetStateCallback(m_context, nullptr, nullptr);
        contextDisconnect(m_context);
        contextUnref(m_context);
        m_context = nullptr;
    }
    if (m_context == nullptr) {
        m_context = contextNew(loopApi(m_loop), kClientName);
        if (m_context != nullptr) {
            contextSetStateCallback(m_context, &OnContextState, this);
            // The null server name means the default server, and the flag keeps the library from
            // starting one when none runs.
            if (contextConnect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0) {
                for (;;) {
                    const pa_context_state_t state = contextState(m_context);
                    // Ends on success or on a state from which the connection cannot recover. The
                    // states in between, such as connecting or authorizing, count as good and keep
                    // the loop waiting.
                    if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state))
                        break;
                    loopWait(m_loop);
                }
            }
            // Covers both a connect call that failed at once and a handshake that failed later.
            // The loop itself is kept for the next try.
            if (contextState(m_context) != PA_CONTEXT_READY) {
                contextSetStateCallback(m_context, nullptr, nullptr);
                contextDisconnect(m_context);
                contextUnref(m_context);
                m_context = nullptr;
            }
        }
    }
    pa_context* context = m_context;
    loopUnlock(m_loop);
    return context;
}

// Waits for a request to end and gives back its reference. The loop's lock must be held:
// loopWait() releases it for the time of the wait, and without that the callback could not run. A
// null operation, from a request that could not be sent, and a cancelled one both give false.
bool CDSoundDll::Wait(pa_operation* operation) {
    if (operation == nullptr)
        return false;
    // Any callback's signal wakes this thread, also one meant for another waiter, so the state
    // decides and not the wakeup.
    while (operationState(operation) == PA_OPERATION_RUNNING)
        loopWait(m_loop);
    const bool done = operationState(operation) == PA_OPERATION_DONE;
    operationUnref(operation);
    return done;
}

// Does nothing while there is no loop, and the destructor makes the same test.
CDSoundDll::CLoopLock::CLoopLock(const CDSoundDll& dll) : m_dll(dll) {
    if (m_dll.m_loop != nullptr)
        m_dll.loopLock(m_dll.m_loop);
}

CDSoundDll::CLoopLock::~CLoopLock() {
    if (m_dll.m_loop != nullptr)
        m_dll.loopUnlock(m_dll.m_loop);
}

// Fills four lists in step: the same index in each belongs to the same device. The callbacks run
// on the loop's thread while this thread waits, so the object must stay alive until Wait()
// returns. On failure all four are left empty.
bool CDSoundDeviceList::Enumerate(CDSoundDll& dll, Side side) {
    m_descriptions.clear();
    m_guids.clear();
    m_modules.clear();
    m_monitorOf.clear();
    pa_context* context = dll.Context();
    if (context == nullptr)
        return false;
    const CDSoundDll::CLoopLock lock(dll);
    // Lets Add() reach the loop to signal it. It is set only for the time of the request.
    m_filling = &dll;
    m_failed = false;
    const bool done = side == Side::kOutput ? dll.Wait(dll.sinkList(context, &CDSoundDeviceList::OnSink, this))
                                            : dll.Wait(dll.sourceList(context, &CDSoundDeviceList::OnSource, this));
    m_filling = nullptr;
    // Both tests are needed, since a request can end as done although the callback reported an
    // error. A list filled halfway is dropped.
    if (!done || m_failed) {
        m_descriptions.clear();
        m_guids.clear();
        m_modules.clear();
        m_monitorOf.clear();
        return false;
    }
    return true;
}

// An eol of 0 brings one device, a positive one ends the list and a negative one reports an error.
// Only the last two signal the loop, so the waiting thread is not woken for every device.
void CDSoundDeviceList::Add(int eol, Entry entry) {
    if (eol != 0) {
        m_failed = m_failed || eol < 0;
        SignalLoop(*m_filling);
        return;
    }
    m_descriptions.push_back(std::move(entry.description));
    // The name serves as identifier and as module name. It is copied here and moved only in the
    // next line; the other way round the identifier would be empty.
    m_guids.push_back(entry.name);
    m_modules.push_back(std::move(entry.name));
    m_monitorOf.push_back(std::move(entry.monitorOf));
}

void CDSoundDeviceList::OnSink(pa_context* /*context*/, const pa_sink_info* info, int eol, void* self) {
    Entry entry;
    if (eol == 0 && info != nullptr)
        entry = {QString::fromUtf8(info->description != nullptr ? info->description : info->name), info->name, {}};
    // An entry without info is turned into -1, so Add() records a failure instead of adding an
    // empty device. Any other eol value passes through unchanged.
    static_cast<CDSoundDeviceList*>(self)->Add(eol != 0 || info == nullptr ? (eol != 0 ? eol : -1) : 0,
                                               std::move(entry));
}

void CDSoundDeviceList::OnSource(pa_context* /*context*/, const pa_source_info* info, int eol, void* self) {
    Entry entry;
    // For a source that records what a sink plays, the sink's name is kept as well; for a
    // microphone or line input it stays empty. IsMonitor() tells the two apart by that. A missing
    // description falls back to the name.
    if (eol == 0 && info != nullptr)
        entry = {QString::fromUtf8(info->description != nullptr ? info->description : info->name), info->name,
                 info->monitor_of_sink != PA_INVALID_INDEX && info->monitor_of_sink_name != nullptr
                     ? info->monitor_of_sink_name
                     : ""};
    static_cast<CDSoundDeviceList*>(self)->Add(eol != 0 || info == nullptr ? (eol != 0 ? eol : -1) : 0,
                                               std::move(entry));
}

QString CDSoundDeviceList::GetDescription(int index) const {
    return index >= 0 && index < GetCount() ? m_descriptions[static_cast<std::size_t>(index)] : QString();
}

std::string CDSoundDeviceList::GetGuid(int index) const {
    return index >= 0 && index < GetCount() ? m_guids[static_cast<std::size_t>(index)] : std::string();
}

// With two devices of the same description the first one listed wins; an unknown description gives
// an empty string.
std::string CDSoundDeviceList::GetModuleName(const QString& description) const {
    const auto found = std::find(m_descriptions.begin(), m_descriptions.end(), description);
    return found == m_descriptions.end() ? std::string() : m_modules[static_cast<std::size_t>(found - m_descriptions.begin())];
}

// Gives -1 when no device has the identifier, an index the getters answer with an empty result.
int CDSoundDeviceList::FindGuid(const std::string& guid) const {
    const auto found = std::find(m_guids.begin(), m_guids.end(), guid);
    return found == m_guids.end() ? -1 : static_cast<int>(found - m_guids.begin());
}

bool CDSoundDeviceList::IsMonitor(int index) const { return !GetMonitoredSink(index).empty(); }

std::string CDSoundDeviceList::GetMonitoredSink(int index) const {
    return index >= 0 && index < GetCount() ? m_monitorOf[static_cast<std::size_t>(index)] : std::string();
}

// Asks the server for its default sink and then looks for the source that records that sink. The
// result is that source's identifier, or empty when the server does not answer, has no default
// sink or lists no such source.
std::string FindDefaultMonitor(CDSoundDll& dll) {
    pa_context* context = dll.Context();
    if (context == nullptr)
        return {};
    // Lives on this stack frame while the loop's thread writes to it, which holds because Wait()
    // does not return before the operation has ended.
    struct Answer {
        CDSoundDll* dll;
        std::string sink;
    } answer{&dll, {}};
    {
        // Released at the end of this block, before the sources are listed:
        // CDSoundDeviceList::Enumerate() calls Context(), which takes m_connectLock ahead of the
        // loop's lock.
        const CDSoundDll::CLoopLock lock(dll);
        const auto onInfo = [](pa_context* /*context*/, const pa_server_info* info, void* self) {
            auto* asked = static_cast<Answer*>(self);
            if (info != nullptr && info->default_sink_name != nullptr)
                asked->sink = info->default_sink_name;
            SignalLoop(*asked->dll);
        };
        if (!dll.Wait(dll.serverInfo(context, onInfo, &answer)) || answer.sink.empty())
            return {};
    }
    const CDSoundInputList sources(dll);
    for (int i = 0; i < sources.GetCount(); ++i) {
        if (sources.GetMonitoredSink(i) == answer.sink)
            return sources.GetGuid(i);
    }
    return {};
}

// Derives the sizes from the three arguments: 44100 Hz, 16 bits and 2 channels give a blockAlign
// of 4 and 176400 bytes a second.
mmsys::WaveFormat MakePcmFormat(std::uint32_t rate, std::uint16_t bits, std::uint16_t channels) {
    mmsys::WaveFormat format;
    format.formatTag = mmsys::kWaveFormatPcm;
    format.channels = channels;
    format.samplesPerSec = rate;
    format.bitsPerSample = bits;
    format.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    format.avgBytesPerSec = format.blockAlign * rate;
    format.extraSize = 0;
    return format;
}

CDSoundDevice::CDSoundDevice(std::shared_ptr<CDSoundDll> dll)
    : m_dll(std::move(dll)), m_ownFormat(MakePcmFormat(44100, 16, 2)), m_format(m_ownFormat) {}

CDSoundDevice::~CDSoundDevice() {
    // The stream and the notification thread reach this object: both end first.
    StopNotifications();
    Release();
}

// The base class opens nothing and finds no device; the capture and output classes override both.
int CDSoundDevice::Open(const std::string& /*guid*/) { return 0; }

std::optional<std::string> CDSoundDevice::FindDevice(const QString& /*description*/) { return std::nullopt; }

// Finds the device by its description, sets up the buffer and opens it. The buffer holds two
// halves: 1024 frames of 16-bit stereo give 1024 * 4 * 2 = 8192 bytes. Without a format the
// device's own one is used.
int CDSoundDevice::OpenByName(const QString& description, std::uint32_t flags, std::uint32_t framesPerHalf,
                              const mmsys::WaveFormat* format) {
    const std::optional<std::string> guid = FindDevice(description);
    if (!guid)
        return 0;
    m_format = format != nullptr ? *format : m_ownFormat;
    m_desc.size = sizeof(DSoundBufferDesc);
    m_desc.flags = flags;
    m_desc.bufferBytes = framesPerHalf * m_format.blockAlign * 2;
    m_desc.reserved = 0;
    m_desc.format = &m_format;
    if (Open(*guid) != 1)
        return 0;
    // Stored only after Open(), because opening a device that is already open goes through
    // Close(), which clears the description.
    m_description = description;
    OnOpened();
    return 1;
}

// Opens the stream corked with an empty buffer; Start() sets it going. On failure m_open stays
// false and 0 is returned.
int CDSoundDevice::OpenStream(const std::string& guid, Direction direction) {
    if (m_open)
        Close();
    // Each half needs room for at least one frame, so 16-bit stereo needs a buffer of 8 bytes or
    // more. A blockAlign of 0 would pass the size test and is refused separately.
    if (m_desc.format == nullptr || m_desc.bufferBytes < 2u * m_desc.format->blockAlign ||
        m_desc.format->blockAlign == 0)
        return 0;
    pa_context* context = m_dll != nullptr ? m_dll->Context() : nullptr;
    if (context == nullptr)
        return 0;
    {
        const std::lock_guard<std::mutex> guard(m_bufferLock);
        // Filled with silence, which for unsigned 8-bit samples is the middle value 0x80 and for
        // signed 16-bit samples 0.
        m_buffer.assign(m_desc.bufferBytes, m_desc.format->bitsPerSample == 8 ? 0x80 : 0);
    }
    m_halfSize = m_desc.bufferBytes / 2;
    m_position.store(0);
    {
        const CDSoundDll::CLoopLock lock(*m_dll);
        const bool output = direction == Direction::kOutput;
        // The chunk is one half, so the server's requests and fragments are sized to the step in
        // which the user is notified.
        m_stream = ConnectStream(*m_dll, context, guid, *m_desc.format,
                                 output ? StreamSide::kOutput : StreamSide::kCapture, m_halfSize,
                                 output ? &CDSoundDevice::OnWrite : &CDSoundDevice::OnRead,
                                 &CDSoundDevice::OnStreamState, this);
    }
    if (m_stream == nullptr)
        return 0;
    m_guid = guid;
    m_open.store(true);
    StartNotifications();
    return 1;
}

// Without a stream it returns before m_dll is used, so it can be called on a device that has no
// library.
void CDSoundDevice::Release() {
    if (m_stream == nullptr)
        return;
    const CDSoundDll::CLoopLock lock(*m_dll);
    DropStream(*m_dll, m_stream);
}

// Corks the stream, ends the notification thread and only then drops the stream. It joins that
// thread, so it must not be called from OnHalfReady() or OnStopped(), which run on it.
int CDSoundDevice::Close() {
    Stop();
    StopNotifications();
    Release();
    m_description.clear();
    m_open.store(false);
    m_running.store(false);
    return 1;
}

int CDSoundDevice::SetCorked(bool corked) {
    if (m_stream == nullptr)
        return 0;
    const CDSoundDll::CLoopLock lock(*m_dll);
    return Cork(*m_dll, m_stream, corked) ? 1 : 0;
}

int CDSoundDevice::Start(std::uint32_t /*flags*/) {
    if (!m_open || SetCorked(false) != 1)
        return 0;
    m_running.store(true);
    return 1;
}

int CDSoundDevice::IsRunning() const { return m_open && m_running.load() ? 1 : 0; }

// Corks the stream and wakes the notification thread. m_running has to be false before Notify(),
// because the thread decides by IsRunning() whether it calls OnStopped() or OnHalfReady().
int CDSoundDevice::Stop() {
    if (!m_open)
        return 0;
    const int result = SetCorked(true);
    m_running.store(false);
    // The stop position's notification.
    Notify();
    return result;
}

// The byte offset in the ring buffer at which the stream callback goes on next.
std::uint32_t CDSoundDevice::GetPosition() const { return m_position.load(); }

int CDSoundDevice::GetFormat(mmsys::WaveFormat& format) const {
    if (!m_open)
        return 0;
    format = m_format;
    return 1;
}

// Copies one half out of the buffer when `to` is set, else from `from` into it. `frames` is cut to
// what a half holds and tells the caller how many were taken: with halves of 4096 bytes and 4-byte
// frames, 2000 becomes 1024.
int CDSoundDevice::CopyHalf(int half, void* to, const void* from, std::uint32_t& frames) {
    if ((half != 0 && half != 1) || !m_open || m_desc.format == nullptr || m_format.blockAlign == 0)
        return 0;
    const std::uint32_t align = m_format.blockAlign;
    // The product is formed in 64 bits, since a large frame count times the frame size could
    // overflow 32 bits and slip under the limit.
    const std::uint32_t bytes = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(m_halfSize, std::uint64_t{frames} * align));
    frames = bytes / align;
    void* first = nullptr;
    void* second = nullptr;
    std::uint32_t firstBytes = 0;
    std::uint32_t secondBytes = 0;
    // A half never runs over the buffer's end, so the first part is the whole half and the second
    // stays empty.
    if (Lock(half == 0 ? 0 : m_halfSize, m_halfSize, &first, &firstBytes, &second, &secondBytes) != 1)
        return 0;
    const std::uint32_t n = std::min(bytes, firstBytes);
    if (to != nullptr)
        std::memcpy(to, first, n);
    else
        std::memcpy(first, from, n);
    return Unlock();
}

// The buffer must not be null: CopyHalf() tells reading from writing by that pointer.
int CDSoundDevice::ReadHalf(int half, void* buffer, std::uint32_t& frames) {
    return CopyHalf(half, buffer, nullptr, frames);
}

int CDSoundDevice::WriteHalf(int half, const void* buffer, std::uint32_t& frames) {
    return CopyHalf(half, nullptr, buffer, frames);
}

// Gives direct access to a stretch of the ring buffer, in two parts when it runs over the end.
// With 8192 bytes, offset 6144 and a length of 4096 give 2048 bytes at the offset and 2048 at the
// start. On success m_bufferLock stays held until Unlock(), which the same thread must call, and
// soon, as the stream callbacks wait for that lock.
int CDSoundDevice::Lock(std::uint32_t offset, std::uint32_t bytes, void** first, std::uint32_t* firstBytes,
                        void** second, std::uint32_t* secondBytes) {
    m_bufferLock.lock();
    const auto size = static_cast<std::uint32_t>(m_buffer.size());
    if (size == 0 || !m_open) {
        m_bufferLock.unlock();
        return 0;
    }
    offset %= size;
    bytes = std::min(bytes, size);
    const std::uint32_t head = std::min(bytes, size - offset);
    *first = m_buffer.data() + offset;
    *firstBytes = head;
    *second = bytes > head ? m_buffer.data() : nullptr;
    *secondBytes = bytes - head;
    return 1;
}

int CDSoundDevice::Unlock() {
    m_bufferLock.unlock();
    return 1;
}

void CDSoundDevice::OnStreamState(pa_stream* /*stream*/, void* self) {
    SignalLoop(*static_cast<CDSoundDevice*>(self)->m_dll);
}

// Runs on the loop's thread when the server wants data. It sends what lies at the position and
// goes round the buffer, so a half that was not refilled in time is played again. One call sends
// no more than one buffer's worth.
void CDSoundDevice::OnWrite(pa_stream* stream, std::size_t bytes, void* self) {
    auto* device = static_cast<CDSoundDevice*>(self);
    CDSoundDll& dll = *device->m_dll;
    std::uint32_t moved = 0;
    {
        const std::lock_guard<std::mutex> guard(device->m_bufferLock);
        const auto size = static_cast<std::uint32_t>(device->m_buffer.size());
        const std::uint32_t align = device->m_format.blockAlign;
        if (size == 0 || align == 0)
            return;
        // Whole frames, round the buffer from the position.
        std::uint32_t left = static_cast<std::uint32_t>(std::min<std::size_t>(bytes, size)) / align * align;
        std::uint32_t position = device->m_position.load();
        while (left > 0) {
            // Stops at the buffer's end and goes on at its start: at position 6000 of 8192 with
            // 4096 bytes left, 2192 are written and then 1904, and the position ends at 1904.
            const std::uint32_t n = std::min(left, size - position);
            // The null argument for the free function makes PulseAudio copy the data, so the
            // buffer can change after the call.
            if (dll.streamWrite(stream, device->m_buffer.data() + position, n, nullptr, 0, PA_SEEK_RELATIVE) != 0)
                break;
            position = (position + n) % size;
            left -= n;
            moved += n;
        }
    }
    // Outside the block, so that Notify() does not take m_eventLock while m_bufferLock is held.
    // After a failed write only the bytes that went out are counted.
    device->Advance(moved);
}

void CDSoundDevice::OnRead(pa_stream* stream, std::size_t /*bytes*/, void* self) {
    auto* device = static_cast<CDSoundDevice*>(self);
    ReadFragments(*device->m_dll, stream, [device](const std::uint8_t* data, std::size_t bytes) {
        std::uint32_t moved = 0;
        {
            const std::lock_guard<std::mutex> guard(device->m_bufferLock);
            const auto size = static_cast<std::uint32_t>(device->m_buffer.size());
            // Leaves only the lambda; ReadFragments() still drops the fragment and goes on.
            if (size == 0)
                return;
            std::uint32_t position = device->m_position.load();
            std::size_t offset = 0;
            while (offset < bytes) {
                const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(bytes - offset, size - position));
                // A hole in the recording is silence.
                if (data != nullptr)
                    std::memcpy(device->m_buffer.data() + position, data + offset, n);
                else
                    std::memset(device->m_buffer.data() + position, 0, n);
                position = (position + n) % size;
                offset += n;
                moved += n;
                // Once a whole buffer's worth is copied, the rest of an overlong fragment is left
                // out.
                if (moved >= size)
                    break;
            }
        }
        device->Advance(moved);
    });
}

// Moves the position and notifies when it enters another half. With halves of 4096 bytes, going
// from 4000 by 200 ends at 4200, where the half number changes from 0 to 1. Several crossings in
// one step give a single notification.
void CDSoundDevice::Advance(std::uint32_t bytes) {
    if (bytes == 0 || m_halfSize == 0)
        return;
    const std::uint32_t size = m_halfSize * 2;
    const std::uint32_t old = m_position.load();
    const std::uint64_t end = std::uint64_t{old} + bytes;
    m_position.store(static_cast<std::uint32_t>(end % size));
    // Compares the end before it is wrapped; after the wrap a full round would look like no
    // movement at all.
    if (end / m_halfSize != old / m_halfSize)
        Notify();
}

void CDSoundDevice::Notify() {
    const std::lock_guard<std::mutex> guard(m_eventLock);
    // As an auto-reset event: crossings before the thread woke count once.
    m_pending = 1;
    m_event.notify_one();
}

// Ends an earlier thread first, since assigning to a std::thread that is still joinable terminates
// the program. A wakeup left over from before is cleared.
void CDSoundDevice::StartNotifications() {
    StopNotifications();
    {
        const std::lock_guard<std::mutex> guard(m_eventLock);
        m_pending = 0;
        m_stopRequest = false;
    }
    m_notifier = std::thread(&CDSoundDevice::NotificationThread, this);
}

// Waits until the thread has ended, including a handler it is just running. The caller must not
// hold a lock that such a handler needs.
void CDSoundDevice::StopNotifications() {
    if (!m_notifier.joinable())
        return;
    {
        const std::lock_guard<std::mutex> guard(m_eventLock);
        m_stopRequest = true;
        m_event.notify_one();
    }
    m_notifier.join();
    const std::lock_guard<std::mutex> guard(m_eventLock);
    m_stopRequest = false;
}

void CDSoundDevice::NotificationThread() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_eventLock);
            m_event.wait(lock, [this] { return m_pending != 0 || m_stopRequest; });
            // Tested before the pending wakeup, so a notification not yet handled is lost when the
            // thread is told to stop.
            if (m_stopRequest)
                return;
            m_pending = 0;
        }
        // Called without m_eventLock, so a handler may itself cause a Notify(). The half handed on
        // is the one the position is not in: a position in the second half gives half 0, which the
        // stream has just left. The position is read now, not at the moment of the crossing.
        if (IsRunning() == 1)
            OnHalfReady(1 - IsInSecondHalf());
        else
            OnStopped();
    }
}

namespace {

// Lists the devices anew at each call, so one plugged in since then is found. The descriptions and
// identifiers share their index; with equal descriptions the first one counts.
std::optional<std::string> FindListedDevice(CDSoundDll* dll, CDSoundDeviceList::Side side, const QString& description) {
    if (dll == nullptr)
        return std::nullopt;
    const CDSoundDeviceList list(*dll, side);
    // Exact, letter case included.
    const std::vector<QString>& descriptions = list.GetDescriptions();
    const auto found = std::find(descriptions.begin(), descriptions.end(), description);
    if (found == descriptions.end())
        return std::nullopt;
    return list.GetGuid(static_cast<int>(found - descriptions.begin()));
}

} // namespace

int CDSoundInDevice::Open(const std::string& guid) { return OpenStream(guid, Direction::kCapture); }

std::optional<std::string> CDSoundInDevice::FindDevice(const QString& description) {
    return FindListedDevice(Dll(), CDSoundDeviceList::Side::kCapture, description);
}

int CDSoundInDevice::GetCaps(DSoundCaptureCaps& caps) const {
    if (!IsOpen())
        return 0;
    caps = DSoundCaptureCaps{};
    caps.flags = GetBufferDesc().flags;
    caps.bufferBytes = GetBufferBytes();
    return 1;
}

// Applies the kept volume and pan to the new stream. Their result is not looked at, so the device
// counts as open even when the server refuses them.
int CDSoundOutDevice::Open(const std::string& guid) {
    if (OpenStream(guid, Direction::kOutput) != 1)
        return 0;
    ApplyVolume();
    return 1;
}

std::optional<std::string> CDSoundOutDevice::FindDevice(const QString& description) {
    return FindListedDevice(Dll(), CDSoundDeviceList::Side::kOutput, description);
}

// An open device that is already stopped reports success without corking again, which also spares
// its user a second OnStopped().
int CDSoundOutDevice::Stop() {
    if (IsOpen() && IsRunning() == 0)
        return 1;
    return CDSoundDevice::Stop();
}

// Takes a byte offset within the buffer; one at or past its end is refused.
int CDSoundOutDevice::SetPosition(std::uint32_t position) {
    if (!IsOpen() || position >= GetBufferBytes())
        return 0;
    SetStreamPosition(position);
    return 1;
}

int CDSoundOutDevice::GetCaps(DSoundOutputCaps& caps) const {
    if (!IsOpen())
        return 0;
    caps = DSoundOutputCaps{};
    caps.flags = GetBufferDesc().flags;
    caps.bufferBytes = GetBufferBytes();
    return 1;
}

int CDSoundOutDevice::GetVolume(long& volume) const {
    if (!IsOpen())
        return 0;
    volume = m_volume;
    return 1;
}

// The volume is in hundredths of a decibel, 0 being full level and -600 being 6 dB less. A value
// out of range is refused and the old one stays. An accepted one is kept even if the server does
// not take it, and the next Open() applies it again.
int CDSoundOutDevice::SetVolume(long volume) {
    if (!IsOpen() || volume < kVolumeMin || volume > 0)
        return 0;
    m_volume = volume;
    return ApplyVolume();
}

int CDSoundOutDevice::GetPan(long& pan) const {
    if (!IsOpen())
        return 0;
    pan = m_pan;
    return 1;
}

// Negative values pan to the left, positive ones to the right. As with the volume, an accepted
// value is kept for the next Open().
int CDSoundOutDevice::SetPan(long pan) {
    if (!IsOpen() || pan < kPanLeft || pan > kPanRight)
        return 0;
    m_pan = pan;
    return ApplyVolume();
}

// Turns volume and pan into one level per channel and sets it on this stream's own sink input, not
// on the device. A volume of -600 with a pan of 1000 gives the left channel -16 dB and the right
// one -6 dB. The pan counts only for two channels.
int CDSoundOutDevice::ApplyVolume() {
    CDSoundDll* dll = Dll();
    if (Stream() == nullptr || dll == nullptr)
        return 0;
    // A pan to one side lowers the other side by as many hundredths of a decibel.
    const double level = static_cast<double>(m_volume) / 100.0;
    pa_cvolume volume{};
    // The limit is the length of the values array in pa_cvolume.
    volume.channels = static_cast<std::uint8_t>(std::min<int>(GetBufferDesc().format->channels, PA_CHANNELS_MAX));
    for (int c = 0; c < volume.channels; ++c) {
        double db = level;
        if (volume.channels == 2 && c == 0 && m_pan > 0)
            db -= static_cast<double>(m_pan) / 100.0;
        // m_pan is negative here, so adding it lowers the right channel.
        if (volume.channels == 2 && c == 1 && m_pan < 0)
            db += static_cast<double>(m_pan) / 100.0;
        volume.values[c] = dll->volumeFromDb(db);
    }
    // Fetched before the loop's lock is taken, because Context() takes m_connectLock first and
    // then that lock itself.
    pa_context* context = dll->Context();
    if (context == nullptr)
        return 0;
    const CDSoundDll::CLoopLock lock(*dll);
    return dll->Wait(dll->setSinkInputVolume(context, dll->streamIndex(Stream()), &volume, &OnContextSuccess, dll))
               ? 1
               : 0;
}

namespace mmsys {
namespace {

// Captures without a ring buffer or a thread of its own: each fragment goes to the receiver
// directly from the loop's thread. The receiver is held by reference and must outlive the stream.
class CPulseCaptureStream : public CWaveStream {
public:
    CPulseCaptureStream(std::shared_ptr<CDSoundDll> dll, CWaveCapture& capture, std::uint16_t blockAlign)
        : m_dll(std::move(dll)), m_capture(capture), m_blockAlign(blockAlign) {}
    ~CPulseCaptureStream() override {
        const CDSoundDll::CLoopLock lock(*m_dll);
        DropStream(*m_dll, m_stream);
    }
    // PulseAudio's callbacks hold this object's address and the destructor drops the stream, so a
    // copy would drop it a second time.
    CPulseCaptureStream(const CPulseCaptureStream&) = delete;
    CPulseCaptureStream& operator=(const CPulseCaptureStream&) = delete;

    // Connects the stream corked; no sound reaches the receiver before Start().
    bool Open(const std::string& source, const WaveFormat& format) {
        pa_context* context = m_dll->Context();
        if (context == nullptr)
            return false;
        const CDSoundDll::CLoopLock lock(*m_dll);
        // About a twentieth of a second at a time.
        const std::uint32_t chunk = std::max<std::uint32_t>(format.avgBytesPerSec / 20, m_blockAlign);
        m_stream = ConnectStream(*m_dll, context, source, format, StreamSide::kCapture, chunk,
                                 &CPulseCaptureStream::OnRead, &CPulseCaptureStream::OnState, this);
        return m_stream != nullptr;
    }

    bool Start() override {
        const CDSoundDll::CLoopLock lock(*m_dll);
        // Set before uncorking: Cork() gives up the lock while it waits, and fragments that arrive
        // in that time would otherwise be discarded.
        m_capturing = true;
        return Cork(*m_dll, m_stream, false);
    }

    void Stop() override {
        // The callbacks run under the loop's lock: none hands on a block once this returns.
        const CDSoundDll::CLoopLock lock(*m_dll);
        // Cleared before corking, as callbacks can still run while Cork() waits. The wait also
        // means that Stop() must not be called from Capture(), which runs on the very thread that
        // has to deliver the answer.
        m_capturing = false;
        Cork(*m_dll, m_stream, true);
    }

private:
    static void OnState(pa_stream* /*stream*/, void* self) {
        SignalLoop(*static_cast<CPulseCaptureStream*>(self)->m_dll);
    }
    static void OnRead(pa_stream* stream, std::size_t /*bytes*/, void* self) {
        auto* capture = static_cast<CPulseCaptureStream*>(self);
        ReadFragments(*capture->m_dll, stream, [capture](const std::uint8_t* data, std::size_t bytes) {
            // While not capturing, fragments are still read and dropped, so old sound does not
            // pile up for the next Start(). Holes are passed over. The receiver is given a count
            // of frames, not of bytes.
            if (capture->m_capturing && data != nullptr)
                capture->m_capture.Capture(data, bytes / capture->m_blockAlign);
        });
    }

    std::shared_ptr<CDSoundDll> m_dll;
    CWaveCapture& m_capture;
    std::uint16_t m_blockAlign;
    pa_stream* m_stream = nullptr;
    bool m_capturing = false; // under the loop's lock
};

} // namespace

// Gives a connected stream that still has to be started, or null. The checks come first because
// the stream's destructor uses the library and OnRead() divides by blockAlign. After a failed
// Open() the half-made stream is destroyed here.
std::unique_ptr<CWaveStream> OpenPulseCapture(std::shared_ptr<CDSoundDll> dll, const std::string& source,
                                              const WaveFormat& format, CWaveCapture& capture) {
    if (dll == nullptr || format.blockAlign == 0)
        return nullptr;
    auto stream = std::make_unique<CPulseCaptureStream>(std::move(dll), capture, format.blockAlign);
    if (!stream->Open(source, format))
        return nullptr;
    return stream;
}

} // namespace mmsys
