// The track tone-colour dialog over a real main frame, opened as a user opens
// it (the track-sound command at the cursor, or a track's instrument slot), on a
// song read from a MIDI file made here: what it lists and offers, how it edits
// a working copy of the track, and what "Ok" and Escape leave in the song.
#include "dialogs/TrackToneColorDlg.h"
#include "model/SongBuilder.h"

#include "dialogs/InstrumentSelectDlg.h"

#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/InstrumentScript.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/InstrumentScripts.h"
#include "tests/support/SmfWriter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Utf8Texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nvtest::PathText;
using nvtest::ReadInstrumentScript;

// The file's ticks per quarter; the song reads it at its own.
constexpr int kFilePpq = 480;

// Two groups of patches, as a keyboard's script lists them.
constexpr const char* kKeyboardScript = "[script name]Acme KB-1\r\n"
                                        "[g1]Pianos\r\n"
                                        "[p2, 1, 0, 0]  Grand  \r\n"
                                        "[p2, 5, 121, 3]Electric\r\n"
                                        "[g1]Organs\r\n"
                                        "[p2, 17, 100, 1]Drawbar\r\n";

// One program change to put into the track before the dialog opens.
struct Change {
    // Counted in the song's ticks, not in the file's 480 to the quarter.
    int tick;
    int program;
    // With -1 for both bank values the track gets the program change alone, without bank selects
    // before it.
    int bankMsb;
    int bankLsb;
};

// What the dialog showed when it opened.
struct ToneColorOpening {
    QStringList tables;
    // The -1 tells that nothing was read; a table that was read has index 0 or higher.
    int table = -1;
    // One list for each row with the texts of its three columns: number, "bar:beat" and instrument
    // name. Bars and beats count from 1.
    std::vector<QStringList> rows;
    int selectedRow = -1;
    QString name;
    QString bar;
    QString beat;
    QString offset;
};

// A test calls Frame, then OpenSong, then mostly SetPrograms, and runs the dialog through Drive or
// RunCommand. These read the dialog as it opened, let the test's steps act on it and end it with
// "Ok" or Escape; the test then compares the track's events and the undo position with those from
// before. The position is read after SetPrograms, which makes a step of its own.
class TrackToneColor : public nvtest::CFrameTest {
protected:
    // A tempo track and two parts, the first current, each with a note in
    // every bar from 1 to 6.
    void OpenSong() {
        nvtest::SmfSong smf;
        smf.ticksPerQuarter = kFilePpq;
        // Two bars of 4/4 fill eight quarters, so the 3/4 meter starts with bar 3.
        smf.meters = {{0, 4, 4}, {8 * kFilePpq, 3, 4}};
        for (const char* name : {"Piano", "Strings"}) {
            nvtest::SmfTrack track{name, {}};
            // The notes start at quarters 0, 4, 8, 11, 14 and 17. For bar index 3 the sum is 8 +
            // (3 - 2) * 3 = 11.
            for (int bar = 0; bar < 6; ++bar)
                track.notes.push_back({bar < 2 ? bar * 4 * kFilePpq : (8 + (bar - 2) * 3) * kFilePpq, kFilePpq, 60, ""});
            smf.tracks.push_back(track);
        }
        ASSERT_EQ(Frame().Files().OpenFile(PathText(nvtest::SaveTestFile(nvtest::SmfBytes(smf), ".mid"))), 1);
        // Track 0 is the tempo track, so 1 is "Piano". The track-sound command works on the
        // current track and does nothing without one.
        Song().SetCurrentTrack(1);
        // Read after the file is open, because the song uses its own resolution; the positions in
        // the tests are worked out from it.
        m_ppq = Song().GetPPQ();
    }
    // Two 4/4 bars, then 3/4 from bar 3, in the song's ticks.
    int Quarter() const { return m_ppq; }
    int Bar2() const { return 4 * m_ppq; }
    int Bar3() const { return 8 * m_ppq; }
    // Bar 3 has three quarters, so bar 4 starts at 8 + 3 = 11.
    int Bar4() const { return 11 * m_ppq; }
    static std::string At(int tick, const char* event) { return std::to_string(tick) + ":" + event; }
    CMusicScore& Song() { return Frame().Document().Song(); }
    // Looked up again on each call, since after an edit the song holds another track than the
    // older snapshot does.
    midi::CMidiTrack& Track() { return *CSongBuilder(Song()).Track(1); }

    // The track's program changes, in the table given, as one edit of their own.
    void SetPrograms(int bankMode, const std::vector<Change>& changes) {
        CSongEdit edit = Frame().Document().Edit();
        midi::CTrackProperties& properties = edit.Track(1)->Properties();
        // The mode is the index of the instrument table: 0 for General MIDI, 1 for the table read
        // from the script.
        properties.SetBankMode(bankMode);
        for (const Change& c : changes)
            properties.SetProgramAt(c.tick, c.program, c.bankMsb, c.bankLsb);
        // Rebuilt after the last change and before the commit, so the track goes into the song
        // with a list that matches its events.
        properties.RebuildProgramList();
        edit.Commit();
        // Clears the mark left by this edit, so that a later look at it tells what the dialog did.
        Global::Instance().Song().SetModified(0);
    }
    // "tick:program p" and "tick:msb v" / "tick:lsb v" of the track's program
    // changes and bank selects, in the track's order.
    static std::vector<std::string> ProgramEvents(const midi::CMidiTrack& track) {
        std::vector<std::string> events;
        for (const midi::CMidiEvent& event : track.GetEvents()) {
            // A program change carries its number in the first data byte. A bank select is a
            // controller message, so its first data byte names the controller and the value is in
            // the second.
            const std::string at = std::to_string(event.GetTick()) + ":";
            if (event.IsProgramChange())
                events.push_back(at + "program " + std::to_string(event.AsChannelMessage()->GetData1()));
            else if (event.IsBankSelectMsb())
                events.push_back(at + "msb " + std::to_string(event.AsChannelMessage()->GetData2()));
            else if (event.IsBankSelectLsb())
                events.push_back(at + "lsb " + std::to_string(event.AsChannelMessage()->GetData2()));
        }
        return events;
    }
    int UndoStep() { return Frame().Document().Undo().GetCurrent(); }

    // Zero until OpenSong has read the song, so the bar positions above mean nothing before that.
    int m_ppq = 0;

    template <class Widget>
    static Widget& Control(QDialog& dialog, int id) {
        // As in the frame's forms, the object name is the control id in decimal.
        auto* control = dialog.findChild<Widget*>(QString::number(id));
        if (control == nullptr)
            throw std::runtime_error("no control " + std::to_string(id));
        return *control;
    }
    static void Click(QDialog& dialog, int id) { Control<QAbstractButton>(dialog, id).click(); }
    // Sets the whole text at once, without key presses or Return. The dialog follows the change of
    // text itself: the beat's maximum is already right when it is read straight after the bar is
    // typed.
    static void Type(QDialog& dialog, int id, const QString& text) { Control<QLineEdit>(dialog, id).setText(text); }
    static void ClickRow(QDialog& dialog, int row) {
        auto& list = Control<QTreeWidget>(dialog, CTrackToneColorDlg::kList);
        QTreeWidgetItem* item = list.topLevelItem(row);
        ASSERT_NE(item, nullptr);
        // The row is scrolled into view first, because the click goes to the row's place in the
        // viewport and a row out of view has no place there to hit.
        list.scrollToItem(item);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
    }
    static std::vector<QStringList> Rows(QDialog& dialog) {
        auto& list = Control<QTreeWidget>(dialog, CTrackToneColorDlg::kList);
        std::vector<QStringList> rows;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            rows.push_back({list.topLevelItem(i)->text(0), list.topLevelItem(i)->text(1), list.topLevelItem(i)->text(2)});
        return rows;
    }
    static int SelectedRow(QDialog& dialog) {
        auto& list = Control<QTreeWidget>(dialog, CTrackToneColorDlg::kList);
        const QList<QTreeWidgetItem*> selected = list.selectedItems();
        // Gives -1 when no row is selected, which the dialog shows when no program change is in
        // force at the cursor.
        return selected.isEmpty() ? -1 : list.indexOfTopLevelItem(selected.front());
    }
    static QString Name(QDialog& dialog) { return Control<QLabel>(dialog, CTrackToneColorDlg::kInstrumentName).text(); }
    static QString Field(QDialog& dialog, int id) { return Control<QLineEdit>(dialog, id).text(); }

    // Runs the open: when the tone dialog shows, it is read, the steps act on it
    // and the button (1 "Ok", or Escape for 0) ends it. Whether it showed.
    bool Drive(const std::function<void()>& open, const std::function<void(CTrackToneColorDlg&)>& steps, int button,
               ToneColorOpening* opening = nullptr) {
        return nvtest::RunModal<CTrackToneColorDlg>(open, [&](CTrackToneColorDlg& dialog) {
            // The opening state is read before the steps run, since they change the same fields
            // and rows.
            if (opening != nullptr) {
                auto& table = Control<QComboBox>(dialog, CTrackToneColorDlg::kTable);
                for (int i = 0; i < table.count(); ++i)
                    opening->tables << table.itemText(i);
                opening->table = table.currentIndex();
                opening->rows = Rows(dialog);
                opening->selectedRow = SelectedRow(dialog);
                opening->name = Name(dialog);
                opening->bar = Field(dialog, CTrackToneColorDlg::kBarEdit);
                opening->beat = Field(dialog, CTrackToneColorDlg::kBeatEdit);
                opening->offset = Field(dialog, CTrackToneColorDlg::kOffsetEdit);
            }
            steps(dialog);
            // Button 0 stands for Escape; another number is the id of the button to click.
            if (button == 0)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                Click(dialog, button);
        });
    }
    // The track-sound command at the cursor tick.
    bool RunCommand(int cursorTick, const std::function<void(CTrackToneColorDlg&)>& steps, int button,
                    ToneColorOpening* opening = nullptr) {
        // The cursor is set before the command, because the dialog takes its bar, its beat and the
        // selected row from it when it opens.
        Global::Instance().Work().SetCursorTick(cursorTick);
        return Drive([this] { Frame().OnCommand(commands::kSettingTrackSound); }, steps, button, opening);
    }
};

TEST_F(TrackToneColor, InsertOverAProgramChangeReplacesItAndItsBankSelectsAsOneStep) {
    // The script is put into the settings before the frame is first used in this test.
    Global::Instance().Settings().SetInstrumentScript(ReadInstrumentScript(kKeyboardScript));
    Frame();
    OpenSong();
    // The script counts programs from 1 and the events from 0: program 4 with bank 121 and 3 is
    // the script's "Electric" at 5, and 16 with bank 100 and 1 is "Drawbar" at 17.
    SetPrograms(1, {{0, 4, 121, 3}, {Bar2(), 16, 100, 1}});
    const int step = UndoStep();
    // Points to the track as it is before the dialog. The undo history keeps that track, so it can
    // still be read after "Ok" has put another one into the song.
    const midi::CMidiTrack* before = &Track();
    const std::vector<std::string> events = ProgramEvents(Track());
    // The bank selects stand before their program change, because in MIDI a bank takes effect with
    // the program change that follows it.
    ASSERT_EQ(events, (std::vector<std::string>{"0:msb 121", "0:lsb 3", "0:program 4", At(Bar2(), "msb 100"),
                                                At(Bar2(), "lsb 1"), At(Bar2(), "program 16")}));
    ToneColorOpening opening;
    std::vector<QStringList> rows;
    ASSERT_TRUE(RunCommand(
        10, [&](CTrackToneColorDlg& dialog) {
            Type(dialog, CTrackToneColorDlg::kBarEdit, QStringLiteral("2"));
            Type(dialog, CTrackToneColorDlg::kBeatEdit, QStringLiteral("1"));
            // Nothing was chosen in between, so the instrument written is "Electric", the one in
            // force at tick 10 where the dialog opened.
            Click(dialog, CTrackToneColorDlg::kInsert);
            rows = Rows(dialog);
        },
        1, &opening));

    EXPECT_EQ(opening.tables, (QStringList{QStringLiteral("0: ") + g_LangTexts().Row(CLangTexts::kGeneralMidiRow),
                                           QStringLiteral("1: Acme KB-1")}));
    EXPECT_EQ(opening.table, 1);
    EXPECT_EQ(opening.rows, (std::vector<QStringList>{{"0", "1:1", "Electric"}, {"1", "2:1", "Drawbar"}}));
    EXPECT_EQ(opening.selectedRow, 0) << "the change in force at the cursor";
    EXPECT_EQ(opening.name, QStringLiteral("Electric"));
    EXPECT_EQ(opening.bar, QStringLiteral("1"));
    EXPECT_EQ(opening.beat, QStringLiteral("1"));
    // Bar 2 keeps a single row with the new name; no second row is added at the same place.
    EXPECT_EQ(rows, (std::vector<QStringList>{{"0", "1:1", "Electric"}, {"1", "2:1", "Electric"}}));
    // The old bank values 100 and 1 have gone together with program 16. Had they stayed, two bank
    // selects of each kind would stand at bar 2.
    EXPECT_EQ(ProgramEvents(Track()), (std::vector<std::string>{"0:msb 121", "0:lsb 3", "0:program 4",
                                                                At(Bar2(), "msb 121"), At(Bar2(), "lsb 3"),
                                                                At(Bar2(), "program 4")}));
    EXPECT_EQ(UndoStep(), step + 1);
    EXPECT_NE(Global::Instance().Song().IsModified(), 0);
    EXPECT_EQ(ProgramEvents(*before), events) << "the older snapshot keeps its track";
}

TEST_F(TrackToneColor, DeletingTheFirstRowTakesTheNewFirstEntry) {
    Frame();
    OpenSong();
    // One quarter past the start of bar 3 is beat 2 of that bar, listed as "3:2".
    SetPrograms(0, {{0, 40, -1, -1}, {Bar3() + Quarter(), 73, -1, -1}});
    const QString flute = g_LangTexts().Row(CLangTexts::kProgramNameRow + 73);
    std::vector<QStringList> rows;
    // Starts at -2, because -1 is the answer expected below and must come from the dialog.
    int selected = -2;
    QString name, bar, beat;
    ASSERT_TRUE(RunCommand(
        0, [&](CTrackToneColorDlg& dialog) {
            ClickRow(dialog, 0);
            Click(dialog, CTrackToneColorDlg::kDelete);
            rows = Rows(dialog);
            selected = SelectedRow(dialog);
            name = Name(dialog);
            bar = Field(dialog, CTrackToneColorDlg::kBarEdit);
            beat = Field(dialog, CTrackToneColorDlg::kBeatEdit);
        },
        1));
    // The remaining change is numbered 0 again.
    EXPECT_EQ(rows, (std::vector<QStringList>{{"0", "3:2", flute}}));
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(name, flute);
    // Bar, beat and name now describe the flute entry, although its row is not selected.
    EXPECT_EQ(bar, QStringLiteral("3"));
    EXPECT_EQ(beat, QStringLiteral("2"));
    EXPECT_EQ(ProgramEvents(Track()), (std::vector<std::string>{At(Bar3() + Quarter(), "program 73")}));
}

TEST_F(TrackToneColor, WithoutAScriptTheTrackTakesTheGeneralMidiTable) {
    Frame();
    OpenSong();
    // The track asks for table 1, which does not exist without a script, so the dialog has to fall
    // back to table 0.
    SetPrograms(1, {{0, 5, -1, -1}});
    ToneColorOpening opening;
    ASSERT_TRUE(RunCommand(0, [](CTrackToneColorDlg&) {}, 0, &opening));
    EXPECT_EQ(opening.tables, (QStringList{QStringLiteral("0: ") + g_LangTexts().Row(CLangTexts::kGeneralMidiRow)}));
    EXPECT_EQ(opening.table, 0);
    EXPECT_EQ(opening.rows, (std::vector<QStringList>{{"0", "1:1", g_LangTexts().Row(CLangTexts::kProgramNameRow + 5)}}));
    EXPECT_EQ(Track().Properties().GetBankMode(), 1) << "Escape keeps the song's table";

    // "Ok" alone, with no other action, writes the table the dialog fell back to.
    ASSERT_TRUE(RunCommand(0, [](CTrackToneColorDlg&) {}, 1));
    EXPECT_EQ(Track().Properties().GetBankMode(), 0);
}

TEST_F(TrackToneColor, TheBeatFollowsTheBarsMeterAndBadFieldsAreRefused) {
    Frame();
    OpenSong();
    SetPrograms(0, {{0, 0, -1, -1}});
    const std::vector<std::string> events = ProgramEvents(Track());
    const int step = UndoStep();
    struct Case {
        const char* name;
        QString bar;
        const char* beat;
        // The id of the field that is to be named in the message box and to receive the focus.
        int refused;
    };
    const int bars = Song().GetMeasureInfo().GetMeasureCount();
    // Makes sure that the bar one past the end is still within the dialog's own limit, so that it
    // is refused for the length of the song.
    ASSERT_LT(bars, CTrackToneColorDlg::kMaxBar);
    const Case cases[] = {
        {"a fourth beat in a 3/4 bar", QStringLiteral("3"), "4", CTrackToneColorDlg::kBeatEdit},
        {"letters in the bar", QStringLiteral("x3"), "1", CTrackToneColorDlg::kBarEdit},
        {"letters in the beat", QStringLiteral("3"), "b", CTrackToneColorDlg::kBeatEdit},
        {"a bar past the song's bars", QString::number(bars + 1), "1", CTrackToneColorDlg::kBarEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes add up over the cases, so each case compares with the count before it.
        const std::size_t boxes = m_boxes.Shown().size();
        int beatMaximum = 0;
        bool focused = false;
        ASSERT_TRUE(RunCommand(
            0, [&](CTrackToneColorDlg& dialog) {
                Type(dialog, CTrackToneColorDlg::kBarEdit, c.bar);
                // Read after the bar and before the beat is typed, since the limit comes from the
                // bar's meter.
                beatMaximum = Control<QSpinBox>(dialog, CTrackToneColorDlg::kBeatSpin).maximum();
                Type(dialog, CTrackToneColorDlg::kBeatEdit, QString::fromUtf8(c.beat));
                Click(dialog, CTrackToneColorDlg::kInsert);
                // The focus has to be read here, while the dialog is still open.
                focused = dialog.focusWidget() == &Control<QLineEdit>(dialog, c.refused);
            },
            1));
        // Only the text "3" names a real 3/4 bar; "x3" and the bar past the end give no meter to
        // check.
        if (c.bar == QStringLiteral("3")) {
            EXPECT_EQ(beatMaximum, 3);
        }
        // Exactly one box: the refused Insert reports the field, and the "Ok" after it adds no
        // second message.
        ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
        EXPECT_EQ(m_boxes.Shown().back().text,
                  QStringLiteral("DDX error during exchange with control: %1").arg(c.refused));
        EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("DovizezEredo1"));
        EXPECT_TRUE(focused);
        EXPECT_EQ(ProgramEvents(Track()), events);
        // Although the dialog ends with "Ok", nothing was changed, so no undo step is made.
        EXPECT_EQ(UndoStep(), step);
    }
}

TEST_F(TrackToneColor, EscapeLeavesTheSongAsItWas) {
    Frame();
    OpenSong();
    SetPrograms(0, {{0, 40, -1, -1}, {Bar2(), 41, -1, -1}});
    const std::vector<std::string> events = ProgramEvents(Track());
    const int step = UndoStep();
    // The setting that the show-instrument button switches; another test checks that "Ok" stores
    // it.
    const int shown = Track().GetNotation().dialogSettings[1];
    ASSERT_TRUE(RunCommand(
        Bar2(), [](CTrackToneColorDlg& dialog) {
            Type(dialog, CTrackToneColorDlg::kBarEdit, QStringLiteral("4"));
            // Insert brings the two rows to three, and deleting the first leaves the two counted
            // below.
            Click(dialog, CTrackToneColorDlg::kInsert);
            ClickRow(dialog, 0);
            Click(dialog, CTrackToneColorDlg::kDelete);
            Click(dialog, CTrackToneColorDlg::kShowInstrument);
            Type(dialog, CTrackToneColorDlg::kOffsetEdit, QStringLiteral("40"));
            ASSERT_EQ(Rows(dialog).size(), 2u) << "the working copy changed";
        },
        0));
    EXPECT_EQ(ProgramEvents(Track()), events);
    EXPECT_EQ(Track().GetNotation().dialogSettings[1], shown);
    EXPECT_EQ(UndoStep(), step);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
}

TEST_F(TrackToneColor, BeforeAnyProgramChangeInsertWritesTheTracksFirstProgram) {
    Frame();
    OpenSong();
    SetPrograms(0, {{Bar3(), 24, -1, -1}});
    ToneColorOpening opening;
    ASSERT_TRUE(RunCommand(
        Quarter(), [](CTrackToneColorDlg& dialog) { Click(dialog, CTrackToneColorDlg::kInsert); }, 1, &opening));
    // No change is in force at the cursor, so no row is selected and no instrument is named.
    EXPECT_EQ(opening.selectedRow, -1);
    EXPECT_TRUE(opening.name.isEmpty());
    EXPECT_EQ(opening.beat, QStringLiteral("2"));
    // Insert takes program 24 from the later change and writes it at the cursor; the change at bar
    // 3 stays.
    EXPECT_EQ(ProgramEvents(Track()),
              (std::vector<std::string>{At(Quarter(), "program 24"), At(Bar3(), "program 24")}));
}

// The instrument choice opens on the instrument to write; its choice is named
// and written by the next Insert.
TEST_F(TrackToneColor, TheInstrumentChosenIsNamedAndInserted) {
    Frame();
    OpenSong();
    SetPrograms(0, {{0, 40, -1, -1}});
    int offered = -1;
    QString name;
    ASSERT_TRUE(RunCommand(
        0, [&](CTrackToneColorDlg& dialog) {
            // Queued before the click, because the click opens a modal dialog and does not return
            // until that has closed. The timer fires inside the dialog's own event loop.
            QTimer::singleShot(0, qApp, [&] {
                auto* choice = dynamic_cast<CInstrumentSelectDlg*>(QApplication::activeModalWidget());
                // If another window is active, nothing is chosen and the offered row stays -1,
                // which fails the check below.
                if (choice == nullptr)
                    return;
                auto& list = Control<QListWidget>(*choice, CInstrumentSelectDlg::kList);
                // The rows of this list are in program order, so the current row is the program
                // number: 40 here, and 73 is chosen next.
                offered = list.currentRow();
                list.setCurrentRow(73);
                Click(*choice, 1);
            });
            Click(dialog, CTrackToneColorDlg::kInstrument);
            // The click has returned, so the choice is closed and its instrument is already named,
            // before any Insert.
            name = Name(dialog);
            Type(dialog, CTrackToneColorDlg::kBarEdit, QStringLiteral("2"));
            Click(dialog, CTrackToneColorDlg::kInsert);
        },
        1));
    EXPECT_EQ(offered, 40);
    EXPECT_EQ(name, g_LangTexts().Row(CLangTexts::kProgramNameRow + 73));
    EXPECT_EQ(ProgramEvents(Track()), (std::vector<std::string>{"0:program 40", At(Bar2(), "program 73")}));
}

TEST_F(TrackToneColor, TheOffsetAndTheShownNamesGoInWithOk) {
    Frame();
    OpenSong();
    // The button switches between shown and hidden, so the check below needs to know the state
    // before it.
    const int shown = Track().GetNotation().dialogSettings[1];
    ToneColorOpening opening;
    ASSERT_TRUE(RunCommand(
        0, [](CTrackToneColorDlg& dialog) {
            Type(dialog, CTrackToneColorDlg::kOffsetEdit, QStringLiteral("12"));
            Click(dialog, CTrackToneColorDlg::kShowInstrument);
        },
        1, &opening));
    // The offset the dialog shows for a track on which none has been set by the test.
    EXPECT_EQ(opening.offset, QStringLiteral("5"));
    // The offset is kept in this field of the track's notation settings.
    EXPECT_EQ(Track().GetNotation().fontSetting, 12);
    EXPECT_EQ(Track().GetNotation().dialogSettings[1], shown == 0 ? 1 : 0);

    const std::size_t boxes = m_boxes.Shown().size();
    ASSERT_TRUE(RunCommand(
        0, [](CTrackToneColorDlg& dialog) { Type(dialog, CTrackToneColorDlg::kOffsetEdit, QStringLiteral("3a")); }, 1));
    ASSERT_EQ(m_boxes.Shown().size(), boxes + 1) << "letters in the offset are refused";
    EXPECT_EQ(m_boxes.Shown().back().text,
              QStringLiteral("DDX error during exchange with control: %1").arg(CTrackToneColorDlg::kOffsetEdit));
    // The refused text leaves the 12 of the first run in place.
    EXPECT_EQ(Track().GetNotation().fontSetting, 12);
}

TEST_F(TrackToneColor, TheInstrumentSlotOpensTheDialogAtTheStartAndEffectSlotsNothing) {
    Frame();
    OpenSong();
    // Puts the cursor at bar 3, so that opening at bar 1 can be told from opening at the cursor.
    Global::Instance().Work().SetCursorTick(Bar3());
    const CTrackSound& sound = Global::Instance().TrackSound();
    ToneColorOpening opening;
    int result = -1;
    EXPECT_TRUE(Drive([&] { result = sound.ShowTrackSoundDialog(2, 0); }, [](CTrackToneColorDlg&) {}, 0, &opening));
    // The result tells that the dialog was shown, not that it was accepted: it is 1 although
    // Escape ended it.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(opening.bar, QStringLiteral("1")) << "at tick 0, not at the cursor";
    // Slot 2 is an effect slot. No tone dialog shows, so Drive gives false, and the call itself
    // returns 0.
    EXPECT_FALSE(Drive([&] { result = sound.ShowTrackSoundDialog(2, 2); }, [](CTrackToneColorDlg&) {}, 0));
    EXPECT_EQ(result, 0);
    // Slot 9 is no slot at all and is answered with an exception, unlike an effect slot.
    EXPECT_THROW(sound.ShowTrackSoundDialog(2, 9), std::invalid_argument);
}

TEST_F(TrackToneColor, TheCommandWithoutACurrentTrackDoesNothing) {
    Frame();
    OpenSong();
    // Has to come after OpenSong, which makes track 1 the current one.
    Song().ClearCurrentTrack();
    // False means that no tone dialog came up, so neither the steps nor the button were used.
    EXPECT_FALSE(RunCommand(0, [](CTrackToneColorDlg&) {}, 1));
}

} // namespace
