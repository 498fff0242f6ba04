// The frame's instrument group command on a three-track song opened through
// the program: the dialog it opens lists the song's tracks, its OK reaches a
// saved and reopened score file, and Undo takes the groups back.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "commands/CommandIds.h"
#include "dialogs/InstrumentGroupDlg.h"
#include "model/MidiTrack.h"
#include "shell/SongDocument.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/ModalAnswer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class InstrumentGroupsCommand : public nvtest::CScrollRowsTest {
protected:
    using Dlg = CInstrumentGroupDlg;

    // Three tracks are made from the same two notes, since only their number and visibility matter
    // here. Track 3 is hidden so that the dialog's list has one entry to mark. Track numbers count
    // from 1 and list rows from 0, so it is tracks[2] below.
    void SetUp() override {
        const std::vector<nvtest::PlacedNote> notes = {{0, 96, 60}, {384, 96, 62}};
        OpenMidiFile({notes, notes, notes});
        CSongBuilder(Frame().Document().Song()).Track(3)->Settings().SetVisible(0);
    }
    CSongDocument& Document() { return Frame().Document(); }
    // The dialog's controls carry their numeric id, written in decimal, as object name. The result
    // is dereferenced at once, so the id must be one the dialog has.
    static QComboBox& Combo(const Dlg& dialog, int id) {
        return *dialog.findChild<QComboBox*>(QString::number(id));
    }
    // Opens the dialog through the command and answers it with the steps.
    void Run(const std::function<void(Dlg&)>& steps) {
        int answered = 0;
        // The answer has to be arranged before the command, because OnCommand returns only after
        // the modal dialog has closed. The counter then proves that the dialog really came up.
        nvtest::AnswerNextModal<Dlg>(answered, steps);
        Frame().OnCommand(commands::kScoreInstrumentGroups);
        ASSERT_EQ(answered, 1) << "the command opens the dialog";
    }
};

TEST_F(InstrumentGroupsCommand, OkReachesTheScoreFileAndUndoTakesTheGroupsBack) {
    const int stepBefore = Frame().Document().Undo().GetCurrent();
    QStringList tracks;
    Run([&tracks](Dlg& dialog) {
        for (int i = 0; i < Combo(dialog, Dlg::kTopStaff).count(); ++i)
            tracks << Combo(dialog, Dlg::kTopStaff).itemText(i);
        nvtest::ClickControl(dialog, Dlg::kAddGroup);
        // Rows count from 0, so 1 is the second track: the first group ends there, and the second
        // group is set to row 2 alone, top and bottom.
        Combo(dialog, Dlg::kBottomStaff).setCurrentIndex(1);
        nvtest::ClickControl(dialog, Dlg::kAddGroup);
        Combo(dialog, Dlg::kTopStaff).setCurrentIndex(2);
        Combo(dialog, Dlg::kBottomStaff).setCurrentIndex(2);
        QLineEdit& shortName = *dialog.findChild<QLineEdit*>(QString::number(Dlg::kShortName));
        // Selecting everything first makes the typed name replace whatever the field holds.
        shortName.selectAll();
        QTest::keyClicks(&shortName, QStringLiteral("Bass"));
        nvtest::ClickControl(dialog, 1);
    });
    ASSERT_EQ(tracks.size(), 3);
    EXPECT_TRUE(tracks[2].endsWith(QStringLiteral("(隐藏)"))) << tracks[2].toStdString();
    EXPECT_FALSE(tracks[0].endsWith(QStringLiteral("(隐藏)")));
    // A copy, not a reference: it must survive the Clear() below to serve as the yardstick for the
    // reopened file and for Undo.
    const CInstrumentGroups written = Document().Groups();
    ASSERT_EQ(written.GetGroups().size(), 2u);
    EXPECT_EQ(written.GetGroups()[0].bottomRow, 1);
    EXPECT_EQ(written.GetGroups()[1].topRow, 2);
    EXPECT_EQ(written.GetGroups()[1].shortName, QStringLiteral("Bass"));
    EXPECT_TRUE(Document().IsModified());
    // Two added groups and the edits to them count as a single undo step, taken when the dialog is
    // accepted.
    EXPECT_EQ(Frame().Document().Undo().GetCurrent(), stepBefore + 1);

    const QString score = QString::fromStdString((m_home.Folder() / "groups.jp").string());
    // Each queued path answers one file chooser, so it is queued again for Open. The groups in
    // memory are cleared in between; otherwise the comparison could succeed without the file
    // holding them.
    m_files.Queue(score);
    Frame().OnCommand(commands::kFileSaveAs);
    Document().Groups().Clear();
    m_files.Queue(score);
    Frame().OnCommand(commands::kFileOpen);
    EXPECT_TRUE(Document().Groups() == written) << "the reopened file keeps the groups";

    Run([](Dlg& dialog) {
        nvtest::ClickControl(dialog, Dlg::kDeleteGroup);
        nvtest::ClickControl(dialog, 1);
    });
    ASSERT_EQ(Document().Groups().GetGroups().size(), 1u);
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_TRUE(Document().Groups() == written);
}

// The group is added inside the dialog before button 2 closes it, so an empty document shows that
// edits reach the song through OK and not while they are made.
TEST_F(InstrumentGroupsCommand, CancelLeavesTheGroups) {
    Run([](Dlg& dialog) {
        nvtest::ClickControl(dialog, Dlg::kAddGroup);
        nvtest::ClickControl(dialog, 2);
    });
    EXPECT_TRUE(Document().Groups().GetGroups().empty());
}

} // namespace
