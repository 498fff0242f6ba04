// The scroll view on a song the main frame opened: what it paints (header
// column, ruler band, a row per track but the tempo track), scrolling by bars
// and pixels and with the wheel, following playback, and the mouse by work
// mode with what it leaves in the cursor, the edit selection and the undo
// history.
#include "views/ScrollViewCtrl.h"

#include "model/SongBuilder.h"
#include "render/HitTests.h"
#include "tests/app/ScrollRowsFixture.h"
#include "tests/views/RecordedPeers.h"
#include "tests/views/TwoTrackNotes.h"
#include "tests/support/SongEdits.h"

#include "app/MainFrame.h"
#include "app/toolwindows/MeasureScaleSettingDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "dialogs/NotePropertyDlg.h"
#include "commands/CommandIds.h"
#include "editing/EditSelection.h"
#include "model/EventList.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "model/UndoManager.h"
#include "playback/MMTimer.h"
#include "shell/SongDocument.h"
#include "shell/ScoreViewPeers.h"
#include "symbols/GraphCtrls.h"
#include "symbols/LabelCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QMouseEvent>
#include <QWheelEvent>

#include <optional>
#include <stdexcept>

namespace {

using nvtest::kNotes;
using nvtest::kQuarter;

// A track symbol whose hit test fails, as a damaged symbol would.
class CFailingTrackLabel final : public CLabelCtrl {
public:
    std::unique_ptr<CSymbolBase> Clone() const override { return std::make_unique<CFailingTrackLabel>(*this); }
    int HitTestPoint(const CSymbolScene&, QPoint) const override { throw std::runtime_error("damaged symbol"); }
};

// A control bar whose tempo box fails, as a broken window would.
class CFailingForm final : public CScoreForm {
public:
    void UpdateToolButtons() override {}
    void ShowTempo(int) override { throw std::runtime_error("tempo box gone"); }
};

class ScrollView : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override {
        OpenMidiFile({kNotes, kNotes});
        SetScoreType(0);
        m_view = m_rows;
        m_view->resize(1000, 420);
        m_view->ResetVScroll();
        m_view->ScrollToBar(0);
        Paint();
    }
    void TearDown() override {
        Global& global = Global::Instance();
        global.Work().StoreWorkMode(Global::kWorkNormal);
        global.Settings().User().noteInputMode = 0;
        global.Settings().User().playLineRefresh = 6;
        nvtest::CScrollRowsTest::TearDown();
    }

    // What the view paints, recorded.
    gdi::CDcState& Paint() {
        m_painted.ClearCommands();
        m_view->PaintBackground(m_painted);
        return m_painted;
    }
    int Texts(const QString& text) const {
        return static_cast<int>(std::count_if(m_painted.Commands().begin(), m_painted.Commands().end(),
                                              [&](const gdi::DrawCommand& c) { return c.text == text; }));
    }
    int TickAt(int x) {
        return XToTick(Global::Instance().Song().GetMeasureInfo(), x, nullptr, CTimeRulerCtrl::kTimeAxisOffset,
                       Context().XScale());
    }
    int XOf(int tick) {
        return TickToX(Global::Instance().Song().GetMeasureInfo(), tick, GridRounding::kNearest, nullptr,
                       CTimeRulerCtrl::kTimeAxisOffset, Context().XScale());
    }
    // The middle of the track's numbered row, at x.
    QPoint InRow(int track, int x) {
        const midi::ScrollRowMetrics& rows = Song().GetTrack(track)->Settings().GetScrollRowMetrics();
        return {x, rows.numberedY - rows.numberedMargin / 2};
    }
    // A point of the track's row on which a note lies.
    std::optional<QPoint> NotePoint(int track) {
        const midi::ScrollRowMetrics& rows = Song().GetTrack(track)->Settings().GetScrollRowMetrics();
        int hitTrack = -1;
        int event = -1;
        for (int y = rows.numberedY - rows.numberedMargin; y < rows.numberedY + rows.numberedHeight; y += 2)
            for (int x = CTimeRulerCtrl::kTimeAxisOffset; x < m_view->GetClientSize().width(); x += 2)
                if (CScoreHitTests(Context()).HitTestScrollNote(x, y, hitTrack, event) && hitTrack == track &&
                    event >= 0)
                    return QPoint(x, y);
        return std::nullopt;
    }
    // The index of the note event at the point in its track; -1 for none.
    int EventAt(QPoint at) {
        int track = -1;
        int event = -1;
        return CScoreHitTests(Context()).HitTestScrollNote(at.x(), at.y(), track, event) ? event : -1;
    }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), m_view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view, &event);
    }
    void Move(QPoint at, Qt::MouseButtons held = Qt::NoButton) { Send(QEvent::MouseMove, at, Qt::NoButton, held); }
    void Press(QPoint at) { Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void Click(QPoint at) {
        Press(at);
        Release(at);
    }
    void RightClick(QPoint at) {
        Send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Send(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
    void Wheel(int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(300, 200);
        QWheelEvent event(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_view, &event);
    }
    // A tick message for the tick, handled at once, and the view painted.
    void TickMessage(midi::CMMTimer& timer, int tick) {
        timer.tickCounter = tick;
        m_view->OnTick(timer);
        QCoreApplication::processEvents();
        m_view->grab();
    }

    CUndoManager& Undo() { return Global::Instance().Song().Document()->Undo(); }
    CEditSelection& Selection() { return Frame().Editing().Selection(); }

    CScrollViewCtrl* m_view = nullptr;
    gdi::CDcState m_painted;
};

// Every track of the list gets its header and rows; the tempo track takes its
// room when listed but shows no row; with no track listed only the header
// column and the ruler band are painted.
TEST_F(ScrollView, PaintsAHeaderAndRowsForEveryListedTrackButTheTempoTrack) {
    EXPECT_EQ(m_view->GetRowPainter().DrawnTracks(), 2);
    EXPECT_EQ(Texts(QStringLiteral("1:") + Song().GetTrack(1)->GetName()), 1);
    EXPECT_EQ(Texts(QStringLiteral("2:") + Song().GetTrack(2)->GetName()), 1);
    const int firstRow = Song().GetTrack(1)->Settings().GetScrollRowMetrics().numberedY;

    CSongBuilder(Song()).SetVisibleTracks({0, 1, 2});
    Paint();
    EXPECT_EQ(m_view->GetRowPainter().DrawnTracks(), 2);
    EXPECT_GT(Song().GetTrack(1)->Settings().GetScrollRowMetrics().numberedY, firstRow)
        << "the tempo track takes its room";
    for (const gdi::DrawCommand& c : m_painted.Commands())
        EXPECT_FALSE(c.text.startsWith(QStringLiteral("0:"))) << "the tempo track has no header";

    CSongBuilder(Song()).SetVisibleTracks({});
    Paint();
    EXPECT_EQ(m_view->GetRowPainter().DrawnTracks(), 0);
    for (const gdi::DrawCommand& c : m_painted.Commands()) {
        const bool header = c.kind == nvtest::Kind::FillRect && c.pos.x() == 0 &&
                            c.end.x() <= CScrollRowPainter::kHeaderWidth;
        EXPECT_TRUE(header || c.pos.y() < CScrollViewCtrl::kRulerBand)
            << "only the header column and the ruler band: " << c.text.toStdString() << " at " << c.pos.y();
    }
}

// The current track's headers are filled, its active part's a shade apart
// with a red mark along its left edge; the other track's header is not.
TEST_F(ScrollView, TheCurrentTracksHeaderShowsItsActivePart) {
    SetScoreType(2);
    Song().SetCurrentTrack(2);
    Global::Instance().Work().SetRowPart(Global::kStaffRow);
    Paint();
    const auto fills = [this](std::uint32_t colour) {
        std::vector<QRect> rects;
        for (const gdi::DrawCommand& c : m_painted.Commands())
            if (c.kind == nvtest::Kind::FillRect && c.colour == colour)
                rects.emplace_back(c.pos, c.end);
        return rects;
    };
    const std::uint32_t current = 0x00DEDCD7;  // RGB 215, 220, 222
    const std::uint32_t active = 0x00DED7D7;   // RGB 215, 215, 222
    const midi::ScrollRowMetrics& rows = Song().GetTrack(2)->Settings().GetScrollRowMetrics();
    ASSERT_EQ(fills(current).size(), 2u) << "the numbered and the staff header";
    const std::vector<QRect> activeFill = fills(active);
    ASSERT_EQ(activeFill.size(), 1u);
    EXPECT_EQ(activeFill[0].top(), rows.staffY - rows.staffMargin) << "the staff part is active";
    EXPECT_EQ(activeFill[0].left(), 0);
    int marks = 0;
    for (const gdi::DrawCommand& c : m_painted.Commands())
        marks += c.kind == nvtest::Kind::Line && c.colour == 0x006A6AFF && c.pos.x() == 0 ? 1 : 0;
    EXPECT_EQ(marks, 1);
}

TEST_F(ScrollView, AHeaderNameIsCutAfterTwelveCharactersWhenLongerThanFourteen) {
    EXPECT_EQ(CScrollRowPainter::HeaderName(3, QStringLiteral("Fourteen chars")), QStringLiteral("3:Fourteen chars"));
    EXPECT_EQ(CScrollRowPainter::HeaderName(3, QStringLiteral("Fifteen chars!!")),
              QStringLiteral("3:Fifteen char..."));
}

// The bar scroll stays in 0 .. bar count less 3 (a page of four bars).
TEST_F(ScrollView, TheHorizontalScrollStopsThreeBarsBeforeTheRangesEnd) {
    const int bars = Song().GetMeasureInfo().GetMeasureCount();
    ASSERT_GT(bars, 4);
    m_view->ScrollToBar(bars + 10);
    EXPECT_EQ(m_view->GetFirstVisibleBar(), bars - 3);
    EXPECT_EQ(Song().GetMeasureInfo().GetOriginMeasure(), bars - 3);
    m_view->ScrollToBar(-2);
    EXPECT_EQ(m_view->GetFirstVisibleBar(), 0);
}

TEST_F(ScrollView, ScrollToPositionWithANegativePartChangesNothing) {
    Global& global = Global::Instance();
    global.Work().SetCursorTick(kQuarter);
    struct Position {
        int bar;
        int beat;
        int step;
    };
    for (const Position& at : {Position{-1, 0, 0}, Position{2, -1, 0}, Position{2, 0, -1}}) {
        m_view->ScrollToPosition(at.bar, at.beat, at.step, 1);
        EXPECT_EQ(global.Work().CursorTick(), kQuarter);
        EXPECT_EQ(m_view->GetFirstVisibleBar(), 0);
    }
    // A bar out of sight becomes the first visible one.
    const int far = Song().GetMeasureInfo().GetMeasureCount() - 4;
    m_view->ScrollToPosition(far, 1, 0, 0);
    EXPECT_EQ(global.Work().CursorTick(), MeasureBeatStepToTick(Song().GetMeasureInfo(), far, 1, 0));
    EXPECT_EQ(m_view->GetFirstVisibleBar(), far);
}

// With PLAYPAGE_LINE_REFRESH 1 each tick message moves the play line to its
// tick; the view posts none while it is not the editing view.
TEST_F(ScrollView, WithARefreshOfOneThePlayLineMovesOnEveryMessage) {
    Global& global = Global::Instance();
    global.Settings().User().playLineRefresh = 1;
    global.Work().SetEditingView(Global::kScrollView);
    global.Work().StoreWorkMode(Global::kWorkPlaying);
    midi::CMMTimer timer;
    for (const int tick : {kQuarter, 2 * kQuarter, 3 * kQuarter, 5 * kQuarter}) {
        TickMessage(timer, tick);
        EXPECT_EQ(global.Work().CursorTick(), tick);
        EXPECT_EQ(m_view->GetPlayLineX(), XOf(tick)) << tick;
    }
    global.Work().SetEditingView(Global::kPageView);
    TickMessage(timer, 7 * kQuarter);
    EXPECT_EQ(global.Work().CursorTick(), 5 * kQuarter) << "the page view follows instead";
    global.Work().SetEditingView(Global::kScrollView);
}

// With PLAYING_POS_MODE 1 the play line stands at a note until the position
// reaches the current track's next one.
TEST_F(ScrollView, WithThePlayLineFollowingNotesItMovesOnlyAtANewNote) {
    Global& global = Global::Instance();
    global.Settings().User().playLineRefresh = 1;
    global.Settings().User().playLineFollowsNotes = 1;
    global.Work().SetEditingView(Global::kScrollView);
    global.Work().StoreWorkMode(Global::kWorkPlaying);
    Song().SetCurrentTrack(1);
    midi::CMMTimer timer;
    // The notes start at ticks 0, 96, 384 and 768.
    struct Step {
        int tick;
        int lineAt;
    };
    for (const Step& step : {Step{10, 10}, Step{50, 10}, Step{100, 100}, Step{300, 100}, Step{400, 400}}) {
        TickMessage(timer, step.tick);
        EXPECT_EQ(m_view->GetPlayLineX(), XOf(step.lineAt)) << step.tick;
    }
}

// A failure while a tick message is acted on is shown under the view's own
// name; following stops, and the program goes on.
TEST_F(ScrollView, AFailedTickIsShownAsTheScrollViewsTickError) {
    Global& global = Global::Instance();
    global.Settings().User().playLineRefresh = 1;
    global.Work().SetEditingView(Global::kScrollView);
    CFailingForm form;
    m_view->SetForm(&form);
    midi::CMMTimer timer;
    TickMessage(timer, kQuarter);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("OnTickByScrollViewCtrl error!"));
    TickMessage(timer, 2 * kQuarter);
    EXPECT_EQ(m_boxes.Shown().size(), 1u) << "shown once";
    m_view->SetForm(nullptr);
}

// The view as a picture: the ruler band, the header column and ink in the rows.
TEST_F(ScrollView, TheViewGrabbedToAPictureShowsTheRows) {
    const QString path = QString::fromStdString(nvtest::TestFilePath(".png").string());
    ASSERT_TRUE(m_view->grab().save(path));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    const midi::ScrollRowMetrics& rows = Song().GetTrack(1)->Settings().GetScrollRowMetrics();
    int ink = 0;
    for (int y = rows.numberedY - rows.numberedMargin; y < rows.numberedY + rows.numberedHeight; ++y)
        for (int x = CTimeRulerCtrl::kTimeAxisOffset; x < m_view->GetClientSize().width(); ++x)
            ink += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(ink, 100);
    EXPECT_EQ(image.pixelColor(5, 40).rgb(), QColor(0xA5, 0xB4, 0xC3).rgb()) << "the header column";
}

TEST_F(ScrollView, AWheelNotchScrollsFortyPixelsOrABarOrZooms) {
    m_view->resize(1000, 200);
    m_view->UpdateVScrollBar();
    ASSERT_TRUE(m_view->CanScrollVertically());
    Wheel(-120, Qt::NoModifier);
    EXPECT_EQ(m_view->GetVertScrollPos(), 40) << "towards the user: down";
    Wheel(120, Qt::NoModifier);
    EXPECT_EQ(m_view->GetVertScrollPos(), 0);
    Wheel(120, Qt::NoModifier);
    EXPECT_EQ(m_view->GetVertScrollPos(), 0) << "not above the top";
    Wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(m_view->GetFirstVisibleBar(), 1);
    Wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(m_view->GetFirstVisibleBar(), 0);
    const float zoom = Context().GetZoom();
    Wheel(120, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(Context().GetZoom(), zoom * CDrawContext::kZoomStep);
    Wheel(-120, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(Context().GetZoom(), zoom);
}

// The active view's vertical offset is the scroll view's while it is the
// editing view, the page container's while the page view is.
TEST_F(ScrollView, TheActiveViewsScrollOffsetFollowsTheEditingView) {
    Global& global = Global::Instance();
    m_view->resize(1000, 200);
    m_view->UpdateVScrollBar();
    m_view->ScrollVertically(30);
    global.Pages().SetPageScroll(0, 7);
    global.Work().SetEditingView(Global::kScrollView);
    EXPECT_EQ(global.Pages().GetActiveViewScrollY(Context().Views()), 30);
    global.Work().SetEditingView(Global::kPageView);
    EXPECT_EQ(global.Pages().GetActiveViewScrollY(Context().Views()), 7);
    global.Work().SetEditingView(Global::kScrollView);
    global.Pages().SetPageScroll(0, 0);
}

// The scroll bars step by bars, and by 10 and 40 pixels.
TEST_F(ScrollView, TheScrollBarsStepByBarsAndPixels) {
    m_view->resize(1000, 200);
    m_view->UpdateVScrollBar();
    QScrollBar* vertical = nullptr;
    QScrollBar* horizontal = nullptr;
    for (QScrollBar* bar : m_view->findChildren<QScrollBar*>())
        (bar->orientation() == Qt::Vertical ? vertical : horizontal) = bar;
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(m_view->GetVertScrollPos(), 10);
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(m_view->GetVertScrollPos(), 50);
    vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(m_view->GetVertScrollPos(), 10);
    horizontal->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(m_view->GetFirstVisibleBar(), 4);
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(m_view->GetFirstVisibleBar(), 3);
    horizontal->setValue(1);
    EXPECT_EQ(m_view->GetFirstVisibleBar(), 1) << "the thumb gives its bar";
}

// A right press on a note of another track only makes that track current.
TEST_F(ScrollView, ARightPressOnANoteOfAnotherTrackMakesThatTrackCurrent) {
    Song().SetCurrentTrack(1);
    const std::optional<QPoint> note = NotePoint(2);
    ASSERT_TRUE(note.has_value());
    const int steps = Undo().GetCurrent();
    Send(QEvent::MouseButtonPress, *note, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, *note, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(Song().GetCurrentTrack(), 2);
    EXPECT_EQ(Undo().GetCurrent(), steps);
}

// A right press in the ruler band shows the frame's measure-width window aimed
// at the measure there; a later move hides it again.
TEST_F(ScrollView, ARightPressInTheRulerBandAimsTheMeasureWidthWindow) {
    const QPoint band(XOf(4 * kQuarter) + 5, 10);
    ASSERT_GT(CScoreHitTests(Context()).HitTestRulerBand(band.x(), band.y(), nullptr, CTimeRulerCtrl::kTimeAxisOffset),
              0);
    Send(QEvent::MouseButtonPress, band, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, band, Qt::RightButton, Qt::NoButton);
    auto* scale =
        dynamic_cast<CMeasureScaleSettingDlg*>(Frame().ToolWindows().Find(ToolWindowId::kMeasureScaleSetting));
    ASSERT_NE(scale, nullptr) << "made when first aimed";
    EXPECT_TRUE(scale->isVisible());
    EXPECT_EQ(scale->Target().GetMeasure(), 1);
    Move(InRow(1, 300));
    EXPECT_FALSE(scale->isVisible());
}

// The frame's note dialog, opened by a right press on a note of the current
// track: OK puts the typed velocity and length into the song as one undo step;
// Cancel leaves the song and the history as they were.
TEST_F(ScrollView, TheNoteDialogOfARightPressChangesTheNoteOnlyOnOk) {
    Song().SetCurrentTrack(1);
    const std::optional<QPoint> note = NotePoint(1);
    ASSERT_TRUE(note.has_value());
    const int event = EventAt(*note);
    ASSERT_GE(event, 0);
    const auto noteOn = [&] { return midi::NoteOnOf(Song().GetTrack(1)->GetEvents()[event]); };
    ASSERT_NE(noteOn(), nullptr);
    const int velocity = noteOn()->GetVelocity();
    struct Case {
        const char* name;
        int button;
        int velocity;
        int length;
        int steps;
    };
    const Case cases[] = {{"Cancel", 2, velocity, kQuarter, 0}, {"OK", 1, 41, 2 * kQuarter, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = Undo().GetCurrent();
        bool answered = false;
        QTimer::singleShot(0, [&answered, button = c.button] {
            auto* dialog = dynamic_cast<CNotePropertyDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            const auto edit = [dialog](int id) { return dialog->findChild<QLineEdit*>(QString::number(id)); };
            edit(CNotePropertyDlg::kVelocityEdit)->setText(QStringLiteral("41"));
            edit(CNotePropertyDlg::kBeatsEdit)->setText(QStringLiteral("2"));
            dialog->findChild<QAbstractButton*>(QString::number(button))->click();
            answered = true;
        });
        RightClick(*note);
        ASSERT_TRUE(answered) << "the dialog opened";
        ASSERT_NE(noteOn(), nullptr);
        EXPECT_EQ(noteOn()->GetVelocity(), c.velocity);
        EXPECT_EQ(noteOn()->GetNoteLength(), c.length);
        EXPECT_EQ(noteOn()->GetKey(), 60);
        EXPECT_EQ(Undo().GetCurrent(), steps + c.steps);
    }
}

// Keys go to the work mode's key handling: the space bar plays and pauses.
TEST_F(ScrollView, TheSpaceBarPlaysAndPauses) {
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view, &space);
    EXPECT_TRUE(Frame().Engine().IsPlaying());
    QCoreApplication::sendEvent(m_view, &space);
    EXPECT_TRUE(Frame().Engine().IsPaused());
    Frame().OnCommand(commands::kPlayStop);
}

// A click makes the track under it current and moves the cursor there.
TEST_F(ScrollView, AClickSelectsTheTrackAndMovesTheCursor) {
    Song().SetCurrentTrack(1);
    const QPoint at = InRow(2, 420);
    Move(at);
    Click(at);
    EXPECT_EQ(Song().GetCurrentTrack(), 2);
    EXPECT_EQ(Global::Instance().Work().CursorTick(), TickAt(at.x()));
}

// A drag with the left button marks the range from the press to the release
// on the track pressed.
TEST_F(ScrollView, ADragMarksARange) {
    const QPoint from = InRow(1, 150);
    const QPoint to = InRow(1, 600);
    Press(from);
    Move(to, Qt::LeftButton);
    EXPECT_EQ(Selection().IsDragging(), 1);
    EXPECT_EQ(m_view->GetRubberBand().right(), to.x());
    Release(to);
    EXPECT_EQ(Selection().IsDragging(), 0);
    EXPECT_EQ(Selection().GetTrack(), 1);
    EXPECT_EQ(Selection().GetStart(), TickAt(from.x()));
    EXPECT_EQ(Selection().GetEnd(), TickAt(to.x()));
    EXPECT_EQ(Selection().IsSelected(), 1);
}

// Held at the right edge, a range drag moves the strip a bar per interval
// until the button is let go.
TEST_F(ScrollView, ARangeDragAtTheRightEdgeScrollsBarByBar) {
    Press(InRow(1, 150));
    Move(InRow(1, m_view->GetClientSize().width() - 5), Qt::LeftButton);
    EXPECT_TRUE(m_view->IsEdgeScrolling());
    EXPECT_TRUE(nvtest::WaitFor([this] { return m_view->GetFirstVisibleBar() >= 2; }));
    Release(InRow(1, m_view->GetClientSize().width() - 5));
    EXPECT_FALSE(m_view->IsEdgeScrolling());
    const int first = m_view->GetFirstVisibleBar();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view->GetFirstVisibleBar(), first);
}

// In delete mode a click on a note of another track only makes that track
// current; on the current track's note it removes the note as one undo step.
TEST_F(ScrollView, DeleteModeRemovesANoteAndUndoBringsItBack) {
    Song().SetCurrentTrack(1);
    const std::size_t events = Song().GetTrack(2)->GetEvents().size();
    const std::optional<QPoint> note = NotePoint(2);
    ASSERT_TRUE(note.has_value());
    Global::Instance().Work().StoreWorkMode(Global::kWorkDelete);
    const int steps = Undo().GetCurrent();
    Move(*note);
    EXPECT_EQ(m_view->GetNoteHover(), 1);
    Click(*note);
    EXPECT_EQ(Song().GetCurrentTrack(), 2);
    EXPECT_EQ(Song().GetTrack(2)->GetEvents().size(), events) << "the first click selects the track";
    Move(*note);
    Click(*note);
    EXPECT_EQ(Song().GetTrack(2)->GetEvents().size(), events - 2) << "the note with its note-off";
    EXPECT_EQ(Undo().GetCurrent(), steps + 1);
    Global::Instance().Work().StoreWorkMode(Global::kWorkNormal);
    Undo().Undo(Song(), 1);
    EXPECT_EQ(Song().GetTrack(2)->GetEvents().size(), events);
}

// In note input with the mouse, the pointer picks the key by scale steps of
// the pitch-detect height above the current track's numbered row.
TEST_F(ScrollView, InNoteInputThePointerPicksAKeyByScaleStepsAboveTheRow) {
    Global& global = Global::Instance();
    Song().SetCurrentTrack(1);
    global.Work().SetRowPart(Global::kNumberedRow);
    global.NoteInput().SetNumberedStepHeight(5);
    global.NoteInput().SetInputOctaveShift(5);
    global.Work().StoreWorkMode(Global::kWorkNoteInput);
    const int y = Song().GetTrack(1)->Settings().GetScrollRowMetrics().numberedY;
    struct Case {
        int above;
        int key;
    };
    // Five pixels a step from C5 (60); a black key goes down to the white one.
    for (const Case& c : {Case{0, 60}, Case{5, 60}, Case{10, 62}, Case{20, 64}, Case{25, 65}, Case{-5, 59}}) {
        Move({400, y - c.above});
        EXPECT_EQ(global.NoteInput().InputPitch(), c.key) << c.above;
        EXPECT_EQ(global.NoteInput().InputX(), 400);
    }
}

// A shape of a track dragged in normal mode moves as one undo step.
TEST_F(ScrollView, DraggingASymbolIsAStepThatUndoTakesBack) {
    const midi::ScrollRowMetrics& rows = Song().GetTrack(1)->Settings().GetScrollRowMetrics();
    auto shape = std::make_unique<CGraphCtrls>();
    shape->SetTrackIndex(1);
    const int top = rows.numberedY - rows.numberedMargin + 5;
    shape->SetBounds(Context().Scene(), 400, top, 440, top + 20, nullptr);
    nvtest::EditTrack(1, [&](midi::CMidiTrack& track) { track.InsertSymbol(std::move(shape)); });
    Paint();
    const platform::Rect before = Song().GetTrack(1)->GetSymbols().at(0)->GetBounds(Context().Scene(), nullptr);
    const QPoint from((before.left + before.right) / 2, (before.top + before.bottom) / 2);
    const int steps = Undo().GetCurrent();
    Move(from);
    ASSERT_EQ(m_view->GetSymbolHover(), 1);
    Press(from);
    Move(from + QPoint(30, 4), Qt::LeftButton);
    Move(from + QPoint(50, 6), Qt::LeftButton);
    Release(from + QPoint(50, 6));
    EXPECT_EQ(Undo().GetCurrent(), steps + 1);
    const platform::Rect moved = Song().GetTrack(1)->GetSymbols().at(0)->GetBounds(Context().Scene(), nullptr);
    EXPECT_EQ(moved.left - before.left, 50);
    Undo().Undo(Song(), 1);
    EXPECT_EQ(Song().GetTrack(1)->GetSymbols().at(0)->GetBounds(Context().Scene(), nullptr), before);
}

// A failure inside a mouse handler is shown and the view goes on.
TEST_F(ScrollView, AFailureInAHandlerIsShownAndTheViewGoesOn) {
    auto label = std::make_unique<CFailingTrackLabel>();
    label->SetTrackIndex(1);
    label->SetTick(0);
    nvtest::EditTrack(1, [&](midi::CMidiTrack& track) { track.InsertSymbol(std::move(label)); });
    Global::Instance().Work().StoreWorkMode(Global::kWorkDelete);
    Move(InRow(1, 150));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("damaged symbol"));
    Global::Instance().Work().StoreWorkMode(Global::kWorkNormal);
    const QPoint at = InRow(2, 420);
    Click(at);
    EXPECT_EQ(Global::Instance().Work().CursorTick(), TickAt(at.x())) << "the next click works";
}

} // namespace
