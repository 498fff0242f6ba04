// The piano roll in the scroll window of a main frame: its window's buttons
// (vertical zoom, the input-mode box), scrolling in bars with the scroll view
// and in pixels, the numbered note under the pointer in note input, the play
// line, and a tick that fails.
#include "views/PianoRollViewCtrl.h"

#include "model/SongBuilder.h"
#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/SongTicks.h"

#include "app/ChildFrame.h"
#include "app/FrameWindows.h"
#include "model/MeasureInfo.h"
#include "playback/MMTimer.h"
#include "shell/NoteInput.h"
#include "texts/LangTexts.h"
#include "views/PianoRollDlg.h"
#include "views/ScrollFormView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using nvtest::kBar;
using nvtest::kQuarter;

// Notes in the first bars and one far on, so that the song has bars to scroll.
const std::vector<nvtest::PlacedNote> kPianoRollNotes = {
    {0, kQuarter, 60}, {kQuarter, kQuarter, 62}, {4 * kQuarter, kQuarter, 64}, {40 * kBar, kQuarter, 65}};

class PianoRollView : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override {
        OpenMidiFile({kPianoRollNotes});
        Song().SetCurrentTrack(1);
        Frame().show();
        Frame().Windows().ChildFrame(CChildFrame::kScroll)->showMaximized();
        // "钢琴卷帘" on the scroll window's bar shows the roll under the score.
        Frame().Windows().ScrollForm()->OnCommand(CScrollFormView::kLowerPanes);
        m_dialog = Frame().Windows().PianoRoll();
        ASSERT_NE(m_dialog, nullptr);
        m_view = &m_dialog->View();
        QCoreApplication::processEvents();
        ASSERT_GT(m_view->GetClientSize().height(), 100);
        ASSERT_GT(m_view->GetClientSize().width(), 400);
    }
    void TearDown() override {
        Global& global = Global::Instance();
        global.Work().StoreWorkMode(Global::kWorkNormal);
        global.Settings().User().noteInputMode = 0;
        global.Settings().User().playLineRefresh = 6;
        nvtest::CScrollRowsTest::TearDown();
    }

    QScrollBar* Bar(Qt::Orientation orientation, QWidget& view) const {
        for (QScrollBar* bar : view.findChildren<QScrollBar*>()) {
            if (bar->orientation() == orientation)
                return bar;
        }
        return nullptr;
    }
    void Click(int id) const {
        auto* button = m_dialog->findChild<QAbstractButton*>(QString::number(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    void MoveMouse(QPoint point) {
        QMouseEvent move(QEvent::MouseMove, point, m_view->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(m_view, &move);
    }
    void TickMessage(midi::CMMTimer& timer, int tick) {
        timer.tickCounter = tick;
        m_view->OnTick(timer);
        QCoreApplication::processEvents();
    }
    // The texts the roll draws over its background.
    std::vector<gdi::DrawCommand> Foreground(nvtest::Kind kind) {
        gdi::CDcState dc;
        m_view->PaintForeground(dc);
        std::vector<gdi::DrawCommand> found;
        std::copy_if(dc.Commands().begin(), dc.Commands().end(), std::back_inserter(found),
                     [kind](const gdi::DrawCommand& c) { return c.kind == kind; });
        return found;
    }

    CPianoRollDlg* m_dialog = nullptr;
    CPianoRollViewCtrl* m_view = nullptr;
};

TEST_F(PianoRollView, TheRollShowsInItsPaneUnderTheScoreWithTheKeyColumnBuilt) {
    CChildFrame& window = *Frame().Windows().ChildFrame(CChildFrame::kScroll);
    EXPECT_EQ(m_dialog->parentWidget(), window.NamedPane("PianoRollPane"));
    EXPECT_FALSE(window.NamedPane("PianoRollPane")->isHidden());
    EXPECT_TRUE(window.NamedPane("LanePane")->isHidden()) << "the lanes come later";
    EXPECT_EQ(Global::Instance().Work().PianoRollShown(), 1);
    EXPECT_TRUE(m_view->Keys().IsBuilt());
    EXPECT_EQ(m_view->y(), CPianoRollDlg::kButtonRow);
    EXPECT_EQ(m_view->width(), m_dialog->width() + 2);
    EXPECT_EQ(m_view->GetVertScrollPos(), CPianoRollViewCtrl::kInitialVertPos);
}

// Each zoom button changes every white key's height by one pixel, and the
// vertical range by that much per white key.
TEST_F(PianoRollView, TheZoomButtonsChangeTheWhiteKeyHeightByOne) {
    QScrollBar* vertical = Bar(Qt::Vertical, *m_view);
    ASSERT_NE(vertical, nullptr);
    const int height = m_view->Keys().WhiteKeyHeight();
    const int range = vertical->maximum();
    const int whiteKeys = m_view->Keys().WhiteKeyCount();
    struct Case {
        int button;
        int clicks;
        int height;
    };
    for (const Case& c : {Case{CPianoRollDlg::kZoomInId, 3, height + 3}, Case{CPianoRollDlg::kZoomOutId, 3, height},
                          Case{CPianoRollDlg::kZoomOutId, 1, height - 1}}) {
        for (int i = 0; i < c.clicks; ++i)
            Click(c.button);
        EXPECT_EQ(m_view->Keys().WhiteKeyHeight(), c.height) << c.button;
        EXPECT_EQ(vertical->maximum(), range + (c.height - height) * whiteKeys) << c.button;
    }
}

// The input-mode box puts the bar grid into the equal-width layout and back;
// cleared when it was never checked, it remembers the mode and changes none.
TEST_F(PianoRollView, TheInputModeBoxSwitchesTheEqualWidthLayoutAndBack) {
    CMeasureInfo& grid = CSongBuilder(Song()).MeasureInfo();
    grid.SetLayoutMode(CMeasureInfo::kSplitMode);
    auto* box = m_dialog->findChild<QCheckBox*>(QString::number(CPianoRollDlg::kInputModeId));
    ASSERT_NE(box, nullptr);
    // Kept in step from outside, the box acts on nothing.
    m_dialog->SetInputModeCheck(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(grid.GetLayoutMode(), CMeasureInfo::kSplitMode);
    struct Step {
        bool checked;
        int mode;
    };
    for (const Step& step : {Step{false, CMeasureInfo::kSplitMode}, Step{true, CMeasureInfo::kEqualMode},
                             Step{false, CMeasureInfo::kSplitMode}}) {
        box->click();
        EXPECT_EQ(box->isChecked(), step.checked);
        EXPECT_EQ(grid.GetLayoutMode(), step.mode) << step.checked;
    }
}

// The lane button's first click shows the controller lane under the roll;
// each click turns its text to what the next one does.
TEST_F(PianoRollView, TheLaneButtonShowsAndHidesTheLaneUnderTheRoll) {
    CChildFrame& window = *Frame().Windows().ChildFrame(CChildFrame::kScroll);
    auto* button = m_dialog->findChild<QAbstractButton*>(QString::number(CPianoRollDlg::kLaneId));
    ASSERT_NE(button, nullptr);
    // "显示控制码" and "隐藏控制码" in the interface language.
    const QString show = g_LangTexts().Row(1460);
    const QString hide = g_LangTexts().Row(1461);
    ASSERT_NE(show, hide);
    EXPECT_EQ(button->text(), show);
    struct Step {
        const QString& text;
        bool laneShown;
    };
    for (const Step& step : {Step{hide, true}, Step{show, false}, Step{hide, true}}) {
        button->click();
        EXPECT_EQ(button->text(), step.text);
        EXPECT_EQ(m_dialog->IsLaneShown(), step.laneShown);
        EXPECT_EQ(window.NamedPane("LanePane")->isHidden(), !step.laneShown) << step.laneShown;
        EXPECT_EQ(Global::Instance().Work().LaneShown(), step.laneShown ? 1 : 0) << step.laneShown;
        EXPECT_FALSE(window.NamedPane("PianoRollPane")->isHidden()) << "the roll stays";
        if (step.laneShown) {
            // The lane that comes in shares the area: the roll keeps half.
            const int roll = window.NamedPane("PianoRollPane")->height();
            const int lane = window.NamedPane("LanePane")->height();
            EXPECT_LE(std::abs(roll - lane), 10) << roll << " " << lane;
        }
    }
}

// A scroll of the score moves the roll once, and a scroll of the roll moves
// the score once: neither tells the other back.
TEST_F(PianoRollView, AScrollOfTheScoreMovesTheRollOnceAndBack) {
    CScrollViewCtrl& score = *Frame().Windows().ScrollView();
    QScrollBar* scoreBar = Bar(Qt::Horizontal, score);
    QScrollBar* rollBar = Bar(Qt::Horizontal, *m_view);
    ASSERT_NE(scoreBar, nullptr);
    ASSERT_NE(rollBar, nullptr);
    QSignalSpy scoreMoves(scoreBar, &QScrollBar::valueChanged);
    QSignalSpy rollMoves(rollBar, &QScrollBar::valueChanged);

    score.ScrollToBar(3);
    EXPECT_EQ(m_view->GetFirstVisibleBar(), 3);
    EXPECT_EQ(rollBar->value(), 3);
    EXPECT_EQ(scoreMoves.count(), 1);
    EXPECT_EQ(rollMoves.count(), 1);

    rollBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(score.GetFirstVisibleBar(), 2);
    EXPECT_EQ(scoreBar->value(), 2);
    EXPECT_EQ(Song().GetMeasureInfo().GetOriginMeasure(), 2);
    EXPECT_EQ(scoreMoves.count(), 2);
    EXPECT_EQ(rollMoves.count(), 2);

    // Never past the last bar, nor past the range less a page.
    m_view->ScrollToBar(100000);
    const int bars = Song().GetMeasureInfo().GetMeasureCount();
    EXPECT_GT(m_view->GetFirstVisibleBar(), 2);
    EXPECT_LE(m_view->GetFirstVisibleBar(), bars - 1);
    EXPECT_LE(m_view->GetFirstVisibleBar(), rollBar->maximum());
    EXPECT_EQ(rollBar->value(), m_view->GetFirstVisibleBar());
    EXPECT_EQ(Song().GetMeasureInfo().GetOriginMeasure(), m_view->GetFirstVisibleBar());
    m_view->ScrollToBar(-5);
    EXPECT_EQ(score.GetFirstVisibleBar(), 0);
}

// The wheel and the bar scroll the roll in pixels, held in the range.
TEST_F(PianoRollView, TheWheelScrollsByAQuarterOfItsDeltaWithinTheRange) {
    const int start = m_view->GetVertScrollPos();
    const QPointF at(300, 100);
    QWheelEvent down(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_view, &down);
    EXPECT_EQ(m_view->GetVertScrollPos(), start + 30);
    m_view->ScrollVertically(-100);
    EXPECT_EQ(m_view->GetVertScrollPos(), 0);
    m_view->ScrollVertically(1 << 20);
    EXPECT_EQ(m_view->GetVertScrollPos(), Bar(Qt::Vertical, *m_view)->maximum());
    EXPECT_EQ(m_view->GetVertScrollPos(),
              m_view->Keys().KeyboardLength() - Bar(Qt::Vertical, *m_view)->pageStep() + 1);
}

// In note input with the mouse, the note under the pointer is the key's
// degree in the key of the measure under it: lane 62 is "2" in C and "1" in D;
// a thirty-second shows three lines under the digit, a whole note three dashes.
TEST_F(PianoRollView, TheNoteUnderThePointerIsTheLanesDegreeInTheMeasuresKey) {
    Global& global = Global::Instance();
    global.Work().StoreWorkMode(Global::kWorkNoteInput);
    global.Settings().User().noteInputMode = 0;
    CMeasureInfo& grid = CSongBuilder(Song()).MeasureInfo();
    grid.GetMeasure(1).key = 2;
    const platform::Rect lane = m_view->Keys().GetKeyLaneRect(62);
    const int y = (lane.top + lane.bottom) / 2;
    // On the second beat of each measure.
    const auto beatX = [&](int measure) {
        return MeasureBeatStepToX(grid, measure, 1, 0, nullptr, CPianoRollViewCtrl::kNoteAreaX, Context().XScale());
    };
    const int inC = beatX(0);
    const int inD = beatX(1);
    struct Case {
        int x;
        const char* digit;
    };
    for (const Case& c : {Case{inC, "2"}, Case{inD, "1"}}) {
        MoveMouse(QPoint(c.x, y));
        const std::vector<gdi::DrawCommand> texts = Foreground(nvtest::Kind::Text);
        ASSERT_EQ(texts.size(), 1u) << c.digit;
        EXPECT_EQ(texts[0].text, QString::fromLatin1(c.digit));
        EXPECT_EQ(texts[0].pos.x(), c.x - 6);
        EXPECT_LT(texts[0].pos.y(), y) << "over the pointer";
    }
    // Duration marks: lines under the digit for a 32nd, dashes after it for a whole note.
    const auto horizontal = [this] {
        int count = 0;
        for (const gdi::DrawCommand& line : Foreground(nvtest::Kind::Line))
            count += line.pos.y() == line.end.y() ? 1 : 0;
        return count;
    };
    for (const int duration : {0, 6}) {
        global.NoteInput().SetInputDuration(duration);
        EXPECT_EQ(horizontal(), 3) << duration;
    }
    global.NoteInput().SetInputDuration(3);
    EXPECT_EQ(horizontal(), 0);
    // With the computer keyboard the cursor line stands instead.
    global.Settings().User().noteInputMode = 1;
    EXPECT_TRUE(Foreground(nvtest::Kind::Text).empty());
    EXPECT_EQ(Foreground(nvtest::Kind::Line).size(), 1u);
}

// While the scroll view is the editing view, the play line moves on every
// N-th tick message, and at the tick's x.
TEST_F(PianoRollView, ThePlayLineMovesOnEveryNthTickMessage) {
    Global& global = Global::Instance();
    global.Settings().User().playLineRefresh = 6;
    global.Work().SetEditingView(Global::kScrollView);
    global.Work().StoreWorkMode(Global::kWorkPlaying);
    midi::CMMTimer timer;
    std::vector<int> moved;
    for (int message = 1; message <= 13; ++message) {
        TickMessage(timer, message * 10);
        if (m_view->GetPlaybackTick() == message * 10)
            moved.push_back(message);
    }
    EXPECT_EQ(moved, (std::vector<int>{7, 13}));
    const CMeasureInfo& grid = Song().GetMeasureInfo();
    EXPECT_EQ(m_view->GetPlayLineX(), TickToX(grid, 130, GridRounding::kTruncate, nullptr,
                                              CPianoRollViewCtrl::kNoteAreaX, Context().XScale()));
    const std::vector<gdi::DrawCommand> lines = Foreground(nvtest::Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pos.x(), m_view->GetPlayLineX());
    EXPECT_EQ(lines[0].colour, CPianoRollViewCtrl::kLineColour);
}

// A tick that cannot be followed (the grid lost its measures) is shown once
// under the roll's own name; following stops and the program goes on.
TEST_F(PianoRollView, AFailedTickIsShownOnceAndFollowingStops) {
    Global& global = Global::Instance();
    global.Settings().User().playLineRefresh = 0;
    global.Work().SetEditingView(Global::kScrollView);
    midi::CMMTimer timer;
    TickMessage(timer, kQuarter);
    EXPECT_EQ(m_view->GetPlaybackTick(), kQuarter);
    ASSERT_TRUE(m_boxes.Shown().empty());

    CSongBuilder(Song()).MeasureInfo().RemoveAllMeasures();
    TickMessage(timer, 2 * kQuarter);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("OnTickByPianoRollViewCtrl error!"));
    // The grid again: following stays stopped all the same.
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
    ASSERT_GT(Song().GetMeasureInfo().GetMeasureCount(), 0);
    TickMessage(timer, 3 * kQuarter);
    EXPECT_EQ(m_boxes.Shown().size(), 1u) << "shown once";
    EXPECT_EQ(m_view->GetPlaybackTick(), kQuarter) << "following stopped";
}

// A key listener's record of what it was told.
class CKeyLog final : public CPianoKeyListener {
public:
    void OnKeyDown(const CPianoKeyColumn&, int key) override { told.push_back("down " + std::to_string(key)); }
    void OnKeyUp(const CPianoKeyColumn&, int key) override { told.push_back("up " + std::to_string(key)); }
    std::vector<std::string> told;
};

// Dragging along the key column with the button held tells the listeners of
// each new key going down and the one before going up; the release lets the
// last one go.
TEST_F(PianoRollView, DraggingAlongTheKeysTellsEachKeyDownAndTheOneBeforeUp) {
    CKeyLog log;
    m_view->Keys().AddKeyListener(&log);
    const auto keyPoint = [this](int key) {
        const platform::Rect lane = m_view->Keys().GetKeyLaneRect(key);
        return QPoint(CPianoRollViewCtrl::kNoteAreaX - 10, (lane.top + lane.bottom) / 2);
    };
    const auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), m_view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view, &event);
    };
    send(QEvent::MouseButtonPress, keyPoint(60), Qt::LeftButton);
    EXPECT_TRUE(m_view->Keys().KeyAtIndex(60).IsPressed());
    send(QEvent::MouseMove, keyPoint(60) + QPoint(0, -1), Qt::LeftButton);
    send(QEvent::MouseMove, keyPoint(64), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, keyPoint(64), Qt::NoButton);
    EXPECT_EQ(log.told, (std::vector<std::string>{"down 60", "up 60", "down 64", "up 64"}));
    for (const int key : {60, 64})
        EXPECT_FALSE(m_view->Keys().KeyAtIndex(key).IsPressed()) << key;
    m_view->Keys().RemoveKeyListener(&log);
}

// The roll grabbed to a picture, for a look at it (the path is printed).
TEST_F(PianoRollView, TheRollGrabbedToAPictureHasItsKeysAndLanes) {
    const QString path = QString::fromStdString(nvtest::TestFilePath(".png").string());
    ASSERT_TRUE(m_dialog->grab().save(path));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // Black keys on the column, the lanes' colour to the right.
    const QPoint inView = m_view->mapTo(m_dialog, QPoint(0, 0));
    int black = 0;
    for (int y = 0; y < m_view->GetClientSize().height(); ++y)
        black += qGray(image.pixel(inView.x() + 20, inView.y() + y)) < 40 ? 1 : 0;
    EXPECT_GT(black, 20);
    std::printf("piano roll picture: %s\n", path.toUtf8().constData());
}

} // namespace
