#pragma once

#include <sys/types.h>

#include <string>

namespace nvtest {

// The path of the PulseAudio server, or empty when it is not installed.
std::string FindPulseAudio();

// A PulseAudio server of the caller's own: its own runtime folder (no system
// or user service is asked), a null sink "nvnull" described "NvNull", a null
// source "nvmic" described "NvMic", and a native socket in that folder, which
// PULSE_SERVER names for the clients of this process. It runs as the user the
// tests run as (root on CI) and is stopped by its process id; it also ends
// with the thread that started it when the process ends without destructors.
class CPulseServer {
public:
    static constexpr const char* kSinkDescription = "NvNull";
    static constexpr const char* kMonitorDescription = "Monitor of NvNull";
    static constexpr const char* kSourceDescription = "NvMic";

    CPulseServer() = default;
    CPulseServer(const CPulseServer&) = delete;
    CPulseServer& operator=(const CPulseServer&) = delete;
    ~CPulseServer() { Stop(); }

    // False when it did not start or take a client within 30 seconds.
    bool Start(const std::string& pulseaudio);
    void Stop();
    bool IsRunning() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
    std::string m_folder;
};

} // namespace nvtest
