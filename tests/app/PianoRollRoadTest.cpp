// The piano roll through the main frame, as a user meets it: "钢琴卷帘" on the
// scroll window's bar shows the current track's notes in their lanes; in note
// input a click in a lane puts a note into the track, which the score shows
// and the output sounds, and Ctrl+Z takes it back.
#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/SongTicks.h"

#include "app/ChildFrame.h"
#include "app/FrameWindows.h"
#include "editing/PianoRollModel.h"
#include "model/MidiEvent.h"
#include "model/UndoManager.h"
#include "shell/SongDocument.h"
#include "model/NoteOnMessage.h"
#include "shell/NoteInput.h"
#include "views/PianoRollDlg.h"
#include "views/PianoRollViewCtrl.h"
#include "views/ScrollFormView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <map>

namespace {

using nvtest::kQuarter;
using nvtest::PlacedNote;

class PianoRollRoad : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override {
        OpenMidiFile({{PlacedNote{0, kQuarter, 60}, PlacedNote{kQuarter, kQuarter, 64},
                       PlacedNote{2 * kQuarter, kQuarter, 67}}});
        Song().SetCurrentTrack(1);
        Global& global = Global::Instance();
        global.Settings().User().noteInputMode = 0;
        global.NoteInput().SetInputDuration(3);
        global.NoteInput().SetInputDurationModifier(0);
        Frame().show();
        Frame().Windows().ChildFrame(CChildFrame::kScroll)->showMaximized();
        QApplication::processEvents();
        m_view = &Frame().Windows().PianoRoll()->View();
        m_log->Clear();
    }
    void TearDown() override {
        Global::Instance().Work().StoreWorkMode(Global::kWorkNormal);
        nvtest::CScrollRowsTest::TearDown();
    }

    // The keys of the notes the roll draws, by the x their bars start at.
    std::multimap<int, int> DrawnNotes() {
        gdi::CDcState dc;
        m_view->PaintBackground(dc);
        std::multimap<int, int> notes;
        for (const gdi::DrawCommand& command : dc.Commands()) {
            if (command.kind != nvtest::Kind::StrokePath)
                continue;
            const QRectF bar = command.path.boundingRect();
            // The handles of a selected note are narrower than any note.
            if (bar.left() < CPianoRollViewCtrl::kNoteAreaX || bar.width() < CPianoRollEventCtrl::kMinWidth)
                continue;
            notes.emplace(static_cast<int>(bar.left()),
                          m_view->Keys().KeyAtY(static_cast<int>(bar.center().y()), -1));
        }
        return notes;
    }
    // The keys of the track's notes.
    std::multiset<int> TrackKeys() {
        std::multiset<int> keys;
        for (const midi::CMidiEvent& event : Song().GetTrack(1)->GetEvents()) {
            const midi::CNoteOnMessage* note = midi::NoteOnOf(event);
            if (note != nullptr && note->GetVelocity() > 0)
                keys.insert(note->GetKey());
        }
        return keys;
    }
    // The note digits the scroll view's numbered row of the track shows, from
    // the first beat on (the time signature stands before it).
    int ScoreDigits() {
        CScoreRefresh(Context()).RefreshScore(0, 0);
        const int firstBeat = MeasureBeatStepToX(Song().GetMeasureInfo(), 0, 0, 0, nullptr,
                                                 CScrollViewCtrl::kTimeAxisOffset, Context().XScale());
        int digits = 0;
        for (const auto& [row, drawing] : PaintTrackRows()) {
            for (const gdi::DrawCommand& command : drawing.commands)
                digits += command.kind == nvtest::Kind::Text && command.text.size() == 1 &&
                                  command.text[0] >= QLatin1Char('1') && command.text[0] <= QLatin1Char('7') &&
                                  command.pos.x() >= firstBeat - 2
                              ? 1
                              : 0;
        }
        return digits;
    }
    // Whether the output was sent a note-on of the key.
    bool Heard(int key) const {
        const std::vector<std::uint32_t> sent = m_log->ShortMessages();
        return std::any_of(sent.begin(), sent.end(), nvtest::NoteOnOf(key));
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), m_view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(m_view, &event);
    }
    void Click(QPoint at) {
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    void Drag(QPoint from, QPoint to) {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // The middle of the note of the key, as the roll lays it out.
    QPoint NoteCentre(int key) {
        for (const auto& note : Frame().ScorePeers().PianoRoll().Notes()) {
            if (note->GetKey() == key) {
                const platform::Rect bounds = note->GetBounds(Context().Scene(), nullptr);
                return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
            }
        }
        ADD_FAILURE() << "no note of key " << key;
        return {};
    }
    int UndoSteps() { return Global::Instance().Song().Document()->Undo().GetCurrent(); }

    CPianoRollViewCtrl* m_view = nullptr;
};

TEST_F(PianoRollRoad, ThePianoRollButtonShowsTheCurrentTracksNotesInTheirLanes) {
    CChildFrame& window = *Frame().Windows().ChildFrame(CChildFrame::kScroll);
    EXPECT_EQ(Global::Instance().Work().PianoRollShown(), 0);
    EXPECT_TRUE(DrawnNotes().empty()) << "nothing is built while the roll is hidden";
    Frame().Windows().ScrollForm()->OnCommand(CScrollFormView::kLowerPanes);
    QApplication::processEvents();
    EXPECT_FALSE(window.NamedPane("PianoRollPane")->isHidden());
    EXPECT_TRUE(m_view->isVisible());
    const std::multimap<int, int> notes = DrawnNotes();
    ASSERT_EQ(notes.size(), 3u);
    std::vector<int> keys;
    for (const auto& [x, key] : notes)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int>{60, 64, 67})) << "left to right, each in its key's lane";
    const CMeasureInfo& grid = Song().GetMeasureInfo();
    EXPECT_EQ(notes.begin()->first, TickToX(grid, 0, GridRounding::kNearest, nullptr, CPianoRollViewCtrl::kNoteAreaX,
                                            Context().XScale()));
    // "全部选中" selects them all, and they are drawn with their edge handles.
    const std::size_t before = [&] {
        gdi::CDcState dc;
        m_view->PaintBackground(dc);
        return dc.Commands().size();
    }();
    Frame().Windows().PianoRoll()->OnSelectAll();
    EXPECT_EQ(Frame().ScorePeers().PianoRoll().CountSelected(), 3);
    gdi::CDcState dc;
    m_view->PaintBackground(dc);
    EXPECT_EQ(dc.Commands().size(), before + 3 * 2);
}

TEST_F(PianoRollRoad, AnInputClickInALaneReachesTheTrackTheScoreAndTheOutputAndCtrlZTakesItBack) {
    Frame().Windows().ScrollForm()->OnCommand(CScrollFormView::kLowerPanes);
    QApplication::processEvents();
    Global& global = Global::Instance();
    global.Work().SetWorkMode(Global::kWorkNoteInput);
    const int digitsBefore = ScoreDigits();
    ASSERT_EQ(digitsBefore, 3);
    // In bar 1, on its second beat, in the lane of key 62.
    const platform::Rect lane = m_view->Keys().GetKeyLaneRect(62);
    const int x = MeasureBeatStepToX(Song().GetMeasureInfo(), 1, 1, 0, nullptr, CPianoRollViewCtrl::kNoteAreaX,
                                     Context().XScale());
    Click({x + 1, (lane.top + lane.bottom) / 2});

    EXPECT_EQ(TrackKeys(), (std::multiset<int>{60, 62, 64, 67}));
    const int barStart = Song().GetMeasureInfo().GetMeasure(1).nTicks;
    const midi::CMidiTrack& track = *Song().GetTrack(1);
    const auto added = std::find_if(track.GetEvents().begin(), track.GetEvents().end(), [](const midi::CMidiEvent& e) {
        const midi::CNoteOnMessage* note = midi::NoteOnOf(e);
        return note != nullptr && note->GetVelocity() > 0 && note->GetKey() == 62;
    });
    ASSERT_NE(added, track.GetEvents().end());
    EXPECT_EQ(added->GetTick(), barStart + kQuarter);
    EXPECT_EQ(ScoreDigits(), digitsBefore + 1) << "the score shows it";
    EXPECT_TRUE(nvtest::WaitFor([&] { return Heard(62); })) << "the output sounds it";
    EXPECT_EQ(DrawnNotes().size(), 4u) << "the roll shows it";

    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(m_view, &undo);
    EXPECT_EQ(TrackKeys(), (std::multiset<int>{60, 64, 67}));
    EXPECT_EQ(ScoreDigits(), digitsBefore);
    EXPECT_EQ(DrawnNotes().size(), 3u);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// In select mode a drag moves a note by the lanes it crosses, one undo step;
// a drag over empty lanes draws the red rubber band and selects what it met;
// in delete mode a click on a note deletes it.
TEST_F(PianoRollRoad, TheMouseMovesSelectsAndDeletesNotesByWorkMode) {
    Frame().Windows().ScrollForm()->OnCommand(CScrollFormView::kLowerPanes);
    QApplication::processEvents();
    Global& global = Global::Instance();
    global.Work().SetWorkMode(Global::kWorkNormal);
    const int steps = UndoSteps();
    const QPoint from = NoteCentre(64);
    const platform::Rect target = m_view->Keys().GetKeyLaneRect(65);
    Drag(from, {from.x(), (target.top + target.bottom) / 2});
    EXPECT_EQ(TrackKeys(), (std::multiset<int>{60, 65, 67}));
    EXPECT_EQ(UndoSteps(), steps + 1);

    // The band from above the highest note to below the lowest, over the first two.
    const QPoint first = NoteCentre(60);
    const QPoint second = NoteCentre(65);
    const QPoint bandStart(first.x() - 20, second.y() - 20);
    const QPoint bandEnd(second.x(), first.y() + 4);
    Send(QEvent::MouseButtonPress, bandStart, Qt::LeftButton);
    EXPECT_EQ(m_view->Editor().GetMode(), CSymbolEditor::kModeBand);
    Send(QEvent::MouseMove, bandEnd, Qt::LeftButton);
    gdi::CDcState band;
    m_view->PaintForeground(band);
    const bool red = std::any_of(band.Commands().begin(), band.Commands().end(), [](const gdi::DrawCommand& c) {
        return c.colour == CPianoRollViewCtrl::kBandColour;
    });
    EXPECT_TRUE(red) << "the rubber band is drawn in red";
    Send(QEvent::MouseButtonRelease, bandEnd, Qt::NoButton);
    EXPECT_EQ(Frame().ScorePeers().PianoRoll().CountSelected(), 2);
    EXPECT_EQ(UndoSteps(), steps + 1) << "selecting changes no note";

    global.Work().SetWorkMode(Global::kWorkDelete);
    Click(NoteCentre(67));
    EXPECT_EQ(TrackKeys(), (std::multiset<int>{60, 65}));
    EXPECT_EQ(UndoSteps(), steps + 2);
}

// While the song plays, the clock's ticks reach the roll from the timer thread
// and its play line follows them on the user-interface thread.
TEST_F(PianoRollRoad, WhileTheSongPlaysThePlayLineFollowsTheClock) {
    Frame().Windows().ScrollForm()->OnCommand(CScrollFormView::kLowerPanes);
    QApplication::processEvents();
    Global& global = Global::Instance();
    global.Settings().User().playLineRefresh = 1;
    global.Work().SetEditingView(Global::kScrollView);
    ASSERT_EQ(m_view->GetPlaybackTick(), 0);
    Frame().OnCommand(commands::kPlayPlay);
    ASSERT_EQ(global.Work().GetWorkMode(), Global::kWorkPlaying);
    EXPECT_TRUE(nvtest::WaitFor([this] { return m_view->GetPlaybackTick() > 0; }));
    Frame().OnCommand(commands::kPlayStop);
    const CMeasureInfo& grid = Song().GetMeasureInfo();
    EXPECT_EQ(m_view->GetPlayLineX(), TickToX(grid, m_view->GetPlaybackTick(), GridRounding::kTruncate, nullptr,
                                              CPianoRollViewCtrl::kNoteAreaX, Context().XScale()));
    global.Settings().User().playLineRefresh = 6;
}

// Up and Down, Shift for an octave, move the selected notes; each is one undo step.
TEST_F(PianoRollRoad, UpAndDownTransposeTheSelectedNotes) {
    Frame().Windows().ScrollForm()->OnCommand(CScrollFormView::kLowerPanes);
    QApplication::processEvents();
    Frame().Windows().PianoRoll()->OnSelectAll();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::multiset<int> keys;
    };
    const Step steps[] = {{Qt::Key_Up, Qt::NoModifier, {61, 65, 68}},
                          {Qt::Key_Up, Qt::ShiftModifier, {73, 77, 80}},
                          {Qt::Key_Down, Qt::ShiftModifier, {61, 65, 68}},
                          {Qt::Key_Down, Qt::NoModifier, {60, 64, 67}}};
    for (const Step& step : steps) {
        QKeyEvent press(QEvent::KeyPress, step.key, step.modifiers);
        QApplication::sendEvent(m_view, &press);
        EXPECT_EQ(TrackKeys(), step.keys) << step.key << " " << step.modifiers;
    }
    // An auto-repeated key moves nothing.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(m_view, &repeated);
    EXPECT_EQ(TrackKeys(), (std::multiset<int>{60, 64, 67}));
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(TrackKeys(), (std::multiset<int>{61, 65, 68})) << "the last step undone";
}

} // namespace
