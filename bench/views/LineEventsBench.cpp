// The controller lane over one track of 50,000 volume changes (one every 32nd
// step, the melody's notes between them): ms per rebuild of the
// lane's value symbols from the track, as every score refresh does while the
// lane is shown, and ms per paint of the lane view at 1280 x 150 into an
// image, at the song's first bar and scrolled to its middle. The song's measure
// limit is its length; "bars", "song_bars" and "notes" are what its views hold.
#include "bench/support/HandledCounters.h"
#include "editing/EditSelection.h"
#include "editing/LineEventsModel.h"
#include "editing/PianoRollModel.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "render/ScoreRefresh.h"
#include "shell/ShellServices.h"
#include "shell/SongAccess.h"
#include "shell/SongDocument.h"
#include "shell/SymbolTools.h"
#include "shell/WorkState.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"
#include "tests/views/RecordedPeers.h"
#include "views/LineEventsViewCtrl.h"
#include "tests/support/SharedPainter.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdlib>

namespace {

constexpr int kControllers = 50000;
constexpr int kStepTicks = 12;
constexpr int kVolumeKind = 6;
constexpr int kLaneWidth = 1280;
constexpr int kLaneHeight = 150;

// The song's second track: the volume changes with a note every eighth step.
midi::CMidiTrack& AddVolumeTrack(CMusicScore& song) {
    static_cast<void>(nvtest::AddTrack(song));
    midi::CMidiTrack& track = nvtest::AddTrack(song);
    track.AssignChannel(0);
    for (int i = 0; i < kControllers; ++i) {
        const int tick = i * kStepTicks;
        track.InsertEvent(tick, nvtest::ControllerEvent(0, 7, i % 128, tick), 1);
        if (i % 8 == 0)
            track.InsertNote(tick, nvtest::NoteOnEvent(0, 60 + i % 12, 100, 4 * kStepTicks, tick));
    }
    return track;
}

void BM_BuildLaneSymbols(benchmark::State& state) {
    CSongDocument document;
    CMusicScore& song = document.Song();
    const midi::CMidiTrack& track = AddVolumeTrack(song);
    nvbench::LimitToContent(song);
    CSongAccess access;
    access.SetDocument(&document);
    nvtest::CTestScene scene{&song};
    CSymbolTools tools;
    CLineEventsModel lane({access, tools, nvtest::SharedPainter()});
    lane.SetView(&scene, {});
    lane.SetClient(0, kLaneHeight, kScrollViewOriginX);
    lane.SetKind(kVolumeKind);
    CLineEventsModel::Symbols symbols;
    for (auto _ : state) {
        lane.BuildLaneSymbols(track, -1, -1, symbols);
        benchmark::DoNotOptimize(symbols.data());
    }
    state.counters["values"] = static_cast<double>(symbols.size());
    nvbench::ReportHandled(state, song, nvbench::ViewsHandled(song));
}
BENCHMARK(BM_BuildLaneSymbols)->Unit(benchmark::kMillisecond);

// The lane view showing the volume track's values, laid out as the score
// views lay them out at zoom 1.
class ShownLane {
public:
    ShownLane() {
        AddVolumeTrack(m_song);
        nvbench::LimitToContent(m_song);
        m_services.Song().SetDocument(&m_document);
        m_song.SetCurrentTrack(1);
        CSongBuilder(m_song).ShowAllTracks();
        m_state.song = &m_song;
        m_views.width = kLaneWidth;
        m_context.SetZoom(1.0f);
        CScoreRefresh(m_context).RefreshScore(0, 1);
        m_services.Work().SetLaneShown(1);
        m_model.SetKind(kVolumeKind);
        m_model.SetView(&m_context.Scene(), {});
        view.SetDrawContext(m_context);
        view.resize(kLaneWidth, kLaneHeight);
        view.UpdateFromTrack();
    }
    ~ShownLane() { m_services.Song().SetDocument(nullptr); }
    ShownLane(const ShownLane&) = delete;
    ShownLane& operator=(const ShownLane&) = delete;

    int Bars() const { return m_song.GetMeasureInfo().GetMeasureCount(); }
    void ScrollToBar(int bar) { m_song.DerivedMeasureInfo().SetOriginMeasure(bar); }
    int Values() const { return static_cast<int>(m_model.LaneSymbols().size()); }
    const CMusicScore& Song() const { return m_song; }

private:
    CShellServices m_services;
    CSongDocument m_document;
    CMusicScore& m_song = m_document.Song();
    nvtest::CTestScoreState m_state;
    nvtest::CTestScoreViews m_views;
    CDrawContext m_context{nvtest::SharedPainter(), m_state, m_views};
    CLineEventsModel m_model{{m_services.Song(), m_services.SymbolTools(), nvtest::SharedPainter()}};
    // What the lane reaches beside its values; a paint calls none of them.
    CPianoRollModel m_pianoRoll{{m_services.Song(), m_services.NoteInput(), m_services.Audition()}};
    CEditSelection m_selection{m_services.Work().ViewState()};
    nvtest::CRecordedPeers m_measureWidth;

public:
    CLineEventsViewCtrl view{m_services, nvtest::SharedPainter(), m_model, {m_pianoRoll, m_selection, m_measureWidth}};
};

// Argument 0: the song's first bar in view; 1: its middle one.
void BM_LanePaint(benchmark::State& state) {
    ShownLane lane;
    if (!nvbench::ReportHandled(state, lane.Song(), nvbench::ViewsHandled(lane.Song())))
        return;
    lane.ScrollToBar(lane.Bars() / 2 * static_cast<int>(state.range(0)));
    QImage image(kLaneWidth, kLaneHeight, QImage::Format_RGB32);
    int first = 0;
    int last = 0;
    lane.view.GetVisibleSymbolRange(first, last);
    state.counters["grid_bars"] = lane.Bars();
    state.counters["values"] = lane.Values();
    state.counters["drawn"] = last - first + 1;
    for (auto _ : state) {
        lane.view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    // NV_LANE_PICTURE=FILE keeps the last paint to look at.
    if (const char* picture = std::getenv("NV_LANE_PICTURE"))
        image.save(QString::fromLocal8Bit(picture));
}
BENCHMARK(BM_LanePaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
