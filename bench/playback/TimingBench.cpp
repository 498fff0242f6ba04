// Timing of playback, measured where it is heard: a JACK server of the
// benchmark's own (dummy driver, 48 kHz, 32-frame cycles, so the server's own
// quantisation stays below 1 ms) and a JACK MIDI input that records the frame of
// every note-on. A 16-track song of sixteenths plays once through the program's
// own JACK MIDI client (each message written at its frame) and once through
// RtMidi's JACK port. Every note is matched to its own intended time by its
// track (the key) and its slot (the velocity), so a lost note shifts no other.
// Printed for each path, side by side: notes sent, received, lost, the late
// messages the engine counted, and the onset error at the median, the 99th
// percentile and the maximum, in frames and in milliseconds, relative to the
// frame at which play started; then the median error of the first and of the
// last minute (drift). The song lasts the first argument in seconds (120 when
// none). Goal for the program's own client: 0 lost, p99 at most 1 ms (48
// frames), no drift. A second argument sets the look-ahead in cycles (the
// setting's default when none).
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "playback/MidiInputDevice.h"
#include "playback/PlaybackEngine.h"
#include "playback/SystemMidiOutputs.h"
#include "tests/support/JackHarness.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Path = nvtest::CMidiCatcher::Path;

constexpr int kSampleRate = 48000;
constexpr int kCycleFrames = 32;
constexpr int kTracks = 16;
constexpr int kTicksPerQuarter = 96;
constexpr int kTempo = 500000;
constexpr int kSixteenthTicks = kTicksPerQuarter / 4;
constexpr double kSixteenthFrames = kSampleRate * (kTempo / 1e6) / 4;
// Each track plays every fourth sixteenth; the velocity tells the slot within
// every run of this many of the track's notes.
constexpr int kSlotsPerVelocityRun = 127;

// Track t (channel t, key 36 + t) plays a note on every fourth sixteenth from
// sixteenth t % 4, so four notes sound on every sixteenth; a note's velocity is
// 1 + its slot (its number on the track) modulo 127.
void BuildSong(CMusicScore& song, int seconds) {
    song.AppendTrack(std::make_shared<midi::CMidiTrack>(&song));
    song.GetTempoMap().SetTempo(0, kTempo, 0);
    const int sixteenths = seconds * 8;
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_shared<midi::CMidiTrack>(&song);
        track->AssignChannel(t);
        for (int n = t % 4, slot = 0; n < sixteenths; n += 4, ++slot) {
            const int tick = n * kSixteenthTicks;
            const int velocity = 1 + slot % kSlotsPerVelocityRun;
            track->InsertNote(tick, midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(0x90, t, 36 + t, velocity,
                                                                                            kSixteenthTicks - 4),
                                                     0, tick));
        }
        song.AppendTrack(std::move(track));
    }
    song.GetMeasureInfo().UpdateMeasureCount(0, 60);
    song.SetPlayListsDirty();
}

int SongNotes(int seconds) {
    int notes = 0;
    for (int t = 0; t < kTracks; ++t)
        notes += (seconds * 8 - t % 4 + 3) / 4;
    return notes;
}

struct Onset {
    double seconds; // the intended time after the start
    double frames;  // the error
};

struct PathResult {
    std::string name;
    int sent = 0;
    int received = 0;
    int lost = 0;
    std::uint64_t late = 0;
    std::vector<Onset> onsets;
    std::string failure;
};

// Matches every note-on received to its own intended frame, relative to the frame
// at which play started.
void MatchOnsets(const std::vector<nvtest::CMidiCatcher::Received>& received, jack_nframes_t startFrame,
                 PathResult& result) {
    std::set<std::pair<int, int>> matched;
    for (const nvtest::CMidiCatcher::Received& message : received) {
        if (message.bytes.size() != 3 || (message.bytes[0] & 0xF0) != 0x90 || message.bytes[2] == 0)
            continue;
        const int track = message.bytes[1] - 36;
        if (track < 0 || track >= kTracks)
            continue;
        const double since = static_cast<std::int32_t>(message.frame - startFrame);
        // The slot nearest the arrival whose velocity is the one received.
        const double estimate = (since / kSixteenthFrames - track % 4) / 4.0;
        const int run = static_cast<int>(std::lround((estimate - (message.bytes[2] - 1)) / kSlotsPerVelocityRun));
        const int slot = run * kSlotsPerVelocityRun + message.bytes[2] - 1;
        if (slot < 0 || !matched.insert({track, slot}).second)
            continue;
        const double intended = (slot * 4 + track % 4) * kSixteenthFrames;
        result.onsets.push_back({intended / kSampleRate, since - intended});
    }
    result.received = static_cast<int>(matched.size());
    result.lost = result.sent - result.received;
}

// The frame of an instant of the engine's output clock: the program's own
// client's clock counts the server's frames; the system's clock goes through JACK.
jack_nframes_t StartFrame(const midi::ClockTime& start, const nvtest::CMidiCatcher& catcher) {
    if (start.clock == midi::kMonotonicClock)
        return catcher.FrameAt(static_cast<jack_time_t>(start.nanos / 1000));
    return static_cast<jack_nframes_t>(std::llround(static_cast<double>(start.nanos) * kSampleRate / 1e9));
}

PathResult PlayThrough(Path path, CMusicScore& song, int seconds, int lookAheadCycles, nvtest::CMidiCatcher& catcher) {
    PathResult result;
    result.name = path == Path::kJackPrefixed ? "own JACK client" : "JACK port by name";
    result.sent = SongNotes(seconds);
    midi::CSystemMidiOutputs outputs;
    const int device = nvtest::CMidiCatcher::FindAmong(outputs, path);
    midi::CMemoryInputDeviceList inputs(std::make_shared<midi::CMemoryMidiSource>());
    midi::CPlaybackEngine engine(outputs, inputs);
    engine.OutPort().SetDeviceIndex(device);
    engine.OutPort().SetLookAheadCycles(lookAheadCycles);
    if (device < 0 || engine.OpenOutput() != midi::PlaybackFault::kNone || !catcher.WaitForConnection()) {
        result.failure = "the output did not connect";
        return result;
    }
    catcher.Clear();
    engine.SetSong(&song, 0);
    engine.Play();
    // The start is turned into a frame at once: JACK's mapping of time to frames follows the server.
    std::optional<jack_nframes_t> startFrame;
    while (!engine.IsFinished()) {
        if (!startFrame && engine.GetStartTime().IsSet())
            startFrame = StartFrame(engine.GetStartTime(), catcher);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.late = engine.GetOutputCounts().late;
    engine.Stop();
    engine.OutPort().Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!startFrame) {
        result.failure = "playback never started";
        return result;
    }
    MatchOnsets(catcher.Messages(), *startFrame, result);
    return result;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
}

// The errors of the onsets intended between the two times.
std::vector<double> Errors(const std::vector<Onset>& onsets, double from, double to) {
    std::vector<double> errors;
    for (const Onset& onset : onsets) {
        if (onset.seconds >= from && onset.seconds < to)
            errors.push_back(onset.frames);
    }
    return errors;
}

void Print(const std::vector<PathResult>& results, int seconds, int lookAheadCycles) {
    const auto ms = [](double frames) { return frames * 1000.0 / kSampleRate; };
    const double minute = std::min(60.0, seconds / 2.0);
    std::printf("%d-track song of sixteenths, %d s, JACK dummy server at %d Hz with %d-frame cycles, look-ahead %d "
                "cycles\n",
                kTracks, seconds, kSampleRate, kCycleFrames, lookAheadCycles);
    std::printf("%-18s %6s %9s %5s %5s %18s %18s %18s %14s %14s %9s\n", "path", "sent", "received", "lost", "late",
                "p50 frames/ms", "p99 frames/ms", "max frames/ms", "first min p50", "last min p50", "drift ms");
    for (const PathResult& result : results) {
        if (!result.failure.empty()) {
            std::printf("%-18s %s\n", result.name.c_str(), result.failure.c_str());
            continue;
        }
        const std::vector<double> all = Errors(result.onsets, 0, seconds);
        const double p50 = Percentile(all, 0.5);
        const double p99 = Percentile(all, 0.99);
        const double max = Percentile(all, 1.0);
        const double first = Percentile(Errors(result.onsets, 0, minute), 0.5);
        const double last = Percentile(Errors(result.onsets, seconds - minute, seconds), 0.5);
        std::printf("%-18s %6d %9d %5d %5llu %8.0f /%7.3f %8.0f /%7.3f %8.0f /%7.3f %8.0f /%5.2f %8.0f /%5.2f %9.3f\n",
                    result.name.c_str(), result.sent, result.received, result.lost,
                    static_cast<unsigned long long>(result.late), p50, ms(p50), p99, ms(p99), max, ms(max), first,
                    ms(first), last, ms(last), ms(last - first));
    }
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 120;
    const int lookAheadCycles = argc > 2 ? std::max(1, std::atoi(argv[2])) : midi::CMIDIOutPort::kDefaultLookAheadCycles;
    const std::string jackd = nvtest::FindJackd();
    if (jackd.empty()) {
        std::fprintf(stderr, "jackd is not installed (package jackd2)\n");
        return 1;
    }
    nvtest::CJackServer server;
    nvtest::CMidiCatcher catcher;
    if (!server.Start(jackd, kSampleRate, kCycleFrames) || !catcher.Open()) {
        std::fprintf(stderr, "the JACK server did not start\n");
        return 1;
    }
    CMusicScore song;
    BuildSong(song, seconds);
    std::vector<PathResult> results;
    for (Path path : {Path::kJackPrefixed, Path::kPortName})
        results.push_back(PlayThrough(path, song, seconds, lookAheadCycles, catcher));
    Print(results, seconds, lookAheadCycles);
    return 0;
}
