#pragma once

#include "playback/JackClient.h"

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace midi {

// What runs in every cycle of the session's client: a device with ports of its
// own on the client.
class CJackCycleUser {
public:
    virtual ~CJackCycleUser() = default;
    // On JACK's process thread: the cycle of `frames` frames that begins at
    // frame `first`. It must not lock, allocate or call the system.
    virtual void RunCycle(jack_nframes_t first, jack_nframes_t frames) = 0;
};

// The program's one client of the JACK server, shared by everything it does
// through JACK: opened when first needed (asking never starts a server), its
// ports registered and given back by each user, and one process callback that
// runs the cycle of every user attached. A server that shuts down ends the
// client for all its users at once (the client's IsAlive, which its users ask
// without the session's lock); once none is left, the next need opens a fresh
// client.
//
// Threads: every function but the process callback on any thread other than
// JACK's, one at a time under the session's lock, which the process thread never
// takes. The process thread reads the users from atomic slots; Detach waits
// until the cycle that may still run the user has ended.
class CJackSession {
public:
    static constexpr std::size_t kMaxUsers = 16;

    explicit CJackSession(std::string clientName = "Notavera");
    // Every user has detached and unregistered its ports.
    ~CJackSession();
    CJackSession(const CJackSession&) = delete;
    CJackSession& operator=(const CJackSession&) = delete;

    // Whether a JACK server runs: the client opens, and stays for later use.
    // Asking never starts one: clients of the sound libraries would otherwise
    // start a server of their own on the sound card.
    bool IsServerRunning();
    // The ports of the server as CJackClient::Ports lists them; none when no server runs.
    std::vector<std::string> Ports(const char* type, unsigned long flags, const char* namePattern = nullptr);

    // The client, with its clock, for a user that registers ports on it; null
    // when no server runs. It stays while the user has ports or is attached.
    CJackClient* Client();
    // A port of the client named `name`, or a name made from it when another
    // user has that one; null when the client cannot register it. A port of the
    // same kind given back before is renamed and handed out again.
    jack_port_t* RegisterPort(const std::string& name, const char* type, unsigned long flags);
    void UnregisterPort(jack_port_t* port);
    // Connects a port of ours to another port (either way round as their
    // directions need); false when JACK refuses.
    bool Connect(jack_port_t* ours, const std::string& other);
    // Ends every connection of a port of ours.
    void Disconnect(jack_port_t* ours);
    // Ends the connection of a port of ours to another port.
    void Disconnect(jack_port_t* ours, const std::string& other);
    // The full names of the ports connected to a port; none when no server runs
    // or there is no such port.
    std::vector<std::string> Connections(const std::string& port);

    // The user's cycle runs from the next cycle on; false when no client runs,
    // it does not start or there is no free slot.
    bool Attach(CJackCycleUser& user);
    // Returns once the user's cycle no longer runs.
    void Detach(CJackCycleUser& user);

private:
    static int Process(jack_nframes_t frames, void* self);
    // Under the lock: the client open and alive, or a fresh one when the old
    // one died with nothing of it left in use; null when no server runs.
    CJackClient* OpenClient();
    void CloseClient();
    // A client is closed as soon as nothing of it is in use, when the server
    // has ended it (once the process has opened a client of a new server,
    // libjack crashes closing the old one) or when it holds ports given back.
    void CloseIfUnused();
    // Waits out a cycle that began before now.
    void WaitForCycleEnd();

    const std::string m_clientName;
    std::mutex m_lock;
    std::unique_ptr<CJackClient> m_client;
    bool m_active = false;
    int m_ports = 0;
    int m_attached = 0;
    // Ports given back, disconnected, kept for the next port of their kind.
    struct SparePort {
        jack_port_t* port;
        std::string type;
        unsigned long flags;
    };
    std::vector<SparePort> m_spare;

    std::array<std::atomic<CJackCycleUser*>, kMaxUsers> m_users{};
    // Odd while the process thread runs a cycle; each cycle adds two.
    std::atomic<std::uint64_t> m_cycleMark{0};
};

} // namespace midi
