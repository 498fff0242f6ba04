// The user's wait after an edit in the running program: the real main frame,
// offscreen, 1600 x 1000, over a generated 16-track song of 500 or 2000 bars
// opened as the user opens it, the scroll view the editing view. Each iteration is one
// event, a click in note-input mode that puts a note in, Undo or Redo (the
// command as its key runs it), timed from the event to the end of the last
// paint it causes. What an iteration does is taken back untimed, so every
// iteration meets the same song. The measure limit is the song's length, so
// the views hold all of it; the bars they draw and the notes in them are
// printed beside the times, and a song cut short is refused.
#include "app/MainFrame.h"
#include "bench/support/HandledCounters.h"
#include "commands/CommandIds.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "platform/AppPaths.h"
#include "playback/MidiInputDevice.h"
#include "playback/MidiOutputDevice.h"
#include "render/HitTests.h"
#include "shell/AppSettings.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "views/ScrollViewCtrl.h"

#include "tests/support/GeneratedSong.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SharedPainter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTracks = 16;

// The processor time of the calling thread.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Counts the paints of every window.
class CPaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The frame with the song open, in note-input mode on the numbered row of
// track 1.
class CEditedFrame {
public:
    explicit CEditedFrame(int bars) {
        ::setenv("NOTAVERA_HOME", m_home.path().toLocal8Bit().constData(), 1);
        platform::CreateProgramFolders();
        const std::filesystem::path file = m_home.filePath(QStringLiteral("song.mid")).toStdString();
        if (!nvtest::WriteGeneratedMidiFile(file, kTracks, bars, nvtest::Density::kTypical))
            return;
        m_frame = std::make_unique<CMainFrame>(m_services, nvtest::SharedPainter(), m_outputs, m_inputs);
        m_frame->Create();
        // After the frame's read of the settings file, before the open takes it.
        m_services.Settings().SetMeasureLimit(bars);
        m_frame->resize(1600, 1000);
        m_frame->show();
        m_frame->ToolWindowPart().ShowStartupPanels();
        if (m_frame->Files().OpenFile(QString::fromStdString(file.string())) != 1)
            return;
        CShellServices& services = m_frame->Services();
        services.Work().SetEditingView(CWorkState::kScrollView);
        services.Work().SetWorkMode(CWorkState::kWorkNoteInput);
        services.Settings().User().noteInputMode = 0;
        services.NoteInput().SetInputDuration(3);
        services.NoteInput().SetTripletInput(0);
        Song().SetCurrentTrack(1);
        services.Work().SetRowPart(CWorkState::kNumberedRow);
        for (QWidget* child : m_frame->findChildren<QWidget*>()) {
            if (auto* view = dynamic_cast<CScrollViewCtrl*>(child))
                m_view = view;
        }
        qApp->installEventFilter(&m_counter);
        Settle();
    }
    ~CEditedFrame() { qApp->removeEventFilter(&m_counter); }
    CEditedFrame(const CEditedFrame&) = delete;
    CEditedFrame& operator=(const CEditedFrame&) = delete;

    bool Ready() const { return m_view != nullptr; }
    // What the views hold of the song as it stands.
    nvbench::HandledSong Handled() { return nvbench::ViewsHandled(Song()); }
    CMusicScore& Song() { return m_frame->Document().Song(); }
    int Steps() { return m_frame->Document().Undo().GetCurrent(); }

    // The second beat of the third measure, on the numbered row of track 1, a
    // step above its base line; found before the click, as the user aims.
    QPoint NotePoint() {
        CScoreHitTests(m_frame->DrawContext()).LayoutScrollRows();
        const int y = Song().GetTrack(1)->Settings().GetScrollRowMetrics().numberedY - 12;
        const int x = MeasureBeatStepToX(Song().GetMeasureInfo(), 2, 1, 0, nullptr, CScrollViewCtrl::kTimeAxisOffset,
                                         m_frame->DrawContext().XScale());
        return {x, y};
    }
    void ClickAt(QPoint point) {
        Send(QEvent::MouseMove, point);
        Send(QEvent::MouseButtonPress, point);
        Send(QEvent::MouseButtonRelease, point);
    }
    void Command(int id) { m_frame->OnCommand(id); }

    // Handles events until a pass paints nothing more; the end of the last
    // paint, or `since` when nothing painted after it.
    Clock::time_point Settle(Clock::time_point since = Clock::now()) {
        Clock::time_point last = since;
        for (int quiet = 0; quiet < 3;) {
            const int before = m_counter.paints;
            QApplication::processEvents();
            if (m_counter.paints != before) {
                last = Clock::now();
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        return last;
    }

private:
    void Send(QEvent::Type type, QPoint at) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), m_view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(m_view, &event);
    }

    QTemporaryDir m_home;
    nvtest::CScriptedMessageBoxes m_boxes;
    std::shared_ptr<midi::CLoopbackLog> m_log = std::make_shared<midi::CLoopbackLog>();
    midi::CLoopbackDeviceList m_outputs{m_log};
    midi::CMemoryInputDeviceList m_inputs{std::make_shared<midi::CMemoryMidiSource>()};
    // The frame's own set of services, as the program hands it its set.
    CShellServices m_services;
    std::unique_ptr<CMainFrame> m_frame;
    CScrollViewCtrl* m_view = nullptr;
    CPaintCounter m_counter;
};

enum class EditEvent { kInsert, kUndo, kRedo };

void BM_GuiEditToRepaint(benchmark::State& state) {
    CEditedFrame frame(static_cast<int>(state.range(1)));
    if (!frame.Ready()) {
        state.SkipWithError("the frame did not open the song");
        return;
    }
    if (!nvbench::ReportHandled(state, frame.Song(), frame.Handled()))
        return;
    const auto event = static_cast<EditEvent>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        // Untimed: the song as the event expects it.
        if (event != EditEvent::kInsert)
            frame.ClickAt(frame.NotePoint());
        if (event == EditEvent::kRedo)
            frame.Command(commands::kEditUndo);
        frame.Settle();
        const int steps = frame.Steps();
        const QPoint note = frame.NotePoint();

        const double startCpu = ThreadCpuSeconds();
        const Clock::time_point start = Clock::now();
        switch (event) {
        case EditEvent::kInsert: frame.ClickAt(note); break;
        case EditEvent::kUndo: frame.Command(commands::kEditUndo); break;
        case EditEvent::kRedo: frame.Command(commands::kEditRedo); break;
        }
        const Clock::time_point end = frame.Settle(Clock::now());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        cpu += ThreadCpuSeconds() - startCpu;

        if (frame.Steps() == steps) {
            state.SkipWithError("the event changed nothing");
            return;
        }
        // Untimed: back to the song the iteration began with.
        if (event != EditEvent::kUndo)
            frame.Command(commands::kEditUndo);
    }
    // What the window thread worked of the wait, which a loaded machine stretches less.
    state.counters["event_cpu_ms"] =
        benchmark::Counter(cpu * 1e3 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GuiEditToRepaint)
    ->ArgNames({"insert0_undo1_redo2", "bars"})
    ->ArgsProduct({{static_cast<int>(EditEvent::kInsert), static_cast<int>(EditEvent::kUndo),
                    static_cast<int>(EditEvent::kRedo)},
                   {500, 2000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
