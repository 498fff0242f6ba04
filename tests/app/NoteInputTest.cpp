// Note input with the mouse in the running frame: clicks on the staff and the
// numbered row of a track put notes in, each heard through the MIDI output, and
// Undo takes the last one away.

#include "app/toolwindows/HelpDlg.h"
#include "model/SongBuilder.h"
#include "app/toolwindows/InputToolDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "dialogs/SpinEdit.h"
#include "dialogs/VelocitySettingDlg.h"
#include "model/EventList.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "shell/Global.h"
#include "views/NotePreviewCtrl.h"
#include "views/ScrollViewCtrl.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/support/LocaleScope.h"

#include "render/HitTests.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using nvtest::Kind;
using nvtest::PlacedNote;

// Enters notes by sending mouse events to the score rows of a running frame, then checks the
// track's events, the logged MIDI output, the score refreshes and the message boxes. A test
// usually makes a row current and then calls ClickNote, where the pointer's move chooses the pitch
// and the click inserts the note. Input settings such as duration, dots and work mode live in the
// shared Global instance, so SetUp gives them known values. Derived fixtures add a second track or
// the note palette, which works on the same input state.
class NoteInput : public nvtest::CScrollRowsTest {
protected:
    // The boxes this test reads are those of a simplified-Chinese desktop.
    nvtest::CLocaleScope m_locale{"zh_CN.UTF-8"};
    void SetUp() override {
        // SongNotes is virtual, so a derived fixture opens its own song through this same SetUp.
        OpenMidiFile(SongNotes());
        ShowOpenedSong(2);
        Song().SetCurrentTrack(1);
        Global& global = Global::Instance();
        global.Settings().User().noteInputMode = 0;
        // Duration 3 without dots or triplet is a quarter note, 96 ticks. The expected ticks and
        // lengths of the tests rest on it.
        global.NoteInput().SetInputDuration(3);
        global.NoteInput().SetInputDurationModifier(0);
        global.NoteInput().SetTripletInput(0);
        // The row metrics are filled in by the layout, so it has to run before they are copied.
        CScoreHitTests(Context()).LayoutScrollRows();
        m_metrics = Song().GetTrack(1)->Settings().GetScrollRowMetrics();
        // Forgets what the output was sent so far, so that HeardKeys reports only the notes of the
        // test.
        m_log->Clear();
    }

    // One note far right, high enough for the treble clef.
    virtual std::vector<std::vector<PlacedNote>> SongNotes() const { return {{PlacedNote{3 * 384, 96, 72}}}; }

    // Qt's list of held buttons includes the button on a press but no longer on its release, and a
    // plain move holds none. sendEvent delivers at once, so the effects on the rows are there when
    // this returns.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), m_rows->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(m_rows, &event);
    }
    void Click(QPoint at) {
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton);
    }
    // The staff (numbered) row of the track becomes the current one, as a click
    // on it while editing makes it.
    void MakeRowCurrent(bool staff) {
        // Earlier edits may have moved the rows, so they are laid out again before their positions
        // are read.
        CScoreHitTests(Context()).LayoutScrollRows();
        const midi::ScrollRowMetrics& metrics = Song().GetTrack(1)->Settings().GetScrollRowMetrics();
        // In note input mode the click would enter a note. Normal mode makes it choose the row,
        // and input is switched on again afterwards.
        Global::Instance().Work().SetWorkMode(Global::kWorkNormal);
        Click({50, staff ? metrics.staffY : metrics.numberedY});
        Global::Instance().Work().SetWorkMode(Global::kWorkNoteInput);
    }
    // The pointer goes to the beat of the first measure, dy pixels below the
    // base line of the track's staff row (numbered row), where the row lies
    // now, then clicks there; the key the pointer chose.
    int ClickNote(int beat, bool staff, int dy) {
        // Lays the rows out afresh, because the copy in m_metrics dates from SetUp and may no
        // longer fit.
        CScoreHitTests(Context()).LayoutScrollRows();
        const midi::ScrollRowMetrics& metrics = Song().GetTrack(1)->Settings().GetScrollRowMetrics();
        const int y = (staff ? metrics.staffY : metrics.numberedY) + dy;
        // Beat 0 of measure 0 gives the x of tick 0, beat 1 that of tick 96 and beat 2 that of
        // tick 192.
        const int x = MeasureBeatStepToX(Song().GetMeasureInfo(), 0, beat, 0, nullptr, CScrollViewCtrl::kTimeAxisOffset,
                                         Context().XScale());
        Send(QEvent::MouseMove, {x, y}, Qt::NoButton);
        // The pitch is read between the move and the click, since inserting a note can change the
        // input pitch.
        const int chosen = Global::Instance().NoteInput().InputPitch();
        Click({x, y});
        return chosen;
    }

    // "tick:key/length" of every note of the track before the far one.
    std::string Notes() {
        std::string text;
        for (const midi::CMidiEvent& event : Song().GetTrack(1)->GetEvents()) {
            const midi::CNoteOnMessage* note = midi::NoteOnOf(event);
            // A note on with velocity 0 is really a note off and is left out. The limit of 1152
            // ticks, three measures of 384, keeps out the song's own far note, so an untouched
            // track gives an empty text.
            if (note != nullptr && note->GetVelocity() > 0 && event.GetTick() < 3 * 384)
                text += std::to_string(event.GetTick()) + ":" + std::to_string(note->GetKey()) + "/" +
                        std::to_string(note->GetNoteLength()) + " ";
        }
        return text;
    }
    // The keys of the note-ons the output was sent, a key sent again at once
    // (as the release of the click plays the note again) counted once.
    std::vector<int> HeardKeys() const {
        std::vector<int> keys;
        for (const std::uint32_t message : m_log->ShortMessages()) {
            // A short message holds the status in its lowest byte, the key in the next and the
            // velocity in the third. Velocity 0 means note off and does not count as heard.
            if ((message & 0xF0) == 0x90 && ((message >> 16) & 0x7F) != 0)
                keys.push_back(static_cast<int>((message >> 8) & 0x7F));
        }
        // Only neighbours are merged: 60 60 62 60 becomes 60 62 60. Two different notes of the
        // same key in a row would also count as one, so tests that compare this list use differing
        // neighbours.
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        return keys;
    }

    // The row positions as they were at the end of SetUp. MakeRowCurrent and ClickNote read the
    // current ones instead.
    midi::ScrollRowMetrics m_metrics;
};

TEST_F(NoteInput, ClickedNotesGoInAtTheirBeatsAndSoundAndUndoTakesTheLastAway) {
    // The scroll view puts notes in through the numbered row, each at the key
    // the pointer's height chose there.
    MakeRowCurrent(false);
    // Three different heights on the numbered row, meant to choose three different keys.
    const int first = ClickNote(0, false, -12);
    const int second = ClickNote(1, false, 0);
    const int third = ClickNote(2, false, -30);
    ASSERT_EQ(Global::Instance().Work().RowPart(), Global::kNumberedRow);
    // Equal neighbours would be merged by HeardKeys and the comparison below would fail for the
    // wrong reason.
    ASSERT_NE(first, second);
    ASSERT_NE(second, third);
    // A clicked quarter is stored one tick short of its 96 ticks, hence the length 95, while the
    // beats still lie 96 ticks apart.
    const std::string firstTwo = "0:" + std::to_string(first) + "/95 96:" + std::to_string(second) + "/95 ";
    EXPECT_EQ(Notes(), firstTwo + "192:" + std::to_string(third) + "/95 ");
    // The output is sent its notes with some delay, so the test waits for the third before it
    // compares the whole list.
    EXPECT_TRUE(nvtest::WaitFor([&] { return HeardKeys().size() >= 3; }));
    EXPECT_EQ(HeardKeys(), (std::vector<int>{first, second, third}));
    // The last note heard stops on its own; each before it stopped as the next began.
    const auto stopped = [&](int key) {
        // Takes a fresh copy of the log on each call, so that polling sees note offs that came in
        // since.
        const std::vector<std::uint32_t> sent = m_log->ShortMessages();
        return std::any_of(sent.begin(), sent.end(), [key](std::uint32_t message) {
            return (message & 0xF0) == 0x80 && static_cast<int>((message >> 8) & 0x7F) == key;
        });
    };
    // The third note is the last to stop, so once its note off is there those of the first two can
    // be checked without waiting.
    EXPECT_TRUE(nvtest::WaitFor([&] { return stopped(third); }));
    EXPECT_TRUE(stopped(first) && stopped(second));
    EXPECT_EQ(Global::Instance().Work().CursorTick(), 192) << "the cursor stays where the pointer put it";

    // One undo must remove exactly one click: the note at 192 goes, those at 0 and 96 stay.
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Notes(), firstTwo);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The same with a second track of notes, which an edit of the first leaves as
// it was analysed.
class NoteInputBesideATrack : public NoteInput {
protected:
    // The second track needs notes of its own, or leaving it out of the analysis would prove
    // nothing.
    std::vector<std::vector<PlacedNote>> SongNotes() const override {
        return {{PlacedNote{3 * 384, 96, 72}}, {PlacedNote{0, 192, 60}, PlacedNote{384, 96, 64}}};
    }
};

TEST_F(NoteInputBesideATrack, AClickUndoAndRedoEachRefreshTheScoreOnceAnalysingTheEditedTrack) {
    MakeRowCurrent(false);
    // With a single visible track, a refresh of track 1 alone would be no evidence.
    ASSERT_GE(Song().GetVisibleTracks().size(), 2u);
    // Two notes first, so that the steps undone and redone hold the grid the
    // test's own refreshes made.
    const std::string key = std::to_string(ClickNote(0, false, -12));
    // The same height must give the same key at another beat, since the expected texts below use
    // one key throughout.
    ASSERT_EQ(ClickNote(1, false, -12), std::stoi(key));
    const std::string first = "0:" + key + "/95 ";
    const std::string both = first + "96:" + key + "/95 ";
    struct Step {
        const char* what;
        int command;
        std::string notes;
    };
    // The order matters, as each step starts from what the one before left: undo takes away the
    // note at 96, redo brings it back, and the click adds a third at 192. Command 0 stands for the
    // click.
    const Step steps[] = {
        {"undo", commands::kEditUndo, first},
        {"redo", commands::kEditRedo, both},
        {"the click", 0, both + "192:" + key + "/95 "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A new log for each step, so that it holds the refreshes of that step alone.
        nvtest::CRefreshLog refreshes(Context());
        if (step.command != 0)
            Frame().OnCommand(step.command);
        else
            ClickNote(2, false, -12);
        EXPECT_EQ(Notes(), step.notes);
        // The outer list has one entry for each refresh and the inner one names the tracks
        // analysed: one refresh, track 1 only. A second refresh or an analysis of track 2 would
        // change the value.
        EXPECT_EQ(refreshes.refreshes, std::vector<std::vector<int>>{{1}});
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(NoteInput, AStaffClickTakesTheKeySignatureAndTheTransposition) {
    // Input pitches on a staff are the written naturals: the key signature
    // alters them, the track's transposition makes them sound.
    Global& global = Global::Instance();
    CMeasureInfo& grid = CSongBuilder(Song()).MeasureInfo();
    // Two sharps from measure 0 on, D major. The grid and the score are brought up to date before
    // the first note is inserted.
    grid.InsertKeySignatureAt(0, 2, 0);
    grid.LoadMeterKeyFromSong();
    ASSERT_TRUE(CScoreRefresh(Context()).RefreshScore(0, 1));
    ASSERT_EQ(global.Song().GetMeasureKey(0), 2);
    global.Work().SetWorkMode(Global::kWorkNoteInput);
    global.Work().SetRowPart(Global::kStaffRow);
    const int x = MeasureBeatStepToX(grid, 0, 1, 0, nullptr, CScrollViewCtrl::kTimeAxisOffset, Context().XScale());
    // 65 is a written F. The signature raises it to F sharp, so 66 is stored and heard.
    global.NoteInput().SetInputPitch(65);
    EXPECT_EQ(global.NoteInput().InsertNoteAtClick(Context(), x, 0, 0).value, 96);
    EXPECT_EQ(global.NoteInput().InputPitch(), 64) << "F sharp is step 3 of D major";
    // 64 is a written E, which D major leaves alone, so any difference in the stored key comes
    // from the transposition.
    global.NoteInput().SetInputPitch(64);
    CSongBuilder(Song()).Track(1)->GetTranspose().SetOctave(1);
    // The shift is read back from the track rather than assumed to equal the argument of
    // SetOctave, and it must not be 0 or the transposition would go unnoticed.
    const int octaves = Song().GetTrack(1)->GetTranspose().GetOctaveShift();
    ASSERT_NE(octaves, 0);
    // One pixel further right still falls on the same beat, so the second note also lands on tick
    // 96.
    EXPECT_EQ(global.NoteInput().InsertNoteAtClick(Context(), x + 1, 0, 0).value, 96);
    EXPECT_EQ(Notes(), "96:66/95 96:" + std::to_string(64 + 12 * octaves) + "/95 ");
    EXPECT_EQ(HeardKeys(), (std::vector<int>{66, 64 + 12 * octaves}));
}

TEST_F(NoteInput, AClickOnATrackWithoutChannelIsRefusedWithABox) {
    MakeRowCurrent(true);
    // Channel -1 marks the track as having none. The refusal must leave the track, the output and
    // the row of boxes consistent: no note, no sound, one box.
    CSongBuilder(Song()).Track(1)->Properties().SetChannel(-1);
    ClickNote(0, true, 0);
    EXPECT_EQ(Notes(), "");
    // An assertion, because the lines below read the first box.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("请设置当前音轨的通道号,然后再操作!"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("注意"));
    EXPECT_TRUE(HeardKeys().empty());
}

TEST_F(NoteInput, KeyUnderThePointerPerClef) {
    // Offsets from the middle line of the laid-out staff row.
    struct Case {
        int clef;
        int dy;
        int expected;
    };
    // Four pixels make one step of the staff. In the treble clef -8 is two steps up from B4, D5 or
    // 74, and 8 is two steps down, G4 or 67, while 3 falls short of a step and stays on 71. In the
    // bass clef -28 is seven steps, the octave from 50 to 62.
    const Case cases[] = {
        {0, 0, 71},  {0, -8, 74}, {0, -4, 72}, {0, 3, 71}, {0, 8, 67}, // treble: B4 on the middle line
        {1, 0, 50},  {1, -16, 57}, {1, -28, 62},                       // bass: D3
        {2, 0, 60},  {3, 0, 57},                                       // alto C4, tenor A3
        {4, -80, 71}, {4, 100, 71},                                    // percussion: always 71
        {0, 2000, 1}, {0, -2000, 119},                                 // limits of the range
    };
    Global& global = Global::Instance();
    midi::CMidiTrack& track = *CSongBuilder(Song()).Track(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clef << " " << c.dy);
        track.Settings().SetTrackClef(c.clef);
        // Only the height matters for the key, so the x of 300 is arbitrary within the row.
        global.NoteInput().SetInputPosition(300, m_metrics.staffY + c.dy);
        EXPECT_EQ(global.InputCursor().GetKeyAtInputY(Context(), 0), c.expected);
    }
}

TEST_F(NoteInput, TheIndicatorShowsTheInputNoteWithLedgerLinesAndDots) {
    Global& global = Global::Instance();
    global.Work().SetWorkMode(Global::kWorkNoteInput);
    const int base = m_metrics.staffY;
    struct Case {
        int duration;
        int dots;
        int key;
        int inputY;
        int glyph;
        int ledgerLines;
        std::vector<std::uint32_t> dotColours;
    };
    // Staff lines lie 8 pixels apart and the outer ones 16 from the middle line, so the first
    // ledger line is at 24. An input at 32 above needs those at 24 and 32. At 200 below, the lines
    // from 24 to 64 are drawn, which makes six.
    const std::vector<Case> cases = {
        {3, 0, 71, base, 113, 0, {}},                          // quarter on the middle line
        {0, 1, 60, base + 24, 120, 1, {0x9E9E9E}},              // middle C: one ledger line below
        {2, 2, 84, base - 32, 101, 2, {0x808080, 0x808080}},    // C6: two above
        {4, 0, 36, base + 200, 104, 6, {}},                     // far below: lines down to base + 64
        {6, 0, 96, base - 200, 119, 6, {}},                     // far above: at most six
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        global.NoteInput().SetInputDuration(c.duration);
        global.NoteInput().SetInputDurationModifier(c.dots);
        global.NoteInput().SetInputPitch(c.key);
        global.NoteInput().SetInputPosition(300, c.inputY);
        // A new context for each case, so that the commands counted below belong to this drawing
        // only.
        gdi::CDcState dc;
        global.InputCursor().DrawInputCursor(Context(), dc, 300, 0);
        int ledgers = 0;
        int glyph = -1;
        std::vector<std::uint32_t> dots;
        for (const gdi::DrawCommand& command : dc.Commands()) {
            // Only horizontal lines are counted as ledger lines. The glyph's code is taken from a
            // text or a placeholder alike, and each dot is a filled rectangle.
            if (command.kind == Kind::Line && command.pos.y() == command.end.y())
                ++ledgers;
            else if (command.kind == Kind::Text || command.kind == Kind::Placeholder)
                glyph = command.code;
            else if (command.kind == Kind::FillRect)
                dots.push_back(command.colour);
        }
        EXPECT_EQ(glyph, c.glyph);
        EXPECT_EQ(ledgers, c.ledgerLines);
        EXPECT_EQ(dots, c.dotColours);
    }
    global.NoteInput().SetInputPosition(300, 0);
    gdi::CDcState nothing;
    global.InputCursor().DrawInputCursor(Context(), nothing, 300, 0);
    EXPECT_TRUE(nothing.Commands().empty()) << "no input position, no indicator";
}

// The note palette in the frame: shown by note input when the setting says so.
class NotePalette : public NoteInput {
protected:
    void SetUp() override {
        NoteInput::SetUp();
        Global& global = Global::Instance();
        global.NoteInput().SetInputAccidental(CNoteInput::kInputNatural);
        // Octave shift 5 is the neutral value, which the palette shows as 0.
        global.NoteInput().SetInputOctaveShift(5);
        // Switching to note input is what shows the palette, provided noteInputMode is 0, as the
        // base SetUp left it. The check for visibility below relies on this.
        global.Work().SetWorkMode(Global::kWorkNoteInput);
        m_palette = dynamic_cast<CInputToolDlg*>(Frame().ToolWindows().Get(ToolWindowId::kInputTool));
        ASSERT_NE(m_palette, nullptr);
        ASSERT_TRUE(m_palette->isVisible());
    }
    void TearDown() override {
        // The mode and the setting live in the shared Global instance and would otherwise carry
        // over into the next test.
        Global::Instance().Work().SetWorkMode(Global::kWorkNormal);
        Global::Instance().Settings().User().noteInputMode = 0;
        NoteInput::TearDown();
    }
    // Finds a button by its id as object name. An unknown id gives null, and the callers use the
    // result unchecked.
    QPushButton* Button(int id) const { return m_palette->findChild<QPushButton*>(QString::number(id)); }
    void Key(Qt::Key key) const {
        // The events go straight to the palette, whichever window has the focus.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(m_palette, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(m_palette, &release);
    }
    // The duration buttons checked, by index.
    std::vector<int> CheckedDurations() const {
        // Returns a list rather than one index, so that two buttons checked together, or none,
        // also fail the comparison.
        std::vector<int> checked;
        for (int i = 0; i < CInputToolDlg::kDurationCount; ++i)
            if (Button(CInputToolDlg::kFirstDuration + i)->isChecked())
                checked.push_back(i);
        return checked;
    }
    // Flat comes before sharp in the result. Both at once would show as two entries, which the
    // tests use to prove that they exclude each other.
    std::vector<int> CheckedAccidentals() const {
        std::vector<int> checked;
        for (const int id : {CInputToolDlg::kFlat, CInputToolDlg::kSharp})
            if (Button(id)->isChecked())
                checked.push_back(id);
        return checked;
    }

    // Looked up in the frame's tool windows by SetUp; the fixture does not delete it.
    CInputToolDlg* m_palette = nullptr;
};

TEST_F(NotePalette, DurationsCycleAndWrapByTheInterfaceTheKeysAndTheButtons) {
    CNoteInput& input = Global::Instance().NoteInput();
    struct Case {
        int from;
        bool up;
        int expected;
    };
    // The first two cases wrap round the ends of the indices 0 to 6, the other two step in the
    // middle.
    for (const Case& c : {Case{6, true, 0}, Case{0, false, 6}, Case{3, true, 4}, Case{3, false, 2}}) {
        SCOPED_TRACE(c.from * 10 + (c.up ? 1 : 0));
        input.SetInputDuration(c.from);
        m_palette->CycleDuration(c.up);
        EXPECT_EQ(input.InputDuration(), c.expected);
        EXPECT_EQ(CheckedDurations(), std::vector<int>{c.expected});
        // The keys do the same, from where the cycle left it.
        Key(c.up ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_EQ(input.InputDuration(), c.from);
        EXPECT_EQ(CheckedDurations(), std::vector<int>{c.from});
    }
    // The duration buttons have consecutive ids, so the offset 5 is also the duration index.
    Button(CInputToolDlg::kFirstDuration + 5)->click();
    EXPECT_EQ(input.InputDuration(), 5);
    EXPECT_EQ(CheckedDurations(), std::vector<int>{5});
}

TEST_F(NotePalette, AccidentalsAndDotsToggleAndTheButtonsFollow) {
    CNoteInput& input = Global::Instance().NoteInput();
    QPushButton* flat = Button(CInputToolDlg::kFlat);
    QPushButton* sharp = Button(CInputToolDlg::kSharp);
    flat->click();
    EXPECT_EQ(input.InputAccidental(), CNoteInput::kInputFlat);
    EXPECT_EQ(CheckedAccidentals(), std::vector<int>{CInputToolDlg::kFlat});
    flat->click();
    EXPECT_EQ(input.InputAccidental(), CNoteInput::kInputNatural) << "\"b\" twice leaves no accidental";
    EXPECT_TRUE(CheckedAccidentals().empty());
    // Flat is set again first, so that the sharp has something to replace.
    flat->click();
    sharp->click();
    EXPECT_EQ(input.InputAccidental(), CNoteInput::kInputSharp) << "\"#\" over a flat";
    EXPECT_EQ(CheckedAccidentals(), std::vector<int>{CInputToolDlg::kSharp});

    // Down sets one dot and Up two. The second key replaces the single dot instead of adding to
    // it, so only one of the two buttons stays checked.
    Key(Qt::Key_Down);
    EXPECT_EQ(input.InputDurationModifier(), 1);
    EXPECT_TRUE(Button(CInputToolDlg::kDotted)->isChecked());
    Key(Qt::Key_Up);
    EXPECT_EQ(input.InputDurationModifier(), 2);
    EXPECT_FALSE(Button(CInputToolDlg::kDotted)->isChecked());
    EXPECT_TRUE(Button(CInputToolDlg::kDoubleDotted)->isChecked());
    // Clicking the button that is already checked goes back to no dots.
    Button(CInputToolDlg::kDoubleDotted)->click();
    EXPECT_EQ(input.InputDurationModifier(), 0);
    EXPECT_FALSE(Button(CInputToolDlg::kDoubleDotted)->isChecked());
}

TEST_F(NotePalette, TheOctaveSpinCoversTwoOctavesEitherWay) {
    auto* spin = m_palette->findChild<CSpinButton*>(QString::number(CInputToolDlg::kOctaveSpin));
    auto* edit = m_palette->findChild<QLineEdit*>(QString::number(CInputToolDlg::kOctaveEdit));
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    struct Case {
        int steps;
        const char* shown;
        int octave;
    };
    // The steps add up from 0 and stop at the ends: 1 gives 1, then 5 more stops at 2, -3 leads to
    // -1 and -9 stops at -2. The stored octave is the shown number plus 5.
    for (const Case& c : {Case{1, "1", 6}, Case{5, "2", 7}, Case{-3, "-1", 4}, Case{-9, "-2", 3}}) {
        SCOPED_TRACE(c.shown);
        spin->stepBy(c.steps);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(Global::Instance().NoteInput().InputOctaveShift(), c.octave);
    }
    // The shift is changed without the palette here, so UpdateOctave has to carry it into both
    // controls. The spin holds 2 where the edit shows 0.
    Global::Instance().NoteInput().SetInputOctaveShift(5);
    m_palette->UpdateOctave();
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    EXPECT_EQ(spin->value(), 2);
}

TEST_F(NotePalette, SpaceAndBackspaceStepTheCursorByTheInputNote) {
    Global& global = Global::Instance();
    // Each step is one quarter of 96 ticks: Space goes from 192 to 288, two Backspaces return to
    // 96, and the rest moves on to 192.
    global.Work().SetCursorTick(192);
    Key(Qt::Key_Space);
    EXPECT_EQ(global.Work().CursorTick(), 192 + 96);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(global.Work().CursorTick(), 96);
    m_palette->EnterRest();
    EXPECT_EQ(global.Work().CursorTick(), 192) << "a rest moves the cursor alone";
}

TEST_F(NotePalette, TheTripletButtonSwitchesTripletInputAndTheViewsLookForTriplets) {
    CNoteInput& input = Global::Instance().NoteInput();
    // Cleared beforehand, so that the 1 checked below can only come from the click.
    input.SetTripletsInUse(0);
    QPushButton* triplet = Button(CInputToolDlg::kTriplet);
    triplet->click();
    EXPECT_EQ(input.GetTripletInput(), 1);
    EXPECT_EQ(input.TripletsInUse(), 1);
    EXPECT_TRUE(triplet->isChecked());
    // With triplet input on, the input length is the triplet's. Switched off, it is the quarter of
    // 96 ticks again.
    EXPECT_EQ(input.GetInputDurationTicks(), input.GetTripletDuration());
    triplet->click();
    EXPECT_EQ(input.GetTripletInput(), 0);
    EXPECT_FALSE(triplet->isChecked());
    EXPECT_EQ(input.GetInputDurationTicks(), 96);
}

TEST_F(NotePalette, ThePreviewShowsTheLastNoteEntered) {
    MakeRowCurrent(false);
    ClickNote(1, false, -12);
    const midi::CNoteOnMessage* entered = nullptr;
    // Beat 1 of the first measure is tick 96. The values the preview has to show are taken from
    // the stored note, not from the input settings.
    for (const midi::CMidiEvent& event : Song().GetTrack(1)->GetEvents())
        if (event.GetTick() == 96 && event.IsNoteOn())
            entered = midi::NoteOnOf(event);
    ASSERT_NE(entered, nullptr);
    gdi::CDcState dc;
    // Draws into a recording context, whose commands can then be searched for their texts.
    m_palette->Preview().DrawNote(dc);
    const auto drawn = [&dc](const QString& text) {
        return std::any_of(dc.Commands().begin(), dc.Commands().end(), [&text](const gdi::DrawCommand& command) {
            // The whole text has to match, so a digit inside a longer text does not pass for the
            // step.
            return command.kind == gdi::DrawCommand::Kind::Text && command.text == text;
        });
    };
    EXPECT_TRUE(drawn(QString::number(entered->GetStep())));
    EXPECT_TRUE(drawn(QStringLiteral("力度=%1").arg(entered->GetVelocity())));
}

TEST_F(NotePalette, TheInputMethodButtonsSwitchToTheirWindowsAndTheVelocityButtonOpensItsDialog) {
    // The click changes the input method but not the work mode: the palette gives way to the
    // keyboard window while note input goes on.
    Button(CInputToolDlg::kKeyboardInput)->click();
    EXPECT_EQ(Global::Instance().Settings().User().noteInputMode, CInputToolDlg::kComputerKeyboard);
    EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkNoteInput);
    EXPECT_FALSE(m_palette->isVisible());
    EXPECT_FALSE(Frame().ToolWindows().Get(ToolWindowId::kKeybordInput)->isHidden());

    Global::Instance().Settings().User().noteInputMode = 0;
    // The work mode is already note input at this point, so the windows are switched directly to
    // fit the changed setting.
    Global::Instance().Work().SetWorkModeWindows(Global::kWorkNoteInput);
    ASSERT_TRUE(m_palette->isVisible());
    EXPECT_FALSE(Button(CInputToolDlg::kKeyboardInput)->isChecked()) << "shown, the palette is the method";
    bool opened = false;
    // The dialog is modal and the click below does not return until it closes. The timer therefore
    // has to be queued first: it fires inside the dialog's event loop, notes that the dialog is
    // there and rejects it.
    QTimer::singleShot(0, qApp, [&opened] {
        auto* dialog = dynamic_cast<CVelocitySettingDlg*>(QApplication::activeModalWidget());
        opened = dialog != nullptr;
        if (dialog != nullptr)
            dialog->reject();
    });
    Button(CInputToolDlg::kVelocity)->click();
    EXPECT_TRUE(opened);
}

// A length chosen after the pitch lengthens the clicked note as one step that
// Undo takes back; with the mode off the note stays.
TEST_F(NotePalette, ALateDurationLengthensTheLastNoteAndUndoTakesItBack) {
    Global& global = Global::Instance();
    MakeRowCurrent(false);
    ClickNote(0, false, -12);
    midi::CMidiTrack* track = CSongBuilder(Song()).Track(1);
    int index = -1;
    // Other events may stand before the note, so the first note on is searched for. The loop ends
    // as soon as the index is set.
    for (int i = 0; i < track->GetEventCount() && index < 0; ++i)
        if (track->GetEvents()[static_cast<std::size_t>(i)].IsNoteOn())
            index = i;
    ASSERT_GE(index, 0);
    const std::string before = Notes();
    // Compared below to tell whether a step was recorded: the same number with the mode off, one
    // more with it on.
    const int steps = Frame().Document().Undo().GetLast();
    CLateDurationInput& late = global.NoteInput().LateDurationInput();
    const CLateDurationInput::Services services{global.NoteInput(), global.Song(), global.Settings(), global.Work()};
    // The note is handed over directly, so the test does not depend on how a click registers it.
    late.SetNote(track, index);
    late.state = 0;
    global.NoteInput().SetInputDuration(4);

    // With the mode off ApplyDuration returns the index just the same, so the return value says
    // nothing about a change. The notes and the undo steps show that none was made.
    global.Settings().User().durationAfterPitch = 0;
    EXPECT_EQ(late.ApplyDuration(services), index);
    EXPECT_EQ(Notes(), before);
    EXPECT_EQ(Frame().Document().Undo().GetLast(), steps);

    global.Settings().User().durationAfterPitch = 1;
    EXPECT_EQ(late.ApplyDuration(services), index);
    // Compares the first note only, up to the space after it. Duration 4 is a half note and gives
    // the full 192 ticks, not one less as a click does.
    EXPECT_EQ(Notes().substr(0, Notes().find(' ')), before.substr(0, before.find('/')) + "/192");
    EXPECT_EQ(Frame().Document().Undo().GetLast(), steps + 1);
    // The cursor now stands at the end of the lengthened note, 0 + 192.
    EXPECT_EQ(global.Work().CursorTick(), 192);
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Notes(), before);
    // Switched off again because the setting is shared with the tests that follow.
    global.Settings().User().durationAfterPitch = 0;
}

// The frame makes the rules window of typed note entry hidden; shown, it holds
// the rules at the size asked for.
TEST_F(NoteInput, TheFrameMakesTheRulesWindowThatShowsTheTypingRules) {
    auto* help = dynamic_cast<CHelpDlg*>(Frame().ToolWindows().Get(ToolWindowId::kHelp));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isHidden());
    // The arguments are only a title and a size; the rules themselves come from the window, as the
    // check of its text shows.
    help->ShowText(QStringLiteral("输入音符规则"), 400, 300);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("输入音符规则"));
    EXPECT_EQ(help->size(), QSize(400, 300));
    EXPECT_TRUE(help->Text().startsWith(QStringLiteral(" 数字键: 0,1,2,3,4,5,6,7.")));
    help->Show(false);
}

} // namespace
