// The Edit commands of the main frame, with their real dialogs answered as a
// user would, on songs opened from files made here: cut with the time removed,
// undo, redo, save and open again; what records an undo step and what does not.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"
#include "dialogs/AddTrackDlg.h"
#include "dialogs/DeleteOrCutDlg.h"
#include "dialogs/InsertDurDlg.h"
#include "dialogs/TrackCtrlDlg.h"
#include "dialogs/TracksManagerDlg.h"
#include "dialogs/PasteParaDlg.h"
#include "editing/EditSelection.h"
#include "editing/InsertDurationDialog.h"
#include "editing/PianoRollModel.h"
#include "editing/PaletteCommands.h"
#include "fileio/MidiFileWriter.h"
#include "layout/PagesUndo.h"
#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "render/PianoKeyColumn.h"
#include "shell/Global.h"
#include "symbols/LabelCtrl.h"
#include "texts/LangTexts.h"
#include "views/PageViewCtrl.h"
#include "views/ScrollViewCtrl.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/AddTrackAnswer.h"
#include "tests/support/SongEdits.h"
#include "tests/support/TestScene.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/Utf8Texts.h"
#include "tests/support/SharedPainter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using nvtest::PathText;

// The insert-durations dialog's answer, fixed by the test.
class CAnsweredInsertDialog : public CInsertDurationDialog {
public:
    explicit CAnsweredInsertDialog(std::optional<InsertDurationChoice> answer) : m_answer(answer) {}
    std::optional<InsertDurationChoice> Ask(CMusicScore&, int cursorTick) override {
        m_cursorTick = cursorTick;
        return m_answer;
    }
    int CursorTick() const { return m_cursorTick; }

private:
    std::optional<InsertDurationChoice> m_answer;
    // Stays at -1 until the command asks, so a dialog never asked can be told apart from one asked
    // at tick 0.
    int m_cursorTick = -1;
};

// Runs the real main frame over the devices and boxes of the bench, one frame per test. The usual
// path of a test is to open the five-bar song, note the undo step, arm an answer for the dialog,
// run the command, then compare the notes, the step and the modified flag.
class EditCommands : public ::testing::Test, protected nvtest::CFrameTestBench {
protected:
    static constexpr int kPpq = 240;
    // At 240 ticks per quarter a 4/4 bar is 960 ticks, so the bars start at 0, 960, 1920, 2880 and
    // 3840.
    static constexpr int kBar = 4 * kPpq;

    EditCommands() {
        // Open and Save As take their paths from this queue instead of showing a file dialog.
        m_frame.SetFileChooser(&m_files);
        m_frame.Create();
        // GoogleTest's ASSERT macros cannot stand in a constructor, so a failure here is recorded
        // and the test goes on.
        EXPECT_TRUE(nvtest::WaitForDevices(m_frame));
    }
    // Stops the engine while the frame is still whole; the members go after this body.
    ~EditCommands() override { m_frame.Engine().Stop(); }

    // A MIDI file of five 4/4 bars on track 1, a quarter note on each beat; the
    // notes of bar b have key 60 + b.
    std::filesystem::path MakeSongFile() {
        CMusicScore song;
        CSongBuilder(song).NewSong();
        CSongBuilder(song).SetPPQ(kPpq);
        // Both counts start from 0: bar 2, beat 1 is tick 2 * 960 + 240 = 2160 with key 62.
        for (int bar = 0; bar < 5; ++bar) {
            for (int beat = 0; beat < 4; ++beat)
                CSongBuilder(song).Track(1)->InsertNote(bar * kBar + beat * kPpq, nvtest::NoteOnEvent(0, 60 + bar, 100, kPpq / 2));
        }
        const std::filesystem::path path = m_home.Folder() / "five bars.mid";
        midi::CMidiFileWriter writer(song);
        EXPECT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        return path;
    }
    void OpenSong() {
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(m_frame.Files().OpenFile(PathText(MakeSongFile())), 1);
        ASSERT_EQ(m_frame.Document().Song().GetPPQ(), kPpq);
        m_frame.Document().Song().SetCurrentTrack(1);
        // Opened afresh, the song has to read as unmodified, so that the flag shows what the
        // test's own command did.
        Global::Instance().Song().SetModified(0);
    }
    // "tick:key" of each note-on of the track.
    std::vector<std::string> Notes(int track) {
        std::vector<std::string> notes;
        for (const midi::CMidiEvent& event : m_frame.Document().Song().GetTrack(track)->GetEvents()) {
            // A note-on with velocity 0 is a note-off in MIDI and is left out. The cast also skips
            // the events that carry another kind of message.
            if (const auto* on = dynamic_cast<const midi::CNoteOnMessage*>(event.GetMessage());
                on != nullptr && on->GetVelocity() > 0)
                notes.push_back(std::to_string(event.GetTick()) + ":" + std::to_string(on->GetData1()));
        }
        return notes;
    }
    void Select(int track, int start, int end) {
        CEditSelection& selection = m_frame.Editing().Selection();
        selection.SetRange(track, start, end);
        // An empty range is set but not marked as selected.
        selection.SetSelected(start < end ? 1 : 0);
    }
    // Answers the next modal dialog: the check boxes are clicked, then the
    // button (1 OK, 2 Cancel). The dialogs answered are counted.
    void Answer(std::vector<int> clicks, int button) {
        // The timer fires in the event loop that the modal dialog runs, so this has to be called
        // before the command that opens it. With no dialog it fires at a later turn of the loop,
        // finds none and counts nothing.
        QTimer::singleShot(0, qApp, [this, clicks, button] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            ++m_dialogs;
            // A click toggles a box from whatever the dialog opened with, so the ids name the
            // boxes to change, not those to be on.
            for (int id : clicks)
                QTest::mouseClick(dialog->findChild<QAbstractButton*>(QString::number(id)), Qt::LeftButton);
            dialog->findChild<QAbstractButton*>(QString::number(button))->click();
        });
    }
    int UndoStep() { return m_frame.Document().Undo().GetCurrent(); }
    std::size_t PageSymbolCount() {
        std::size_t count = 0;
        // Sums over all pages, so a symbol is counted whichever page it lands on.
        for (const PageSymbolList& page : SongPages(m_frame.Document().Song()).GetPagesUndo().GetPages())
            count += page.symbols.size();
        return count;
    }

    // The bench is a base class, so the outputs and inputs passed here are built before the frame
    // and outlive it.
    CMainFrame m_frame{Global::Instance(), nvtest::SharedPainter(), m_outputs, m_inputs};
    int m_dialogs = 0;
};

TEST_F(EditCommands, CutTwoBarsWithTheirTimeThenUndoRedoSaveAndOpenAgain) {
    OpenSong();
    const std::vector<std::string> opened = Notes(1);
    ASSERT_EQ(opened.size(), 20u);
    const int step = UndoStep();

    // Bars 2 and 3: ticks 960 up to but not including 2880.
    Select(1, kBar, 3 * kBar);
    Answer({CDeleteOrCutDlg::kDurations}, 1);
    m_frame.OnCommand(commands::kEditCut);

    EXPECT_EQ(m_dialogs, 1);
    EXPECT_TRUE(m_frame.Editing().Selection().IsPasteAvailable()) << "the cut bars are on the clipboard";
    // The four notes of bar 1 stay. Bars 4 and 5, numbered 3 and 4 in the loop, keep their keys
    // and move two bars earlier: key 63 goes from tick 2880 to 960.
    std::vector<std::string> cut(opened.begin(), opened.begin() + 4);
    for (int bar = 3; bar < 5; ++bar) {
        for (int beat = 0; beat < 4; ++beat)
            cut.push_back(std::to_string((bar - 2) * kBar + beat * kPpq) + ":" + std::to_string(60 + bar));
    }
    EXPECT_EQ(Notes(1), cut) << "bars 4 and 5 moved back by two bars";
    EXPECT_EQ(UndoStep(), step + 1);
    EXPECT_NE(Global::Instance().Song().IsModified(), 0);
    EXPECT_EQ(m_frame.Editing().Selection().GetStart(), kBar) << "the range stays";

    m_frame.OnCommand(commands::kEditUndo);
    EXPECT_EQ(Notes(1), opened);
    m_frame.OnCommand(commands::kEditRedo);
    EXPECT_EQ(Notes(1), cut);

    const QString score = PathText(m_home.Folder() / "cut.jp");
    // Each request takes one path from the queue, so saving and opening need one each.
    m_files.Queue(score);
    m_frame.OnCommand(commands::kFileSaveAs);
    m_files.Queue(score);
    m_frame.OnCommand(commands::kFileOpen);
    EXPECT_EQ(Global::Instance().Song().CurrentFile(), score);
    EXPECT_EQ(Notes(1), cut);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(EditCommands, WhatChangesNothingRecordsNoStep) {
    OpenSong();
    const std::vector<std::string> opened = Notes(1);
    struct Case {
        const char* name;
        int command;
        int start;
        int end;
        std::vector<int> clicks;
        int button;
        // How many dialogs the command may open: none for an empty range.
        int dialogs;
    };
    // The dialog opens with events and symbols on and durations off, so clicking the first two
    // turns everything off, while clicking all three leaves just durations on. Neither removes a
    // note.
    const Case cases[] = {
        {"an empty range asks nothing", commands::kEditDelete, kBar, kBar, {}, 1, 0},
        {"an empty range to cut asks nothing", commands::kEditCut, kBar, kBar, {}, 1, 0},
        {"cancelled", commands::kEditDelete, kBar, 2 * kBar, {}, 2, 1},
        {"every option off",
         commands::kEditCut,
         kBar,
         2 * kBar,
         {CDeleteOrCutDlg::kEvents, CDeleteOrCutDlg::kSymbols},
         1,
         1},
        {"only durations",
         commands::kEditDelete,
         kBar,
         2 * kBar,
         {CDeleteOrCutDlg::kEvents, CDeleteOrCutDlg::kSymbols, CDeleteOrCutDlg::kDurations},
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs = 0;
        const int step = UndoStep();
        Select(1, c.start, c.end);
        Answer(c.clicks, c.button);
        m_frame.OnCommand(c.command);
        // When no dialog opened, the armed timer is still waiting; it must run out here or it
        // would answer the next case's dialog.
        QApplication::processEvents();
        EXPECT_EQ(m_dialogs, c.dialogs);
        EXPECT_EQ(UndoStep(), step);
        EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
        EXPECT_EQ(Notes(1), opened);
    }
}

TEST_F(EditCommands, CutAndDeleteRebuildThePianoRollFromTheCurrentTrack) {
    OpenSong();
    CPianoRollModel& roll = m_frame.ScorePeers().PianoRoll();
    // Filled from the uncut track first, so the match after the cut shows a rebuild and not a
    // first build.
    roll.BuildNoteSymbols(nullptr);
    const auto rollTicks = [&roll] {
        std::vector<int> ticks;
        for (const auto& note : roll.Notes())
            ticks.push_back(note->GetTick());
        return ticks;
    };
    const auto trackTicks = [this] {
        std::vector<int> ticks;
        for (const std::string& note : Notes(1))
            ticks.push_back(std::stoi(note.substr(0, note.find(':'))));
        return ticks;
    };

    Select(1, kBar, 3 * kBar);
    Answer({CDeleteOrCutDlg::kDurations}, 1);
    m_frame.OnCommand(commands::kEditCut);
    ASSERT_EQ(Notes(1).size(), 12u);
    EXPECT_EQ(rollTicks(), trackTicks()) << "the roll shows the track the cut left";

    // An empty range deletes nothing, and the roll is rebuilt all the same.
    m_frame.OnCommand(commands::kEditUndo);
    ASSERT_EQ(Notes(1).size(), 20u);
    Select(1, kBar, kBar);
    // Called on the editing object itself with no answer armed: no dialog may open, and the count
    // stays at the cut's one.
    m_frame.Editing().OnEditDelete();
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(rollTicks(), trackTicks());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(EditCommands, APianoRollInputClickGoesInAsOneStepThatCtrlZTakesBack) {
    OpenSong();
    const std::vector<std::string> opened = Notes(1);
    auto* scrollView = nvtest::FindView<CScrollViewCtrl>(m_frame);
    ASSERT_NE(scrollView, nullptr);
    Global& global = Global::Instance();
    global.Work().SetWorkMode(Global::kWorkNormal);
    global.NoteInput().SetInputDuration(3); // a quarter
    nvtest::CTestScene scene(&m_frame.Document().Song());
    CPianoKeyColumn column;
    column.SetLayout(0, 127, CPianoKeyColumn::kPressColour, 1200);
    CPianoRollModel& roll = m_frame.ScorePeers().PianoRoll();
    // The roll is given pointers to these two locals, so they are taken out again before the test
    // ends.
    roll.SetView(&scene, &column);
    const int step = UndoStep();

    // Between the first two notes, in the lane of key 72.
    const int x = TickToX(m_frame.Document().Song().GetMeasureInfo(), kPpq / 2, GridRounding::kNearest, nullptr,
                          kScrollViewOriginX, scene.GetXScale());
    const platform::Rect lane = column.GetKeyLaneRect(72);
    // The middle of the lane, away from the borders to the neighbouring keys.
    roll.InsertNoteAt(x + 1, (lane.top + lane.bottom) / 2);
    std::vector<std::string> inserted = opened;
    // Tick 120 falls between the notes at 0 and 240, so the new one is second in the list.
    inserted.insert(inserted.begin() + 1, std::to_string(kPpq / 2) + ":72");
    EXPECT_EQ(Notes(1), inserted);
    EXPECT_EQ(UndoStep(), step + 1);
    ASSERT_EQ(roll.Notes().size(), 21u);
    EXPECT_EQ(roll.Note(1).GetLength(), kPpq - 1) << "a tick shorter than the input duration";

    // The key goes to the scroll view, not to the roll: the step is in the song's own history.
    QTest::keyClick(scrollView, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Notes(1), opened);
    roll.SetView(nullptr, nullptr);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(EditCommands, APasteRecordsAStepOnlyWhenItInsertedSomething) {
    OpenSong();
    // The clipboard is shared by the whole application, so whatever an earlier test copied is
    // replaced with text that holds no notes.
    QApplication::clipboard()->setText(QStringLiteral("no notes"));
    const int step = UndoStep();
    m_frame.OnCommand(commands::kEditPaste);
    EXPECT_EQ(UndoStep(), step) << "an empty clipboard";
    EXPECT_EQ(Global::Instance().Song().IsModified(), 0);

    Select(1, 0, kBar);
    m_frame.OnCommand(commands::kEditCopy);
    // Tick 4800, just past the fifth bar, so the pasted notes come last in the track.
    Global::Instance().Work().SetCursorTick(5 * kBar);
    // The cancelled paste comes first and must leave the copied notes in place for the second.
    Answer({}, 2);
    m_frame.OnCommand(commands::kEditPaste);
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(UndoStep(), step) << "a cancelled paste";
    EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
    EXPECT_EQ(Notes(1).size(), 20u);

    Answer({}, 1);
    m_frame.OnCommand(commands::kEditPaste);
    EXPECT_EQ(UndoStep(), step + 1);
    EXPECT_NE(Global::Instance().Song().IsModified(), 0);
    const std::vector<std::string> notes = Notes(1);
    // 20 notes and the 4 copied; the last was 720 ticks into its bar and so lands at 4800 + 720 =
    // 5520.
    ASSERT_EQ(notes.size(), 24u);
    EXPECT_EQ(notes.back(), std::to_string(5 * kBar + 3 * kPpq) + ":60") << "at the cursor";
}

TEST_F(EditCommands, ACutWithoutATrackTakesTheCurrentTrack) {
    OpenSong();
    // Track -1 is no track; the command fills in the current one, track 1, and the selection keeps
    // it.
    Select(-1, 0, kBar);
    Answer({}, 1);
    m_frame.OnCommand(commands::kEditCut);
    EXPECT_EQ(m_frame.Editing().Selection().GetTrack(), 1);
    EXPECT_TRUE(m_frame.Editing().Selection().IsPasteAvailable());
    EXPECT_EQ(Notes(1).size(), 16u);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(EditCommands, AFailedDeleteShowsItsMessageAndLeavesTheSongAsItWas) {
    OpenSong();
    // A symbol that refuses to move stands in bar 5, behind the range. Deleting with the time has
    // to shift it, which makes the whole command fail.
    nvtest::EditTrack(m_frame.Document(), 1, [](midi::CMidiTrack& track) {
        track.InsertSymbol(std::make_unique<nvtest::CUnmovableLine>(4 * kBar));
    });
    // The prepared edit is a change of its own; the flag and the step are taken after it.
    Global::Instance().Song().SetModified(0);
    const std::vector<std::string> opened = Notes(1);
    // The address is compared as well as the notes: a failed delete must leave the very same track
    // object in the song.
    const midi::CMidiTrack* own = m_frame.Document().Song().GetTrack(1);
    const int step = UndoStep();

    Select(1, kBar, 3 * kBar);
    Answer({CDeleteOrCutDlg::kDurations, CDeleteOrCutDlg::kAllTracks}, 1);
    m_frame.OnCommand(commands::kEditDelete);

    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, g_LangTexts().Row(369));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QString());
    EXPECT_EQ(m_frame.Document().Song().GetTrack(1), own);
    EXPECT_EQ(Notes(1), opened);
    EXPECT_EQ(UndoStep(), step);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
}

TEST_F(EditCommands, InsertedTimeMovesLaterNotesAndAFailureShowsItsMessage) {
    OpenSong();
    const std::vector<std::string> opened = Notes(1);
    const int step = UndoStep();
    // The cursor tick is what the dialog is told; the place of the insertion comes from its
    // answer, tick 960.
    Global::Instance().Work().SetCursorTick(kPpq);

    CAnsweredInsertDialog cancelled(std::nullopt);
    m_frame.Editing().OnEditInsertDuration(cancelled);
    EXPECT_EQ(cancelled.CursorTick(), kPpq);
    // A length of 0 is a valid answer that inserts nothing, and so records nothing.
    CAnsweredInsertDialog nothing(InsertDurationChoice{false, kBar, 0});
    m_frame.Editing().OnEditInsertDuration(nothing);
    EXPECT_EQ(UndoStep(), step);
    EXPECT_EQ(Notes(1), opened);

    CAnsweredInsertDialog beat(InsertDurationChoice{false, kBar, kPpq});
    m_frame.Editing().OnEditInsertDuration(beat);
    EXPECT_EQ(UndoStep(), step + 1);
    const std::vector<std::string> inserted = Notes(1);
    // Notes before tick 960 stay; the fifth goes from 960 to 960 + 240 = 1200.
    EXPECT_EQ(inserted[3], opened[3]);
    EXPECT_EQ(inserted[4], std::to_string(kBar + kPpq) + ":61");

    nvtest::EditTrack(m_frame.Document(), 1, [](midi::CMidiTrack& track) {
        track.InsertSymbol(std::make_unique<nvtest::CUnmovableLine>(4 * kBar));
    });
    const midi::CMidiTrack* own = m_frame.Document().Song().GetTrack(1);
    // Counted anew after the symbol was placed, so that edit is not taken for the failing
    // insertion's.
    const int withSymbol = UndoStep();
    CAnsweredInsertDialog failing(InsertDurationChoice{true, kBar, kPpq});
    m_frame.Editing().OnEditInsertDuration(failing);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, g_LangTexts().Row(370));
    EXPECT_EQ(m_frame.Document().Song().GetTrack(1), own);
    EXPECT_EQ(Notes(1), inserted);
    EXPECT_EQ(UndoStep(), withSymbol);
}

// Edit > Insert Measure, as the menu, the tool bar and the score's context menu
// run it: its dialog opens at the cursor with one bar to insert into the current
// track; what the user enters is inserted as one undo step, which Undo takes back.
// A field that is no number or lies outside its range is refused at OK with the
// data-exchange box, and the dialog stays open at it.
TEST_F(EditCommands, InsertMeasureOpensItsDialogAndInsertsWhereItIsTold) {
    // One run of the dialog: what is typed, how it is closed and what must have moved. Every case
    // starts from a freshly opened song.
    struct Case {
        const char* name;
        // The edits' texts by id; the ones not named keep what the dialog shows.
        std::vector<std::pair<int, const char*>> typed;
        bool allTracks;
        // The song's current track: time into the tempo track alone leaves the notes.
        int current;
        int button;
        // The notes of track 1 from this one on move by this much; -1 none moved.
        std::size_t firstMoved;
        // Any value from 0 up counts as a recorded change, so a case that moves no notes has to
        // say -1.
        int movedBy;
        // How far the tempo track's marker in bar 4 moves.
        int markerMovedBy;
        // The field OK refuses; 0 for none.
        int refused;
    };
    // Two beats and a tick are 2 * 240 + 1 = 481 ticks. Bar 4, beat 3 is the fifteenth note, index
    // 3 * 4 + 2 = 14. The marker moves when the tempo track is current or all tracks are chosen.
    const Case cases[] = {
        {"one bar at the cursor as the dialog opens", {}, false, 1, 1, 4, kBar, 0, 0},
        {"two beats and a tick at bar 2",
         {{CInsertDurDlg::kLengthBeatsEdit, "2"}, {CInsertDurDlg::kLengthTicksEdit, "1"}},
         false,
         1,
         1,
         4,
         2 * kPpq + 1,
         0,
         0},
        {"into the tempo track alone", {{CInsertDurDlg::kLengthBeatsEdit, "1"}}, false, 0, 1, 4, -1, kPpq, 0},
        {"into every track, the tempo track too",
         {{CInsertDurDlg::kLengthBeatsEdit, "1"}},
         true,
         1,
         1,
         4,
         kPpq,
         kPpq,
         0},
        {"at bar 4, beat 3, as typed",
         {{CInsertDurDlg::kBarEdit, "4"}, {CInsertDurDlg::kBeatEdit, "3"}},
         false,
         1,
         1,
         14,
         kBar,
         0,
         0},
        {"nothing to insert",
         {{CInsertDurDlg::kLengthBeatsEdit, "0"}, {CInsertDurDlg::kLengthTicksEdit, "0"}},
         true,
         1,
         1,
         4,
         -1,
         0,
         0},
        {"cancelled", {}, false, 1, 2, 4, -1, 0, 0},
        {"beat 5 of a 4/4 bar", {{CInsertDurDlg::kBeatEdit, "5"}}, false, 1, 1, 4, -1, 0, CInsertDurDlg::kBeatEdit},
        {"beat 0", {{CInsertDurDlg::kBeatEdit, "0"}}, false, 1, 1, 4, -1, 0, CInsertDurDlg::kBeatEdit},
        {"a negative length",
         {{CInsertDurDlg::kLengthBeatsEdit, "-1"}},
         true,
         1,
         1,
         4,
         -1,
         0,
         CInsertDurDlg::kLengthBeatsEdit},
        {"negative ticks under whole beats",
         {{CInsertDurDlg::kLengthTicksEdit, "-1"}},
         false,
         1,
         1,
         4,
         -1,
         0,
         CInsertDurDlg::kLengthTicksEdit},
        {"a bar that is no number", {{CInsertDurDlg::kBarEdit, "2x"}}, false, 1, 1, 4, -1, 0, CInsertDurDlg::kBarEdit},
        {"more beats than the spin goes to",
         {{CInsertDurDlg::kLengthBeatsEdit, "900"}},
         false,
         1,
         1,
         4,
         -1,
         0,
         CInsertDurDlg::kLengthBeatsEdit},
    };
    constexpr int kMarkerTick = 3 * kBar;
    // Gives the first marker's tick, or -1 when the tempo track has none.
    const auto markerTick = [this] {
        for (const midi::CMidiEvent& event : m_frame.Document().Song().GetTrack(0)->GetEvents()) {
            if (event.IsMarker())
                return event.GetTick();
        }
        return -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSong();
        // Meta type 6 is the MIDI marker; it gives the tempo track something whose move can be
        // seen.
        nvtest::EditTrack(m_frame.Document(), 0, [](midi::CMidiTrack& track) {
            track.InsertEvent(kMarkerTick, nvtest::MetaEvent(6, "4D", kMarkerTick), 1);
        });
        ASSERT_EQ(markerTick(), kMarkerTick);
        const std::vector<std::string> opened = Notes(1);
        m_frame.Document().Song().SetCurrentTrack(c.current);
        // Taken after the marker was put in, so that edit does not count as the command's.
        const int step = UndoStep();
        const std::size_t boxes = m_boxes.Shown().size();
        // The cursor on bar 2, beat 1: bar 2 starts with the fifth note.
        Global::Instance().Work().SetCursorTick(kBar);
        // Filled by the timer while the dialog is open and checked after the command returns. Key
        // 0 holds the window title.
        std::map<int, QString> shown;
        bool stayedOpen = false;
        QString focused;
        m_dialogs = 0;
        QTimer::singleShot(0, qApp, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            ++m_dialogs;
            // Read before anything is typed, so these are the values the dialog opens with.
            for (const int id : {CInsertDurDlg::kTrackName, CInsertDurDlg::kBarEdit, CInsertDurDlg::kBeatEdit,
                                 CInsertDurDlg::kTickEdit, CInsertDurDlg::kLengthBeatsEdit,
                                 CInsertDurDlg::kLengthTicksEdit, CInsertDurDlg::kPpqEdit})
                shown[id] = dialog->findChild<QLineEdit*>(QString::number(id))->text();
            shown[0] = dialog->windowTitle();
            for (const auto& [id, text] : c.typed)
                dialog->findChild<QLineEdit*>(QString::number(id))->setText(QString::fromUtf8(text));
            dialog->findChild<QAbstractButton*>(QString::number(CInsertDurDlg::kAllTracks))->setChecked(c.allTracks);
            dialog->findChild<QAbstractButton*>(QString::number(c.button))->click();
            // An accepted or cancelled dialog is hidden by the time the click returns, so one
            // still visible has refused the input.
            stayedOpen = dialog->isVisible();
            if (!stayedOpen)
                return;
            focused = dialog->focusWidget() != nullptr ? dialog->focusWidget()->objectName() : QString();
            // The refused dialog is cancelled, or the command would not return.
            dialog->findChild<QAbstractButton*>(QStringLiteral("2"))->click();
        });
        m_frame.OnCommand(commands::kEditInsertDurations);

        ASSERT_EQ(m_dialogs, 1) << "the dialog opened";
        EXPECT_EQ(shown[0], g_LangTexts().Row(593));
        EXPECT_EQ(shown[CInsertDurDlg::kTrackName], m_frame.Document().Song().GetTrack(c.current)->GetName());
        EXPECT_EQ(shown[CInsertDurDlg::kBarEdit], "2");
        EXPECT_EQ(shown[CInsertDurDlg::kBeatEdit], "1");
        EXPECT_EQ(shown[CInsertDurDlg::kTickEdit], "0");
        EXPECT_EQ(shown[CInsertDurDlg::kLengthBeatsEdit], "4") << "one bar of 4/4";
        EXPECT_EQ(shown[CInsertDurDlg::kLengthTicksEdit], "0");
        EXPECT_EQ(shown[CInsertDurDlg::kPpqEdit], QString::number(kPpq));

        EXPECT_EQ(stayedOpen, c.refused != 0);
        if (c.refused != 0) {
            ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
            EXPECT_EQ(m_boxes.Shown().back().text,
                      QStringLiteral("DDX error during exchange with control: %1").arg(c.refused));
            EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("DovizezEredo1"));
            EXPECT_EQ(focused, QString::number(c.refused)) << "the refused field has the focus";
        } else {
            EXPECT_EQ(m_boxes.Shown().size(), boxes);
        }

        std::vector<std::string> expected = opened;
        // Rewrites the tick before the colon and keeps the key: with 960 to move, "960:61" becomes
        // "1920:61".
        if (c.movedBy >= 0) {
            for (std::size_t i = c.firstMoved; i < expected.size(); ++i) {
                const std::size_t colon = expected[i].find(':');
                expected[i] = std::to_string(std::stoi(expected[i].substr(0, colon)) + c.movedBy) +
                              expected[i].substr(colon);
            }
        }
        EXPECT_EQ(Notes(1), expected);
        EXPECT_EQ(markerTick(), kMarkerTick + c.markerMovedBy);
        // Time put into the tempo track alone moves no note but does move the marker, and is a
        // step all the same.
        const bool recorded = c.movedBy >= 0 || c.markerMovedBy != 0;
        EXPECT_EQ(UndoStep(), step + (recorded ? 1 : 0)) << "one undo step, or none";
        // With nothing recorded, an undo here would take back the marker instead.
        if (!recorded)
            continue;
        m_frame.OnCommand(commands::kEditUndo);
        EXPECT_EQ(Notes(1), opened) << "undone in one step";
        EXPECT_EQ(markerTick(), kMarkerTick);
        EXPECT_EQ(UndoStep(), step);
    }
}

TEST_F(EditCommands, UndoAndRedoRebuildTheTrackRowsWhenTheTrackCountChanged) {
    OpenSong();
    {
        // The block ends the edit before anything else reads the song; the commit makes it an undo
        // step.
        CSongEdit edit = m_frame.Document().Edit();
        nvtest::AddTrack(edit.Song());
        edit.Commit();
    }
    // Rows are rebuilt by hand after this direct edit. Undo and redo get no such help below and
    // must do it themselves.
    m_frame.Windows().TracksManager().RebuildTrackRows();
    // A row for each track but the tempo track.
    ASSERT_EQ(m_frame.Windows().TracksManager().RowCount(), 2);

    m_frame.OnCommand(commands::kEditUndo);
    EXPECT_EQ(m_frame.Document().Song().GetTrackCount(), 2);
    EXPECT_EQ(m_frame.Windows().TracksManager().RowCount(), 1);
    m_frame.OnCommand(commands::kEditRedo);
    EXPECT_EQ(m_frame.Windows().TracksManager().RowCount(), 2);
    // Beyond the last step nothing moves.
    m_frame.OnCommand(commands::kEditRedo);
    EXPECT_EQ(m_frame.Document().Song().GetTrackCount(), 3);
    EXPECT_FALSE(m_frame.Commands().Table().IsEnabled(commands::kEditRedo));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// A track's shown flag is song content: stepping through the history puts the
// row's show box back with it.
TEST_F(EditCommands, UndoAndRedoPutTheShowBoxesBack) {
    OpenSong();
    CTracksManagerDlg& manager = m_frame.Windows().TracksManager();
    manager.RebuildTrackRows();
    ASSERT_EQ(manager.RowCount(), 1);
    ASSERT_EQ(manager.Row(0).m_showState, 1);
    // An empty list of tracks to show hides track 1, the only row.
    manager.ShowListedTracks({});
    ASSERT_EQ(m_frame.Document().Song().GetTrack(1)->Settings().GetVisible(), 0);

    m_frame.OnCommand(commands::kEditUndo);
    EXPECT_EQ(m_frame.Document().Song().GetTrack(1)->Settings().GetVisible(), 1);
    // Found anew at each use, so no pointer to a box is held over a rebuild of the rows.
    const auto showBox = [&] {
        return manager.Row(0).findChild<QAbstractButton*>(QString::number(CTrackCtrlDlg::kShowId));
    };
    ASSERT_NE(showBox(), nullptr);
    EXPECT_TRUE(showBox()->isChecked());
    m_frame.OnCommand(commands::kEditRedo);
    EXPECT_FALSE(showBox()->isChecked());
}

TEST_F(EditCommands, ACancelledSelectDialogClearsTheSelection) {
    OpenSong();
    Select(1, 0, kBar);
    Answer({}, 2);
    m_frame.OnCommand(commands::kEditSelect);
    EXPECT_EQ(m_dialogs, 1);
    // Cancelling empties the range and its mark, but the track stays, and copying is no longer
    // offered.
    const CEditSelection& selection = m_frame.Editing().Selection();
    EXPECT_EQ(selection.GetStart(), 0);
    EXPECT_EQ(selection.GetEnd(), 0);
    EXPECT_EQ(selection.IsSelected(), 0);
    EXPECT_EQ(selection.GetTrack(), 1);
    EXPECT_FALSE(m_frame.Commands().Table().IsEnabled(commands::kEditCopy));
}

} // namespace

namespace {

TEST_F(EditCommands, KeysOfBothScoreViewsRunTheEditCommandsOfTheWorkMode) {
    OpenSong();
    const std::vector<std::string> opened = Notes(1);
    auto* scrollView = nvtest::FindView<CScrollViewCtrl>(m_frame);
    auto* pageView = nvtest::FindView<CPageViewCtrl>(m_frame);
    ASSERT_NE(scrollView, nullptr);
    ASSERT_NE(pageView, nullptr);
    Global& global = Global::Instance();
    global.Work().SetWorkMode(Global::kWorkNormal);
    const int step = UndoStep();

    Select(1, kBar, 2 * kBar);
    Answer({CDeleteOrCutDlg::kDurations}, 1);
    QTest::keyClick(scrollView, Qt::Key_Delete);
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(Notes(1).size(), 16u) << "one bar deleted with its time";
    EXPECT_EQ(UndoStep(), step + 1);

    // Undone from the other view than the one that deleted: both work on the one history.
    QTest::keyClick(pageView, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Notes(1), opened);
    QTest::keyClick(scrollView, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Notes(1).size(), 16u);

    // While the song plays the edit keys do nothing.
    global.Work().StoreWorkMode(Global::kWorkPlaying);
    // Undo would bring the notes back to 20 and Delete would open a second dialog; the counts of
    // 16 and 1 show that neither ran.
    QTest::keyClick(scrollView, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(scrollView, Qt::Key_Delete);
    EXPECT_EQ(Notes(1).size(), 16u);
    EXPECT_EQ(m_dialogs, 1);
    global.Work().StoreWorkMode(Global::kWorkNormal);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(EditCommands, ArrowKeysMoveTheSelectedSymbolOfTheScrollView) {
    OpenSong();
    auto* scrollView = nvtest::FindView<CScrollViewCtrl>(m_frame);
    ASSERT_NE(scrollView, nullptr);
    nvtest::EditTrack(m_frame.Document(), 1, [](midi::CMidiTrack& edited) {
        edited.InsertSymbol(std::make_unique<nvtest::CTestSymbol>(1, kSymbolLabel, kBar));
    });
    // Fetched after the edit is done; the symbol just inserted is the last in the track's list.
    midi::CMidiTrack& track = *CSongBuilder(m_frame.Document().Song()).Track(1);
    CSymbolBase& symbol = *track.GetSymbols().back();
    symbol.SetSelected(m_frame.DrawContext().Scene(), true);
    Global& global = Global::Instance();
    // Both are set before the keys are sent: the view being edited and the mode for symbols.
    global.Work().SetEditingView(Global::kScrollView);
    global.Work().SetWorkMode(Global::kWorkSymbols);

    const platform::Rect before = symbol.GetBounds(m_frame.DrawContext().Scene(), nullptr);
    // Two down and one up leave a net move of 1, so each press moves by one unit.
    QTest::keyClick(scrollView, Qt::Key_Down);
    QTest::keyClick(scrollView, Qt::Key_Down);
    QTest::keyClick(scrollView, Qt::Key_Up);
    const platform::Rect after = symbol.GetBounds(m_frame.DrawContext().Scene(), nullptr);
    // Top and bottom move together, so the symbol is shifted and not stretched.
    EXPECT_EQ(after.top, before.top + 1);
    EXPECT_EQ(after.bottom, before.bottom + 1);
    EXPECT_EQ(after.left, before.left);

    // Deselected but still in the symbols mode: the key now has nothing to move.
    symbol.SetSelected(m_frame.DrawContext().Scene(), false);
    QTest::keyClick(scrollView, Qt::Key_Down);
    EXPECT_EQ(symbol.GetBounds(m_frame.DrawContext().Scene(), nullptr).top, after.top)
        << "nothing selected, nothing moves";
    global.Work().SetWorkMode(Global::kWorkNormal);
}

} // namespace

namespace {

// Every road by which the user changes the song, as the frame runs it: each is
// one edit of the document, so it leaves exactly one undo step, marks the song
// modified, refreshes the score once, and the step takes it back whole.
TEST_F(EditCommands, EveryEditPathLeavesExactlyOneUndoStep) {
    // The edits are stored as functions because each runs after its own fresh song is opened.
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"deleting a range",
         [this] {
             // With the dialog's defaults the time stays, so the later notes keep their ticks.
             Select(1, kBar, 2 * kBar);
             Answer({}, 1);
             m_frame.OnCommand(commands::kEditDelete);
         }},
        {"pasting",
         [this] {
             Select(1, 0, kBar);
             m_frame.OnCommand(commands::kEditCopy);
             // Bar 4 already has notes; the paste goes in there all the same and is taken back
             // whole.
             Global::Instance().Work().SetCursorTick(3 * kBar);
             Answer({}, 1);
             m_frame.OnCommand(commands::kEditPaste);
         }},
        {"inserting time",
         [this] {
             CAnsweredInsertDialog beat(InsertDurationChoice{false, kBar, kPpq});
             m_frame.Editing().OnEditInsertDuration(beat);
         }},
        {"deleting the notes at the cursor",
         [] {
             // Uses the global instance the frame was built on, so the edit goes into the same
             // song and history.
             Global& global = Global::Instance();
             global.Work().SetCursorTick(kPpq);
             // Collecting comes first, since the delete works on what was collected. A failure
             // leaves this function alone, and the step count below then fails too.
             ASSERT_GT(global.SelectedNotes().CollectNotesAtCursor(false), 0);
             global.SelectedNotes().DeleteCollectedNotes();
         }},
        {"a clef change from the palette",
         [] {
             Global::Instance().Work().SetCursorTick(2 * kBar);
             CPaletteCommands(Global::Instance()).SetClefAtCursor(1);
         }},
        {"a symbol on the page",
         [] { Global::Instance().Pages().AddPageSymbol(std::make_unique<CLabelCtrl>(kOnPage)); }},
        {"a track added",
         [this] {
             // Armed before the click on Add, which opens the dialog it answers.
             nvtest::AnswerAddTrack(2855);
             m_frame.Windows()
                 .TracksManager()
                 .findChild<QAbstractButton*>(QString::number(CTracksManagerDlg::kAddId))
                 ->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSong();
        // Every track is described, the tempo track too, since an edit may touch more than track
        // 1.
        std::vector<std::string> before;
        for (int t = 0; t < m_frame.Document().Song().GetTrackCount(); ++t)
            before.push_back(nvtest::Describe(*m_frame.Document().Song().GetTrack(t)));
        // Page symbols belong to no track, so they are counted apart from the descriptions.
        const std::size_t pageSymbols = PageSymbolCount();
        const int step = UndoStep();

        c.edit();

        EXPECT_EQ(UndoStep(), step + 1);
        EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
        m_frame.OnCommand(commands::kEditUndo);
        std::vector<std::string> after;
        // The count is read again after the undo: an added track left behind would make this list
        // longer than the first.
        for (int t = 0; t < m_frame.Document().Song().GetTrackCount(); ++t)
            after.push_back(nvtest::Describe(*m_frame.Document().Song().GetTrack(t)));
        EXPECT_EQ(after, before) << "the step takes the edit back";
        EXPECT_EQ(PageSymbolCount(), pageSymbols);
        EXPECT_TRUE(m_boxes.Shown().empty());
    }
}

} // namespace
