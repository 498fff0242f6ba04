/*
 * Runs a private PulseAudio process and waits until a client in this process can connect to it.
 * Start creates a temporary folder, spawns the server on a socket there and points PULSE_SERVER at
 * it; Stop ends the process and deletes the folder. The process id and the folder name are tracked
 * separately, so Stop also cleans up after a Start that failed halfway.
 */
#include "tests/support/PulseServer.h"

#include "playback/DSound.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace nvtest {

namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

} // namespace

std::string FindPulseAudio() {
    for (const char* candidate : {"/usr/bin/pulseaudio", "/usr/local/bin/pulseaudio"}) {
        if (::access(candidate, X_OK) == 0)
            return candidate;
    }
    return {};
}

bool CPulseServer::Start(const std::string& pulseaudio) {
    // mkdtemp replaces the six X characters in place, so the string must be writable.
    std::string folder = (std::filesystem::temp_directory_path() / "nvpulse-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return false;
    m_folder = folder;
    const std::string socket = m_folder + "/native";
    // The server's environment alone points at the folder: the tests' own HOME stays.
    std::vector<std::string> environment;
    // Inherited values are left out first, so that each of these names occurs once in the server's
    // environment.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry(*variable);
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
            entry.rfind("PULSE_RUNTIME_PATH=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0)
            environment.push_back(entry);
    }
    for (const char* name : {"HOME=", "XDG_RUNTIME_DIR=", "PULSE_RUNTIME_PATH=", "XDG_CONFIG_HOME="})
        environment.push_back(name + m_folder);
    // setpriv executes the server in its own place, so the spawned id is the server's.
    std::vector<std::string> args = {kSetpriv, "--pdeathsig", "TERM", "--", pulseaudio, "-n", "--daemonize=no",
                                     "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                                     "--log-target=stderr", "--log-level=error",
                                     "-L", "module-null-sink sink_name=nvnull sink_properties=device.description=NvNull",
                                     "-L", "module-null-source source_name=nvmic description=NvMic",
                                     "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (::posix_spawn(&m_pid, kSetpriv, nullptr, nullptr, argv.data(), envp.data()) != 0) {
        m_pid = -1;
        return false;
    }
    ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    // 300 tries with pauses of 100 ms make 30 seconds, plus the time the probes take.
    for (int i = 0; i < 300; ++i) {
        CDSoundDll probe;
        if (probe.Context() != nullptr)
            return true;
        int status = 0;
        // The exited server is reaped here, so its id is dropped before Stop could signal it.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void CPulseServer::Stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        m_folder.clear();
    }
}

} // namespace nvtest
