// Timing accuracy of playback: a 16-track song plays through a JACK MIDI output
// into a JACK MIDI input on a JACK server with the dummy driver (32 frames at
// 48 kHz, so the server's own quantisation stays below 1 ms). For every note the
// onset error against its ideal time is measured; reported are its median, 99th
// percentile and maximum in milliseconds, and the process CPU time during
// playback. The song lasts the benchmark's argument in seconds (120 by default
// run, a 20-second run for a quick look). Goal: p99 at most 1 ms.
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "playback/MidiInputDevice.h"
#include "playback/PlaybackEngine.h"
#include "playback/SystemMidiOutputs.h"
#include "tests/support/JackHarness.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int kSampleRate = 48000;
constexpr int kTracks = 16;
constexpr int kTicksPerQuarter = 96;
constexpr int kTempo = 500000;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Sixteenth notes on every track, each track starting one sixteenth later than
// the one before in its bar; each note's key tells its track and order.
void BuildSong(CMusicScore& song, int seconds) {
    song.AppendTrack(std::make_shared<midi::CMidiTrack>(&song));
    song.GetTempoMap().SetTempo(0, kTempo, 0);
    const int sixteenths = seconds * 8;
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_shared<midi::CMidiTrack>(&song);
        track->AssignChannel(t);
        for (int n = t % 4; n < sixteenths; n += 4) {
            const int tick = n * kTicksPerQuarter / 4;
            track->InsertNote(tick, midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(0x90, t, 36 + t * 4 + n % 4, 100, 20), 0, tick));
        }
        song.AppendTrack(std::move(track));
    }
    song.GetMeasureInfo().UpdateMeasureCount(0, 60);
    song.SetPlayListsDirty();
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
}

void BM_PlaybackTiming(benchmark::State& state) {
    const std::string jackd = nvtest::FindJackd();
    if (jackd.empty()) {
        state.SkipWithError("jackd is not installed");
        return;
    }
    nvtest::CJackServer server;
    nvtest::CMidiCatcher catcher;
    if (!server.Start(jackd, kSampleRate, 32) || !catcher.Open()) {
        state.SkipWithError("the JACK server did not start");
        return;
    }
    midi::CSystemMidiOutputs outputs;
    const int device = nvtest::CMidiCatcher::FindAmong(outputs);
    CMusicScore song;
    BuildSong(song, static_cast<int>(state.range(0)));
    midi::CMemoryInputDeviceList inputs(std::make_shared<midi::CMemoryMidiSource>());
    midi::CPlaybackEngine engine(outputs, inputs);
    engine.OutPort().SetDeviceIndex(device);
    if (engine.OpenOutput() != midi::PlaybackFault::kNone || !catcher.WaitForConnection()) {
        state.SkipWithError("the JACK output did not connect");
        return;
    }
    for (auto _ : state) {
        engine.SetSong(&song, 0);
        const double cpuBefore = CpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        engine.Play();
        while (!engine.IsFinished())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double cpu = CpuSeconds() - cpuBefore;
        engine.Stop();
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
    }
    // The song sounds four notes on every sixteenth (125 ms): the i-th note-on
    // received belongs to sixteenth i / 4. The constant latency of the chain is
    // taken out: errors are measured from the earliest arrival.
    std::vector<double> lateness;
    for (const nvtest::CMidiCatcher::Received& message : catcher.Messages()) {
        if (message.bytes.size() != 3 || (message.bytes[0] & 0xF0) != 0x90 || message.bytes[2] == 0)
            continue;
        const double idealMs = static_cast<double>(lateness.size() / 4) * 125.0;
        lateness.push_back(static_cast<double>(message.micros) / 1000.0 - idealMs);
    }
    const double baseline = lateness.empty() ? 0.0 : *std::min_element(lateness.begin(), lateness.end());
    std::vector<double> errors;
    for (double late : lateness)
        errors.push_back(late - baseline);
    state.counters["notes"] = static_cast<double>(errors.size());
    state.counters["p50_ms"] = Percentile(errors, 0.5);
    state.counters["p99_ms"] = Percentile(errors, 0.99);
    state.counters["max_ms"] = Percentile(errors, 1.0);
}
BENCHMARK(BM_PlaybackTiming)->Arg(20)->Arg(120)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
