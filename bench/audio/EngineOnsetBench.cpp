// When plug-in notes sound against their due instants, heard on a JACK server of
// the benchmark's own (dummy driver, 48 kHz, 32-frame cycles, clocked by real
// time as a user's server runs). A song of one track of sixteenths plays
// through the playback engine, its output the built-in synthesizer on JACK
// (whose clock the song follows, read a look-ahead early); the track's
// instrument slot holds the fixture instrument, which marks each note-on with
// a loud sample at the note's frame, so that each onset is exact to the frame.
// The audio engine renders on its ASIO host's JACK thread; a JACK input of the
// benchmark takes every marked sample with its instant on JACK's clock. Each
// due instant (as the output port hands it to the engine) is matched to the
// nearest onset within half a sixteenth; a note with none is lost (its cycle
// skipped by an xrun, or the listener's). Counters: notes due, heard and lost,
// and over the notes heard the onset error at the median, the 99th percentile
// and the maximum in milliseconds.
#include "audio/VstManager.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "playback/MidiInputDevice.h"
#include "playback/MidiOutputDevice.h"
#include "playback/PlaybackEngine.h"
#include "playback/SoftSynth.h"
#include "playback/SystemMidiOutputs.h"
#include "playback/mixer/OutputStage.h"
#include "tests/support/FakeWaveSystem.h"
#include "tests/support/JackHarness.h"

#include <benchmark/benchmark.h>

#include <jack/jack.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kSampleRate = 48000;
constexpr int kCycleFrames = 32;
constexpr int kTicksPerQuarter = 96;
constexpr int kTempo = 500000;
constexpr int kSixteenthTicks = kTicksPerQuarter / 4;
constexpr std::int64_t kSixteenthNanos = std::int64_t{kTempo} * 1000 / 4;
constexpr int kSeconds = 20;
constexpr std::size_t kMaxNotes = 4096;
// The fixture's mark of a note-on is above 1000; everything else it writes is 0.
constexpr float kMark = 500.0f;

// Keeps the due instant of every note-on the port hands the engine, in order.
// Written by the clock's thread alone, read once playback has stopped.
class CDueLog : public midi::CPluginRouter {
public:
    explicit CDueLog(CVstManager& engine) : m_engine(engine) {}
    Route RouteTrackMessage(std::uint32_t message, int track, int noteOff, midi::ClockTime due) override {
        const Route route = m_engine.RouteTrackMessage(message, track, noteOff, due);
        const std::size_t count = m_count.load(std::memory_order_relaxed);
        if (route == kHandled && (message & 0xF0) == 0x90 && noteOff == 0 && count < kMaxNotes) {
            m_dues[count] = due.nanos;
            m_count.store(count + 1, std::memory_order_release);
        }
        return route;
    }
    std::vector<std::int64_t> Dues() const {
        return {m_dues.begin(), m_dues.begin() + static_cast<std::ptrdiff_t>(m_count.load(std::memory_order_acquire))};
    }

private:
    CVstManager& m_engine;
    std::array<std::int64_t, kMaxNotes> m_dues{};
    std::atomic<std::size_t> m_count{0};
};

// A JACK client with one audio input that keeps the instant, on JACK's clock,
// of every marked sample it hears. Its process thread writes, the reader reads
// once playback has stopped.
class COnsetListener {
public:
    bool Open() {
        m_client = midi::CJackClient::Open("nvonsets");
        if (m_client == nullptr)
            return false;
        m_port = m_client->RegisterPort("in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput);
        return m_port != nullptr && m_client->Activate(&Process, this);
    }
    // Connects the outputs of the client of that name to the input.
    int ConnectFrom(const char* client) {
        const std::string pattern = std::string("^") + client + ":";
        int connected = 0;
        for (const std::string& port : m_client->Ports(JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, pattern.c_str()))
            connected += jack_connect(m_client->Handle(), port.c_str(), jack_port_name(m_port)) == 0 ? 1 : 0;
        return connected;
    }
    std::vector<std::int64_t> Onsets() const {
        return {m_onsets.begin(),
                m_onsets.begin() + static_cast<std::ptrdiff_t>(m_count.load(std::memory_order_acquire))};
    }

private:
    static int Process(jack_nframes_t frames, void* self) {
        auto* listener = static_cast<COnsetListener*>(self);
        const auto* samples = static_cast<const float*>(jack_port_get_buffer(listener->m_port, frames));
        const nvtest::CycleTimes cycle = nvtest::CycleTimes::Read(listener->m_client->Handle(), frames);
        std::size_t count = listener->m_count.load(std::memory_order_relaxed);
        for (jack_nframes_t i = 0; i < frames && count < kMaxNotes; ++i) {
            if (samples[i] > kMark)
                listener->m_onsets[count++] = cycle.NanosAt(i, frames);
        }
        listener->m_count.store(count, std::memory_order_release);
        return 0;
    }

    jack_port_t* m_port = nullptr;
    std::array<std::int64_t, kMaxNotes> m_onsets{};
    std::atomic<std::size_t> m_count{0};
    // Last, to close first: the process callback uses the members above.
    std::unique_ptr<midi::CJackClient> m_client;
};

void BuildSong(CMusicScore& song) {
    CSongBuilder(song).AppendTrack(std::make_shared<midi::CMidiTrack>(&song));
    CSongBuilder(song).TempoMap().SetTempo(0, kTempo, 0);
    auto track = std::make_shared<midi::CMidiTrack>(&song);
    track->AssignChannel(0);
    for (int n = 0; n < kSeconds * 8; ++n) {
        const int tick = kTicksPerQuarter + n * kSixteenthTicks;
        track->InsertNote(tick, midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(0x90, 0, 60, 100,
                                                                                        kSixteenthTicks - 4),
                                                 0, tick));
    }
    CSongBuilder(song).AppendTrack(std::move(track));
    CSongBuilder(song).MeasureInfo().UpdateMeasureCount(0, 60);
    song.SetPlayListsDirty();
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

void BM_JackOnsetOfPluginNotes(benchmark::State& state) {
    const std::string jackd = nvtest::FindJackd();
    if (jackd.empty() || midi::CSoftSynth::FindSoundFont().empty()) {
        state.SkipWithError("jackd2 and a GM SoundFont are needed (scripts/deps.sh)");
        return;
    }
    for (auto _ : state) {
        nvtest::CJackServer server;
        if (!server.Start(jackd, kSampleRate, kCycleFrames, nvtest::CJackServer::Clocking::kRealTime)) {
            state.SkipWithError("the JACK server did not start");
            return;
        }
        CMusicScore song;
        BuildSong(song);
        auto stage = std::make_shared<COutputStage>();
        midi::CSystemMidiOutputs outputs([] { return midi::SynthAudioDriver::kJack; }, stage);
        midi::CMemoryInputDeviceList inputs(std::make_shared<midi::CMemoryMidiSource>());
        midi::CPlaybackEngine playback(outputs, inputs);
        CVstManager::Services services;
        services.waves = std::make_shared<nvtest::CFakeWaveSystem>();
        services.midiOutputs = std::make_shared<midi::CLoopbackDeviceList>(std::make_shared<midi::CLoopbackLog>());
        services.stage = stage;
        services.clock = &playback.OutPort();
        services.tracks = [&song] {
            return std::vector<CTrackPluginSlots*>{&song.DerivedTrack(0)->GetPluginSlots(),
                                                   &song.DerivedTrack(1)->GetPluginSlots()};
        };
        services.asioClientName = "nvonsetengine";
        CVstManager engine(std::move(services));
        PluginSlot& slot = song.DerivedTrack(1)->GetPluginSlots().GetSlot(0);
        CSmpEffect* synth = engine.Host().LoadPlugin(NV_BENCH_PLUGIN_DIR "/nvfx_synth.so");
        slot.effect = HandleOf(synth);
        slot.loadedIndex = engine.Host().IndexOf(synth);
        slot.listIndex = 0;
        engine.RebuildTrackQueues();
        COnsetListener listener;
        CDueLog dues(engine);
        if (synth == nullptr || engine.DeviceControl().OpenOutputDevice(QStringLiteral("ASIO: JACK"), 100) != 1) {
            state.SkipWithError("the engine did not open JACK");
            return;
        }
        engine.StartEngine();
        if (!listener.Open() || listener.ConnectFrom("nvonsetengine") < 1) {
            state.SkipWithError("the listener did not connect");
            return;
        }
        playback.OutPort().SetPluginRouter(&dues);
        playback.OutPort().SetDeviceIndex(0);
        playback.SetAudioEngine(&engine);
        if (playback.OpenOutput() != midi::PlaybackFault::kNone) {
            state.SkipWithError("the synthesizer did not open on JACK");
            return;
        }
        playback.SetSong(&song, 0);
        playback.Play();
        for (int wait = 0; wait < (kSeconds + 10) * 100 && !playback.IsFinished(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        playback.Stop();
        engine.StopEngine();
        playback.OutPort().SetPluginRouter(nullptr);
        playback.SetAudioEngine(nullptr);
        playback.OutPort().Close();

        const std::vector<std::int64_t> due = dues.Dues();
        const std::vector<std::int64_t> heard = listener.Onsets();
        std::vector<double> errorsMs;
        for (const std::int64_t instant : due) {
            const auto next = std::lower_bound(heard.begin(), heard.end(), instant);
            std::int64_t best = -1;
            if (next != heard.end())
                best = *next - instant;
            if (next != heard.begin() && (best < 0 || instant - *(next - 1) < best))
                best = instant - *(next - 1);
            // An onset half a sixteenth away belongs to another note: this one was lost.
            if (best >= 0 && best < kSixteenthNanos / 2)
                errorsMs.push_back(static_cast<double>(best) / 1e6);
        }
        state.counters["notes_lost"] = static_cast<double>(due.size() - errorsMs.size());
        state.counters["notes_due"] = static_cast<double>(due.size());
        state.counters["notes_heard"] = static_cast<double>(heard.size());
        state.counters["onset_p50_ms"] = Percentile(errorsMs, 0.5);
        state.counters["onset_p99_ms"] = Percentile(errorsMs, 0.99);
        state.counters["onset_max_ms"] = Percentile(errorsMs, 1.0);
    }
}
BENCHMARK(BM_JackOnsetOfPluginNotes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
