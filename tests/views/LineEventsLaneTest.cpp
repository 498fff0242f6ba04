// The controller lane in the scroll window of a main frame, under the piano
// roll: its window's kind list and precision field, what it follows (a change
// of language, another current track) and what its view draws.
#include "views/LineEventsDlg.h"

#include "tests/app/ScrollRowsFixture.h"

#include "app/ChildFrame.h"
#include "app/FrameWindows.h"
#include "commands/CommandIds.h"
#include "editing/LineEventsModel.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "platform/MessageBox.h"
#include "shell/Global.h"
#include "shell/WorkState.h"
#include "platform/gdi/DcState.h"
#include "tests/support/SongEdits.h"
#include "tests/support/TrackBuilder.h"
#include "texts/LangTexts.h"
#include "views/LineEventsViewCtrl.h"
#include "views/PianoRollDlg.h"
#include "views/PianoRollViewCtrl.h"
#include "views/ScrollFormView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace {

constexpr int kQuarter = 96;
// Three notes in the first track, one in the second.
const std::vector<nvtest::PlacedNote> kFirstTrack = {{0, kQuarter, 60}, {kQuarter, kQuarter, 62},
                                                     {2 * kQuarter, kQuarter, 64}};
const std::vector<nvtest::PlacedNote> kSecondTrack = {{0, 2 * kQuarter, 67}};

class LineEventsLane : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override {
        OpenMidiFile({kFirstTrack, kSecondTrack});
        Song().SetCurrentTrack(1);
        Frame().show();
        Frame().Windows().ChildFrame(CChildFrame::kScroll)->showMaximized();
        // "钢琴卷帘" on the scroll window's bar, then the roll's lane button.
        Frame().Windows().ScrollForm()->OnCommand(CScrollFormView::kLowerPanes);
        Frame().Windows().PianoRoll()->OnToggleLane();
        m_dialog = Frame().Windows().LineEvents();
        ASSERT_NE(m_dialog, nullptr);
        m_view = &m_dialog->View();
        QCoreApplication::processEvents();
        ASSERT_GT(m_view->height(), 60);
    }
    void TearDown() override {
        Global::Instance().Work().StoreWorkMode(CWorkState::kWorkNormal);
        Model().SetKind(CLineEventsModel::kVelocity);
        Model().SetPrecision(2);
        nvtest::CScrollRowsTest::TearDown();
    }

    CLineEventsModel& Model() { return Frame().LineEvents(); }
    QComboBox& Kinds() const { return *m_dialog->findChild<QComboBox*>(QString::number(CLineEventsDlg::kKindListId)); }
    QLineEdit& Precision() const {
        return *m_dialog->findChild<QLineEdit*>(QString::number(CLineEventsDlg::kPrecisionId));
    }
    void ChooseKind(int kind) {
        Kinds().setCurrentIndex(kind);
        m_dialog->OnKindChanged();
    }

    // A left-button drag over the view from x `from` to x `to` at y, a move every 3 pixels.
    void Drag(int from, int to, int y) {
        const auto send = [this](QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
            QMouseEvent event(type, point, m_view->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(m_view, &event);
        };
        send(QEvent::MouseButtonPress, {from, y}, Qt::LeftButton);
        for (int x = from; x <= to; x += 3)
            send(QEvent::MouseMove, {x, y}, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, {to, y}, Qt::NoButton);
    }

    // The piano roll scrolled so that the key's lane is in view, and the
    // middle of that lane at the tick, in the roll's pixels.
    QPoint RollPoint(int key, int tick) {
        CPianoRollViewCtrl& roll = Frame().Windows().PianoRoll()->View();
        const int laneTop = roll.Keys().GetKeyLaneRect(key).top;
        roll.ScrollVertically(roll.GetVScrollPos() + laneTop - roll.GetClientSize().height() / 2);
        const platform::Rect lane = roll.Keys().GetKeyLaneRect(key);
        const int x = TickToX(Song().GetMeasureInfo(), tick, GridRounding::kNearest, nullptr,
                              CPianoRollViewCtrl::kNoteAreaX, Context().XScale());
        return {x + 3, (lane.top + lane.bottom) / 2};
    }
    void SendToRoll(QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
        CPianoRollViewCtrl& roll = Frame().Windows().PianoRoll()->View();
        QMouseEvent event(type, point, roll.mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&roll, &event);
    }

    CLineEventsDlg* m_dialog = nullptr;
    CLineEventsViewCtrl* m_view = nullptr;
};

TEST_F(LineEventsLane, TheLaneButtonShowsTheWindowWithTheCurrentTracksVelocities) {
    CChildFrame& window = *Frame().Windows().ChildFrame(CChildFrame::kScroll);
    EXPECT_EQ(m_dialog->parentWidget(), window.NamedPane("LanePane"));
    EXPECT_FALSE(window.NamedPane("LanePane")->isHidden());
    EXPECT_EQ(m_view->x(), CLineEventsDlg::kControlColumn);
    EXPECT_EQ(Kinds().count(), CLineEventsModel::kKindCount);
    EXPECT_EQ(Kinds().currentIndex(), CLineEventsModel::kVelocity);
    EXPECT_EQ(Model().LaneSymbols().size(), kFirstTrack.size());
}

// The field holds the precision to 1..5, shows the number it holds and
// hands it to the model; the up-down control follows.
TEST_F(LineEventsLane, ThePrecisionFieldHoldsItsNumberToOneToFive) {
    struct Case {
        const char* typed;
        int held;
    };
    for (const Case& c : {Case{"9", 5}, Case{"0", 1}, Case{"3", 3}, Case{"-4", 1}, Case{"5", 5}}) {
        Precision().setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(Precision().text(), QString::number(c.held)) << c.typed;
        EXPECT_EQ(Model().GetPrecision(), c.held) << c.typed;
        EXPECT_TRUE(m_dialog->ExchangePrecision(true));
        EXPECT_EQ(Model().GetPrecision(), c.held) << c.typed;
    }
}

// A change of language names the kinds anew and keeps the one chosen.
TEST_F(LineEventsLane, ALanguageSwitchKeepsTheChosenKind) {
    constexpr int kVolume = 6;
    ChooseKind(kVolume);
    ASSERT_EQ(Model().GetKind(), kVolume);
    for (int command : {commands::kSettingLanguageEnglish, commands::kSettingLanguageSimplified}) {
        Frame().OnCommand(command);
        EXPECT_EQ(Kinds().currentIndex(), kVolume) << command;
        EXPECT_EQ(Kinds().currentText(), g_LangTexts().Row(CLineEventsModel::KindTextRow(kVolume))) << command;
        EXPECT_EQ(Model().GetKind(), kVolume) << command;
    }
}

// Another current track: the lane shows its values.
TEST_F(LineEventsLane, AnotherCurrentTrackRebuildsTheLane) {
    Song().SetCurrentTrack(2);
    EXPECT_EQ(Model().LaneSymbols().size(), kSecondTrack.size());
    Song().SetCurrentTrack(1);
    EXPECT_EQ(Model().LaneSymbols().size(), kFirstTrack.size());
}

// Whatever the piano roll above changes in the track, the velocity lane
// shows at once: a note deleted, put in or moved there, and the undo of it.
TEST_F(LineEventsLane, TheVelocityLaneFollowsThePianoRollsEdits) {
    CWorkState& work = Global::Instance().Work();
    const auto noteTicks = [this] {
        std::vector<int> ticks;
        for (const midi::CMidiEvent& event : Song().GetTrack(1)->GetEvents()) {
            const midi::CNoteOnMessage* note = midi::NoteOnOf(event);
            if (note != nullptr && note->GetVelocity() > 0)
                ticks.push_back(event.GetTick());
        }
        return ticks;
    };
    const auto laneTicks = [this] {
        std::vector<int> ticks;
        for (const CLineEventCtrl& value : Model().LaneSymbols())
            ticks.push_back(value.GetTick());
        return ticks;
    };
    // The values' bars, which stand on the bottom line (a selected value's
    // handle does not).
    const auto drawnValues = [this] {
        gdi::CDcState dc;
        m_view->PaintLane(dc);
        return static_cast<std::size_t>(
            std::count_if(dc.Commands().begin(), dc.Commands().end(), [this](const gdi::DrawCommand& command) {
                return command.kind == gdi::DrawCommand::Kind::StrokePath &&
                       command.path.boundingRect().bottom() == m_view->ValueBottom();
            }));
    };
    struct Gesture {
        const char* what;
        int mode;
        int key;
        int tick;
        // Where the button comes up, in ticks from the press.
        int moveBy;
        std::size_t notes;
    };
    const Gesture gestures[] = {
        {"deleted", CWorkState::kWorkDelete, 62, kQuarter, 0, 2},
        {"put in", CWorkState::kWorkNoteInput, 65, 3 * kQuarter, 0, 3},
        {"moved", CWorkState::kWorkNormal, 60, 0, kQuarter, 3},
    };
    ASSERT_EQ(laneTicks(), noteTicks());
    std::vector<int> before = noteTicks();
    for (const Gesture& gesture : gestures) {
        work.SetWorkMode(gesture.mode);
        const QPoint press = RollPoint(gesture.key, gesture.tick);
        const QPoint release = press + QPoint(RollPoint(gesture.key, gesture.tick + gesture.moveBy).x() - press.x(), 0);
        SendToRoll(QEvent::MouseButtonPress, press, Qt::LeftButton);
        if (release != press)
            SendToRoll(QEvent::MouseMove, release, Qt::LeftButton);
        SendToRoll(QEvent::MouseButtonRelease, release, Qt::NoButton);
        const std::vector<int> after = noteTicks();
        ASSERT_NE(after, before) << gesture.what << ": the roll changed the track";
        ASSERT_EQ(after.size(), gesture.notes) << gesture.what;
        EXPECT_EQ(laneTicks(), after) << gesture.what;
        EXPECT_EQ(drawnValues(), after.size()) << gesture.what;
        before = after;
    }
    work.SetWorkMode(CWorkState::kWorkNormal);
    Frame().OnCommand(commands::kEditUndo);
    ASSERT_NE(noteTicks(), before);
    EXPECT_EQ(laneTicks(), noteTicks()) << "undone";
}

// A note selected in the piano roll is selected in the velocity lane too,
// which shows its value over it; another click moves the selection there.
TEST_F(LineEventsLane, ANoteSelectedInThePianoRollShowsItsVelocityInTheLane) {
    Global::Instance().Work().SetWorkMode(CWorkState::kWorkNormal);
    const auto selectedTicks = [this] {
        std::vector<int> ticks;
        for (const CLineEventCtrl& value : Model().LaneSymbols()) {
            if (value.GetSelected() != 0)
                ticks.push_back(value.GetTick());
        }
        return ticks;
    };
    const auto shownValues = [this] {
        gdi::CDcState dc;
        m_view->PaintLane(dc);
        std::vector<QString> texts;
        for (const gdi::DrawCommand& command : dc.Commands()) {
            if (command.kind == gdi::DrawCommand::Kind::Text && command.pos.y() > m_view->ValueTop())
                texts.push_back(command.text);
        }
        return texts;
    };
    ASSERT_TRUE(selectedTicks().empty());
    for (const nvtest::PlacedNote& note : {kFirstTrack[1], kFirstTrack[2]}) {
        const QPoint at = RollPoint(note.key, note.tick);
        SendToRoll(QEvent::MouseButtonPress, at, Qt::LeftButton);
        SendToRoll(QEvent::MouseButtonRelease, at, Qt::NoButton);
        ASSERT_EQ(Frame().LineEvents().LaneSymbols().size(), kFirstTrack.size());
        EXPECT_EQ(selectedTicks(), std::vector<int>{note.tick}) << note.key;
        EXPECT_EQ(shownValues(), std::vector<QString>{QStringLiteral("100")}) << note.key;
    }
}

// The lane is drawn over its background with the time ruler and three
// lines across: the value area's top and bottom and the zero line of the
// bars, which for pitch bend lies in the middle.
TEST_F(LineEventsLane, TheLaneDrawsItsValueAreaLinesAndTheZeroLineOfItsKind) {
    const int width = m_view->width();
    const int bottom = m_view->height();
    struct Case {
        int kind;
        int zeroLine;
    };
    const int middle = static_cast<int>((bottom + 1 - 10) - (bottom - 50) * 0.5 + 0.5);
    for (const Case& c : {Case{CLineEventsModel::kVelocity, bottom - 9}, Case{CLineEventsModel::kPitchBend, middle}}) {
        ChooseKind(c.kind);
        gdi::CDcState dc;
        m_view->PaintLane(dc);
        std::vector<int> across;
        bool background = false;
        for (const gdi::DrawCommand& command : dc.Commands()) {
            if (command.kind == gdi::DrawCommand::Kind::FillRect &&
                command.colour == CLineEventsViewCtrl::kBackground && command.pos == QPoint(1, 1))
                background = true;
            if (command.kind == gdi::DrawCommand::Kind::Line && command.colour == CLineEventsViewCtrl::kValueLineColour &&
                command.pos.x() == 0 && command.end.x() == width && command.pos.y() == command.end.y())
                across.push_back(command.pos.y());
        }
        EXPECT_TRUE(background) << c.kind;
        EXPECT_EQ(across, (std::vector<int>{bottom - 10, 40, c.zeroLine})) << c.kind;
    }
}

// Each velocity of the track is one line standing on the bottom line, in
// tick order from left to right.
TEST_F(LineEventsLane, TheVisibleValuesAreDrawnAsLinesFromTheBottomLine) {
    int first = -1;
    int last = -1;
    ASSERT_TRUE(m_view->GetVisibleSymbolRange(first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, static_cast<int>(kFirstTrack.size()) - 1);
    gdi::CDcState dc;
    m_view->PaintLane(dc);
    std::vector<QRectF> lines;
    for (const gdi::DrawCommand& command : dc.Commands()) {
        if (command.kind == gdi::DrawCommand::Kind::StrokePath)
            lines.push_back(command.path.boundingRect());
    }
    ASSERT_EQ(lines.size(), kFirstTrack.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].bottom(), m_view->ValueBottom()) << i;
        EXPECT_LT(lines[i].top(), m_view->ValueBottom()) << i;
        EXPECT_GE(lines[i].top(), m_view->ValueTop()) << i;
        if (i > 0) {
            EXPECT_GT(lines[i].left(), lines[i - 1].left()) << i;
        }
    }
}

// Clear asks first: No keeps the chosen kind's events, Yes deletes them
// from the current track and leaves the other kinds.
TEST_F(LineEventsLane, ClearAsksAndThenDeletesTheChosenKindOnly) {
    constexpr int kModulation = 3;
    nvtest::EditTrack(1, [](midi::CMidiTrack& track) {
        for (int tick : {0, kQuarter})
            track.InsertEvent(tick, nvtest::ControllerEvent(0, 1, 40, tick), 1);
        track.InsertEvent(0, nvtest::ControllerEvent(0, 7, 90, 0), 1);
    });
    ChooseKind(kModulation);
    ASSERT_EQ(Model().LaneSymbols().size(), 2u);
    const auto controllers = [this](int number) {
        int count = 0;
        for (const midi::CMidiEvent& event : Song().GetTrack(1)->GetEvents())
            count += event.IsLaneEvent(0xB0, number) ? 1 : 0;
        return count;
    };
    const int volumes = controllers(7);
    ASSERT_GT(volumes, 0);
    struct Step {
        platform::MsgResult answer;
        int modulationLeft;
    };
    for (const Step& step : {Step{platform::MsgResult::No, 2}, Step{platform::MsgResult::Yes, 0}}) {
        m_boxes.QueueAnswer(step.answer);
        const std::size_t shown = m_boxes.Shown().size();
        m_dialog->OnClear();
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        EXPECT_EQ(m_boxes.Shown().back().text, g_LangTexts().Row(1462));
        EXPECT_EQ(m_boxes.Shown().back().caption, g_LangTexts().Row(1272));
        EXPECT_EQ(m_boxes.Shown().back().buttons, platform::MsgButtons::YesNo);
        EXPECT_EQ(controllers(1), step.modulationLeft);
        EXPECT_EQ(controllers(7), volumes) << "another controller stays";
    }
    EXPECT_TRUE(Model().LaneSymbols().empty()) << "the lane shows what is left";
}

// The samples of a stroke: each new one drops only those strictly between it
// and the one before, is held to the value area, and x outside the client
// width is none.
TEST_F(LineEventsLane, AStrokeKeepsItsSamplesAndTheValuesDrawnLast) {
    const int top = m_view->ValueTop();
    const int bottom = m_view->ValueBottom();
    const auto sampled = [this, bottom] {
        std::vector<std::pair<int, int>> samples;
        const LanePath& path = m_view->Path();
        for (int x = 0; x < static_cast<int>(path.y.size()); ++x) {
            if (path.y[x] != bottom)
                samples.emplace_back(x, path.y[x]);
        }
        return samples;
    };
    using Samples = std::vector<std::pair<int, int>>;
    // Left to right, 5 pixels apart: every sample stays.
    for (int x = 10; x <= 30; x += 5)
        m_view->AddPathPoint(x, top + x, top, bottom);
    EXPECT_EQ(sampled(), (Samples{{10, top + 10}, {15, top + 15}, {20, top + 20}, {25, top + 25}, {30, top + 30}}));
    // Back to the left over them: what lies between is dropped, the newest stays.
    m_view->AddPathPoint(18, top + 1, top, bottom);
    EXPECT_EQ(sampled(), (Samples{{10, top + 10}, {15, top + 15}, {18, top + 1}, {30, top + 30}}));
    // Above the top and below the bottom: held to the area.
    m_view->AddPathPoint(19, 0, top, bottom);
    m_view->AddPathPoint(20, bottom + 30, top, bottom);
    EXPECT_EQ(sampled(), (Samples{{10, top + 10}, {15, top + 15}, {18, top + 1}, {19, top}, {30, top + 30}}));
    // Outside the client: nothing, nothing dropped, the range as it was.
    const LanePath before = m_view->Path();
    m_view->AddPathPoint(-7, top + 3, top, bottom);
    m_view->AddPathPoint(m_view->width() + 4, top + 3, top, bottom);
    EXPECT_EQ(m_view->Path().y, before.y);
    EXPECT_EQ(m_view->Path().rangeEnd, before.rangeEnd);
    EXPECT_GE(m_view->Path().rangeStart, 0);
}

// In note input a drawn volume curve becomes control changes 7 on the
// track's channel in one undo step; in delete mode a drag over them deletes
// them in one more, and Undo brings them back.
TEST_F(LineEventsLane, AStrokeWritesVolumesAndADeleteDragRemovesThem) {
    constexpr int kVolume = 6;
    ChooseKind(kVolume);
    CWorkState& work = Global::Instance().Work();
    const auto volumes = [this] {
        std::vector<int> ticks;
        for (const midi::CMidiEvent& event : Song().GetTrack(1)->GetEvents()) {
            if (event.IsLaneEvent(0xB0, 7) && event.GetTick() > 0)
                ticks.push_back(event.GetTick());
        }
        return ticks;
    };
    const auto drag = [this](int from, int to, int y) { Drag(from, to, y); };
    const int y = (m_view->ValueTop() + m_view->ValueBottom()) / 2;
    // From just after the first beat's line over a whole beat and a half.
    const int from = m_view->OriginX() + 5;
    const int to = from + 150;
    work.StoreWorkMode(CWorkState::kWorkNoteInput);
    drag(from, to, y);
    const std::vector<int> drawn = volumes();
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
    for (const midi::CMidiEvent& event : Song().GetTrack(1)->GetEvents()) {
        if (event.IsLaneEvent(0xB0, 7) && event.GetTick() > 0) {
            EXPECT_EQ(event.GetChannel(), Song().GetTrack(1)->GetChannel()) << event.GetTick();
        }
    }
    EXPECT_TRUE(m_view->Path().y.empty()) << "the stroke is written back and gone";
    work.StoreWorkMode(CWorkState::kWorkDelete);
    drag(from - 5, to + 5, y);
    EXPECT_TRUE(volumes().empty());
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(volumes(), drawn);
}

// The lane's bars line up with the piano roll's above it: each velocity is
// drawn, in the lane window, at the x its note starts at in the roll window,
// and a stroke begun at a note's x writes a value at the note's tick.
TEST_F(LineEventsLane, TheLaneLinesUpWithThePianoRollAbove) {
    CPianoRollDlg& rollWindow = *Frame().Windows().PianoRoll();
    CPianoRollViewCtrl& roll = rollWindow.View();
    const int rollLeft = roll.mapTo(&rollWindow, QPoint(0, 0)).x();
    const int laneLeft = m_view->mapTo(m_dialog, QPoint(0, 0)).x();
    ASSERT_NE(rollLeft, laneLeft) << "the two views stand apart in their windows";

    // The notes' outlines (the keys' have a thinner pen), in window x, the
    // roll scrolled to each note's key in turn: it is only a few keys high.
    std::set<int> noteXs;
    for (const nvtest::PlacedNote& note : kFirstTrack) {
        const int lane = roll.Keys().GetKeyLaneRect(note.key).top;
        roll.ScrollVertically(roll.GetVScrollPos() + lane - roll.GetClientSize().height() / 2);
        gdi::CDcState rollDc;
        roll.PaintBackground(rollDc);
        for (const gdi::DrawCommand& command : rollDc.Commands()) {
            if (command.kind == gdi::DrawCommand::Kind::StrokePath && command.penWidth > 1.5)
                noteXs.insert(static_cast<int>(command.path.boundingRect().left()) + rollLeft);
        }
    }
    // The values' lines stand in the middle of their symbols, in window x.
    gdi::CDcState laneDc;
    m_view->PaintLane(laneDc);
    std::set<int> valueXs;
    for (const gdi::DrawCommand& command : laneDc.Commands()) {
        if (command.kind == gdi::DrawCommand::Kind::StrokePath)
            valueXs.insert(static_cast<int>(command.path.boundingRect().left()) - CLineEventCtrl::kWidth / 2 +
                           laneLeft);
    }
    ASSERT_EQ(noteXs.size(), kFirstTrack.size());
    EXPECT_EQ(valueXs, noteXs);

    // A volume stroke from the second note's x writes a value at its tick first.
    constexpr int kVolume = 6;
    ChooseKind(kVolume);
    Model().SetPrecision(1);
    Global::Instance().Work().StoreWorkMode(CWorkState::kWorkNoteInput);
    const int x = *std::next(noteXs.begin()) - laneLeft;
    Drag(x, x + 30, (m_view->ValueTop() + m_view->ValueBottom()) / 2);
    std::vector<int> ticks;
    for (const midi::CMidiEvent& event : Song().GetTrack(1)->GetEvents()) {
        if (event.IsLaneEvent(0xB0, 7) && event.GetTick() > 0)
            ticks.push_back(event.GetTick());
    }
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(*std::min_element(ticks.begin(), ticks.end()), kFirstTrack[1].tick);
}

} // namespace
