// The section plan and the accompaniment of a generated 200-bar 4/4 melody of
// quarters and eighths, with a style of all seven parts (two-bar mains, fills,
// a four-bar intro, a two-bar ending): each iteration plans the sections and
// writes all seven part tracks. Goal: under 50 ms per generation in a release
// build. The notes written are counted, and the bars and notes of the song's
// views beside them; a song longer than its measure limit is refused.
#include "bench/support/HandledCounters.h"
#include "accomp/ChordManager.h"
#include "accomp/PartTrackHost.h"
#include "accomp/SongAccompaniment.h"
#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MidiOutSink.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/SongEdit.h"
#include "platform/gui/UiPoster.h"
#include "tests/support/TrackBuilder.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

constexpr int kBars = 200;

class CSilentSink final : public midi::CMidiOutSink {
public:
    void SendShortMsg(std::uint32_t, int, int) override {}
};

// Edits are committed without an undo history: the benchmark measures the build.
class CNoHistory final : public CEditRecorder {
public:
    void RecordEdit(CMusicScore&, const QString&, const SongEditScope&) override {}
};

// Owns everything an edit needs: EditSong makes a new CSongEdit on each call, bound to this song
// and to the history that records nothing. The row, track and playback notifications do nothing,
// since there is no window to update.
class CBenchDocument final : public midi::CPartTrackHost {
public:
    CMusicScore& Song() override { return song; }
    CSongEdit EditSong(const QString& what) override { return CSongEdit(song, history, what); }
    midi::CSongAccompaniment& SongAccompaniment() override { return accompaniment; }
    void AddTrackRow(midi::CMidiTrack*, int) override {}
    void PartTrackAdded(int) override {}
    void PlayVisibleTracksOnly(std::vector<int>) override {}

    CMusicScore song;
    CNoHistory history;
    midi::CSongAccompaniment accompaniment;
};

// Fills a pattern with back-to-back eighths of 48 ticks, each sounding for 40 and leaving a gap of
// 8. Two bars give 16 notes, the last on at tick 720 and off at 760, inside the 768 ticks of the
// pattern. Each note-off lies before the next note-on, so appending alone keeps the events in time
// order.
template <class Pattern>
Pattern BarPattern(int bars, int mode, int key) {
    Pattern pattern;
    pattern.header.nBars = static_cast<std::int8_t>(bars);
    pattern.header.nMode = static_cast<std::int8_t>(mode);
    for (int eighth = 0; eighth < 8 * bars; ++eighth) {
        // The pitch cycles through key, key + 4 and key + 8. The highest start key MakeStyle
        // passes is 72 (part 6), so the top note is 80 and stays within MIDI's 0 to 127.
        const auto data1 = static_cast<std::uint8_t>(key + (eighth % 3) * 4);
        pattern.ArrDatas.push_back({midi::PatternEvent::kNoteOn, data1, 90, 0, 0, eighth * 48});
        pattern.ArrDatas.push_back({midi::PatternEvent::kNoteOff, data1, 0, 0, 0, eighth * 48 + 40});
    }
    return pattern;
}

midi::StyleMeterSet MakeStyle() {
    midi::StyleMeterSet set;
    // Both arrays run parallel to set.groups, so a change to the number of groups needs a matching
    // change here. The seven variations, each in modes 0 and 3, come to 14 drum patterns and 84
    // chord patterns.
    const std::array<int, 5> bars = {2, 1, 2, 4, 2};
    const std::array<int, 5> variations = {2, 1, 2, 1, 1};
    for (std::size_t g = 0; g < set.groups.size(); ++g) {
        for (int variation = 0; variation < variations[g]; ++variation) {
            for (const int mode : {0, 3}) {
                set.groups[g].drums.push_back(BarPattern<midi::CDrum>(bars[g], mode, 36));
                for (int part = 1; part <= 6; ++part)
                    set.groups[g].PartList(part).push_back(BarPattern<midi::CChord>(bars[g], mode, 36 + 6 * part));
            }
        }
    }
    return set;
}

// Writes 1200 notes: 100 even bars of four and 100 odd bars of eight. The meter and the bar count
// are set before any note goes in.
void MakeMelody(CMusicScore& song, int ppq) {
    CSongBuilder(song).NewSong();
    CSongBuilder(song).SetPPQ(ppq);
    CSongBuilder(song).MeasureInfo().ResetMeterKey(0, 4, 4);
    CSongBuilder(song).MeasureInfo().UpdateMeasureCount(1, kBars);
    static constexpr std::array<int, 7> kScale = {60, 62, 64, 65, 67, 69, 71};
    midi::CMidiTrack& melody = *CSongBuilder(song).Track(1);
    // A fixed start value gives the same melody on every run, so that timings can be compared.
    std::uint32_t random = 12345;
    for (int bar = 0; bar < kBars; ++bar) {
        // Quarters in even bars, eighths in odd ones.
        const int step = bar % 2 == 0 ? ppq : ppq / 2;
        for (int tick = 0; tick < 4 * ppq; tick += step) {
            // The unsigned product wraps at 32 bits by definition. The key is taken from the upper
            // half because the low bits of such a generator repeat after short periods.
            random = random * 1103515245u + 12345u;
            const int key = kScale[(random >> 16) % kScale.size()];
            melody.InsertNote(bar * 4 * ppq + tick, nvtest::NoteOnEvent(0, key, 100, step));
        }
    }
    // These passes run once, after the last insertion, and as part of the setup they stay out of
    // the measured time.
    melody.Events().Normalize();
    melody.Events().UpdateNotation();
    CMeasureAnalyzer(song).AnalyzeTrack(1);
}

// The argument is the song's ticks per quarter. The sink, the poster and the document are declared
// before the engine that refers to them, so they are destroyed after it.
void BM_PlanAndBuild(benchmark::State& state) {
    CSilentSink sink;
    platform::CUiPoster poster;
    CBenchDocument document;
    midi::CChordManager engine(sink, poster);
    engine.SetSongHost(&document);
    MakeMelody(document.song, static_cast<int>(state.range(0)));
    document.accompaniment.GetMeterSets().push_back(MakeStyle());
    // Equals the length of the last group's pattern in MakeStyle, the two-bar ending.
    document.accompaniment.nEndingBars = 2;
    engine.Settings().nIntroOption = 1;
    for (auto& setting : engine.Settings().PartSettings)
        setting.on = 1;
    // The song is not reset between iterations: from the second one on, planning and building
    // start from a song that has already been through a build.
    for (auto _ : state) {
        engine.Planner().MakeSectionPlan(1, 4, 0, 0);
        engine.Builder().BuildAccompaniment(1);
    }
    // Counted after the loop, so the figure describes the song as the last iteration left it and
    // is no sum over iterations.
    std::int64_t notes = 0;
    for (int i = 0; i < document.song.GetTrackCount(); ++i) {
        if (!document.song.GetTrack(i)->IsAccompaniment())
            continue;
        for (const midi::CMidiEvent& event : document.song.GetTrack(i)->GetEvents())
            notes += event.IsNoteOn() ? 1 : 0;
    }
    state.counters["accompaniment_notes"] = static_cast<double>(notes);
    nvbench::ReportHandled(state, document.song, nvbench::ViewsHandled(document.song));
}
BENCHMARK(BM_PlanAndBuild)->Arg(120)->Arg(480)->Unit(benchmark::kMillisecond);

} // namespace

// Written out instead of BENCHMARK_MAIN so that a QCoreApplication exists before the first
// benchmark starts and until the last has ended.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
