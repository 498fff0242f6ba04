#pragma once

#include "playback/JackClient.h"
#include "playback/ResidentMemory.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The ASIO driver hosting the audio engine stands on, with the JACK server as
// its one driver, "JACK": the server's physical capture and playback ports
// are the driver's input and output channels (named by their full port
// names), and a JACK client of ours with two inputs and two outputs carries
// the two active channels of each side. Each cycle hands the driver's halves
// (two per channel, in the channel's sample type, as an ASIO driver keeps
// them) to BufferSwitchTimeInfo with the process-now flag set, so that the
// block renders on JACK's thread.
namespace asio {

// At most this many channels of each side are hosted.
inline constexpr int kMaxChannels = 32;
// The driver name the JACK server is offered by.
inline constexpr const char* kJackDriver = "JACK";

struct ChannelInfo {
    bool input = false;
    std::string name;
    int type = 0; // a SampleType code
};

// What a buffer switch tells of its cycle.
struct Time {
    std::int64_t samplePosition = 0;
    // The system time of the switch, in nanoseconds.
    std::int64_t systemNanos = 0;
};

// The message selectors of an ASIO driver's host callback.
enum Selector : long {
    kSelectorSupported = 1,
    kEngineVersion = 2,
    kResetRequest = 3,
    kBufferSizeChange = 4,
    kResyncRequest = 5,
    kLatenciesChanged = 6,
    kSupportsTimeInfo = 7,
    kSupportsTimeCode = 8,
};

// The buffer size a driver is opened with: the requested one adjusted to the
// driver's granularity (-1: the next power of two, itself when it is one, 4
// when it has no bit below 2^19; 0: the preferred size; above 1: a multiple of it; 1: as it is), then
// kept within its minimum and maximum.
int ChooseBufferSize(int requested, int minimum, int maximum, int preferred, int granularity);
// The rate a driver runs at: 44,100 for one not above 0 or above 96,000.
double ChooseSampleRate(double reported);

} // namespace asio

// The driver host. Loading the driver opens our JACK client (never a server);
// Start activates it and connects its ports to the active channels, Stop ends
// both. The derived host says which channels are active (IsChannelActive).
//
// Threads: loading, unloading, starting, stopping and everything that changes
// which channels are active run on the user-interface thread while the host
// is stopped. The cycle runs on JACK's process thread while started: it
// writes the inputs' current halves, runs BufferSwitchTimeInfo, and plays the
// outputs' current halves; it neither locks nor allocates, and the halves are
// kept resident. A derived host's BufferSwitchTimeInfo runs within the cycle
// and is bound by the same contract (see midi::CJackClient). What the
// user-interface thread sets up is published to it by the started flag
// (release on Start, acquire in the cycle), and what the cycle wrote is
// handed back by the cycle count (release in the cycle, acquire in Stop).
class CAsioHost {
public:
    // The drivers this system offers: JACK while a server runs.
    static std::vector<QString> DriverNames();

    explicit CAsioHost(std::string clientName = "Notavera-ASIO");
    virtual ~CAsioHost();
    CAsioHost(const CAsioHost&) = delete;
    CAsioHost& operator=(const CAsioHost&) = delete;

    // Loads the driver of that name with a buffer size adjusted to it; false,
    // nothing loaded, when it cannot be.
    virtual bool LoadDriver(const QString& name, int bufferSize);
    virtual void UnloadDriver();
    // The system reference the driver is initialised with; JACK takes none.
    virtual std::uintptr_t GetSystemReference() { return 0; }
    // The cycle's hand-over: the halves of this cycle are `half`; returns the time.
    virtual asio::Time* BufferSwitchTimeInfo(asio::Time* time, int half, int processNow);
    virtual void SampleRateChanged(double rate);
    // Answers a driver's message by its selector; 0 for an unknown one.
    virtual long AsioMessage(long selector, long value);
    virtual long SelectorSupported(long selector);
    virtual long EngineVersion() { return 2; }
    virtual long ResetRequest() { return 1; }
    virtual long BufferSizeChange(long /*frames*/) { return 0; }
    virtual long ResyncRequest() { return 0; }
    virtual long LatenciesChanged();
    virtual long SupportsTimeInfo() { return 1; }
    virtual long SupportsTimeCode() { return 1; }

    // Starts the driver: the cycle runs and the ports carry the active channels.
    bool Start();
    void Stop();

    bool IsLoaded() const { return m_client != nullptr; }
    bool IsStarted() const { return m_started.load(); }
    int GetBufferSize() const { return m_bufferSize.load(); }
    double GetSampleRate() const { return m_sampleRate; }
    int CountInputBuffers() const { return m_inputs; }
    int CountOutputBuffers() const { return m_outputs; }
    // The buffer table: the inputs, then the outputs.
    int CountBuffers() const { return m_inputs + m_outputs; }
    const asio::ChannelInfo& GetChannelInfo(int buffer) const { return m_channels[static_cast<std::size_t>(buffer)]; }
    // A half of a buffer, in the channel's sample type, of GetBufferSize() frames.
    void* GetHalf(int buffer, int half);
    // JACK needs no call to learn that the outputs are ready.
    bool SupportsOutputReady() const { return false; }
    std::int64_t GetLastSwitchNanos() const { return m_lastSwitchNanos.load(); }
    // The frames the server delays the capture and the playback by.
    int GetInputLatency() const { return m_latency[0]; }
    int GetOutputLatency() const { return m_latency[1]; }
    // The cycles run since the driver was loaded.
    std::uint64_t CountCycles() const { return m_cycles.load(); }

protected:
    // Whether a buffer's channel carries sound; asked while the host is stopped.
    virtual bool IsChannelActive(int /*buffer*/) const { return true; }

private:
    static int Process(jack_nframes_t frames, void* self);
    static int OnBufferSize(jack_nframes_t frames, void* self);
    void RunCycle(jack_nframes_t frames);
    bool AllocateHalves(int frames);
    // Which buffers our two inputs and two outputs carry: the first two active of each side.
    void RouteActiveChannels();

    const std::string m_clientName;
    std::unique_ptr<midi::CJackClient> m_client;
    // Our inputs 1 and 2, then outputs 1 and 2.
    std::array<jack_port_t*, 4> m_ports{};
    // The buffer each port carries, -1 none.
    std::array<std::atomic<int>, 4> m_route{};
    std::vector<asio::ChannelInfo> m_channels;
    int m_inputs = 0;
    int m_outputs = 0;
    // Per buffer: its two halves, one after the other.
    std::vector<std::vector<std::uint8_t>> m_halves;
    midi::CResidentMemory m_resident{"ASIO buffers"};
    int m_halfFrames = 0;
    std::atomic<int> m_bufferSize{0};
    double m_sampleRate = 0.0;
    std::array<int, 2> m_latency{};

    std::atomic<bool> m_started{false};
    std::atomic<std::uint64_t> m_cycles{0};
    std::atomic<std::int64_t> m_lastSwitchNanos{0};
    // The cycle's own: the half it hands over next and its time.
    int m_nextHalf = 0;
    asio::Time m_time;
};
