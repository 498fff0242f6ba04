// The piano roll's repaint in a 1280 x 400 view over one track of 20,000
// notes in 500 bars (five-note chords of eighths): the cached background
// rebuilt (lanes, the visible bars' grid, the notes, the keys) with the play
// line over it, and the play line alone over the cached background, as
// following playback repaints it. Each iteration is one paint. The song's
// measure limit is its length; "bars" and "notes" are what its views hold, and
// "roll_notes" the notes of the roll's model.
#include "bench/support/HandledCounters.h"
#include "editing/PianoRollModel.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "playback/MidiInputDevice.h"
#include "playback/PlaybackEngine.h"
#include "render/ScoreRefresh.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "shell/WorkState.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"
#include "tests/views/RecordedPeers.h"
#include "views/PianoRollDlg.h"
#include "views/PianoRollViewCtrl.h"
#include "tests/support/SharedPainter.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kBars = 500;
constexpr int kEighth = 48;
constexpr int kChord = 5;

// The roll over the generated track, painted once.
class ShownRoll {
public:
    ShownRoll() {
        m_services.Song().SetDocument(&m_document);
        midi::CMidiTrack& tempo = nvtest::AddTrack(m_song);
        static_cast<void>(tempo);
        midi::CMidiTrack& melody = nvtest::AddTrack(m_song);
        melody.AssignChannel(0);
        for (int eighth = 0; eighth < kBars * 8; ++eighth) {
            for (int voice = 0; voice < kChord; ++voice) {
                const int key = 48 + (eighth * 5 + voice * 7) % 36;
                melody.InsertNote(eighth * kEighth, nvtest::NoteOnEvent(0, key, 100, kEighth));
            }
        }
        nvbench::LimitToLength(m_song, kBars);
        m_song.SetCurrentTrack(1);
        CSongBuilder(m_song).ShowAllTracks();
        m_state.song = &m_song;
        m_views.width = 1280;
        m_views.height = 400;
        m_context.SetZoom(1.0f);
        CScoreRefresh(m_context).RefreshScore(0, 1);
        m_services.Work().SetPianoRollShown(1);
        m_services.Work().StoreWorkMode(CWorkState::kWorkPlaying);
        dialog.View().SetDrawContext(m_context);
        dialog.resize(1280, 400 + CPianoRollDlg::kButtonRow);
        dialog.show();
        dialog.View().UpdateFromTrack();
        dialog.View().grab();
    }
    ~ShownRoll() {
        m_services.Work().StoreWorkMode(CWorkState::kWorkNormal);
        m_services.Song().SetDocument(nullptr);
    }
    ShownRoll(const ShownRoll&) = delete;
    ShownRoll& operator=(const ShownRoll&) = delete;

    int Notes() const { return static_cast<int>(m_model.Notes().size()); }
    const CMusicScore& Song() const { return m_song; }

private:
    // The roll's own set of services, as the program hands the frame its set.
    CShellServices m_services;
    CSongDocument m_document;
    CMusicScore& m_song = m_document.Song();
    nvtest::CTestScene m_scene{&m_song};
    nvtest::CTestScoreState m_state;
    nvtest::CTestScoreViews m_views;
    CDrawContext m_context{nvtest::SharedPainter(), m_state, m_views};
    CPianoRollModel m_model{{m_services.Song(), m_services.NoteInput(), m_services.Audition()}};
    std::shared_ptr<midi::CLoopbackLog> m_log = std::make_shared<midi::CLoopbackLog>();
    midi::CLoopbackDeviceList m_devices{m_log};
    midi::CMemoryInputDeviceList m_inputs{std::make_shared<midi::CMemoryMidiSource>()};
    midi::CPlaybackEngine m_engine{m_devices, m_inputs};
    // The measure-width window, and the observer and the transport of a song that runs out.
    nvtest::CRecordedPeers m_recorded;
    nvtest::CRecordedTransport m_transport;

public:
    // Without a scroll window, the lane button has no panes to show.
    CPianoRollDlg dialog{
        m_services, nvtest::SharedPainter(), m_engine, m_model, m_recorded, {m_transport, m_recorded}, {}};
};

void BM_PianoRollBackground(benchmark::State& state) {
    ShownRoll roll;
    if (!nvbench::ReportHandled(state, roll.Song(), nvbench::ViewsHandled(roll.Song())))
        return;
    state.counters["roll_notes"] = roll.Notes();
    // NV_ROLL_PICTURE=FILE keeps a picture of the view to look at.
    if (const char* picture = std::getenv("NV_ROLL_PICTURE"))
        roll.dialog.grab().save(QString::fromLocal8Bit(picture));
    // Each paint leaves the background to be rebuilt by the next.
    for (auto _ : state)
        benchmark::DoNotOptimize(roll.dialog.View().grab());
}
BENCHMARK(BM_PianoRollBackground)->Unit(benchmark::kMillisecond);

void BM_PianoRollPlayLine(benchmark::State& state) {
    ShownRoll roll;
    if (!nvbench::ReportHandled(state, roll.Song(), nvbench::ViewsHandled(roll.Song())))
        return;
    // The play line's redraw keeps the background, which the paint reuses.
    for (auto _ : state) {
        roll.dialog.View().Redraw(false);
        benchmark::DoNotOptimize(roll.dialog.View().grab());
    }
}
BENCHMARK(BM_PianoRollPlayLine)->Unit(benchmark::kMillisecond);

} // namespace
