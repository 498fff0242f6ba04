// Timing of playback, measured where it is heard: a JACK server of the
// benchmark's own (dummy driver, 48 kHz, 32-frame cycles, so the server's own
// quantisation stays below 1 ms) and a listener, a JACK MIDI input in a process
// of the benchmark's own (this program started again), which records every
// note-on and shares nothing with the program under test but the server. By
// default the server is clocked by real time as a user's server runs
// (asynchronous, real-time scheduling where the system grants it): a cycle that
// overruns is an xrun, whose time the server's frames never count, and a
// client that is not ready misses its cycle. With --sync the server waits for
// every client instead, so its cycles stretch under load and nothing is ever
// late on its own clock. A 16-track song of sixteenths plays once through the
// program's own JACK MIDI client (each message written at its frame) and once
// through RtMidi's JACK port. The listener misses as few cycles as it can: its
// process thread is real-time as the server makes its clients' threads, and
// only copies into a ring that a reader thread empties. Every note-on is placed
// on CLOCK_MONOTONIC where the cycle that received it began, timed as the
// program's client times its cycles, plus its offset in the cycle, and matched
// to its own intended instant, the start of play on the same clock plus its
// time in the song, by its track (the key) and its slot (the velocity), so a
// lost note shifts no other. A note counts as delivered only when the listener
// heard it.
//
// Printed for each path: notes sent, heard, lost, and of the lost ones those
// due in time the server skipped (its frames did not run on: the machine's)
// and those due in cycles the server ran, with how many of these fell in
// cycles the listener missed (JACK keeps a port's data for one cycle); the
// late and the dropped messages the engine counted itself (for information
// only); the onset error at the median, the 99th percentile and the maximum,
// the same two of how much later than the listener's first cycle at or after
// its instant each note came, the median error of the first and of the last
// stretch of the song (a sixth of it, a minute at most) and their difference
// (drift), the xruns the server told the listener of, the cycles the listener
// missed, and how far the server's frames fell behind real time while the song
// played. Then what the server itself printed while each path played (its
// output is captured to a file): per client the cycles it "was not finished"
// and "finished after current callback", and the driver's own overruns
// ("XRun = N usec"). Last the goals and whether each path meets them, with the
// load averages before and after.
//
//   nv_timing_bench [--sync] [SECONDS [LOOK-AHEAD-MS]]
//
// The song lasts SECONDS (60 when none); the look-ahead is the setting's
// default when none.
#include "bench/playback/ListenerProcess.h"
#include "bench/playback/ServerLog.h"
#include "bench/support/WholeSong.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "playback/MidiInputDevice.h"
#include "playback/PlaybackEngine.h"
#include "playback/SystemMidiOutputs.h"
#include "tests/support/JackHarness.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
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
constexpr double kSixteenthNanos = kSixteenthFrames * 1e9 / kSampleRate;
// Each track plays every fourth sixteenth; the velocity tells the slot within
// every run of this many of the track's notes.
constexpr int kSlotsPerVelocityRun = 127;

// Track t (channel t, key 36 + t) plays a note on every fourth sixteenth from
// sixteenth t % 4, so four notes sound on every sixteenth; a note's velocity is
// 1 + its slot (its number on the track) modulo 127.
void BuildSong(CMusicScore& song, int seconds) {
    CSongBuilder(song).AppendTrack(std::make_shared<midi::CMidiTrack>(&song));
    CSongBuilder(song).TempoMap().SetTempo(0, kTempo, 0);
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
        CSongBuilder(song).AppendTrack(std::move(track));
    }
    nvbench::LimitToContent(song);
    CSongBuilder(song).MeasureInfo().UpdateMeasureCount(0, 60);
    song.SetPlayListsDirty();
}

int SongNotes(int seconds) {
    int notes = 0;
    for (int t = 0; t < kTracks; ++t)
        notes += (seconds * 8 - t % 4 + 3) / 4;
    return notes;
}

// Goals for the program's own client.
constexpr double kGoalP99Ms = 1.0;
constexpr double kGoalMaxMs = 2.0;
// No drift: the medians of the first and last stretch within one cycle.
constexpr double kGoalDriftMs = kCycleFrames * 1000.0 / kSampleRate;

struct Onset {
    double seconds; // the intended time after the start
    double errorMs;
    // How much later than the first cycle the listener ran at or after the
    // intended instant the note came: the part of the error that an overrun
    // server or a skipped listener does not explain (they have no cycle to
    // offer, so the first one the listener runs is the earliest any note could
    // come). The rest is the program's timer thread or its client's cycles,
    // when the server skipped them alone.
    double programMs;
};

struct PathResult {
    std::string name;
    int sent = 0;
    int received = 0;
    int lost = 0;
    // Of the lost notes, those due in time the server skipped (the machine's)
    // and the rest, due in cycles the server ran.
    int lostWhereServerSkipped = 0;
    int lostWhereServerRan = 0;
    // The engine's own counts: shown, never taken as a verdict.
    midi::OutputCounts counted;
    std::uint64_t xruns = 0;
    std::uint64_t listenerMissedCycles = 0;
    // Of the lost notes due in cycles the server ran, those due in a cycle the
    // listener missed (known where the path writes each note at its frame).
    std::optional<int> lostWhereListenerMissed;
    nvbench::ServerReports server;
    bool listenerRealTime = false;
    // The real time the server's frames did not count while the song played.
    double serverLagMs = 0;
    std::vector<Onset> onsets;
    std::string failure;
};

using Slots = std::set<std::pair<int, int>>; // track and slot

// Where play started: on CLOCK_MONOTONIC, and on JACK's clock too for the
// program's own client, whose clock is JACK's.
struct StartPoint {
    std::int64_t nanos = 0;
    std::optional<std::int64_t> jackNanos;
};

StartPoint PlaceStart(const midi::ClockTime& start) {
    if (start.clock == midi::kMonotonicClock)
        return {start.nanos, std::nullopt};
    return {nvtest::CMidiCatcher::MonotonicAtJackTime(start.nanos), start.nanos};
}

// Where the first cycle the listener ran that ends after the instant began,
// on CLOCK_MONOTONIC; the instant itself when that cycle began before it.
double FirstChance(const std::vector<nvtest::CMidiCatcher::Span>& cycles, double instant) {
    const auto cycle = std::upper_bound(cycles.begin(), cycles.end(), instant, [](double at, const auto& span) {
        return at < static_cast<double>(span.nextNanos);
    });
    return cycle == cycles.end() ? instant : std::max(instant, static_cast<double>(cycle->startNanos));
}

// Matches every note-on received to its own intended instant: the start on
// CLOCK_MONOTONIC plus the note's time in the song. The slots matched.
Slots MatchOnsets(const std::vector<nvbench::Heard>& received, const std::vector<nvtest::CMidiCatcher::Span>& cycles,
                  std::int64_t startNanos, PathResult& result) {
    Slots matched;
    for (const nvbench::Heard& message : received) {
        if (message.bytes.size() != 3 || (message.bytes[0] & 0xF0) != 0x90 || message.bytes[2] == 0)
            continue;
        const int track = message.bytes[1] - 36;
        if (track < 0 || track >= kTracks)
            continue;
        const auto since = static_cast<double>(message.monotonicNanos - startNanos);
        // The slot nearest the arrival whose velocity is the one received.
        const double estimate = (since / kSixteenthNanos - track % 4) / 4.0;
        const int run = static_cast<int>(std::lround((estimate - (message.bytes[2] - 1)) / kSlotsPerVelocityRun));
        const int slot = run * kSlotsPerVelocityRun + message.bytes[2] - 1;
        if (slot < 0 || !matched.insert({track, slot}).second)
            continue;
        const double intended = (slot * 4 + track % 4) * kSixteenthNanos;
        const double chance = FirstChance(cycles, static_cast<double>(startNanos) + intended);
        result.onsets.push_back({intended / 1e9, (since - intended) / 1e6,
                                 (static_cast<double>(message.monotonicNanos) - chance) / 1e6});
    }
    result.received = static_cast<int>(matched.size());
    result.lost = result.sent - result.received;
    return matched;
}

// The instants of the notes not heard, after the start.
std::vector<std::int64_t> LostNotes(const Slots& matched, int seconds) {
    std::vector<std::int64_t> lost;
    for (int track = 0; track < kTracks; ++track) {
        for (int n = track % 4, slot = 0; n < seconds * 8; n += 4, ++slot) {
            if (!matched.contains({track, slot}))
                lost.push_back(std::llround(n * kSixteenthNanos));
        }
    }
    return lost;
}

struct TimeSpan {
    std::int64_t startNanos;
    std::int64_t endNanos;
    bool Holds(std::int64_t nanos) const { return nanos >= startNanos && nanos < endNanos; }
};

// The time the server skipped, on CLOCK_MONOTONIC: between two cycles the
// listener ran whose frames follow each other, the time from where the first
// one's successor was due to where the second began. (Between cycles with
// frames between them, the listener missed cycles the server ran.)
std::vector<TimeSpan> SkippedByServer(const std::vector<nvtest::CMidiCatcher::Span>& cycles) {
    std::vector<TimeSpan> skipped;
    for (std::size_t i = 1; i < cycles.size(); ++i) {
        const auto& before = cycles[i - 1];
        const auto& after = cycles[i];
        if (after.frame == before.frame + before.frames && after.startNanos > before.nextNanos)
            skipped.push_back({before.nextNanos, after.startNanos});
    }
    return skipped;
}

template <typename Spans> bool AnyHolds(const Spans& spans, std::int64_t nanos) {
    return std::any_of(spans.begin(), spans.end(), [nanos](const auto& span) { return span.Holds(nanos); });
}

// Sorts the lost notes by where they were due: in time the server skipped, or
// in cycles it ran and, of those, in cycles the listener missed.
void PlaceLostNotes(const Slots& matched, int seconds, const StartPoint& start, const nvbench::Hearing& hearing,
                    PathResult& result) {
    const std::vector<TimeSpan> skipped = SkippedByServer(hearing.cycles);
    std::vector<TimeSpan> missed;
    for (const auto& range : hearing.missed)
        missed.push_back({range.startNanos, range.endNanos});
    int inMissed = 0;
    for (const std::int64_t due : LostNotes(matched, seconds)) {
        if (AnyHolds(skipped, start.nanos + due)) {
            ++result.lostWhereServerSkipped;
            continue;
        }
        ++result.lostWhereServerRan;
        // The listener's missed cycles are timed on JACK's clock.
        if (start.jackNanos && AnyHolds(missed, *start.jackNanos + due))
            ++inMissed;
    }
    if (start.jackNanos)
        result.lostWhereListenerMissed = inMissed;
}

PathResult PlayThrough(Path path, CMusicScore& song, int seconds, int lookAheadMs, nvbench::CListenerProcess& listener,
                       const nvbench::CServerLog& serverLog) {
    PathResult result;
    result.name = path == Path::kJackPrefixed ? "own JACK client" : "JACK port by name";
    result.sent = SongNotes(seconds);
    midi::CSystemMidiOutputs outputs;
    const int device = nvtest::CMidiCatcher::FindAmong(outputs, path);
    midi::CMemoryInputDeviceList inputs(std::make_shared<midi::CMemoryMidiSource>());
    midi::CPlaybackEngine engine(outputs, inputs);
    engine.OutPort().SetDeviceIndex(device);
    engine.OutPort().SetLookAhead({lookAheadMs, 0});
    if (device < 0 || engine.OpenOutput() != midi::PlaybackFault::kNone || !listener.WaitForConnection()) {
        result.failure = "the output did not connect";
        return result;
    }
    listener.Clear();
    const std::size_t logFrom = serverLog.End();
    const nvbench::CListenerProcess::Mark before = listener.Now();
    const nvtest::CMidiCatcher::Cycle first = before.last;
    engine.SetSong(&song, 0);
    engine.Play();
    // The start is placed on CLOCK_MONOTONIC at once: JACK's clock parts from it slowly.
    std::optional<StartPoint> start;
    while (!engine.IsFinished()) {
        if (!start && engine.GetStartTime().IsSet())
            start = PlaceStart(engine.GetStartTime());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.counted = engine.GetOutputCounts();
    const nvtest::CMidiCatcher::Cycle last = listener.Now().last;
    result.serverLagMs = static_cast<double>(last.monotonicNanos - first.monotonicNanos) / 1e6 -
                         static_cast<std::int32_t>(last.frame - first.frame) * 1000.0 / kSampleRate;
    engine.Stop();
    engine.OutPort().Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    result.xruns = listener.Now().xruns - before.xruns;
    result.server = serverLog.Count(logFrom, serverLog.End());
    nvbench::Hearing hearing = listener.Take();
    result.listenerRealTime = hearing.realTime;
    const auto beforeFirst = [&first](jack_nframes_t frame) { return static_cast<std::int32_t>(frame - first.frame) < 0; };
    std::erase_if(hearing.missed, [&](const auto& range) { return beforeFirst(range.first); });
    std::erase_if(hearing.cycles, [&](const auto& span) { return beforeFirst(span.frame); });
    for (const auto& range : hearing.missed)
        result.listenerMissedCycles += (range.end - range.first) / kCycleFrames;
    if (!start) {
        result.failure = "playback never started";
        return result;
    }
    const Slots matched = MatchOnsets(hearing.messages, hearing.cycles, start->nanos, result);
    PlaceLostNotes(matched, seconds, *start, hearing, result);
    return result;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
}

// The errors (or the program's parts of them) of the onsets intended between the two times.
std::vector<double> Errors(const std::vector<Onset>& onsets, double from, double to, double Onset::*part = &Onset::errorMs) {
    std::vector<double> errors;
    for (const Onset& onset : onsets) {
        if (onset.seconds >= from && onset.seconds < to)
            errors.push_back(onset.*part);
    }
    return errors;
}

struct Summary {
    double p50;
    double p99;
    double max;
    double first;
    double last;
    double programP99;
    double programMax;
    double Drift() const { return last - first; }
};

Summary Summarise(const PathResult& result, int seconds, double stretch) {
    const std::vector<double> all = Errors(result.onsets, 0, seconds);
    const std::vector<double> program = Errors(result.onsets, 0, seconds, &Onset::programMs);
    return {Percentile(all, 0.5),
            Percentile(all, 0.99),
            Percentile(all, 1.0),
            Percentile(Errors(result.onsets, 0, stretch), 0.5),
            Percentile(Errors(result.onsets, seconds - stretch, seconds), 0.5),
            Percentile(program, 0.99),
            Percentile(program, 1.0)};
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// The system's load averages, as /proc/loadavg gives them.
std::string LoadAverages() {
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (file == nullptr)
        return "unknown";
    double one = 0, five = 0, fifteen = 0;
    const bool read = std::fscanf(file, "%lf %lf %lf", &one, &five, &fifteen) == 3;
    std::fclose(file);
    if (!read)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

void PrintServerReports(const PathResult& result) {
    std::printf("%-18s server: driver overruns (\"XRun = N usec\", the machine's) %d", result.name.c_str(),
                result.server.driverOverruns);
    std::set<std::string> clients;
    for (const auto& [client, count] : result.server.notFinished)
        clients.insert(client);
    for (const auto& [client, count] : result.server.finishedLate)
        clients.insert(client);
    for (const std::string& client : clients) {
        const auto count = [&client](const std::map<std::string, int>& counts) {
            const auto found = counts.find(client);
            return found == counts.end() ? 0 : found->second;
        };
        std::printf("; %s: \"was not finished\" %d, \"finished after current callback\" %d", client.c_str(),
                    count(result.server.notFinished), count(result.server.finishedLate));
    }
    std::printf("\n");
}

void Print(const std::vector<PathResult>& results, int seconds, int lookAheadMs, bool synchronous,
           const std::string& loadBefore, const std::string& serverLog) {
    const double stretch = std::min(60.0, seconds / 6.0);
    const bool listenerRealTime = std::all_of(results.begin(), results.end(), [](const PathResult& result) {
        return !result.failure.empty() || result.listenerRealTime;
    });
    std::printf("%d-track song of sixteenths, %d s, JACK dummy server at %d Hz with %d-frame cycles, %s; "
                "look-ahead %d ms\n",
                kTracks, seconds, kSampleRate, kCycleFrames,
                synchronous ? "synchronous (it waits for every client: its cycles stretch, not real time)"
                            : "clocked by real time (asynchronous, as a user's server runs)",
                lookAheadMs);
    std::printf("listener: a process of its own, its process thread %s, a ring to a reader thread; load average "
                "before %s, after %s\n",
                listenerRealTime ? "real-time (as the server schedules its clients)" : "NOT real-time",
                loadBefore.c_str(), LoadAverages().c_str());
    std::printf("onset error in ms against CLOCK_MONOTONIC at the cycle that received each note; beyond: how much "
                "later than the listener's first cycle at or after its instant (what the server's overruns and the "
                "listener's misses leave unexplained: the program's timer thread, or its client's cycles skipped "
                "alone); drift: median of the last %.0f s less the first %.0f s\n",
                stretch, stretch);
    std::printf("heard: note-ons the listener received; lost: the rest, by where they were due: in time the server "
                "skipped (skip: the machine's) or in cycles it ran (ran), and of these in cycles the listener "
                "missed (lost in; - where unknown); late, dropped: the engine's own counts, for information\n");
    std::printf("columns after drift: xruns the server told the listener of, cycles the listener missed, lost notes "
                "due in them, real time the server's frames did not count\n");
    std::printf("%-18s %6s %6s %5s %5s %5s %5s %7s %7s %7s %7s %8s %8s %9s %9s %8s %6s %6s %7s %9s\n", "path", "sent",
                "heard", "lost", "skip", "ran", "late", "dropped", "p50 ms", "p99 ms", "max ms", "bynd p99",
                "bynd max", "first p50", "last p50", "drift ms", "xruns", "missed", "lost in", "lag ms");
    for (const PathResult& result : results) {
        if (!result.failure.empty()) {
            std::printf("%-18s %s\n", result.name.c_str(), result.failure.c_str());
            continue;
        }
        const Summary s = Summarise(result, seconds, stretch);
        const std::string lostThere =
            result.lostWhereListenerMissed ? std::to_string(*result.lostWhereListenerMissed) : "-";
        std::printf("%-18s %6d %6d %5d %5d %5d %5llu %7llu %7.3f %7.3f %7.3f %8.3f %8.3f %9.3f %9.3f %8.3f %6llu %6llu "
                    "%7s %9.3f\n",
                    result.name.c_str(), result.sent, result.received, result.lost, result.lostWhereServerSkipped,
                    result.lostWhereServerRan, static_cast<unsigned long long>(result.counted.late),
                    static_cast<unsigned long long>(result.counted.lost), s.p50, s.p99, s.max, s.programP99,
                    s.programMax, s.first, s.last, s.Drift(), static_cast<unsigned long long>(result.xruns),
                    static_cast<unsigned long long>(result.listenerMissedCycles), lostThere.c_str(),
                    result.serverLagMs);
    }
    std::printf("what the JACK server printed while each path played (all of it in %s):\n", serverLog.c_str());
    for (const PathResult& result : results) {
        if (result.failure.empty())
            PrintServerReports(result);
    }
    std::printf("goals: 0 lost, p99 <= %.0f ms, max <= %.0f ms over 60 s on a quiet machine; under load, 0 lost in "
                "cycles the server ran (a note due in time it skipped is the machine's); no drift (within %.2f ms, "
                "one cycle)\n",
                kGoalP99Ms, kGoalMaxMs, kGoalDriftMs);
    for (const PathResult& result : results) {
        if (!result.failure.empty())
            continue;
        const Summary s = Summarise(result, seconds, stretch);
        std::printf("%-18s 0 lost: %s, 0 lost in cycles the server ran: %s, p99: %s, max: %s, no drift: %s (lost in "
                    "time the server skipped: %d; beyond p99: %s, beyond max: %s)\n",
                    result.name.c_str(), Verdict(result.lost == 0), Verdict(result.lostWhereServerRan == 0),
                    Verdict(s.p99 <= kGoalP99Ms),
                    Verdict(s.max <= kGoalMaxMs), Verdict(std::abs(s.Drift()) <= kGoalDriftMs),
                    result.lostWhereServerSkipped, Verdict(s.programP99 <= kGoalP99Ms),
                    Verdict(s.programMax <= kGoalMaxMs));
    }
}

// This program's own path, to start it again as the listener.
std::string OwnPath() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == nvbench::CListenerProcess::kListenFlag)
        return nvbench::RunListener();
    const bool synchronous = !args.empty() && args.front() == "--sync";
    if (synchronous)
        args.erase(args.begin());
    const int seconds = !args.empty() ? std::max(2, std::atoi(args[0].c_str())) : 60;
    const int lookAheadMs = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : midi::LookAhead::kDefaultMillis;
    const std::string jackd = nvtest::FindJackd();
    if (jackd.empty()) {
        std::fprintf(stderr, "jackd is not installed (package jackd2)\n");
        return 1;
    }
    const nvbench::CServerLog serverLog("/tmp/nv_timing_bench-jackd-" + std::to_string(::getpid()) + ".log");
    nvtest::CJackServer server;
    server.SendOutputTo(serverLog.Path());
    const auto clocking =
        synchronous ? nvtest::CJackServer::Clocking::kSynchronous : nvtest::CJackServer::Clocking::kRealTime;
    if (!server.Start(jackd, kSampleRate, kCycleFrames, clocking)) {
        std::fprintf(stderr, "the JACK server did not start\n");
        return 1;
    }
    nvbench::CListenerProcess listener;
    if (!listener.Start(OwnPath())) {
        std::fprintf(stderr, "the listener did not start\n");
        return 1;
    }
    const std::string loadBefore = LoadAverages();
    CMusicScore song;
    BuildSong(song, seconds);
    std::vector<PathResult> results;
    for (Path path : {Path::kJackPrefixed, Path::kPortName})
        results.push_back(PlayThrough(path, song, seconds, lookAheadMs, listener, serverLog));
    Print(results, seconds, lookAheadMs, synchronous, loadBefore, serverLog.Path());
    return 0;
}
