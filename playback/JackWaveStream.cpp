/*
 * Carries 16-bit PCM between a render or capture callback and JACK ports, through a ring of
 * interleaved floats. For an output, the pump thread renders, converts the rate and fills the
 * ring, and RunCycle empties it into the ports; for an input the samples take the opposite way.
 * Two running frame counts tell each thread what the other has finished, so a count moves only
 * after its samples have. Ports are registered at opening and kept until destruction, while
 * connections, ring and thread last from Start to Stop.
 */
#include "playback/JackWaveStream.h"

#include <algorithm>
#include <chrono>

namespace mmsys {
namespace {

// How often the stream's thread looks at the ring.
constexpr std::chrono::milliseconds kPumpPeriod{1};
// Frames rendered or captured at a time.
constexpr std::size_t kChunkFrames = 256;
constexpr float kFullScale = 32768.0f;
// How many of the thread's passes go by between two looks at what a stereo
// mix follows (about 0.1 s).
constexpr std::size_t kFollowPasses = 100;
// Channels a stream can have: one port each.
constexpr std::size_t kMaxChannels = 8;

float ToFloat(std::int16_t sample) { return static_cast<float>(sample) / kFullScale; }

// The top of the range is one step short of full scale, because 1.0 would scale to 32768, which 16
// bits cannot hold: 1.0 gives 32767, -1.0 gives -32768. The cast drops the fraction towards zero.
std::int16_t ToPcm(float sample) {
    const float scaled = std::clamp(sample * kFullScale, -kFullScale, kFullScale - 1.0f);
    return static_cast<std::int16_t>(scaled);
}

// A port's buffer goes from one client's cycle to the next client's through
// JACK's own graph synchronisation; these are the only places the stream
// touches one, so that ThreadSanitizer, which cannot see that hand-over, can be
// told of them alone. Kept out of line for that.
[[gnu::noinline]] float ReadJackPortSample(const float* buffer, std::size_t frame) { return buffer[frame]; }
[[gnu::noinline]] void WriteJackPortSample(float* buffer, std::size_t frame, float sample) { buffer[frame] = sample; }

} // namespace

bool CJackWaveStream::Fits(midi::CJackSession& session, const WaveFormat& format) {
    midi::CJackClient* client = session.Client();
    if (client == nullptr || format.formatTag != kWaveFormatPcm || format.bitsPerSample != 16 ||
        format.channels == 0 || format.channels > kMaxChannels)
        return false;
    // Widened to 64 bits so that the products below cannot overflow. With a server at 48000, rates
    // from 6000 to 384000 pass.
    const std::uint64_t rate = format.samplesPerSec;
    const std::uint64_t server = client->SampleRate();
    return rate * kMaxRateRatio >= server && rate <= server * kMaxRateRatio;
}

std::unique_ptr<CJackWaveStream> CJackWaveStream::Open(std::shared_ptr<midi::CJackSession> session,
                                                       const std::string& device, const WaveFormat& format,
                                                       CWaveCapture* capture, CWaveRender* render) {
    // The two null tests are equal when both callbacks are given or both are missing, and either
    // case is refused.
    if (!Fits(*session, format) || (capture == nullptr) == (render == nullptr))
        return nullptr;
    // RtAudio's JACK devices count as a device's channels the ports whose names hold the client's name.
    const unsigned long side = render != nullptr ? JackPortIsInput : JackPortIsOutput;
    if (session->Ports(nullptr, side, device.c_str()).size() < format.channels)
        return nullptr;
    return Make(std::move(session), device, format, capture, render);
}

std::unique_ptr<CJackWaveStream> CJackWaveStream::OpenStereoMix(std::shared_ptr<midi::CJackSession> session,
                                                                const WaveFormat& format, CWaveCapture& capture) {
    if (!Fits(*session, format))
        return nullptr;
    std::unique_ptr<CJackWaveStream> stream = Make(std::move(session), std::string(), format, &capture, nullptr);
    // Set before the stream is handed out, since Start reads it to leave the connecting to the
    // pump thread. The empty device name is therefore never looked up.
    if (stream != nullptr)
        stream->m_followPlayback = true;
    return stream;
}

std::unique_ptr<CJackWaveStream> CJackWaveStream::Make(std::shared_ptr<midi::CJackSession> session,
                                                       const std::string& device, const WaveFormat& format,
                                                       CWaveCapture* capture, CWaveRender* render) {
    midi::CJackClient* client = session->Client();
    if (client == nullptr)
        return nullptr;
    // The session is copied here, not moved, because the port loop below still uses it.
    std::unique_ptr<CJackWaveStream> stream(new CJackWaveStream(session, device, format.channels, format.samplesPerSec,
                                                                client->SampleRate(), capture, render));
    const char* prefix = render != nullptr ? "play" : "record";
    const unsigned long ours = render != nullptr ? JackPortIsOutput : JackPortIsInput;
    for (std::size_t i = 0; i < stream->m_channels; ++i) {
        jack_port_t* port =
            session->RegisterPort(prefix + std::to_string(i + 1), JACK_DEFAULT_AUDIO_TYPE, ours);
        // Dropping the half-built stream runs its destructor, which gives back the ports
        // registered so far.
        if (port == nullptr)
            return nullptr;
        stream->m_ports.push_back(port);
    }
    const std::size_t cycle = jack_get_buffer_size(client->Handle());
    // What the thread renders on top of a queue just short of the target still fits.
    const std::size_t rendered = stream->m_converter.MostOutputFrames(kChunkFrames);
    const std::size_t fits = (Ring::kSlots - 1) / stream->m_channels - rendered;
    // FillRing may start a chunk at one frame below the target, so the target leaves room for a
    // whole converted chunk. With eight channels the ring takes 32767 / 8 = 4095 frames; if a
    // chunk converts to 256, at most 3839 may be the target, and a cycle of 2048 frames, asking
    // for 4352, is cut to that.
    stream->m_queueTarget = std::min(2 * cycle + rendered, fits);
    return stream;
}

// The converter is built from m_channels, which works because the class declares m_channels before
// it.
CJackWaveStream::CJackWaveStream(std::shared_ptr<midi::CJackSession> session, std::string device, int channels,
                                 std::uint32_t formatRate, std::uint32_t serverRate, CWaveCapture* capture,
                                 CWaveRender* render)
    : m_session(std::move(session)), m_device(std::move(device)), m_channels(static_cast<std::size_t>(channels)),
      m_capture(capture), m_render(render),
      m_converter(m_channels, render != nullptr ? formatRate : serverRate,
                  render != nullptr ? serverRate : formatRate) {}

// Stop comes first: it detaches the cycle, so the process thread no longer uses the ports when
// they are given back.
CJackWaveStream::~CJackWaveStream() {
    Stop();
    for (jack_port_t* port : m_ports)
        m_session->UnregisterPort(port);
}

bool CJackWaveStream::Start() {
    if (m_pump.joinable())
        return true;
    // The assignment below frees the ring of an earlier run, so m_resident is cleared before it
    // and gets the new storage after it.
    m_resident.Clear();
    m_ring = std::make_unique<Ring>();
    m_resident.Add(m_ring->Storage());
    m_converter.Restart();
    m_framesIn = 0;
    m_framesOut = 0;
    m_stopAsked = false;
    // From here the process thread may call RunCycle, so the ring and both counts must be ready by
    // now. On failure no thread has been started and there is nothing to stop.
    if (!m_session->Attach(*this))
        return false;
    m_pump = std::thread([this] { Pump(); });
    // The stream's thread wires a stereo mix, and keeps it wired.
    if (m_followPlayback)
        return true;
    const unsigned long side = m_render != nullptr ? JackPortIsInput : JackPortIsOutput;
    // Looked up again, as the device's ports may have changed since Open counted them.
    const std::vector<std::string> peers = m_session->Ports(nullptr, side, m_device.c_str());
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        if (i >= peers.size() || !m_session->Connect(m_ports[i], peers[i])) {
            // Also undoes the channels already connected, so a failed start leaves no partial
            // wiring.
            Stop();
            return false;
        }
    }
    return true;
}

void CJackWaveStream::Stop() {
    if (!m_pump.joinable())
        return;
    {
        // Set under the lock, so the pump cannot test the flag and then begin its wait between the
        // change and the notification.
        const std::lock_guard<std::mutex> lock(m_stopLock);
        m_stopAsked = true;
    }
    m_stopped.notify_all();
    m_pump.join();
    // Once this returns no cycle uses the ring, and the next Start may replace it. Samples still
    // queued are dropped with it.
    m_session->Detach(*this);
    // The ports stay the stream's; the next start connects them again.
    for (jack_port_t* port : m_ports)
        m_session->Disconnect(port);
}

std::size_t CJackWaveStream::QueuedFrames() const {
    // The calling thread's own count is exact and the other's can only lag. A writer may thus see
    // too many frames queued and a reader too few, never the reverse, and the difference cannot go
    // below zero.
    return m_framesIn.load(std::memory_order_acquire) - m_framesOut.load(std::memory_order_acquire);
}

void CJackWaveStream::RunCycle(jack_nframes_t /*first*/, jack_nframes_t frames) {
    float* buffers[kMaxChannels] = {};
    // Fetched anew in every cycle, because JACK does not promise the same buffer for the next one.
    for (std::size_t c = 0; c < m_channels; ++c)
        buffers[c] = static_cast<float*>(jack_port_get_buffer(m_ports[c], frames));
    if (m_render != nullptr) {
        // Taken once, so the loop reads only frames counted as complete: with 100 queued and a
        // cycle of 256, 100 frames play and 156 are silent.
        const std::size_t queued = std::min<std::size_t>(QueuedFrames(), frames);
        for (std::size_t f = 0; f < frames; ++f) {
            for (std::size_t c = 0; c < m_channels; ++c) {
                float sample = 0.0f;
                if (f < queued)
                    m_ring->Read(sample);
                WriteJackPortSample(buffers[c], f, sample);
            }
        }
        // Added after the reads, so the pump does not count the slots as free too early.
        m_framesOut.fetch_add(queued, std::memory_order_release);
        return;
    }
    // Cannot wrap below zero: for an input only this thread adds frames, and never more than the
    // room. Taking whole frames keeps the channels in step when some are dropped.
    const std::size_t room = (Ring::kSlots - 1) / m_channels - QueuedFrames();
    const std::size_t taken = std::min<std::size_t>(room, frames);
    for (std::size_t f = 0; f < taken; ++f) {
        for (std::size_t c = 0; c < m_channels; ++c)
            m_ring->Write(ReadJackPortSample(buffers[c], f));
    }
    m_framesIn.fetch_add(taken, std::memory_order_release);
}

void CJackWaveStream::Pump() {
    // Kept across passes, so the vectors' memory is used again.
    Buffers buffers;
    // Room for a chunk on either side of the converter.
    const std::size_t most = std::max(kChunkFrames, m_converter.MostOutputFrames(kChunkFrames)) * m_channels;
    buffers.pcm.reserve(most);
    buffers.ring.reserve(most);
    buffers.converted.reserve(most);
    std::size_t pass = 0;
    std::unique_lock<std::mutex> lock(m_stopLock);
    // A timeout with no stop asked runs one pass; a stop ends the wait at once.
    while (!m_stopped.wait_for(lock, kPumpPeriod, [this] { return m_stopAsked; })) {
        // Released during the pass, so Stop can set its flag while a render or capture is running.
        lock.unlock();
        // Pass 0 qualifies, so a stereo mix is wired on the first pass and looked at again every
        // 100 passes.
        if (m_followPlayback && pass++ % kFollowPasses == 0)
            FollowPlayback();
        if (m_render != nullptr)
            FillRing(buffers);
        else
            DrainRing(buffers);
        lock.lock();
    }
}

void CJackWaveStream::FillRing(Buffers& buffers) {
    while (QueuedFrames() < m_queueTarget) {
        buffers.pcm.resize(kChunkFrames * m_channels);
        // The size is given in frames, not bytes: 256 stereo frames fill 1024 bytes.
        m_render->Render(reinterpret_cast<std::uint8_t*>(buffers.pcm.data()), kChunkFrames);
        buffers.ring.clear();
        for (std::int16_t sample : buffers.pcm)
            buffers.ring.push_back(ToFloat(sample));
        buffers.converted.clear();
        m_converter.Convert(buffers.ring.data(), kChunkFrames, buffers.converted);
        for (float sample : buffers.converted)
            m_ring->Write(sample);
        // Counted once the whole chunk is written, in frames at the server's rate, which can
        // differ from the number rendered.
        m_framesIn.fetch_add(buffers.converted.size() / m_channels, std::memory_order_release);
    }
}

void CJackWaveStream::DrainRing(Buffers& buffers) {
    // Repeats until the queue is empty: 600 queued frames go as 256, 256 and 88.
    while (const std::size_t frames = std::min(QueuedFrames(), kChunkFrames)) {
        buffers.ring.resize(frames * m_channels);
        for (float& sample : buffers.ring)
            m_ring->Read(sample);
        // The samples are already copied out, so the cycle gets the room back before the slower
        // conversion and capture.
        m_framesOut.fetch_add(frames, std::memory_order_release);
        buffers.converted.clear();
        m_converter.Convert(buffers.ring.data(), frames, buffers.converted);
        buffers.pcm.clear();
        for (float sample : buffers.converted)
            buffers.pcm.push_back(ToPcm(sample));
        const std::size_t converted = buffers.pcm.size() / m_channels;
        // A small chunk may convert to no whole frame when the rate goes down; the capture is not
        // called then.
        if (converted != 0)
            m_capture->Capture(reinterpret_cast<const std::uint8_t*>(buffers.pcm.data()), converted);
    }
}

} // namespace mmsys

namespace mmsys {

void CJackWaveStream::FollowPlayback() {
    const std::vector<std::string> playback =
        m_session->Ports(JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    for (std::size_t c = 0; c < m_ports.size(); ++c) {
        // A channel with no playback port of its number wants nothing, so the loops below end
        // whatever it holds.
        const std::vector<std::string> wanted =
            c < playback.size() ? m_session->Connections(playback[c]) : std::vector<std::string>();
        // Asked of the server rather than remembered, so changes made by other programs are put
        // right too. If A and B feed the playback port and B and C are held, A is connected, C is
        // ended and B plays on untouched.
        const std::vector<std::string> held = m_session->Connections(jack_port_name(m_ports[c]));
        for (const std::string& port : wanted) {
            if (std::find(held.begin(), held.end(), port) == held.end())
                m_session->Connect(m_ports[c], port);
        }
        for (const std::string& port : held) {
            if (std::find(wanted.begin(), wanted.end(), port) == wanted.end())
                m_session->Disconnect(m_ports[c], port);
        }
    }
}

} // namespace mmsys
