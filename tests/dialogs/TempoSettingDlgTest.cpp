// The tempo dialog driven as a user drives it: the song's tempo events, its undo
// history and its flags after the dialog ends by its exit button or by Cancel.
#include "dialogs/TempoSettingDlg.h"

#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using nvtest::kBar;
using nvtest::kBeat;

using Tempos = std::vector<std::pair<int, int>>; // {tick, microseconds per quarter}

// Reads track by track and keeps the event order inside each track, without sorting or merging
// equal ticks. Comparing the whole vector therefore also catches a duplicate tempo, or one that
// landed in another track.
Tempos SongTempos(const CMusicScore& song) {
    Tempos tempos;
    for (int t = 0; t < song.GetTrackCount(); ++t)
        for (const midi::CMidiEvent& event : song.GetTrack(t)->GetEvents())
            if (event.IsTempo())
                tempos.emplace_back(event.GetTick(), static_cast<int>(event.AsMetaMessage()->GetTempo()));
    return tempos;
}

// Each test gets a fresh document with an empty track 0, a melody track and a measure grid. The
// tests fill in tempos with SetTempos, then work the dialog's own widgets and read the result back
// from the song, the undo history and the global flags.
class TempoDialog : public ::testing::Test {
protected:
    TempoDialog() {
        Global& global = Global::Instance();
        // The dialog is handed m_document directly, while the modified flag is read through
        // Global, so both have to refer to the same document.
        global.Song().SetDocument(&m_document);
        global.Song().SetModified(0);
        nvtest::AddTrack(Song());
        midi::CMidiTrack& melody = nvtest::AddTrack(Song());
        melody.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, kBeat));
        // The second note starts in bar 8, so the music reaches well past bar 4, the last bar
        // where these tests put a tempo.
        melody.InsertNote(7 * kBar, nvtest::NoteOnEvent(0, 62, 100, kBeat));
        // The dialog needs measures to turn a tick into bar, beat and tick; the failure test below
        // removes them to provoke an error.
        CSongBuilder(Song()).MeasureInfo().UpdateMeasureCount(0, 60);
    }
    ~TempoDialog() override { g_LangTexts().SetLanguage(m_language); }

    CMusicScore& Song() { return m_document.Song(); }
    // Adds to the tempos already in the song and does not clear them first. The undo step records
    // this state as the one a later Undo returns to, and the play list flag is cleared last so
    // that a dirty flag seen afterwards comes from the dialog.
    void SetTempos(const Tempos& tempos) {
        for (const auto& [tick, tempo] : tempos)
            CSongBuilder(Song()).TempoMap().SetTempo(tick, tempo, 0);
        m_document.Undo().AddStep(Song(), QString());
        Song().ClearPlayListsDirty();
    }
    // The dialog's widgets carry their numeric id, written in decimal, as object name. The lookup
    // gives null if no child of the requested type has that name.
    static QSpinBox* Spin(const QDialog& dialog, int id) { return dialog.findChild<QSpinBox*>(QString::number(id)); }
    static QAbstractButton* Button(const QDialog& dialog, int id) {
        return dialog.findChild<QAbstractButton*>(QString::number(id));
    }
    static QTreeWidget* List(const QDialog& dialog) {
        return dialog.findChild<QTreeWidget*>(QString::number(CTempoSettingDlg::kList));
    }
    // Replaces the selection instead of extending it. Rows are counted from 0 in the list as it
    // stands now, so after a delete the same number can mean another tempo.
    static void SelectRows(const QDialog& dialog, const std::vector<int>& rows) {
        List(dialog)->clearSelection();
        for (int row : rows)
            List(dialog)->topLevelItem(row)->setSelected(true);
    }

    // Declared first, so it is constructed before the constructor body touches the global song and
    // destroyed after m_document is gone.
    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
    // Read while the members are initialised, before a test body can switch the language, so the
    // destructor has the earlier value to put back.
    std::int32_t m_language = g_LangTexts().GetLanguage();
    CSongDocument m_document;
};

// Tempos are stored as 60,000,000 / bpm with the fraction dropped: 120 gives 500000, 200 gives
// 300000 and 90 gives 666666. Bars and beats count from 1 and ticks from 0, so 2:3:10 is kBar + 2
// * kBeat + 10.
TEST_F(TempoDialog, ApplyChangesTheTempoInForceOrInsertsAndTheExitPutsItIntoTheSongAsOneEdit) {
    struct Case {
        const char* name;
        Tempos before;
        int cursor;
        int mode; // the radio button
        int bpm;
        // Left at 0 in the change mode cases, where the loop skips these fields and the cursor
        // alone decides the position.
        int bar, beat, tick; // the fields in insert mode
        Tempos after;
    };
    const Case cases[] = {
        {"120 in mode 0 over 100", {{0, 600000}}, kBar + kBeat, CTempoSettingDlg::kChangeMode, 120, 0, 0, 0,
         {{0, 500000}}},
        {"mode 0 before the first tempo inserts at the cursor", {{2 * kBar, 600000}}, kBar + kBeat,
         CTempoSettingDlg::kChangeMode, 90, 0, 0, 0, {{kBar + kBeat, 666666}, {2 * kBar, 600000}}},
        {"90 inserted on a tempo changes it", {{0, 500000}, {kBar, 600000}}, 0, CTempoSettingDlg::kInsertMode, 90, 2,
         1, 0, {{0, 500000}, {kBar, 666666}}},
        {"insert between two tempos", {{0, 500000}, {3 * kBar, 600000}}, 0, CTempoSettingDlg::kInsertMode, 200, 2, 3,
         10, {{0, 500000}, {kBar + 2 * kBeat + 10, 300000}, {3 * kBar, 600000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one song, and the undo at the end of a pass brings back that case's
        // tempos, so they must go before SetTempos adds the next set.
        CSongBuilder(Song()).TempoMap().RemoveAllTempoEvents();
        SetTempos(c.before);
        // The exit of the case before left the flag at 1; without the reset the check for 1 below
        // would pass even if the dialog never set it.
        Global::Instance().Song().SetModified(0);
        // Taken after SetTempos, whose own undo step would otherwise be counted as the dialog's.
        const int stepBefore = m_document.Undo().GetCurrent();
        CTempoSettingDlg dialog(m_document, c.cursor);
        dialog.show();
        // The mode comes before the fields because the position fields are enabled only in insert
        // mode.
        Button(dialog, c.mode)->click();
        if (c.mode == CTempoSettingDlg::kInsertMode) {
            // Bar goes first: a new bar puts beat back to 1 and tick to 0, which would wipe out
            // values entered earlier.
            Spin(dialog, CTempoSettingDlg::kBarSpin)->setValue(c.bar);
            Spin(dialog, CTempoSettingDlg::kBeatSpin)->setValue(c.beat);
            Spin(dialog, CTempoSettingDlg::kTickSpin)->setValue(c.tick);
        }
        Spin(dialog, CTempoSettingDlg::kTempoSpin)->setValue(c.bpm);
        Button(dialog, CTempoSettingDlg::kApply)->click();
        EXPECT_EQ(SongTempos(Song()), c.before) << "the song waits for the exit";
        // The dialog is shown, not run with exec(), so each click is handled before click()
        // returns, and the result can still be read from the closed dialog on the stack.
        Button(dialog, CTempoSettingDlg::kExit)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(SongTempos(Song()), c.after);
        // Exactly one step more, so the whole session in the dialog is a single entry in the
        // history.
        EXPECT_EQ(m_document.Undo().GetCurrent(), stepBefore + 1);
        EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
        EXPECT_TRUE(Song().PlayListsDirty());
        m_document.Undo().Undo(Song(), 1);
        EXPECT_EQ(SongTempos(Song()), c.before) << "one undo step takes it all back";
    }
    // The recorder covers all four cases, so neither applying nor leaving by the exit button may
    // bring up a message.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(TempoDialog, CancelAfterApplyAndDeleteLeavesTheSong) {
    SetTempos({{0, 500000}, {kBar, 600000}, {2 * kBar, 400000}});
    // Kept to compare identity as well as content: after Cancel, track 0 must be the same object,
    // not an equal copy put in its place.
    const midi::CMidiTrack* tempoTrack = Song().GetTrack(0);
    const int stepBefore = m_document.Undo().GetCurrent();
    CTempoSettingDlg dialog(m_document, kBar);
    dialog.show();
    // The cursor is at kBar and the dialog opens in change mode, so Apply turns the 600000 there
    // (100 bpm) into 60 bpm.
    Spin(dialog, CTempoSettingDlg::kTempoSpin)->setValue(60);
    Button(dialog, CTempoSettingDlg::kApply)->click();
    SelectRows(dialog, {2});
    Button(dialog, CTempoSettingDlg::kDelete)->click();
    // Both edits show in the list, three rows less one and 60 in place of 100, which proves there
    // was something for Cancel to discard.
    EXPECT_EQ(List(dialog)->topLevelItemCount(), 2);
    EXPECT_EQ(List(dialog)->topLevelItem(1)->text(1), QStringLiteral("60"));
    // QDialog treats Escape as reject(), the same way out as Cancel.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(SongTempos(Song()), (Tempos{{0, 500000}, {kBar, 600000}, {2 * kBar, 400000}}));
    EXPECT_EQ(Song().GetTrack(0), tempoTrack);
    EXPECT_EQ(m_document.Undo().GetCurrent(), stepBefore);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
}

// Follows one dialog through a series of deletes from four rows down to none. The row numbers and
// the count of boxes shown carry over from step to step, so the steps cannot be reordered.
TEST_F(TempoDialog, DeletingAsksForTwoRowsOrMoreAndEachDeleteTakesTheRowsItShows) {
    // The question in simplified Chinese, whatever language a test before left.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    const Tempos four = {{0, 500000}, {kBar, 600000}, {2 * kBar, 400000}, {3 * kBar, 300000}};
    SetTempos(four);
    CTempoSettingDlg dialog(m_document, 0);
    dialog.show();
    ASSERT_EQ(List(dialog)->topLevelItemCount(), 4);
    // Column 0 is the row number from 0, column 1 the bpm (60,000,000 / 600000 = 100) and column 2
    // the position as bar:beat:tick, so 3 * kBar reads 4:1:0.
    EXPECT_EQ(List(dialog)->topLevelItem(1)->text(0), QStringLiteral("1"));
    EXPECT_EQ(List(dialog)->topLevelItem(1)->text(1), QStringLiteral("100"));
    EXPECT_EQ(List(dialog)->topLevelItem(3)->text(2), QStringLiteral("4:1:0"));

    // Two rows: asked, and No keeps them.
    SelectRows(dialog, {0, 2});
    // The answer has to be queued before the click, since the box is asked and answered inside it.
    m_boxes.QueueAnswer(platform::MsgResult::No);
    Button(dialog, CTempoSettingDlg::kDelete)->click();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("您确定要将所选的速度设置，删除吗？"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("注意！"));
    EXPECT_EQ(List(dialog)->topLevelItemCount(), 4);

    // One row: not asked.
    SelectRows(dialog, {1});
    Button(dialog, CTempoSettingDlg::kDelete)->click();
    // Shown() keeps growing over the test, so a count still at 1 means that no second box came up.
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
    ASSERT_EQ(List(dialog)->topLevelItemCount(), 3);
    // The last row now is the tempo at bar 4: deleting it takes that one.
    SelectRows(dialog, {2});
    Button(dialog, CTempoSettingDlg::kDelete)->click();
    ASSERT_EQ(List(dialog)->topLevelItemCount(), 2);

    // Select all, invert: none left selected, so nothing is deleted.
    Button(dialog, CTempoSettingDlg::kSelectAll)->click();
    EXPECT_EQ(List(dialog)->selectedItems().size(), 2);
    Button(dialog, CTempoSettingDlg::kInvert)->click();
    EXPECT_TRUE(List(dialog)->selectedItems().isEmpty());
    Button(dialog, CTempoSettingDlg::kDelete)->click();
    EXPECT_EQ(List(dialog)->topLevelItemCount(), 2);

    // Two rows with Yes: both go, and the delete button goes off with the rows.
    Button(dialog, CTempoSettingDlg::kSelectAll)->click();
    m_boxes.QueueAnswer(platform::MsgResult::Yes);
    Button(dialog, CTempoSettingDlg::kDelete)->click();
    EXPECT_EQ(List(dialog)->topLevelItemCount(), 0);
    EXPECT_FALSE(Button(dialog, CTempoSettingDlg::kDelete)->isEnabled());
    // With the list already empty the song still holds its four tempos; the exit below is what
    // removes them, and a song without any tempo is an accepted outcome.
    EXPECT_EQ(SongTempos(Song()), four);
    Button(dialog, CTempoSettingDlg::kExit)->click();
    EXPECT_TRUE(SongTempos(Song()).empty());
}

TEST_F(TempoDialog, OpensAtTheCursorWithThePositionHeldToTheGridAndItsModeControls) {
    SetTempos({{0, 400000}});
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    // A tick inside a beat, so that all three fields are put to the test: bar 3, beat 2, tick 5.
    // The tempo field takes the tempo in force there, 60,000,000 / 400000 = 150.
    CTempoSettingDlg dialog(m_document, 2 * kBar + kBeat + 5);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("速度设置"));
    QSpinBox* bar = Spin(dialog, CTempoSettingDlg::kBarSpin);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(Spin(dialog, CTempoSettingDlg::kBeatSpin)->value(), 2);
    EXPECT_EQ(Spin(dialog, CTempoSettingDlg::kTickSpin)->value(), 5);
    EXPECT_EQ(Spin(dialog, CTempoSettingDlg::kTempoSpin)->value(), 150);
    EXPECT_EQ(dialog.FieldsTick(), 2 * kBar + kBeat + 5);
    // The bar spin ends at the grid's last measure; the tempo spin at 8 and 1000.
    EXPECT_EQ(bar->maximum(), Song().GetMeasureInfo().GetMeasureCount());
    EXPECT_EQ(Spin(dialog, CTempoSettingDlg::kTempoSpin)->minimum(), 8);
    EXPECT_EQ(Spin(dialog, CTempoSettingDlg::kTempoSpin)->maximum(), 1000);

    // Change mode: the position is not edited.
    EXPECT_TRUE(Button(dialog, CTempoSettingDlg::kChangeMode)->isChecked());
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(Button(dialog, CTempoSettingDlg::kApply)->text(), QStringLiteral("修改"));
    Button(dialog, CTempoSettingDlg::kInsertMode)->click();
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(Button(dialog, CTempoSettingDlg::kApply)->text(), QStringLiteral("插入"));
    // A new bar starts at its first beat.
    bar->stepBy(1);
    EXPECT_EQ(Spin(dialog, CTempoSettingDlg::kBeatSpin)->value(), 1);
    EXPECT_EQ(Spin(dialog, CTempoSettingDlg::kTickSpin)->value(), 0);
    // A spin box maximum is inclusive, so the tick field accepts a full kBeat and not just kBeat -
    // 1.
    EXPECT_EQ(Spin(dialog, CTempoSettingDlg::kTickSpin)->maximum(), kBeat);
    EXPECT_EQ(dialog.FieldsTick(), 3 * kBar);

    // The list opens shown; the toggle hides and shows it again.
    QAbstractButton* toggle = Button(dialog, CTempoSettingDlg::kListToggle);
    EXPECT_EQ(toggle->text(), QStringLiteral("速度列表<<"));
    // isVisible() is true only while the window itself is shown, so this depends on the show()
    // above.
    EXPECT_TRUE(List(dialog)->isVisible());
    toggle->click();
    EXPECT_EQ(toggle->text(), QStringLiteral("速度列表>>"));
    EXPECT_FALSE(List(dialog)->isVisible());
    toggle->click();
    EXPECT_TRUE(List(dialog)->isVisible());
    EXPECT_EQ(List(dialog)->topLevelItemCount(), 1);
    EXPECT_EQ(Button(dialog, CTempoSettingDlg::kExit)->text(), QStringLiteral("退出"));
}

// A failure inside the dialog is shown with its own text; the song stays.
TEST_F(TempoDialog, AFailureIsShownWithItsOwnTextAndTheSongStays) {
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    SetTempos({{0, 500000}});
    // Without measures the cursor tick has no bar or beat, which makes the dialog fail while it
    // opens. The box is already recorded when show() returns.
    CSongBuilder(Song()).MeasureInfo().RemoveAllMeasures();
    CTempoSettingDlg dialog(m_document, 0);
    dialog.show();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("错误!"));
    EXPECT_FALSE(m_boxes.Shown()[0].text.isEmpty());
    // The wording is left open, but it must say more than this bare name.
    EXPECT_NE(m_boxes.Shown()[0].text, QStringLiteral("OnSettingTempo"));
    // The exit button still has to work after the failure, and must not write a changed tempo list
    // into the song.
    Button(dialog, CTempoSettingDlg::kExit)->click();
    EXPECT_EQ(SongTempos(Song()), (Tempos{{0, 500000}}));
}

} // namespace
