// The batch analysis tool through the main frame: its command shows it, and
// a song it found opens through the frame's road, which asks first about the
// changes of the current song.
#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "dialogs/MeterSearchDlg.h"
#include "texts/LangTexts.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/EventWait.h"
#include "tests/support/MidiFolderTree.h"

#include <QAbstractButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class MeterSearchTool : public nvtest::CFrameTest {
protected:
    using Dlg = CMeterSearchDlg;

    Dlg& Pane() {
        Dlg* pane = Frame().Panes().MeterSearch().Pane();
        EXPECT_NE(pane, nullptr);
        return *pane;
    }
    void Click(int id) { Control<QAbstractButton>(Pane(), id).click(); }
    // The tree parsed and its row chosen, as the user does it.
    void ParseAndChoose(int row) {
        // The chooser's answer is queued before the click that asks for it, since the browse
        // button takes the folder from it at once.
        m_files.Queue(m_tree.Path(""));
        Click(Dlg::kBrowse);
        Click(Dlg::kParse);
        // Parsing goes on after the click has returned, so the result list is read once it has
        // ended.
        ASSERT_TRUE(nvtest::WaitFor([&] { return !Pane().IsParsing(); }));
        auto& results = Control<QTreeWidget>(Pane(), Dlg::kResultList);
        ASSERT_EQ(results.topLevelItemCount(), 3);
        results.setCurrentItem(results.topLevelItem(row));
        // Choosing the current item from code does not emit itemClicked, so the signal a user's
        // click would raise is emitted by hand.
        emit results.itemClicked(results.topLevelItem(row), 0);
    }

    const nvtest::MidiFolderTree m_tree;
};

TEST_F(MeterSearchTool, ItsCommandShowsItAndTheFrameGivesItsTexts) {
    Frame().OnCommand(commands::kAccompAnalysisTool);
    EXPECT_TRUE(Pane().window()->isVisible());
    EXPECT_EQ(Pane().window(), Frame().ToolWindows().Get(ToolWindowId::kMeterSearch));
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    // Switching the language alone does not retitle an open window; the frame has to hand the new
    // texts on.
    Frame().ApplyUiTexts();
    EXPECT_EQ(Control<QAbstractButton>(Pane(), Dlg::kSendTo).text(), QStringLiteral("Send To..."));
    Click(Dlg::kClose);
    EXPECT_FALSE(Pane().window()->isVisible());
}

TEST_F(MeterSearchTool, OpenOnAChangedSongAsksFirst) {
    const QString before = m_tree.Path("a.mid");
    ASSERT_EQ(Frame().Files().OpenFile(before), 1);
    // Sets the flag that makes opening another file ask first; without it the click on Open would
    // show no box.
    Frame().Services().Song().SetModified(1);
    Frame().OnCommand(commands::kAccompAnalysisTool);
    // Row 2 is the third of the three results, sub/e.mid, a file other than the one open now, so a
    // change of song can be seen.
    ParseAndChoose(2);
    ASSERT_EQ(Pane().SelectedFile(), m_tree.Path("sub/e.mid"));

    // The answer must wait in the queue before the click, because the question is asked and
    // answered within it.
    m_boxes.QueueAnswer(platform::MsgResult::Cancel);
    Click(Dlg::kOpen);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, g_LangTexts().Row(kSaveQuestionRow).arg(before));
    EXPECT_EQ(m_boxes.Shown()[0].buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_EQ(Frame().Services().Song().CurrentFile(), before) << "Cancel keeps the song";

    // No drops the changes and opens the chosen file: the song is then unmodified, and the file
    // heads the recent list.
    m_boxes.QueueAnswer(platform::MsgResult::No);
    Click(Dlg::kOpen);
    EXPECT_EQ(Frame().Services().Song().CurrentFile(), m_tree.Path("sub/e.mid"));
    EXPECT_EQ(Frame().Services().Song().IsModified(), 0);
    EXPECT_EQ(Frame().Services().Settings().RecentFiles().Items().front().pathname, m_tree.Path("sub/e.mid"));
    EXPECT_TRUE(Pane().window()->isVisible()) << "the tool stays open";
}

} // namespace
