#include "playback/JackClient.h"

#include "playback/ResidentMemory.h"

#include <cstdint>
#include <mutex>
#include <string>

#include <unistd.h>

namespace midi {

namespace {

// libjack ends a closing client's notification thread by cancelling it at any
// instruction. Cancelled while it handles the news of another client of the
// process opening or closing, it leaves a lock of libjack's held, and the close
// then waits for that lock for ever. The process's clients therefore open and
// close one at a time, and a client closes only once its notification thread
// is idle.
std::mutex& OpenCloseLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

std::unique_ptr<CJackClient> CJackClient::Open(const char* name) {
    jack_status_t status{};
    const std::lock_guard<std::mutex> lock(OpenCloseLock());
    jack_client_t* client = jack_client_open(name, JackNoStartServer, &status);
    if (client == nullptr)
        return nullptr;
    return std::unique_ptr<CJackClient>(new CJackClient(client));
}

bool IsJackServerRunning() {
    // Named for the process: JACK names a client's socket after the client and
    // the user alone, so two processes probing under one name at once could
    // make one of them fail, even on different servers.
    const std::string name = "Notavera-probe-" + std::to_string(::getpid());
    return CJackClient::Open(name.c_str()) != nullptr;
}

CJackClient::CJackClient(jack_client_t* client)
    : m_client(client), m_sampleRate(jack_get_sample_rate(client)) {
    jack_on_shutdown(m_client, &CJackClient::OnShutdown, this);
}

CJackClient::~CJackClient() {
    const std::lock_guard<std::mutex> lock(OpenCloseLock());
    if (m_active)
        Deactivate();
    else
        AwaitNotifications();
    jack_client_close(m_client);
}

void CJackClient::AwaitNotifications() {
    // The server answers an activation and a deactivation only once the
    // client's notification thread has taken them, after all it was sent before.
    // No process callback runs meanwhile: what an earlier one used may be gone.
    if (!m_alive.load() || jack_set_process_callback(m_client, nullptr, nullptr) != 0)
        return;
    if (jack_activate(m_client) == 0)
        jack_deactivate(m_client);
}

void CJackClient::OnShutdown(void* self) { static_cast<CJackClient*>(self)->m_alive = false; }

jack_port_t* CJackClient::RegisterPort(const char* name, const char* type, unsigned long flags) {
    return jack_port_register(m_client, name, type, flags, 0);
}

void CJackClient::OnProcessThreadStart(void*) { MakeStackResident(); }

bool CJackClient::Activate(JackProcessCallback process, void* self) {
    if (jack_set_thread_init_callback(m_client, &CJackClient::OnProcessThreadStart, nullptr) != 0 ||
        jack_set_process_callback(m_client, process, self) != 0 || jack_activate(m_client) != 0)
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

ClockTime CJackClient::Now() const {
    return {reinterpret_cast<std::uintptr_t>(this), static_cast<std::int64_t>(jack_get_time()) * kNanosPerMicro};
}

std::int64_t CJackClient::CycleNanos() const {
    return std::int64_t{jack_get_buffer_size(m_client)} * kNanosPerSecond / m_sampleRate;
}

CJackCycle CJackCycle::Read(jack_client_t* client, jack_nframes_t frames, std::uint32_t sampleRate) {
    jack_nframes_t first = 0;
    jack_time_t start = 0;
    jack_time_t next = 0;
    float periodMicros = 0;
    if (jack_get_cycle_times(client, &first, &start, &next, &periodMicros) != 0 || next <= start) {
        // A server that keeps no cycle times: the cycle began at its first
        // frame's time and lasts its frames.
        first = jack_last_frame_time(client);
        start = jack_frames_to_time(client, first);
        next = start + std::uint64_t{frames} * 1000000 / sampleRate;
    }
    // JACK smooths its cycle times, and after the server has stalled they run
    // ahead of its clock for a while, by as much as the stall. A cycle whose
    // process call runs now began no later than now: placed by times still to
    // come, the messages of the next milliseconds would go out at once, early.
    // Less than a cycle ahead is the smoothing doing its work on a process call
    // that came early, and stays.
    const jack_time_t now = jack_get_time();
    if (start > now + (next - start)) {
        next -= start - now;
        start = now;
    }
    return {frames, static_cast<std::int64_t>(start) * kNanosPerMicro, static_cast<std::int64_t>(next) * kNanosPerMicro,
            first};
}

} // namespace midi
