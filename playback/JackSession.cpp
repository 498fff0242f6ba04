#include "playback/JackSession.h"

#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace midi {
namespace {

// How often a detaching user looks whether the cycle under way has ended
// (cycles last a few milliseconds).
constexpr std::chrono::microseconds kCycleWaitStep{100};
// Port names tried after the first one is taken: "name-2" up to this.
constexpr int kPortNameTries = 64;

} // namespace

CJackSession::CJackSession(std::string clientName) : m_clientName(std::move(clientName)) {}

CJackSession::~CJackSession() {
    const std::lock_guard<std::mutex> lock(m_lock);
    CloseClient();
}

void CJackSession::CloseClient() {
    if (m_client == nullptr)
        return;
    // The process callback, which reads the client, ends before it goes.
    m_client->Deactivate();
    m_client.reset();
    m_active = false;
    m_spare.clear();
}

void CJackSession::CloseIfUnused() {
    if (m_client != nullptr && m_ports == 0 && m_attached == 0 && (!m_client->IsAlive() || !m_spare.empty()))
        CloseClient();
}

CJackClient* CJackSession::OpenClient() {
    CloseIfUnused();
    if (m_client == nullptr)
        m_client = CJackClient::Open(m_clientName.c_str());
    return m_client.get();
}

bool CJackSession::IsServerRunning() {
    const std::lock_guard<std::mutex> lock(m_lock);
    const CJackClient* client = OpenClient();
    return client != nullptr && client->IsAlive();
}

std::vector<std::string> CJackSession::Ports(const char* type, unsigned long flags, const char* namePattern) {
    const std::lock_guard<std::mutex> lock(m_lock);
    CJackClient* client = OpenClient();
    if (client == nullptr || !client->IsAlive())
        return {};
    return client->Ports(type, flags, namePattern);
}

CJackClient* CJackSession::Client() {
    const std::lock_guard<std::mutex> lock(m_lock);
    return OpenClient();
}

jack_port_t* CJackSession::RegisterPort(const std::string& name, const char* type, unsigned long flags) {
    const std::lock_guard<std::mutex> lock(m_lock);
    CJackClient* client = OpenClient();
    if (client == nullptr)
        return nullptr;
    const auto spare = std::find_if(m_spare.begin(), m_spare.end(),
                                    [&](const SparePort& kept) { return kept.type == type && kept.flags == flags; });
    jack_port_t* const reused = spare != m_spare.end() ? spare->port : nullptr;
    // The server may have renamed the client, when another has its name.
    const std::string ours = std::string(jack_get_client_name(client->Handle())) + ":";
    for (int attempt = 1; attempt <= kPortNameTries; ++attempt) {
        const std::string tried = attempt == 1 ? name : name + "-" + std::to_string(attempt);
        jack_port_t* const holder = jack_port_by_name(client->Handle(), (ours + tried).c_str());
        if (holder != nullptr && holder != reused)
            continue;
        if (reused != nullptr && (holder == reused || jack_port_rename(client->Handle(), reused, tried.c_str()) == 0)) {
            m_spare.erase(spare);
            ++m_ports;
            return reused;
        }
        jack_port_t* port = client->RegisterPort(tried.c_str(), type, flags);
        m_ports += port != nullptr ? 1 : 0;
        return port;
    }
    return nullptr;
}

void CJackSession::UnregisterPort(jack_port_t* port) {
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_client == nullptr || port == nullptr)
        return;
    // libjack takes a port out of its client's list while the client's
    // notification thread may be walking that list (it does on every change of
    // the graph's latencies, whoever made it), and that thread then reads freed
    // memory. A port given back therefore stays, disconnected, until the next
    // port of its kind or the client's close, which stops that thread first.
    if (m_client->IsAlive()) {
        jack_port_disconnect(m_client->Handle(), port);
        m_spare.push_back({port, jack_port_type(port), static_cast<unsigned long>(jack_port_flags(port))});
    }
    --m_ports;
    CloseIfUnused();
}

bool CJackSession::Connect(jack_port_t* ours, const std::string& other) {
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_client == nullptr)
        return false;
    const bool output = (jack_port_flags(ours) & JackPortIsOutput) != 0;
    const char* name = jack_port_name(ours);
    return jack_connect(m_client->Handle(), output ? name : other.c_str(), output ? other.c_str() : name) == 0;
}

void CJackSession::Disconnect(jack_port_t* ours) {
    const std::lock_guard<std::mutex> lock(m_lock);
    // A client the server has ended takes no requests but its closing.
    if (m_client != nullptr && m_client->IsAlive())
        jack_port_disconnect(m_client->Handle(), ours);
}

void CJackSession::Disconnect(jack_port_t* ours, const std::string& other) {
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_client == nullptr || !m_client->IsAlive())
        return;
    const bool output = (jack_port_flags(ours) & JackPortIsOutput) != 0;
    const char* name = jack_port_name(ours);
    jack_disconnect(m_client->Handle(), output ? name : other.c_str(), output ? other.c_str() : name);
}

std::vector<std::string> CJackSession::Connections(const std::string& port) {
    const std::lock_guard<std::mutex> lock(m_lock);
    CJackClient* client = OpenClient();
    if (client == nullptr || !client->IsAlive())
        return {};
    jack_port_t* found = jack_port_by_name(client->Handle(), port.c_str());
    if (found == nullptr)
        return {};
    std::vector<std::string> names;
    const char** connections = jack_port_get_all_connections(client->Handle(), found);
    for (const char** name = connections; name != nullptr && *name != nullptr; ++name)
        names.emplace_back(*name);
    jack_free(static_cast<void*>(connections));
    return names;
}

bool CJackSession::Attach(CJackCycleUser& user) {
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_client == nullptr || !m_client->IsAlive())
        return false;
    for (std::atomic<CJackCycleUser*>& slot : m_users) {
        if (slot.load() != nullptr)
            continue;
        if (!m_active && !m_client->Activate(&CJackSession::Process, this))
            return false;
        m_active = true;
        slot.store(&user);
        ++m_attached;
        return true;
    }
    return false;
}

void CJackSession::Detach(CJackCycleUser& user) {
    const std::lock_guard<std::mutex> lock(m_lock);
    for (std::atomic<CJackCycleUser*>& slot : m_users) {
        if (slot.load() != &user)
            continue;
        slot.store(nullptr);
        --m_attached;
        WaitForCycleEnd();
        CloseIfUnused();
        return;
    }
}

void CJackSession::WaitForCycleEnd() {
    // The slot was emptied before this read: a cycle that begins later does not
    // see the user, and one under way now ends when the mark moves on.
    const std::uint64_t mark = m_cycleMark.load();
    if ((mark & 1) == 0)
        return;
    while (m_cycleMark.load() == mark && m_client->IsAlive())
        std::this_thread::sleep_for(kCycleWaitStep);
}

int CJackSession::Process(jack_nframes_t frames, void* self) {
    auto* session = static_cast<CJackSession*>(self);
    session->m_cycleMark.fetch_add(1);
    const jack_nframes_t first = jack_last_frame_time(session->m_client->Handle());
    for (std::atomic<CJackCycleUser*>& slot : session->m_users) {
        if (CJackCycleUser* user = slot.load())
            user->RunCycle(first, frames);
    }
    session->m_cycleMark.fetch_add(1, std::memory_order_release);
    return 0;
}

} // namespace midi
