/*
 * Turns JACK's process cycles into ASIO-style buffer switches over two halves per channel.
 * LoadDriver opens the client, registers four ports, builds the channel table and allocates the
 * halves; Start chooses the routes, raises m_started, activates the client and then connects the
 * ports. Each cycle copies the routed inputs into the current half, calls BufferSwitchTimeInfo and
 * plays the routed outputs from the same half. Driver messages go through AsioMessage to virtual
 * handlers that a derived host may override. The cycle reads the routes and halves without a lock,
 * so UnloadDriver stops it before it clears them.
 */
#include "audio/devices/AsioHost.h"

#include "audio/devices/SampleTypes.h"

#include <jack/jack.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace asio {

// Examples before the final clamp: at granularity -1, 300 becomes 512 and 256 stays; at 64, 300
// becomes (300 + 63) / 64 * 64 = 320. Granularity 1 leaves the size alone.
int ChooseBufferSize(int requested, int minimum, int maximum, int preferred, int granularity) {
    int size = requested;
    if (granularity == -1) {
        // The next power of two from the size up; 4 for a size with no bit below 2^19.
        constexpr int kLowBits = (1 << 19) - 1;
        if (size <= 0 || (size & kLowBits) == 0) {
            size = 4;
        } else {
            int power = 1;
            while (power < size)
                power *= 2;
            size = power;
        }
    } else if (granularity == 0) {
        size = preferred;
    } else if (granularity > 1) {
        size = (size + granularity - 1) / granularity * granularity;
    }
    // std::clamp needs a lower bound no greater than the upper one, so a maximum below the minimum
    // is raised to it.
    return std::clamp(size, minimum, std::max(minimum, maximum));
}

double ChooseSampleRate(double reported) {
    // 96,000 itself is kept. A NaN fails both comparisons and gives 44,100 too.
    return reported > 0.0 && reported <= 96000.0 ? reported : 44100.0;
}

} // namespace asio

namespace {

// In the order of m_ports and m_route: LoadDriver, Start and RunCycle all take indexes 0 and 1 as
// inputs, 2 and 3 as outputs.
constexpr const char* kPortNames[4] = {"in_1", "in_2", "out_1", "out_2"};

// A port's buffer goes between our cycle and another client's through JACK's
// own graph synchronisation, which ThreadSanitizer cannot see; these are the
// only places the host touches one, kept out of line so that they can be
// named to it.
[[gnu::noinline]] void ReadJackPortBlock(const float* port, float* out, std::size_t frames) {
    std::memcpy(out, port, frames * sizeof(float));
}
[[gnu::noinline]] void WriteJackPortBlock(float* port, const float* in, std::size_t frames) {
    // A null source means silence. JACK does not clear an output port's buffer for its client, so
    // a port with nothing to play must still be written.
    if (in != nullptr)
        std::memcpy(port, in, frames * sizeof(float));
    else
        std::memset(port, 0, frames * sizeof(float));
}

} // namespace

std::vector<QString> CAsioHost::DriverNames() {
    if (!midi::IsJackServerRunning())
        return {};
    return {QString::fromLatin1(asio::kJackDriver)};
}

CAsioHost::CAsioHost(std::string clientName) : m_clientName(std::move(clientName)) {
    // Zero would name buffer 0, so the routes have to be set to -1 explicitly.
    for (std::atomic<int>& route : m_route)
        route = -1;
}

CAsioHost::~CAsioHost() {
    // A derived host has stopped and unloaded in its own destructor; this
    // covers the base alone.
    CAsioHost::UnloadDriver();
}

bool CAsioHost::LoadDriver(const QString& name, int bufferSize) {
    // Comes before the name is checked, so a wrong name also leaves nothing loaded.
    UnloadDriver();
    if (name.compare(QLatin1String(asio::kJackDriver), Qt::CaseInsensitive) != 0)
        return false;
    m_client = midi::CJackClient::Open(m_clientName.c_str());
    if (m_client == nullptr)
        return false;
    jack_client_t* client = m_client->Handle();
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        m_ports[i] = m_client->RegisterPort(kPortNames[i], JACK_DEFAULT_AUDIO_TYPE, i < 2 ? JackPortIsInput : JackPortIsOutput);
        if (m_ports[i] == nullptr) {
            UnloadDriver();
            return false;
        }
    }
    // The server's physical ports: its capture ports are the driver's inputs.
    const std::vector<std::string> inputs =
        m_client->Ports(JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsOutput);
    const std::vector<std::string> outputs =
        m_client->Ports(JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    m_inputs = std::min(static_cast<int>(inputs.size()), asio::kMaxChannels);
    m_outputs = std::min(static_cast<int>(outputs.size()), asio::kMaxChannels);
    // Inputs go in first, then outputs, so output i is buffer m_inputs + i. RouteActiveChannels
    // tells the sides apart by that, and AllocateHalves makes one entry per channel, so the table
    // must be complete before it is called.
    m_channels.clear();
    for (int i = 0; i < m_inputs; ++i)
        m_channels.push_back({true, inputs[static_cast<std::size_t>(i)], asio::kFloat32LSB});
    for (int i = 0; i < m_outputs; ++i)
        m_channels.push_back({false, outputs[static_cast<std::size_t>(i)], asio::kFloat32LSB});
    // JACK's cycle is the server's: its one size is the minimum, maximum and
    // preferred, in powers of two.
    const int serverSize = static_cast<int>(jack_get_buffer_size(client));
    // With all three limits equal to the server's size the clamp decides: a request for 300 on a
    // server at 1024 becomes 512 and then 1024.
    m_bufferSize = asio::ChooseBufferSize(bufferSize, serverSize, serverSize, serverSize, -1);
    m_sampleRate = asio::ChooseSampleRate(static_cast<double>(m_client->SampleRate()));
    LatenciesChanged();
    if (!AllocateHalves(m_bufferSize.load()) ||
        jack_set_buffer_size_callback(client, &CAsioHost::OnBufferSize, this) != 0) {
        UnloadDriver();
        return false;
    }
    m_nextHalf = 0;
    return true;
}

// Stopping comes first, while the client is still there to deactivate and before the halves that a
// cycle uses are freed.
void CAsioHost::UnloadDriver() {
    Stop();
    m_client.reset();
    m_ports = {};
    m_channels.clear();
    m_resident.Clear();
    m_halves.clear();
    m_inputs = 0;
    m_outputs = 0;
    m_halfFrames = 0;
    m_bufferSize = 0;
}

bool CAsioHost::AllocateHalves(int frames) {
    // Halves that are already large enough are kept, so a smaller cycle size allocates nothing.
    if (frames <= m_halfFrames && m_halves.size() == m_channels.size())
        return true;
    try {
        // Built aside and moved in only when complete, so running out of memory leaves the old
        // halves and m_halfFrames as they were.
        std::vector<std::vector<std::uint8_t>> halves;
        for (const asio::ChannelInfo& channel : m_channels)
            halves.emplace_back(2 * static_cast<std::size_t>(frames) * asio::SampleBytes(channel.type), 0);
        m_resident.Clear();
        m_halves = std::move(halves);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_halfFrames = frames;
    for (const std::vector<std::uint8_t>& halves : m_halves)
        m_resident.AddCapacity(halves);
    return true;
}

void* CAsioHost::GetHalf(int buffer, int half) {
    if (buffer < 0 || buffer >= CountBuffers() || (half != 0 && half != 1))
        return nullptr;
    std::vector<std::uint8_t>& halves = m_halves[static_cast<std::size_t>(buffer)];
    // The second half starts in the middle of what was allocated, not at GetBufferSize() frames,
    // so the split holds when the cycle has become smaller. For 1024 float frames the entry has
    // 8192 bytes and half 1 begins at byte 4096.
    return halves.data() + static_cast<std::size_t>(half) * (halves.size() / 2);
}

// Slots 0 and 1 take the first two active inputs, slots 2 and 3 the first two active outputs. With
// 4 inputs and 2 outputs and buffers 1, 3 and 4 active, the routes are 1, 3, 4 and -1.
void CAsioHost::RouteActiveChannels() {
    int taken[2] = {0, 0};
    for (std::atomic<int>& route : m_route)
        route = -1;
    for (int buffer = 0; buffer < CountBuffers(); ++buffer) {
        const int side = buffer < m_inputs ? 0 : 1;
        if (taken[side] < 2 && IsChannelActive(buffer))
            m_route[static_cast<std::size_t>(side * 2 + taken[side]++)] = buffer;
    }
}

bool CAsioHost::Start() {
    if (!IsLoaded())
        return false;
    if (m_started.load())
        return true;
    RouteActiveChannels();
    // Raised before activation, because the first cycle may run before Activate returns and
    // Process skips cycles while the flag is down.
    m_started.store(true, std::memory_order_release);
    if (!m_client->Activate(&CAsioHost::Process, this)) {
        m_started = false;
        return false;
    }
    // JACK connects only the ports of an active client, so this has to follow Activate.
    // jack_connect takes the source first, which is why the arguments swap between capture and
    // playback.
    for (std::size_t port = 0; port < m_ports.size(); ++port) {
        const int buffer = m_route[port].load();
        if (buffer < 0)
            continue;
        const char* channel = GetChannelInfo(buffer).name.c_str();
        const char* ours = jack_port_name(m_ports[port]);
        if (port < 2)
            jack_connect(m_client->Handle(), channel, ours);
        else
            jack_connect(m_client->Handle(), ours, channel);
    }
    return true;
}

void CAsioHost::Stop() {
    if (!m_started.load())
        return;
    // Deactivating ends the cycles and every connection of our ports.
    m_client->Deactivate();
    m_started = false;
    // The value is not needed: the acquire pairs with the release at the end of RunCycle, so this
    // thread sees what the last counted cycle wrote.
    m_cycles.load(std::memory_order_acquire);
}

int CAsioHost::Process(jack_nframes_t frames, void* self) {
    auto* host = static_cast<CAsioHost*>(self);
    if (host->m_started.load(std::memory_order_acquire))
        host->RunCycle(frames);
    return 0;
}

void CAsioHost::RunCycle(jack_nframes_t frames) {
    // Never more than a half holds. If a cycle is longer, the rest of each output is filled with
    // silence below.
    const std::size_t count = std::min<std::size_t>(frames, static_cast<std::size_t>(m_halfFrames));
    const int half = m_nextHalf;
    m_nextHalf = 1 - half;
    for (std::size_t port = 0; port < 2; ++port) {
        const int buffer = m_route[port].load(std::memory_order_relaxed);
        if (buffer < 0)
            continue;
        // What the driver captured goes into the channel's half in its type;
        // JACK's samples are the host's floats.
        auto* samples = static_cast<float*>(GetHalf(buffer, half));
        ReadJackPortBlock(static_cast<const float*>(jack_port_get_buffer(m_ports[port], frames)), samples, count);
    }
    const midi::CJackCycle cycle = m_client->Cycle(frames);
    m_time.samplePosition = cycle.first;
    m_time.systemNanos = cycle.startNanos;
    m_lastSwitchNanos = cycle.startNanos;
    // Sits between the input and output copies, so what it renders from this cycle's input is
    // played in the same cycle.
    BufferSwitchTimeInfo(&m_time, half, 1);
    for (std::size_t port = 2; port < 4; ++port) {
        const int buffer = m_route[port].load(std::memory_order_relaxed);
        auto* out = static_cast<float*>(jack_port_get_buffer(m_ports[port], frames));
        WriteJackPortBlock(out, buffer >= 0 ? static_cast<const float*>(GetHalf(buffer, half)) : nullptr, count);
        if (count < frames)
            WriteJackPortBlock(out + count, nullptr, frames - count);
    }
    // Last in the cycle, so that the count publishes everything the cycle wrote.
    m_cycles.fetch_add(1, std::memory_order_release);
}

int CAsioHost::OnBufferSize(jack_nframes_t frames, void* self) {
    auto* host = static_cast<CAsioHost*>(self);
    const int size = static_cast<int>(frames);
    if (!host->AllocateHalves(size))
        return 1;
    // Stored before the message is sent, so a handler that asks GetBufferSize already gets the new
    // size.
    host->m_bufferSize = size;
    // The two conventions are opposite: a handler answers non-zero to accept, while JACK expects 0
    // for success.
    return host->AsioMessage(asio::kBufferSizeChange, size) != 0 ? 0 : 1;
}

// The base renders nothing, so the outputs play whatever their halves hold.
asio::Time* CAsioHost::BufferSwitchTimeInfo(asio::Time* time, int /*half*/, int /*processNow*/) {
    return time;
}

void CAsioHost::SampleRateChanged(double rate) {
    m_sampleRate = asio::ChooseSampleRate(rate);
}

long CAsioHost::AsioMessage(long selector, long value) {
    switch (selector) {
    case asio::kSelectorSupported:
        return SelectorSupported(value);
    case asio::kEngineVersion:
        return EngineVersion();
    case asio::kResetRequest:
        return ResetRequest();
    case asio::kBufferSizeChange:
        return BufferSizeChange(value);
    case asio::kResyncRequest:
        return ResyncRequest();
    case asio::kLatenciesChanged:
        return LatenciesChanged();
    case asio::kSupportsTimeInfo:
        return SupportsTimeInfo();
    case asio::kSupportsTimeCode:
        return SupportsTimeCode();
    default:
        return 0;
    }
}

long CAsioHost::SelectorSupported(long selector) {
    // A range test, which works because the selectors are numbered without gaps; a new one must
    // extend the range at its end.
    return selector >= asio::kSelectorSupported && selector <= asio::kSupportsTimeCode ? 1 : 0;
}

long CAsioHost::LatenciesChanged() {
    if (!IsLoaded())
        return 1;
    for (int side = 0; side < 2; ++side) {
        jack_latency_range_t range{};
        // Only the first port of each side is asked, and the longer end of its range stands for
        // the whole side.
        jack_port_get_latency_range(m_ports[side == 0 ? 0 : 2], side == 0 ? JackCaptureLatency : JackPlaybackLatency,
                                    &range);
        m_latency[static_cast<std::size_t>(side)] = static_cast<int>(range.max);
    }
    return 1;
}
