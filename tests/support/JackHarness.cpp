/*
 * Runs a private JACK server for a test and gives the test clients that listen to and feed its
 * ports. The server must be started before a client opens, since Start also sets the environment
 * that leads clients to it. On the MIDI side the process callback only copies raw records into a
 * ring; a reader thread, or whichever query comes first, drains them under a lock into lists of
 * cycles, gaps and messages. The audio catcher passes its results through single shared values
 * instead, and the sender through a locked queue.
 */
#include "tests/support/JackHarness.h"

#include "playback/SystemMidiOutputs.h"

#include <jack/midiport.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace nvtest {

namespace {

// CLOCK_MONOTONIC less JACK's clock now, in nanoseconds. JACK's clock is
// CLOCK_MONOTONIC_RAW on Linux, which the system's time corrections do not
// slew, so the two part by a step that changes: read when it is needed, from a
// reading of JACK's between two of the system's.
std::int64_t MonotonicLessJack() {
    // The midpoint of the two system readings is taken as the moment of JACK's reading: with 1000
    // before, 1400 after and 200 from JACK, the result is 1200 - 200 = 1000. JACK counts
    // microseconds, hence the factor.
    const std::int64_t before = midi::MonotonicNow().nanos;
    const auto jack = static_cast<std::int64_t>(jack_get_time()) * 1000;
    const std::int64_t after = midi::MonotonicNow().nanos;
    return before + (after - before) / 2 - jack;
}

// util-linux's, on every Debian system: starts a program that gets a signal
// when the thread that started it ends.
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// Takes the lock of the user's test servers, waiting while another process
// holds it; the descriptor that holds it, or -1 when it cannot be made.
int LockTestServersOfUser() {
    const std::string path = "/dev/shm/nvtest-jack-" + std::to_string(::getuid()) + ".lock";
    // Close-on-exec keeps the descriptor out of the spawned server. A flock belongs to the open
    // file, so an inherited copy would hold the lock for as long as the server lived.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    while (::flock(fd, LOCK_EX) != 0) {
        // A signal may interrupt the wait, which is then taken up again; other errors give up.
        if (errno != EINTR) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

} // namespace

CycleTimes CycleTimes::Read(jack_client_t* client, jack_nframes_t frames) {
    const midi::CJackCycle cycle = midi::CJackCycle::Read(client, frames, jack_get_sample_rate(client));
    return {cycle.first, cycle.startNanos, cycle.nextNanos, static_cast<double>(cycle.nextNanos - cycle.startNanos)};
}

// Multiplies before dividing, so that the whole-number division loses less than a nanosecond:
// offset 256 of 1024 frames in a cycle of 1000000 ns lies 250000 ns after its start.
std::int64_t CycleTimes::NanosAt(jack_nframes_t offset, jack_nframes_t frames) const {
    return startNanos + (nextNanos - startNanos) * offset / frames;
}

// The first candidate that may be executed wins; an empty string means there is none.
std::string FindJackd() {
    for (const char* candidate : {"/usr/bin/jackd", "/usr/local/bin/jackd"}) {
        if (::access(candidate, X_OK) == 0)
            return candidate;
    }
    return {};
}

bool CJackServer::Start(const std::string& jackd, int sampleRate, int periodFrames, Clocking clocking,
                        Channels channels) {
    // Taken before anything is started and held until the destructor, so test servers of one user
    // run one after another.
    m_userLock = LockTestServersOfUser();
    if (m_userLock < 0)
        return false;
    // The process id makes the name this process's own. The same name goes to the server's command
    // line and into the environment, where JACK clients look for their default server.
    const std::string name = "nvtest" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    // The server ends with the test process, also when a sanitizer ends it
    // without running destructors: an orphaned server would keep the test's
    // output open, and CTest would wait for it for ever.
    std::vector<std::string> args = {kSetpriv, "--pdeathsig", "TERM", "--", jackd, "-n", name};
    if (clocking == Clocking::kSynchronous) {
        // A client slowed down (by a sanitizer or a loaded machine) is late rather
        // than skipped. Clients get five seconds, not half of one, to open on a
        // busy machine.
        args.insert(args.end(), {"--no-realtime", "-S", "-t", "5000"});
    } else {
        // Real-time scheduling where the system grants it, the server's default
        // client timeout: a user's server.
        args.push_back("--realtime");
    }
    // What follows -d is read by the driver, not by the server, so these arguments must come after
    // the server's own.
    args.insert(args.end(), {"-d", "dummy", "-r", std::to_string(sampleRate), "-p", std::to_string(periodFrames), "-C",
                             std::to_string(channels.capture), "-P", std::to_string(channels.playback)});
    // The pointers lead into the strings of args, which must not be changed or resized until the
    // spawn is done. The list ends with a null pointer, as exec requires.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t output;
    posix_spawn_file_actions_init(&output);
    // Without an output path the server writes to the test's own output; with one, both its output
    // and its errors go to that file.
    if (!m_outputPath.empty()) {
        posix_spawn_file_actions_addopen(&output, STDOUT_FILENO, m_outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&output, STDOUT_FILENO, STDERR_FILENO);
    }
    const int spawned = ::posix_spawn(&m_pid, kSetpriv, &output, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&output);
    if (spawned != 0) {
        // The id is unspecified after a failed spawn, and the destructor would otherwise signal
        // and wait for it.
        m_pid = -1;
        return false;
    }
    // Polls for 200 times 50 ms, about ten seconds. After a timeout the process id is kept, so the
    // destructor still ends the server.
    for (int i = 0; i < 200; ++i) {
        if (midi::IsJackServerRunning())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Waits for the server to end before the lock is released, so that the next process to get the
// lock does not meet a server that is still shutting down. Closing the descriptor releases the
// lock.
CJackServer::~CJackServer() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_userLock >= 0)
        ::close(m_userLock);
}

namespace {

// Gives the client of the running server one port of the type, "in" or "out"
// as the flags say, and activates it with the process callback.
bool ActivateWithOnePort(midi::CJackClient& client, const char* portType, unsigned long flags,
                         JackProcessCallback process, void* self, jack_port_t*& port) {
    // The port is stored through the reference before the client is activated, because the process
    // callback may run at once and reads it.
    port = client.RegisterPort((flags & JackPortIsInput) != 0 ? "in" : "out", portType, flags);
    return port != nullptr && client.Activate(process, self);
}

} // namespace

bool CMidiCatcher::Open() {
    m_client = midi::CJackClient::Open("nvcatcher");
    if (m_client == nullptr)
        return false;
    // The callback is set while the client is still inactive, as JACK requires, and the reader
    // runs before the first cycle can write to the ring.
    jack_set_xrun_callback(m_client->Handle(), &CMidiCatcher::OnXrun, this);
    m_reading = true;
    m_reader = std::thread(&CMidiCatcher::ReadAlong, this);
    return ActivateWithOnePort(*m_client, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, &CMidiCatcher::Process, this, m_port);
}

int CMidiCatcher::OnXrun(void* self) {
    ++static_cast<CMidiCatcher*>(self)->m_xruns;
    return 0;
}

// Tells two routes to the same port apart: the prefixed path wants exactly the JACK prefix
// followed by the port's name, the other path a name that contains the port's but is not that one.
// Returns the index in the list, or -1.
int CMidiCatcher::FindAmong(midi::CMidiOutputDeviceList& outputs, Path path) {
    const QString input = QStringLiteral("nvcatcher:in");
    const QString ownName = QString::fromLatin1(midi::CSystemMidiOutputs::kJackPrefix) + input;
    const std::vector<QString> names = outputs.GetNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool own = names[i] == ownName;
        if (names[i].contains(input) && own == (path == Path::kJackPrefixed))
            return static_cast<int>(i);
    }
    return -1;
}

// Like the other queries, drains the ring itself first, so the answer includes cycles the reader
// thread has not fetched yet, and returns a copy taken under the lock.
std::vector<CMidiCatcher::MissedRange> CMidiCatcher::MissedCycles() {
    std::lock_guard<std::mutex> lock(m_lock);
    Drain();
    return m_missed;
}

std::vector<CMidiCatcher::Span> CMidiCatcher::Cycles() {
    std::lock_guard<std::mutex> lock(m_lock);
    Drain();
    return m_cycles;
}

// Gives an empty Cycle until the first cycle has been recorded.
CMidiCatcher::Cycle CMidiCatcher::LastCycle() {
    std::lock_guard<std::mutex> lock(m_lock);
    Drain();
    if (!m_current)
        return {};
    return {m_current->times.frame, m_current->times.startNanos + m_current->monotonicLessJack};
}

// Drains before clearing, so that messages still waiting in the ring are dropped as well instead
// of turning up later. The cycles and gaps are kept.
void CMidiCatcher::Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    Drain();
    m_received.clear();
}

// Uses the difference of the clocks as it is now, so it suits instants close to the present.
std::int64_t CMidiCatcher::MonotonicAtJackTime(std::int64_t jackNanos) {
    return jackNanos + MonotonicLessJack();
}

// Tries 500 times, 10 ms apart: about five seconds.
bool CMidiCatcher::WaitForConnection() {
    for (int i = 0; i < 500; ++i) {
        if (jack_port_connected(m_port) > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Waits until a JACK cycle has started at or after the output's present time plus nanos. The two
// are compared directly, so the output's clock must count on JACK's time. Gives up silently after
// 10000 rounds of at least 1 ms.
void CMidiCatcher::WaitPastOutputClock(midi::CTimeSource& output, std::int64_t nanos) const {
    const std::int64_t instant = output.ReadClock().now.nanos + nanos;
    const auto cycleStart = [this] {
        jack_client_t* client = m_client->Handle();
        return static_cast<std::int64_t>(jack_frames_to_time(client, jack_last_frame_time(client))) * 1000;
    };
    for (int i = 0; i < 10000 && cycleStart() < instant; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

CMidiCatcher::~CMidiCatcher() {
    // The process thread, which writes the ring, stops first.
    if (m_client != nullptr)
        m_client->Deactivate();
    m_reading = false;
    // The reader was started only if Open got a client. It must be joined before the members it
    // uses are destroyed.
    if (m_reader.joinable())
        m_reader.join();
}

std::vector<CMidiCatcher::Received> CMidiCatcher::Messages() {
    std::lock_guard<std::mutex> lock(m_lock);
    Drain();
    return m_received;
}

namespace {

// The first byte of each ring record tells its kind. A cycle record carries a CycleRecord after
// it, a message record the frame offset and then the MIDI bytes.
enum RecordKind : std::uint8_t { kCycleRecord, kMessageRecord };
constexpr std::size_t kOffsetBytes = sizeof(std::uint32_t);

} // namespace

// Runs on JACK's process thread and hands its data over through the ring, without taking m_lock.
// The cycle's record goes first, because TakeMessage dates the messages that follow by the latest
// cycle.
int CMidiCatcher::Process(jack_nframes_t frames, void* self) {
    auto* catcher = static_cast<CMidiCatcher*>(self);
    // Looked up once, from inside the callback, since the policy asked for is that of the thread
    // JACK runs it on.
    if (!catcher->m_schedulingKnown) {
        int policy = 0;
        sched_param param{};
        catcher->m_realTime =
            pthread_getschedparam(pthread_self(), &policy, &param) == 0 && (policy == SCHED_FIFO || policy == SCHED_RR);
        catcher->m_schedulingKnown = true;
    }
    void* buffer = jack_port_get_buffer(catcher->m_port, frames);
    const CycleRecord cycle{CycleTimes::Read(catcher->m_client->Handle(), frames), MonotonicLessJack(), jack_get_time(), frames};
    // Sized for the larger of the two kinds; Drain reads into a buffer of the same size.
    std::uint8_t record[1 + std::max(sizeof(CycleRecord), kOffsetBytes + kMaxMessage)];
    record[0] = kCycleRecord;
    std::memcpy(record + 1, &cycle, sizeof cycle);
    catcher->m_ring.Write(record, 1 + sizeof cycle);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event{};
        if (jack_midi_event_get(&event, buffer, i) != 0)
            continue;
        const std::uint32_t offset = event.time;
        // Longer messages are cut to kMaxMessage bytes, so the copy stays inside the record.
        const std::size_t length = std::min(event.size, kMaxMessage);
        record[0] = kMessageRecord;
        std::memcpy(record + 1, &offset, kOffsetBytes);
        std::memcpy(record + 1 + kOffsetBytes, event.buffer, length);
        catcher->m_ring.Write(record, 1 + kOffsetBytes + length);
    }
    return 0;
}

// Empties the ring about every millisecond, so it does not fill up while the test is busy
// elsewhere. The lock is released before the sleep to let queries in.
void CMidiCatcher::ReadAlong() {
    while (m_reading.load()) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            Drain();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The caller must hold m_lock: it guards the lists and keeps the ring to one reader at a time. A
// next length of 0 means the ring is empty.
void CMidiCatcher::Drain() {
    std::uint8_t record[1 + std::max(sizeof(CycleRecord), kOffsetBytes + kMaxMessage)];
    for (std::size_t length = m_ring.NextLength(); length != 0; length = m_ring.NextLength()) {
        m_ring.Read(record);
        if (record[0] == kCycleRecord) {
            CycleRecord cycle{};
            std::memcpy(&cycle, record + 1, sizeof cycle);
            TakeCycle(cycle);
        } else {
            // Passes the record on without its kind byte.
            TakeMessage(record + 1, length - 1);
        }
    }
}

void CMidiCatcher::TakeCycle(const CycleRecord& cycle) {
    if (m_current) {
        // A cycle at frame 1024 with 256 frames should be followed by one at 1280; if 1536 comes
        // next, frames 1280 to 1536 are noted as missed. The signed difference stays right when
        // the 32-bit frame counter wraps round.
        const jack_nframes_t expected = m_current->times.frame + m_current->frames;
        if (static_cast<std::int32_t>(cycle.times.frame - expected) > 0)
            m_missed.push_back({expected, cycle.times.frame, m_current->times.nextNanos, cycle.times.startNanos});
    }
    // Stored in the system's monotonic time, with the clock difference read in that very cycle.
    m_cycles.push_back({cycle.times.frame, cycle.frames, cycle.times.startNanos + cycle.monotonicLessJack,
                        cycle.times.nextNanos + cycle.monotonicLessJack});
    m_current = cycle;
}

void CMidiCatcher::TakeMessage(const std::uint8_t* record, std::size_t length) {
    // A message cannot be dated before a first cycle is known, and a record too short for its
    // offset is dropped.
    if (!m_current || length < kOffsetBytes)
        return;
    std::uint32_t offset = 0;
    std::memcpy(&offset, record, kOffsetBytes);
    const CycleRecord& cycle = *m_current;
    // With 256 frames in 5120000 ns a frame lasts 20000 ns, so offset 10 lies 200000 ns after the
    // cycle's start. The message is stored with both its monotonic and its JACK instant.
    const double nanosPerFrame = cycle.times.periodNanos / cycle.frames;
    m_received.push_back({cycle.times.frame + offset, cycle.micros,
                          cycle.times.startNanos + cycle.monotonicLessJack + std::llround(offset * nanosPerFrame),
                          cycle.times.NanosAt(offset, cycle.frames),
                          std::vector<unsigned char>(record + kOffsetBytes, record + length)});
}

bool CAudioCatcher::Open() {
    m_client = midi::CJackClient::Open("nvears");
    return m_client != nullptr &&
           ActivateWithOnePort(*m_client, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, &CAudioCatcher::Process, this, m_port);
}

// Connects the output ports of the other clients to the catcher's input, leaving out the system's
// and its own. A connection that exists already counts too, so the call may be repeated.
int CAudioCatcher::ConnectToPlayers() {
    int connected = 0;
    for (const std::string& name : m_client->Ports(JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput)) {
        if (name.rfind("system:", 0) == 0 || name.rfind("nvears:", 0) == 0)
            continue;
        const int result = jack_connect(m_client->Handle(), name.c_str(), jack_port_name(m_port));
        if (result == 0 || result == EEXIST)
            ++connected;
    }
    return connected;
}

int CAudioCatcher::Process(jack_nframes_t frames, void* self) {
    auto* catcher = static_cast<CAudioCatcher*>(self);
    const auto* samples = static_cast<const float*>(jack_port_get_buffer(catcher->m_port, frames));
    // A requested restart is taken up here, at the start of a cycle, so that only this thread
    // writes the peak; the exchange clears the request in the same step.
    float peak = catcher->m_restart.exchange(false) ? 0.0f : catcher->m_peak.load();
    const CycleTimes cycle = CycleTimes::Read(catcher->m_client->Handle(), frames);
    for (jack_nframes_t i = 0; i < frames; ++i) {
        peak = std::max(peak, std::abs(samples[i]));
        if (peak > kLoud && !catcher->m_heard.load()) {
            // The instant is stored before the flag is raised, so FirstLoudInstant, which checks
            // the flag first, does not read an unset value. Later loud samples leave it alone
            // while the flag is up.
            catcher->m_firstLoud = cycle.NanosAt(i, frames);
            catcher->m_heard = true;
        }
    }
    catcher->m_peak.store(peak);
    ++catcher->m_cycles;
    return 0;
}

// Leaves jackNanos untouched when nothing loud has been heard.
bool CAudioCatcher::FirstLoudInstant(std::int64_t& jackNanos) const {
    if (!m_heard.load())
        return false;
    jackNanos = m_firstLoud.load();
    return true;
}

bool CMidiSender::Open() {
    m_client = midi::CJackClient::Open(m_name.c_str());
    return m_client != nullptr &&
           ActivateWithOnePort(*m_client, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, &CMidiSender::Process, this, m_port);
}

// Only queues the bytes; the next process cycle sends them.
void CMidiSender::Send(std::vector<unsigned char> bytes) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_queue.push_back(std::move(bytes));
}

int CMidiSender::Process(jack_nframes_t frames, void* self) {
    auto* sender = static_cast<CMidiSender*>(self);
    void* buffer = jack_port_get_buffer(sender->m_port, frames);
    // JACK requires an output MIDI buffer to be cleared in each cycle before events are written,
    // also when there is nothing to send.
    jack_midi_clear_buffer(buffer);
    std::lock_guard<std::mutex> lock(sender->m_lock);
    // Queued messages all go out at the cycle's first frame, in the order they were sent.
    for (const std::vector<unsigned char>& bytes : sender->m_queue)
        jack_midi_event_write(buffer, 0, bytes.data(), bytes.size());
    sender->m_queue.clear();
    return 0;
}

} // namespace nvtest
