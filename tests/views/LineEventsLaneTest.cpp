// The controller lane in the scroll window of a main frame, under the piano
// roll: its window's kind list and precision field, what it follows (a change
// of language, another current track) and what its view draws.
#include "views/LineEventsDlg.h"

#include "tests/app/ScrollRowsFixture.h"

#include "app/ChildFrame.h"
#include "app/FrameWindows.h"
#include "commands/CommandIds.h"
#include "editing/EditSelection.h"
#include "editing/LineEventsModel.h"
#include "editing/PianoRollModel.h"
#include "model/MeasureInfo.h"
#include "model/MidiMessage.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "platform/MessageBox.h"
#include "shell/Global.h"
#include "shell/WorkState.h"
#include "platform/gdi/DcState.h"
#include "tests/support/SongEdits.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"
#include "texts/LangTexts.h"
#include "views/LineEventsViewCtrl.h"
#include "views/PianoRollDlg.h"
#include "views/PianoRollViewCtrl.h"
#include "views/ProgramCursors.h"
#include "views/ScrollFormView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <set>
#include <vector>

namespace {

using nvtest::kQuarter;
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

    CLineEventsModel& Model() { return Frame().ScorePeers().LineEvents(); }
    QComboBox& Kinds() const { return *m_dialog->findChild<QComboBox*>(QString::number(CLineEventsDlg::kKindListId)); }
    QLineEdit& Precision() const {
        return *m_dialog->findChild<QLineEdit*>(QString::number(CLineEventsDlg::kPrecisionId));
    }
    void ChooseKind(int kind) {
        Kinds().setCurrentIndex(kind);
        m_dialog->OnKindChanged();
    }

    // A mouse message to the view, the left button held as given.
    void Send(QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, m_view->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view, &event);
    }
    // A left-button drag over the view from x `from` to x `to` at y, a move every 3 pixels.
    void Drag(int from, int to, int y) {
        Send(QEvent::MouseButtonPress, {from, y}, Qt::LeftButton);
        for (int x = from; x <= to; x += 3)
            Send(QEvent::MouseMove, {x, y}, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, {to, y}, Qt::NoButton);
    }
    // The mouse comes to rest on a point, presses, moves through the others
    // and lets go at the last.
    void DragThrough(const std::vector<QPoint>& points) {
        Send(QEvent::MouseMove, points.front(), Qt::NoButton);
        Send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton);
        for (std::size_t i = 1; i < points.size(); ++i)
            Send(QEvent::MouseMove, points[i], Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, points.back(), Qt::NoButton);
    }
    platform::Rect ValueBounds(int index) {
        const CLineEventCtrl& value = Model().LaneSymbols().at(static_cast<std::size_t>(index));
        return value.GetBounds(*Model().Scene(), nullptr);
    }
    // The lane's value at the index taken at its top and dragged straight
    // up or down to y, a move every 4 pixels.
    void DragValue(int index, int y) {
        const platform::Rect bounds = ValueBounds(index);
        std::vector<QPoint> points{{bounds.left, bounds.top}};
        const int step = y < bounds.top ? -4 : 4;
        for (int at = bounds.top + step; step < 0 ? at > y : at < y; at += step)
            points.emplace_back(bounds.left, at);
        points.emplace_back(bounds.left, y);
        DragThrough(points);
    }
    int UndoSteps() const { return Global::Instance().Song().Document()->Undo().GetCurrent(); }
    // "tick:channel:value" of each event of the status (and controller) in the track.
    std::vector<std::string> LaneEvents(int status, int controller) {
        std::vector<std::string> found;
        for (const midi::CMidiEvent& event : Song().GetTrack(1)->GetEvents()) {
            if (!event.IsLaneEvent(status, controller))
                continue;
            const midi::CChannelMessage& message = *event.AsChannelMessage();
            const int value = status == 0xE0 ? midi::CChannelMessage::Make14Bit(message.GetData1(), message.GetData2())
                                             : message.GetData2();
            found.push_back(std::to_string(event.GetTick()) + ":" + std::to_string(message.GetChannel()) + ":" +
                            std::to_string(value));
        }
        return found;
    }
    // "tick:key:velocity" of each note of the track.
    std::vector<std::string> Notes() {
        std::vector<std::string> found;
        for (const midi::CMidiEvent& event : Song().GetTrack(1)->GetEvents()) {
            if (event.IsNoteOn())
                found.push_back(std::to_string(event.GetTick()) + ":" +
                                std::to_string(event.AsChannelMessage()->GetData1()) + ":" +
                                std::to_string(event.AsChannelMessage()->GetData2()));
        }
        return found;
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
        ASSERT_EQ(Frame().ScorePeers().LineEvents().LaneSymbols().size(), kFirstTrack.size());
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

// A velocity's line taken at its top and dragged up to the top line: that
// note alone plays at full velocity, its place and key kept, in one undo
// step that Undo takes back.
TEST_F(LineEventsLane, AVelocityDragSetsThatVelocityInOneStep) {
    const std::vector<std::string> before = Notes();
    ASSERT_EQ(before.size(), kFirstTrack.size());
    ASSERT_EQ(before[1].rfind("96:62:", 0), 0u);
    ASSERT_NE(before[1], "96:62:127");
    const int steps = UndoSteps();
    // While the button is held the value reads its number above its line.
    const platform::Rect bounds = ValueBounds(1);
    Send(QEvent::MouseMove, {bounds.left, bounds.top}, Qt::NoButton);
    Send(QEvent::MouseButtonPress, {bounds.left, bounds.top}, Qt::LeftButton);
    Send(QEvent::MouseMove, {bounds.left, m_view->ValueTop()}, Qt::LeftButton);
    gdi::CDcState dc;
    m_view->PaintLane(dc);
    const auto read = std::find_if(dc.Commands().begin(), dc.Commands().end(), [](const gdi::DrawCommand& command) {
        return command.kind == gdi::DrawCommand::Kind::Text && command.text == QStringLiteral("127");
    });
    ASSERT_NE(read, dc.Commands().end());
    EXPECT_EQ(read->pos, QPoint(bounds.left + 2, m_view->ValueTop() - 12));
    EXPECT_EQ(Notes(), before) << "nothing is written before the release";
    Send(QEvent::MouseButtonRelease, {bounds.left, m_view->ValueTop()}, Qt::NoButton);
    std::vector<std::string> expected = before;
    expected[1] = "96:62:127";
    EXPECT_EQ(Notes(), expected);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(Model().LaneSymbols().at(1).GetValue(), 127) << "the lane shows the track again";
    EXPECT_EQ(m_view->CollectSelected(), (std::vector<int>{1})) << "the dragged value stays selected";
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Notes(), before);
}

// A controller's value dragged: its value follows the height, its tick and
// channel stay, the other controllers are left as they were.
TEST_F(LineEventsLane, AControllerDragSetsItsValueAndKeepsItsPlace) {
    constexpr int kVolume = 6;
    nvtest::EditTrack(1, [](midi::CMidiTrack& track) {
        track.InsertEvent(kQuarter, nvtest::ControllerEvent(2, 7, 40, kQuarter), 1);
        track.InsertEvent(3 * kQuarter, nvtest::ControllerEvent(0, 7, 90, 3 * kQuarter), 1);
    });
    ChooseKind(kVolume);
    const std::vector<std::string> before = LaneEvents(0xB0, 7);
    const int dragged = static_cast<int>(
        std::find(before.begin(), before.end(), std::to_string(kQuarter) + ":2:40") - before.begin());
    ASSERT_LT(dragged, static_cast<int>(before.size()));
    const int steps = UndoSteps();
    DragValue(dragged, m_view->ValueTop());
    std::vector<std::string> expected = before;
    expected[static_cast<std::size_t>(dragged)] = std::to_string(kQuarter) + ":2:127";
    EXPECT_EQ(LaneEvents(0xB0, 7), expected);
    EXPECT_EQ(UndoSteps(), steps + 1);
    // Down to the bottom line: the least value above the zero line.
    DragValue(dragged, m_view->ValueBottom() + 20);
    const std::vector<std::string> low = LaneEvents(0xB0, 7);
    ASSERT_EQ(low.size(), before.size());
    const std::string lowValue = low[static_cast<std::size_t>(dragged)];
    EXPECT_EQ(lowValue.rfind(std::to_string(kQuarter) + ":2:", 0), 0u) << lowValue;
    EXPECT_LT(std::stoi(lowValue.substr(lowValue.rfind(':') + 1)), 5) << lowValue;
}

// A pitch bend is dragged over the whole value area: below the middle line
// it bends down, on the bottom line to the lowest value.
TEST_F(LineEventsLane, APitchBendDragReachesBelowTheCentre) {
    constexpr int kPitchBend = 1;
    constexpr int kBent = 12000;
    nvtest::EditTrack(1, [](midi::CMidiTrack& track) {
        auto bend = std::make_unique<midi::CChannelMessage>(0xE0, 0, kBent & 0x7F, kBent >> 7);
        track.InsertEvent(kQuarter, midi::CMidiEvent(std::move(bend), 0, kQuarter), 1);
    });
    ChooseKind(kPitchBend);
    ASSERT_EQ(LaneEvents(0xE0, 0), (std::vector<std::string>{"96:0:12000"}));
    const int middle = static_cast<int>(Model().Area().BaselineY());
    const int steps = UndoSteps();
    DragValue(0, middle + 10);
    const std::vector<std::string> below = LaneEvents(0xE0, 0);
    ASSERT_EQ(below.size(), 1u);
    const int value = std::stoi(below[0].substr(below[0].rfind(':') + 1));
    EXPECT_LT(value, 8192);
    EXPECT_GT(value, 0);
    EXPECT_EQ(below[0].rfind("96:0:", 0), 0u) << "the tick and channel stay";
    EXPECT_EQ(UndoSteps(), steps + 1);
    // The value is drawn under the middle line now, and taken there again.
    EXPECT_GT(ValueBounds(0).top, ValueBounds(0).bottom);
    DragValue(0, m_view->ValueBottom());
    EXPECT_EQ(LaneEvents(0xE0, 0), (std::vector<std::string>{"96:0:0"}));
    EXPECT_EQ(UndoSteps(), steps + 2);
}

// Taking a value and letting it go where it was, or dragging it away and
// back, changes nothing and records no undo step.
TEST_F(LineEventsLane, ADragThatChangesNothingRecordsNoStep) {
    constexpr int kModulation = 3;
    nvtest::EditTrack(1, [](midi::CMidiTrack& track) {
        track.InsertEvent(kQuarter, nvtest::ControllerEvent(0, 1, 77, kQuarter), 1);
    });
    struct Case {
        int kind;
        int index;
    };
    for (const Case& c : {Case{CLineEventsModel::kVelocity, 2}, Case{kModulation, 0}}) {
        ChooseKind(c.kind);
        const std::vector<std::string> notes = Notes();
        const std::vector<std::string> modulation = LaneEvents(0xB0, 1);
        const int steps = UndoSteps();
        const platform::Rect bounds = ValueBounds(c.index);
        const QPoint taken(bounds.left, bounds.top);
        DragThrough({taken});
        DragThrough({taken, taken - QPoint(0, 12), taken - QPoint(0, 24), taken - QPoint(0, 12), taken});
        EXPECT_FALSE(m_view->CommitVelocities()) << c.kind;
        EXPECT_EQ(UndoSteps(), steps) << c.kind;
        EXPECT_EQ(Notes(), notes) << c.kind;
        EXPECT_EQ(LaneEvents(0xB0, 1), modulation) << c.kind;
    }
}

// The rubber band selects exactly the values it meets; a Ctrl-press on a
// value's line adds it to the selection and another takes it out again.
TEST_F(LineEventsLane, TheRubberBandSelectsTheValuesItMeets) {
    CLineEventsSymbolEditor& editor = m_view->Editor();
    const int firstRight = ValueBounds(0).right;
    const int secondRight = ValueBounds(1).right;
    const int third = ValueBounds(2).left;
    ASSERT_LT(secondRight + 2, third);
    // From above the first value (on no line) to between the second and the third.
    const QPoint corner(ValueBounds(0).left - 2, m_view->ValueTop() - 20);
    ASSERT_EQ(m_view->HitTestSymbols(corner), -1);
    editor.OnLButtonDown(0, corner);
    EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeBand);
    editor.OnMouseMove(CSymbolEditor::kLeftButton, {firstRight + 3, m_view->ValueBottom()});
    editor.OnMouseMove(CSymbolEditor::kLeftButton, {(secondRight + third) / 2, m_view->ValueBottom()});
    editor.OnLButtonUp(0, {(secondRight + third) / 2, m_view->ValueBottom()});
    EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeIdle);
    EXPECT_EQ(m_view->CollectSelected(), (std::vector<int>{0, 1}));
    int first = -1;
    EXPECT_EQ(editor.FindFirstSelected(&first), &Model().LaneSymbols()[0]);
    EXPECT_EQ(first, 0);

    const QPoint thirdTop(ValueBounds(2).left, ValueBounds(2).top);
    EXPECT_TRUE(editor.HitSelect(thirdTop, CSymbolEditor::kControlKey));
    EXPECT_EQ(m_view->CollectSelected(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(editor.HitSelect(thirdTop, CSymbolEditor::kControlKey));
    EXPECT_EQ(m_view->CollectSelected(), (std::vector<int>{0, 1}));
    EXPECT_EQ(editor.GetMode(), CSymbolEditor::kModeIdle) << "a Ctrl-press drags nothing";
    // A press on a line alone selects that value, ready to be dragged.
    editor.SelectAtPoint(thirdTop);
    EXPECT_EQ(m_view->CollectSelected(), (std::vector<int>{2}));
    m_view->DeselectAll();
    EXPECT_TRUE(m_view->CollectSelected().empty());
    EXPECT_EQ(editor.FindFirstSelected(&first), nullptr);
    EXPECT_EQ(first, -1);
}

// In normal mode a click on empty lane deselects the lane's values, the
// piano roll's notes and the edit selection, and changes the song in nothing.
TEST_F(LineEventsLane, AClickOnEmptyLaneClearsEverySelection) {
    CPianoRollModel& roll = Frame().ScorePeers().PianoRoll();
    CEditSelection& selection = Frame().Editing().Selection();
    roll.SetNoteSelected(*roll.Notes().at(0), 1);
    Model().SetSymbolSelected(Model().LaneSymbols().at(2), 1);
    selection.SetSelected(1);
    ASSERT_EQ(roll.CountSelected(), 1);
    const std::vector<std::string> notes = Notes();
    const int steps = UndoSteps();
    const QPoint empty(ValueBounds(2).right + 20, m_view->ValueTop() + 5);
    ASSERT_EQ(m_view->HitTestSymbols(empty), -1);
    DragThrough({empty});
    EXPECT_TRUE(m_view->CollectSelected().empty());
    EXPECT_EQ(roll.CountSelected(), 0);
    EXPECT_EQ(selection.IsSelected(), 0);
    EXPECT_EQ(Notes(), notes);
    EXPECT_EQ(UndoSteps(), steps);
}

// The cursor by work mode: the hand over a value in normal mode, the arrow
// beside them; the program's pen in note input; its eraser in delete mode,
// crossed over a value.
TEST_F(LineEventsLane, TheCursorFollowsTheWorkModeAndTheValueUnderIt) {
    const platform::Rect bounds = ValueBounds(1);
    const QPoint onValue(bounds.left + 1, (bounds.top + bounds.bottom) / 2);
    const QPoint beside(bounds.right + 20, m_view->ValueTop() + 5);
    const auto image = [](const QCursor& cursor) { return cursor.pixmap().toImage(); };
    struct Case {
        int mode;
        QPoint point;
        Qt::CursorShape shape;
        std::optional<ProgramCursor> drawn;
    };
    for (const Case& c : {Case{CWorkState::kWorkNormal, onValue, Qt::PointingHandCursor, std::nullopt},
                          Case{CWorkState::kWorkNormal, beside, Qt::ArrowCursor, std::nullopt},
                          Case{CWorkState::kWorkNoteInput, beside, Qt::BitmapCursor, ProgramCursor::kPen},
                          Case{CWorkState::kWorkDelete, beside, Qt::BitmapCursor, ProgramCursor::kEraser},
                          Case{CWorkState::kWorkDelete, onValue, Qt::BitmapCursor, ProgramCursor::kEraserOverTarget}}) {
        Global::Instance().Work().StoreWorkMode(c.mode);
        Send(QEvent::MouseMove, c.point, Qt::NoButton);
        EXPECT_EQ(m_view->cursor().shape(), c.shape) << c.mode;
        if (c.drawn) {
            EXPECT_EQ(image(m_view->cursor()), image(MakeProgramCursor(*c.drawn))) << c.mode;
        }
    }
}

} // namespace
