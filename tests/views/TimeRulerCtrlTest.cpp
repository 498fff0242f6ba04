// The time ruler on the loopback playback engine, with the application state of
// an open document and the glyph painter reading it: tick messages posted from
// timer threads and handled here, on the user-interface thread.
#include "views/TimeRulerCtrl.h"
#include "model/SongBuilder.h"

#include "model/MeasureInfo.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "render/NotationPainter.h"
#include "shell/WindowLayer.h"
#include "shell/Global.h"
#include "shell/GlobalScoreState.h"
#include "shell/SongDocument.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/LoopbackEngine.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/SharedPainter.h"
#include "tests/views/RecordedPeers.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using midi::PlaybackFault;

// What the frame is told; only its refreshes are counted.
class CFrameRefreshes final : public CNoObserver {
public:
    void RefreshAll() override { ++count; }

    int count = 0;
};

// The frame's transport as the ruler reaches it: Stop stops the player, as the
// Stop command does, and is recorded.
class CStoppingTransport final : public nvtest::CRecordedTransport {
public:
    explicit CStoppingTransport(midi::CPlaybackEngine& engine) : m_engine(engine) {}
    void Stop() override {
        CRecordedTransport::Stop();
        m_engine.Stop();
    }

private:
    midi::CPlaybackEngine& m_engine;
};

// A timer of its own whose thread generates a tick, numbered as asked, each
// time the test asks for one, and tells its listeners as the clock's thread
// does. (The engine's own clock would also drive its player with the tick.)
class CTickSource final : public midi::CMMTimerListener {
public:
    explicit CTickSource(midi::CMMTimerListener& listener) : m_listener(listener) {
        m_timer.AddListener(this);
        m_timer.AddListener(&listener);
        m_timer.Start(1, 1);
    }
    ~CTickSource() override {
        m_timer.Stop();
        m_timer.RemoveListener(&m_listener);
    }
    CTickSource(const CTickSource&) = delete;
    CTickSource& operator=(const CTickSource&) = delete;

    // Returns once the listeners have been told; false when that did not happen.
    bool Tick(int tick) {
        m_tick = tick;
        m_pending = true;
        return nvtest::WaitUntil([this] { return !m_pending.load(); });
    }

    void OnTimer(midi::CMMTimer& timer) override {
        if (!m_pending.load())
            return;
        timer.tickCounter = m_tick.load();
        timer.NotifyTick();
        m_pending = false;
    }

private:
    midi::CMMTimerListener& m_listener;
    midi::CMMTimer m_timer;
    std::atomic<int> m_tick{0};
    std::atomic<bool> m_pending{false};
};

// A ruler that records when its view would hand its editor the window.
class CRulerWithEditor final : public CTimeRulerCtrl {
public:
    using CTimeRulerCtrl::CTimeRulerCtrl;
    using CTimeRulerCtrl::ControlFont;

    int editorsHanded = 0;
    int cursorWhenHanded = -1;

protected:
    void AttachEditor() override {
        ++editorsHanded;
        cursorWhenHanded = Global::Instance().Work().CursorTick();
    }
};

// The tick messages posted so far reach the window as its event loop runs.
void HandleTickMessages() { QCoreApplication::processEvents(); }

// The open document holds a song that plays fast (600 beats per minute at four
// times the speed: a 4/4 bar of PPQ 96 lasts a tenth of a second) with a note
// in bar 0 and one in bar 1, on a bar grid of 60 bars; the rulers draw through
// a context over the application state as the program's views do.
class TimeRuler : public ::testing::Test {
protected:
    void SetUp() override {
        midi::CMidiTrack& tempo = nvtest::AddTrack(Song());
        tempo.InsertEvent(0, nvtest::MetaEvent(0x51, "01 86 A0"), 1);
        midi::CMidiTrack& melody = nvtest::AddTrack(Song());
        melody.AssignChannel(0);
        melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        melody.InsertNote(kBar, nvtest::NoteOnEvent(0, 62, 100, 96));
        Grid().UpdateMeasureCount(0, 60);
        Grid().ResetStepWidths(0);
        Grid().UpdatePositions();
        Song().SetPlayListsDirty();
        m_global.Song().SetDocument(&m_document);
        Engine().SetSpeedFactor(4.0f);
        Engine().SetSong(&Song(), 0);
    }
    void TearDown() override { Engine().Stop(); }

    CMusicScore& Song() { return m_document.Song(); }
    CMeasureInfo& Grid() { return CSongBuilder(Song()).MeasureInfo(); }
    midi::CPlaybackEngine& Engine() { return m_output.engine; }
    // Where the rulers stop a song that ran out and tell the frame.
    CTimeRulerCtrl::RunOut RunOut() { return {m_transport, m_refreshes}; }
    void SetRefreshEvery(int n) { m_global.Settings().User().playLineRefresh = n; }
    int PointX(int measure, int beat, int split) {
        return MeasureBeatStepToX(Grid(), measure, beat, split, nullptr, CTimeRulerCtrl::kTimeAxisOffset,
                                  m_context.XScale());
    }

    static constexpr int kBar = 384;

    nvtest::CGlobalStateGuard m_guard;
    Global& m_global = Global::Instance();
    CSongDocument m_document;
    CGlobalScoreState m_state{m_global};
    CEmptyScoreViews m_noViews;
    CDrawContext m_context{nvtest::SharedPainter(), m_state, m_noViews};
    CFrameRefreshes m_refreshes;
    nvtest::CScriptedMessageBoxes m_boxes;
    nvtest::CLoopbackEngine m_output;
    CStoppingTransport m_transport{m_output.engine};
};

TEST_F(TimeRuler, ActsOnEveryNthTickMessage) {
    struct Case {
        const char* name;
        int n;
        int messages;
        std::vector<int> acting;
    };
    for (const Case& c : {Case{"six: the seventh, then every sixth", 6, 20, {7, 13, 19}},
                          Case{"one: all but the first", 1, 5, {2, 3, 4, 5}},
                          Case{"zero: every one", 0, 3, {1, 2, 3}},
                          Case{"negative: every one", -2, 3, {1, 2, 3}}}) {
        SCOPED_TRACE(c.name);
        SetRefreshEvery(c.n);
        CTimeRulerCtrl ruler(m_global, nvtest::SharedPainter(), Engine(), RunOut());
        ruler.SetDrawContext(m_context);
        ruler.AttachToSong();
        CTickSource source(ruler);
        std::vector<int> acting;
        for (int message = 1; message <= c.messages; ++message) {
            m_global.Work().SetCursorTick(-1);
            ASSERT_TRUE(source.Tick(1000 + message));
            HandleTickMessages();
            // An acting message scrolls the painter to the timer's tick, which moves the cursor there.
            if (m_global.Work().CursorTick() == 1000 + message)
                acting.push_back(message);
            else
                EXPECT_EQ(m_global.Work().CursorTick(), -1) << "message " << message;
        }
        EXPECT_EQ(acting, c.acting);
    }
}

// While the window is busy the ticks wait as one message: a message that acts
// acts once, on the newest tick, and the every-N-th rule goes on from it.
TEST_F(TimeRuler, TicksThatWaitForTheWindowActAsOneMessage) {
    SetRefreshEvery(6);
    CTimeRulerCtrl ruler(m_global, nvtest::SharedPainter(), Engine(), RunOut());
    ruler.SetDrawContext(m_context);
    ruler.AttachToSong();
    CTickSource source(ruler);
    // Every action scrolls the views' bars once.
    nvtest::CallLog calls;
    nvtest::CTestScoreViews views;
    views.log = &calls;
    m_context.SetViews(views);
    const auto scrolls = [&calls] { return std::count(calls.begin(), calls.end(), std::string("scroll bars")); };
    for (int tick = 1; tick <= 20; ++tick)
        ASSERT_TRUE(source.Tick(tick));
    m_global.Work().SetCursorTick(-1);
    HandleTickMessages();
    EXPECT_EQ(m_global.Work().CursorTick(), 20) << "the newest tick";
    EXPECT_EQ(scrolls(), 1) << "one action for the twenty ticks";
    std::vector<int> acting;
    for (int message = 1; message <= 7; ++message) {
        ASSERT_TRUE(source.Tick(100 + message));
        HandleTickMessages();
        if (m_global.Work().CursorTick() == 100 + message)
            acting.push_back(message);
    }
    EXPECT_EQ(acting, std::vector<int>{6}) << "the acting message counts as the first of the next six";
    EXPECT_EQ(scrolls(), 2);
}

TEST_F(TimeRuler, AFinishedSongIsStoppedOnceAndTheTicksQueuedBehindItDoNothing) {
    struct Case {
        const char* name;
        bool songAtAttach;
    };
    for (const Case& c : {Case{"attached to the song", true}, Case{"attached while there was no song", false}}) {
        SCOPED_TRACE(c.name);
        m_refreshes.count = 0;
        m_transport.calls.clear();
        SetRefreshEvery(2);
        CTimeRulerCtrl ruler(m_global, nvtest::SharedPainter(), Engine(), RunOut());
        ruler.SetDrawContext(m_context);
        if (!c.songAtAttach)
            m_global.Song().SetDocument(nullptr);
        ruler.AttachToSong();
        m_global.Song().SetDocument(&m_document);
        m_global.Work().SetCursorTick(7);
        // Playing bar 1 alone, from its start.
        Engine().SetStartTick(kBar);
        ASSERT_EQ(Engine().Play(), PlaybackFault::kNone);
        m_global.Work().StoreWorkMode(Global::kWorkPlaying);
        ASSERT_TRUE(nvtest::WaitUntil([this] { return Engine().IsFinished(); }));
        // Every tick of the bar was counted before any is handled: after the one
        // that stops the song, dozens are left that would scroll to the rewound clock.
        HandleTickMessages();
        if (c.songAtAttach) {
            EXPECT_FALSE(Engine().IsPlaying());
            EXPECT_EQ(m_global.Work().GetWorkMode(), Global::kWorkNormal);
            EXPECT_EQ(m_refreshes.count, 1);
            EXPECT_EQ(m_transport.calls, std::vector<std::string>{"Stop"}) << "stopped as the Stop command stops it";
            EXPECT_EQ(m_global.Work().CursorTick(), kBar) << "the cursor stays at the play position";
            EXPECT_EQ(Grid().GetOriginMeasure(), 1);
            EXPECT_EQ(ruler.GetHorzScrollPos(), 1);
            // The stop left the count at 0: of the messages after it the third acts first.
            CTickSource source(ruler);
            std::vector<int> acting;
            for (int message = 1; message <= 3; ++message) {
                ASSERT_TRUE(source.Tick(2000 + message));
                HandleTickMessages();
                if (m_global.Work().CursorTick() == 2000 + message)
                    acting.push_back(message);
            }
            EXPECT_EQ(acting, std::vector<int>{3});
            EXPECT_EQ(m_refreshes.count, 1) << "the engine still says finished, but the song was stopped";
            EXPECT_EQ(m_transport.calls.size(), 1u);
        } else {
            EXPECT_TRUE(Engine().IsPlaying()) << "a ruler that joined no clock hears nothing";
            EXPECT_EQ(m_global.Work().GetWorkMode(), Global::kWorkPlaying);
            EXPECT_EQ(m_refreshes.count, 0);
            EXPECT_TRUE(m_transport.calls.empty());
            EXPECT_EQ(m_global.Work().CursorTick(), 7);
            EXPECT_EQ(ruler.GetHorzScrollPos(), 0);
        }
        Engine().Stop();
        m_global.Work().StoreWorkMode(Global::kWorkNormal);
    }
}

TEST_F(TimeRuler, AFailedTickIsShownOnceAndFollowingStopsUntilTheNextAttach) {
    SetRefreshEvery(0);
    CTimeRulerCtrl ruler(m_global, nvtest::SharedPainter(), Engine(), RunOut());
    ruler.SetDrawContext(m_context);
    ruler.AttachToSong();
    CTickSource source(ruler);
    // The scroll view fails to take its new scroll position.
    nvtest::CTestScoreViews views;
    views.throwOn = "scroll bars";
    m_context.SetViews(views);
    m_global.Work().SetCursorTick(5);
    ASSERT_TRUE(source.Tick(100));
    ASSERT_TRUE(source.Tick(200));
    HandleTickMessages();
    ASSERT_EQ(m_boxes.Shown().size(), 1u) << "the second queued message is dropped";
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("OnTick ruler error!"));
    EXPECT_EQ(m_boxes.Shown()[0].icon, platform::MsgIcon::Error);
    ASSERT_TRUE(source.Tick(300));
    HandleTickMessages();
    EXPECT_EQ(m_boxes.Shown().size(), 1u) << "nothing more is posted";

    views.throwOn.clear();
    ruler.AttachToSong();
    ASSERT_TRUE(source.Tick(400));
    HandleTickMessages();
    EXPECT_EQ(m_global.Work().CursorTick(), 400) << "attached again, it follows again";
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
}

TEST_F(TimeRuler, AttachingResetsTheOriginAndCursorThenHandsTheEditorTheWindow) {
    for (const bool withSong : {true, false}) {
        SCOPED_TRACE(withSong ? "with a song" : "without a song");
        Grid().SetOriginMeasure(3);
        m_global.Work().SetCursorTick(500);
        m_global.Song().SetDocument(withSong ? &m_document : nullptr);
        CRulerWithEditor ruler(m_global, nvtest::SharedPainter(), Engine(), RunOut());
        ruler.SetDrawContext(m_context);
        ruler.AttachToSong();
        m_global.Song().SetDocument(&m_document);
        EXPECT_EQ(Grid().GetOriginMeasure(), withSong ? 0 : 3);
        EXPECT_EQ(m_global.Work().CursorTick(), 0);
        EXPECT_EQ(ruler.ControlFont().family(), QStringLiteral("Gulim"));
        EXPECT_EQ(ruler.editorsHanded, 1);
        EXPECT_EQ(ruler.cursorWhenHanded, 0) << "the editor is handed the window last";
    }
}

TEST_F(TimeRuler, GoesToTheSongsStartAndEndOnlyWhenAttached) {
    const int last = Song().GetLastTick();
    ASSERT_GT(last, kBar);
    struct Case {
        const char* name;
        bool attached;
        bool toEnd;
        int tick;       // where the player, its position and the cursor end up
        int endMark;
    };
    for (const Case& c : {Case{"to the end", true, true, last, last}, Case{"to the start", true, false, 0, 11},
                          Case{"to the end, detached", false, true, 50, 11},
                          Case{"to the start, detached", false, false, 50, 11}}) {
        SCOPED_TRACE(c.name);
        CTimeRulerCtrl ruler(m_global, nvtest::SharedPainter(), Engine(), RunOut());
        ruler.SetDrawContext(m_context);
        if (c.attached)
            ruler.AttachToSong();
        Engine().SetStartTick(50);
        Engine().Seek(50);
        m_global.Work().SetCursorTick(50);
        m_global.Work().SetSongEndMarkTick(11);
        if (c.toEnd)
            ruler.MoveToSongEnd();
        else
            ruler.MoveToSongStart();
        EXPECT_EQ(Engine().GetStartTick(), c.tick);
        EXPECT_EQ(Engine().GetCurrentTick(), c.tick);
        EXPECT_EQ(m_global.Work().CursorTick(), c.tick);
        EXPECT_EQ(m_global.Work().SongEndMarkTick(), c.endMark);
    }
}

TEST_F(TimeRuler, AClickSetsTheCursorToTheGridPointUnderIt) {
    CTimeRulerCtrl ruler(m_global, nvtest::SharedPainter(), Engine(), RunOut());
    ruler.SetDrawContext(m_context);
    ruler.resize(1200, 32);
    ruler.AttachToSong();
    struct Point {
        int measure;
        int beat;
        int split;
    };
    for (const Point& p : {Point{0, 0, 0}, Point{0, 1, 3}, Point{1, 2, 0}, Point{2, 3, 7}}) {
        SCOPED_TRACE("measure " + std::to_string(p.measure) + " beat " + std::to_string(p.beat) + " split " +
                     std::to_string(p.split));
        m_global.Work().SetCursorTick(-1);
        // Just right of the point: the point's own tick, nothing of the way to the next.
        QTest::mouseClick(&ruler, Qt::LeftButton, {}, QPoint(PointX(p.measure, p.beat, p.split) + 1, 20));
        EXPECT_EQ(m_global.Work().CursorTick(), MeasureBeatStepToTick(Grid(), p.measure, p.beat, p.split));
    }
    m_global.Work().SetCursorTick(-1);
    QTest::mouseClick(&ruler, Qt::RightButton, {}, QPoint(PointX(1, 0, 0) + 1, 20));
    EXPECT_EQ(m_global.Work().CursorTick(), -1) << "the right button";
    CTimeRulerCtrl detached(Global::Instance(), nvtest::SharedPainter(), Engine(), RunOut());
    detached.resize(1200, 32);
    QTest::mouseClick(&detached, Qt::LeftButton, {}, QPoint(PointX(1, 0, 0) + 1, 20));
    EXPECT_EQ(m_global.Work().CursorTick(), -1) << "a ruler without a song";
}

TEST_F(TimeRuler, DrawsTheFullRulerBandFromTheTimeAxisOffset) {
    midi::CMidiTrack& melody = *CSongBuilder(Song()).Track(1);
    melody.InsertEvent(
        kBar,
        midi::CMidiEvent(midi::CMetaMessage::CreateText(midi::CMetaMessage::kMarker, QStringLiteral("Verse")), 0, kBar),
        0);
    Song().GetMarkers().Collect(Song());
    m_global.Work().ViewState().selectionStart = 0;
    m_global.Work().ViewState().selectionEnd = kBar;
    CTimeRulerCtrl ruler(m_global, nvtest::SharedPainter(), Engine(), RunOut());
    ruler.SetDrawContext(m_context);
    ruler.resize(1200, 60);
    ruler.AttachToSong();
    const QImage image = ruler.grab().toImage();
    const int axis = CTimeRulerCtrl::kTimeAxisOffset;
    EXPECT_EQ(image.pixelColor(axis - 10, 4), QColor(116, 136, 172)) << "the header left of the axis";
    EXPECT_EQ(image.pixelColor(1150, 4), QColor(105, 126, 166)) << "the axis";
    // The split marks cross the selection: most of it shows black, nothing right of it.
    const GridXScale scale = m_context.XScale();
    const int selectionEnd = TickToX(Grid(), kBar, GridRounding::kNearest, nullptr, axis, scale);
    const auto blackIn = [&image](int from, int to) {
        int black = 0;
        for (int x = from; x < to; ++x)
            black += image.pixelColor(x, 30) == QColor(0, 0, 0) ? 1 : 0;
        return black;
    };
    EXPECT_GT(blackIn(axis, selectionEnd), (selectionEnd - axis) / 2) << "the selection from the axis on";
    EXPECT_EQ(blackIn(selectionEnd + 1, 1150), 0);
    const int markerX = selectionEnd;
    EXPECT_EQ(image.pixelColor(markerX + 1, 40), QColor(0, 80, 180)) << "the markers of the full band";
}

TEST(TimeRulerAlone, ARulerNeverAttachedTouchesNoTimerWhenDestroyed) {
    nvtest::CGlobalStateGuard guard;
    for (const bool attachWithoutSong : {false, true}) {
        SCOPED_TRACE(attachWithoutSong ? "attached while there was no song" : "never attached");
        Global::Instance().Song().SetDocument(nullptr);
        auto output = std::make_unique<nvtest::CLoopbackEngine>();
        nvtest::CRecordedTransport transport;
        CFrameRefreshes refreshes;
        auto ruler = std::make_unique<CTimeRulerCtrl>(Global::Instance(), nvtest::SharedPainter(), output->engine,
                                                      CTimeRulerCtrl::RunOut{transport, refreshes});
        if (attachWithoutSong)
            ruler->AttachToSong();
        // The engine and its clock are gone first: a ruler that reached for the
        // timer now would read freed memory, which the sanitizer build reports.
        output.reset();
        ruler.reset();
    }
}

} // namespace
