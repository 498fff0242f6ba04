// Plays a song through a JACK MIDI output into a JACK MIDI input of the test,
// on a JACK server with the dummy driver, as the program plays to a synthesizer.
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/PlayLists.h"
#include "playback/MidiOutPort.h"
#include "playback/MidiPlayer.h"
#include "playback/SystemMidiOutputs.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kSampleRate = 48000;

std::string FindJackd() {
    for (const char* candidate : {"/usr/bin/jackd", "/usr/local/bin/jackd"}) {
        if (::access(candidate, X_OK) == 0)
            return candidate;
    }
    return {};
}

// A JACK server of the test's own, with the dummy driver and no sound card.
class CJackServer {
public:
    bool Start(const std::string& jackd) {
        m_name = "nvtest" + std::to_string(::getpid());
        ::setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        std::vector<std::string> args = {jackd, "-n", m_name, "--no-realtime", "-d", "dummy",
                                         "-r", std::to_string(kSampleRate), "-p", "256"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, jackd.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            return false;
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
    ~CJackServer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

private:
    std::string m_name;
    pid_t m_pid = -1;
};

// A JACK client with one MIDI input that keeps every message with its frame time.
class CMidiCatcher {
public:
    struct Received {
        jack_nframes_t frame;
        std::vector<unsigned char> bytes;
    };

    bool Open() {
        jack_status_t status{};
        m_client = jack_client_open("nvcatcher", JackNoStartServer, &status);
        if (m_client == nullptr)
            return false;
        m_port = jack_port_register(m_client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(m_client, &CMidiCatcher::Process, this);
        return m_port != nullptr && jack_activate(m_client) == 0;
    }
    ~CMidiCatcher() {
        if (m_client != nullptr)
            jack_client_close(m_client);
    }
    std::vector<Received> Messages() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_received;
    }

private:
    static int Process(jack_nframes_t frames, void* self) {
        auto* catcher = static_cast<CMidiCatcher*>(self);
        void* buffer = jack_port_get_buffer(catcher->m_port, frames);
        const jack_nframes_t start = jack_last_frame_time(catcher->m_client);
        const std::uint32_t count = jack_midi_get_event_count(buffer);
        std::lock_guard<std::mutex> lock(catcher->m_lock);
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event{};
            if (jack_midi_event_get(&event, buffer, i) == 0)
                catcher->m_received.push_back({start + event.time, std::vector<unsigned char>(event.buffer, event.buffer + event.size)});
        }
        return 0;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_port = nullptr;
    std::mutex m_lock;
    std::vector<Received> m_received;
};

TEST(JackEndToEnd, ASongArrivesAtAJackMidiInputInOrder) {
    const std::string jackd = FindJackd();
    if (jackd.empty())
        GTEST_SKIP() << "jackd is not installed (package jackd2); the JACK end-to-end test needs it";
    nvtest::CGlobalStateGuard guard;
    CJackServer server;
    ASSERT_TRUE(server.Start(jackd)) << "the JACK server with the dummy driver did not start";
    CMidiCatcher catcher;
    ASSERT_TRUE(catcher.Open());

    midi::CSystemMidiOutputs outputs;
    const std::vector<QString> names = outputs.GetNames();
    int device = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].contains(QStringLiteral("nvcatcher:in")))
            device = static_cast<int>(i);
    }
    ASSERT_GE(device, 1) << "the catcher's input is listed as an output device";

    CMusicScore song;
    nvtest::AddTrack(song).InsertEvent(0, nvtest::MetaEvent(0x51, "07 A1 20"), 1);
    midi::CMidiTrack& melody = nvtest::AddTrack(song);
    melody.AssignChannel(0);
    const std::vector<int> keys = {60, 62, 64, 65, 67};
    for (std::size_t i = 0; i < keys.size(); ++i)
        melody.InsertNote(static_cast<int>(i) * 48, nvtest::NoteOnEvent(0, keys[i], 100, 40));
    song.GetMeasureInfo().UpdateMeasureCount(0, 60);
    midi::SetPlayListsDirty();

    midi::CMIDIOutPort port(outputs);
    port.SetDeviceIndex(device);
    midi::CMidiPlayer player(port);
    player.SetSong(&song, 0);
    player.Play();
    for (int i = 0; i < 20000 && !player.IsFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(player.IsFinished());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    player.Stop();
    port.Close();

    std::vector<int> noteOns;
    std::vector<jack_nframes_t> onsets;
    for (const CMidiCatcher::Received& message : catcher.Messages()) {
        if (message.bytes.size() == 3 && (message.bytes[0] & 0xF0) == 0x90 && message.bytes[2] > 0) {
            noteOns.push_back(message.bytes[1]);
            onsets.push_back(message.frame);
        }
    }
    EXPECT_EQ(noteOns, keys);
    // The note spacing is a quarter of a second at this tempo; shown, not asserted.
    for (std::size_t i = 1; i < onsets.size(); ++i)
        std::printf("onset %zu after %.1f ms\n", i, 1000.0 * (onsets[i] - onsets[i - 1]) / kSampleRate);
}

} // namespace
