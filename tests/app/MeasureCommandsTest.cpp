// The measure property and key/time signature commands of the main frame on a
// song opened through the program: the dialog each opens, and the song, its
// undo history and the player after it.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"
#include "dialogs/MeasurePropertyDlg.h"
#include "dialogs/MeterKeyDlg.h"
#include "dialogs/TrackRowRules.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/SongTicks.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using nvtest::kBar;
using tracks::kDrumChannel;

// The drum track holds only this key, so a single shifted note shows up when its pitches are
// compared.
constexpr int kSnare = 38;

// Each test starts from the same two-track song, runs a command through the frame, and then reads
// the grid, the undo position or the player.
class MeasureCommands : public nvtest::CScrollRowsTest {
protected:
    // Both tracks get one note at the start of each of 16 bars. Tracks count from 1 here, so the
    // melody is track 1 and the drums are track 2.
    void SetUp() override {
        std::vector<nvtest::PlacedNote> melody;
        std::vector<nvtest::PlacedNote> drums;
        for (int bar = 0; bar < 16; ++bar) {
            melody.push_back({bar * kBar, kBar, 60});
            drums.push_back({bar * kBar, 96, kSnare});
        }
        OpenMidiFile({melody, drums});
        // A placed note carries only start, length and key, so the drum channel has to be set
        // after the file is open.
        CSongBuilder(Song()).Track(2)->Properties().SetChannel(kDrumChannel);
        // The measure command is enabled only while there is a current track.
        Song().SetCurrentTrack(1);
    }
    // A test may end with the player still running, so it is stopped before the base fixture takes
    // the rest down.
    void TearDown() override {
        Frame().Engine().Stop();
        CScrollRowsTest::TearDown();
    }

    int Step() { return Frame().Document().Undo().GetCurrent(); }
    // Events that are not note-ons give null and are skipped, so the result has one key per note,
    // in event order.
    std::vector<int> Pitches(int track) {
        std::vector<int> pitches;
        for (const midi::CMidiEvent& event : Song().GetTrack(track)->GetEvents())
            if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
                pitches.push_back(note->GetKey());
        return pitches;
    }
};

TEST_F(MeasureCommands, TheMeasureCommandEditsTheCursorsMeasureAsOneStep) {
    // Five ticks into the third bar: the dialog counts it as measure 3, while the grid's index for
    // it is 2.
    Global::Instance().Work().SetCursorTick(2 * kBar + 5);
    const int stepBefore = Step();
    ASSERT_TRUE(RunDialog<CMeasurePropertyDlg>(commands::kScoreMeasureProperties, [](CMeasurePropertyDlg& dialog) {
        EXPECT_TRUE(Control<QLineEdit>(dialog, CMeasurePropertyDlg::kMeasureText).text().startsWith("3 ["));
        Control<QLineEdit>(dialog, CMeasurePropertyDlg::kStartGap).setText(QStringLiteral("130"));
        Control<QAbstractButton>(dialog, 1).click();
    }));
    EXPECT_EQ(Song().GetMeasureInfo().GetMeasure(2).leftMargin, 130);
    EXPECT_EQ(Step(), stepBefore + 1);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
    // A gap of 130 must be taken without any message box.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(MeasureCommands, TheMeasureCommandIsOffWithoutACurrentTrack) {
    QAction* action = Frame().Commands().Action(commands::kScoreMeasureProperties);
    EXPECT_TRUE(action->isEnabled());
    Song().ClearCurrentTrack();
    // After the track is cleared the command states are refreshed explicitly; the later
    // SetCurrentTrack is checked without such a call.
    Frame().UpdateCommandUI();
    EXPECT_FALSE(action->isEnabled());
    bool opened = false;
    // If a dialog did open, OnCommand would block in its event loop; this timer would fire there
    // and close it, so the test fails instead of hanging.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    // This goes past the disabled action, so the command itself must also refuse to open the
    // dialog.
    Frame().OnCommand(commands::kScoreMeasureProperties);
    // With no dialog loop the timer is still waiting; it has to run before the check, and while
    // the local flag it refers to exists.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    // Choosing a track turns it on again.
    Song().SetCurrentTrack(1);
    EXPECT_TRUE(action->isEnabled());
}

TEST_F(MeasureCommands, TheKeyCommandRebuildsTheSongAfterOkAndDrumsKeepTheirPitches) {
    Global::Instance().Work().SetCursorTick(0);
    const int stepBefore = Step();
    ASSERT_TRUE(RunDialog<CMeterKeyDlg>(commands::kSettingKeyAndMeter, [](CMeterKeyDlg& dialog) {
        // The index is one below the numerator, so 2 selects 3; key index 9 is read back from the
        // grid as 2.
        Control<QComboBox>(dialog, CMeterKeyDlg::kNumerator).setCurrentIndex(2);
        Control<QComboBox>(dialog, CMeterKeyDlg::kKey).setCurrentIndex(9);
        Control<QLineEdit>(dialog, CMeterKeyDlg::kStartEdit).setText(QStringLiteral("1"));
        Control<QAbstractButton>(dialog, CMeterKeyDlg::kAdd).click();
        Control<QAbstractButton>(dialog, 1).click();
    }));
    const CMeasureInfo& grid = Song().GetMeasureInfo();
    ASSERT_EQ(grid.GetChanges().size(), 1u);
    EXPECT_EQ(grid.GetMeasure(0).numerator, 3);
    EXPECT_EQ(grid.GetKey(0), 2);
    // The new key signature must leave all 16 drum notes at 38.
    EXPECT_EQ(Pitches(2), std::vector<int>(16, kSnare));
    EXPECT_EQ(Step(), stepBefore + 1);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
}

TEST_F(MeasureCommands, EscapeInTheKeyDialogLeavesTheSong) {
    // This is a copy, not a reference, so it still holds the old entries when compared after the
    // dialog.
    const std::vector<MeterKeyEntry> before = Song().GetMeasureInfo().GetChanges();
    const int stepBefore = Step();
    ASSERT_TRUE(RunDialog<CMeterKeyDlg>(commands::kSettingKeyAndMeter, [](CMeterKeyDlg& dialog) {
        Control<QLineEdit>(dialog, CMeterKeyDlg::kStartEdit).setText(QStringLiteral("4"));
        // The entry is added before the dialog is rejected, which shows that Add alone does not
        // change the song.
        Control<QAbstractButton>(dialog, CMeterKeyDlg::kAdd).click();
        dialog.reject();
    }));
    EXPECT_EQ(Song().GetMeasureInfo().GetChanges(), before);
    EXPECT_EQ(Step(), stepBefore);
}

TEST_F(MeasureCommands, OkInTheKeyDialogStopsThePlayerBeforeTheRebuild) {
    Global::Instance().Work().SetCursorTick(0);
    ASSERT_TRUE(RunDialog<CMeterKeyDlg>(commands::kSettingKeyAndMeter, [this](CMeterKeyDlg& dialog) {
        // Playback starts while the dialog is open, so it is confirming the dialog that has to
        // stop it.
        Frame().OnCommand(commands::kPlayPlay);
        // Without this check, a player that never started would also pass the stopped check below.
        ASSERT_TRUE(Frame().Engine().IsPlaying());
        Control<QComboBox>(dialog, CMeterKeyDlg::kNumerator).setCurrentIndex(1);
        Control<QAbstractButton>(dialog, CMeterKeyDlg::kAdd).click();
        Control<QAbstractButton>(dialog, 1).click();
    }));
    EXPECT_FALSE(Frame().Engine().IsPlaying());
    // The work mode is held apart from the engine, so it must return to normal as well.
    EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkNormal);
    EXPECT_EQ(Song().GetMeasureInfo().GetMeasure(0).numerator, 2);
}

} // namespace
