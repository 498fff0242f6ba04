#include "tests/support/JackHarness.h"

#include <jack/midiport.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace nvtest {

std::string FindJackd() {
    for (const char* candidate : {"/usr/bin/jackd", "/usr/local/bin/jackd"}) {
        if (::access(candidate, X_OK) == 0)
            return candidate;
    }
    return {};
}

bool CJackServer::Start(const std::string& jackd, int sampleRate, int periodFrames) {
    const std::string name = "nvtest" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    std::vector<std::string> args = {jackd, "-n", name, "--no-realtime", "-d", "dummy",
                                     "-r", std::to_string(sampleRate), "-p", std::to_string(periodFrames)};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&m_pid, jackd.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        m_pid = -1;
        return false;
    }
    for (int i = 0; i < 200; ++i) {
        jack_status_t status{};
        if (jack_client_t* probe = jack_client_open("nvprobe", JackNoStartServer, &status)) {
            jack_client_close(probe);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

CJackServer::~CJackServer() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool CMidiCatcher::Open() {
    jack_status_t status{};
    m_client = jack_client_open("nvcatcher", JackNoStartServer, &status);
    if (m_client == nullptr)
        return false;
    m_port = jack_port_register(m_client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(m_client, &CMidiCatcher::Process, this);
    return m_port != nullptr && jack_activate(m_client) == 0;
}

int CMidiCatcher::FindAmong(midi::CMidiOutputDeviceList& outputs) {
    const std::vector<QString> names = outputs.GetNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].contains(QStringLiteral("nvcatcher:in")))
            return static_cast<int>(i);
    }
    return -1;
}

bool CMidiCatcher::WaitForConnection() {
    for (int i = 0; i < 500; ++i) {
        if (jack_port_connected(m_port) > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

CMidiCatcher::~CMidiCatcher() {
    if (m_client != nullptr)
        jack_client_close(m_client);
}

std::vector<CMidiCatcher::Received> CMidiCatcher::Messages() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
}

int CMidiCatcher::Process(jack_nframes_t frames, void* self) {
    auto* catcher = static_cast<CMidiCatcher*>(self);
    void* buffer = jack_port_get_buffer(catcher->m_port, frames);
    const jack_nframes_t start = jack_last_frame_time(catcher->m_client);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    std::lock_guard<std::mutex> lock(catcher->m_lock);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event{};
        if (jack_midi_event_get(&event, buffer, i) == 0)
            catcher->m_received.push_back({start + event.time, jack_get_time(),
                                           std::vector<unsigned char>(event.buffer, event.buffer + event.size)});
    }
    return 0;
}

} // namespace nvtest
