#include "playback/JackClient.h"

#include <cstdint>

namespace midi {
namespace {

constexpr std::int64_t kNanosPerSecond = 1000000000;

std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

} // namespace

std::unique_ptr<CJackClient> CJackClient::Open(const char* name) {
    jack_status_t status{};
    jack_client_t* client = jack_client_open(name, JackNoStartServer, &status);
    if (client == nullptr)
        return nullptr;
    return std::unique_ptr<CJackClient>(new CJackClient(client));
}

CJackClient::CJackClient(jack_client_t* client)
    : m_client(client), m_sampleRate(jack_get_sample_rate(client)), m_lastFrame(jack_frame_time(client)) {
    jack_on_shutdown(m_client, &CJackClient::OnShutdown, this);
}

CJackClient::~CJackClient() {
    Deactivate();
    jack_client_close(m_client);
}

void CJackClient::OnShutdown(void* self) { static_cast<CJackClient*>(self)->m_alive = false; }

jack_port_t* CJackClient::RegisterPort(const char* name, const char* type, unsigned long flags) {
    return jack_port_register(m_client, name, type, flags, 0);
}

bool CJackClient::Activate(JackProcessCallback process, void* self) {
    if (jack_set_process_callback(m_client, process, self) != 0 || jack_activate(m_client) != 0)
        return false;
    m_active = true;
    return true;
}

void CJackClient::Deactivate() {
    // A client the server has shut down has no process thread left, and JACK
    // takes no requests of it but its closing.
    if (m_active && m_alive.load())
        jack_deactivate(m_client);
    m_active = false;
}

std::vector<std::string> CJackClient::Ports(const char* type, unsigned long flags, const char* namePattern) const {
    std::vector<std::string> names;
    if (const char** ports = jack_get_ports(m_client, namePattern, type, flags)) {
        for (const char** port = ports; *port != nullptr; ++port)
            names.emplace_back(*port);
        jack_free(ports);
    }
    return names;
}

ClockTime CJackClient::Now() {
    // JACK's estimate of the frame now lags when the server runs its cycles
    // early; the cycle begun last is under way all the same, so nothing before
    // its end can still be written.
    const jack_nframes_t estimate = jack_frame_time(m_client);
    const jack_nframes_t nextCycle = jack_last_frame_time(m_client) + jack_get_buffer_size(m_client);
    const jack_nframes_t frame = static_cast<std::int32_t>(nextCycle - estimate) > 0 ? nextCycle : estimate;
    // JACK's frames are 32 bits wide; the clock goes on past their wrap.
    const std::int64_t last = m_lastFrame.load();
    const std::int64_t now = last + static_cast<std::int32_t>(frame - static_cast<jack_nframes_t>(last));
    m_lastFrame.store(now);
    return {reinterpret_cast<std::uintptr_t>(this), NanosAt(now)};
}

std::int64_t CJackClient::CycleNanos() const { return NanosAt(jack_get_buffer_size(m_client)); }

jack_nframes_t CJackClient::FrameAt(std::int64_t nanos) const {
    const std::int64_t seconds = FloorDiv(nanos, kNanosPerSecond);
    const std::int64_t rest = nanos - seconds * kNanosPerSecond;
    const std::int64_t frame = seconds * m_sampleRate + (rest * m_sampleRate + kNanosPerSecond / 2) / kNanosPerSecond;
    return static_cast<jack_nframes_t>(frame);
}

std::int64_t CJackClient::NanosAt(std::int64_t frame) const {
    const std::int64_t seconds = FloorDiv(frame, m_sampleRate);
    const std::int64_t rest = frame - seconds * m_sampleRate;
    return seconds * kNanosPerSecond + rest * kNanosPerSecond / m_sampleRate;
}

} // namespace midi
