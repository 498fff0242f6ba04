// The batch analysis window on its own, driven as a user drives it: a folder
// chosen and parsed on the window's worker, rows numbered on over runs, a
// second Parse refused while a run goes on, a row opened, and the chosen file
// sent to another folder with the question before a file is replaced.
#include "dialogs/MeterSearchDlg.h"
#include "texts/LangTexts.h"

#include "tests/support/EventWait.h"
#include "tests/support/FileContents.h"
#include "tests/support/MidiFolderTree.h"
#include "tests/support/ScriptedFileChooser.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nvtest::FileBytes;
using nvtest::MidiFolderTree;
using nvtest::PathText;

// The window under test lives inside m_window and parses the files of m_tree on a worker, whose
// results reach it through the event loop. The helpers therefore queue the answer of the chooser
// first, click, and then wait until the window says the run or copy is over. Only after that may a
// test read rows, labels or boxes.
class MeterSearchWindow : public ::testing::Test {
protected:
    using Dlg = CMeterSearchDlg;

    // One test ends in English while others compare Chinese texts, so the language is put back
    // after each test.
    ~MeterSearchWindow() override { g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese); }

    // A missing id is reported with EXPECT_NE because the ASSERT macros need a function that
    // returns void.
    template <class Widget>
    Widget& Control(int id) {
        auto* control = m_dialog.findChild<Widget*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    void Click(int id) { Control<QAbstractButton>(id).click(); }
    QString Text(int id) { return Control<QLineEdit>(id).text(); }
    QString Progress() { return Control<QLabel>(Dlg::kProgress).text(); }
    QTreeWidget& Results() { return Control<QTreeWidget>(Dlg::kResultList); }
    // The rows, each row's cells joined by '|'.
    QStringList Rows() {
        QStringList rows;
        for (int row = 0; row < Results().topLevelItemCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < Results().columnCount(); ++column)
                cells << Results().topLevelItem(row)->text(column);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    void ChooseFolder(const QString& folder) {
        // The folder has to be queued before the click, since the window asks the chooser while it
        // handles the button.
        m_chooser.Queue(folder);
        Click(Dlg::kBrowse);
    }
    // Parse pressed, and the run waited for.
    void Parse() {
        Click(Dlg::kParse);
        // This holds even for a very short run: no events are handled between the click and the
        // check, so the window cannot have learned of the end yet.
        EXPECT_TRUE(m_dialog.IsParsing());
        WaitForRun();
    }
    void WaitForRun() { EXPECT_TRUE(nvtest::WaitFor([&] { return !m_dialog.IsParsing(); })); }
    // The ASSERT leaves only this helper, not the test that called it; the test goes on, marked as
    // failed.
    void ClickRow(int row) {
        QTreeWidgetItem* item = Results().topLevelItem(row);
        ASSERT_NE(item, nullptr);
        Results().setCurrentItem(item);
        // setCurrentItem does not emit itemClicked, which a real click would, so the signal is
        // sent by hand.
        emit Results().itemClicked(item, 0);
    }
    // Send To pressed with the folder chosen, and the boxes waited for.
    void SendTo(const QString& folder, std::size_t boxes) {
        m_chooser.Queue(folder);
        Click(Dlg::kSendTo);
        // The count is the total since the test began, not what this call adds. In the replacing
        // test it goes 1, 2, 4: a completed copy, a question answered No, then a question with a
        // completed copy.
        EXPECT_TRUE(nvtest::WaitFor([&] { return !m_dialog.IsCopying() && m_boxes.Shown().size() == boxes; }));
    }
    // The rows a full run of the tree gives, numbered from first: TreeRows(4) stands for 4, 5 and
    // 6. The blank after meter and tempo is part of the cell text. The damaged x.mid has no row.
    QStringList TreeRows(int first) const {
        return {QStringLiteral("%1|%2|[3/4] |[96] ").arg(first).arg(m_tree.Path("a.mid")),
                QStringLiteral("%1|%2|[6/8] |[150] ").arg(first + 1).arg(m_tree.Path("b.midi")),
                QStringLiteral("%1|%2|[2/4] |[120] ").arg(first + 2).arg(m_tree.Path("sub/e.mid"))};
    }

    nvtest::CScriptedMessageBoxes m_boxes;
    nvtest::CScriptedFileChooser m_chooser;
    std::vector<QString> m_opened;
    QWidget m_window;
    // Declared after the chooser, the list of opened files and the window, because it is built
    // with them and has to be destroyed before them.
    Dlg m_dialog{g_LangTexts(), m_chooser, [this](const QString& path) { m_opened.push_back(path); }, m_window};
    const MidiFolderTree m_tree;
};

TEST_F(MeterSearchWindow, ItOpensEmptyWithItsTextsInEachLanguage) {
    struct Case {
        CLangTexts::UiLanguage language;
        const char* caption;
        const char* parse;
        const char* close;
        const char* heads;
    };
    const Case cases[] = {
        {CLangTexts::kSimplifiedChinese, "MIDI文件批量分析工具", "分析文件", "关闭", "序号|文件路径|拍号|速度"},
        {CLangTexts::kEnglish, "MIDI File Parser", "Parse", "Close", "Index|File Path|Meter|BPM"}};
    // Both languages are applied to the same window, which shows that ApplyUiTexts replaces texts
    // already set, the column heads included.
    for (const Case& c : cases) {
        g_LangTexts().SetLanguage(c.language);
        m_dialog.ApplyUiTexts();
        EXPECT_EQ(m_window.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(Control<QAbstractButton>(Dlg::kParse).text(), QString::fromUtf8(c.parse));
        EXPECT_EQ(Control<QAbstractButton>(Dlg::kClose).text(), QString::fromUtf8(c.close));
        QStringList heads;
        for (int column = 0; column < Results().columnCount(); ++column)
            heads << Results().headerItem()->text(column);
        EXPECT_EQ(heads.join(QLatin1Char('|')), QString::fromUtf8(c.heads));
    }
    const int widths[] = {50, 300, 80, 60};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(Results().columnWidth(column), widths[column]) << column;
    EXPECT_EQ(Text(Dlg::kFolderEdit), QString());
    EXPECT_EQ(Text(Dlg::kFileEdit), QString());
    EXPECT_TRUE(Control<QWidget>(Dlg::kSubFolders).isHidden());
    EXPECT_EQ(Results().selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(MeterSearchWindow, AParseListsTheSongsAndASecondNumbersOn) {
    // With the folder box still empty, Parse has to return without starting the worker.
    Click(Dlg::kParse);
    EXPECT_FALSE(m_dialog.IsParsing()) << "no folder, no run";
    ChooseFolder(m_tree.Path(""));
    EXPECT_EQ(Text(Dlg::kFolderEdit), m_tree.Path(""));
    Parse();
    EXPECT_EQ(Rows(), TreeRows(1));
    // The damaged file counts among the 4 found but not among the 3 analysed.
    EXPECT_EQ(Progress(), QStringLiteral("共计[4]个文件，[3]个文件分析完毕。 "));
    // The file box follows the run file by file, so it ends on x.mid although that file gives no
    // row.
    EXPECT_EQ(Text(Dlg::kFileEdit), m_tree.Path("x.mid")) << "the file analysed last";
    EXPECT_TRUE(m_boxes.Shown().empty()) << "the damaged file is left out without a box";

    Parse();
    // A second run over the same folder adds its rows after the old ones and does not drop the
    // repeated files: 1 to 3, then 4 to 6.
    EXPECT_EQ(Rows(), TreeRows(1) + TreeRows(4));
    Click(Dlg::kClearAll);
    EXPECT_EQ(Results().topLevelItemCount(), 0);
    Parse();
    EXPECT_EQ(Rows(), TreeRows(1)) << "numbered from 1 after Clear All";
}

TEST_F(MeterSearchWindow, AParseDuringARunIsRefused) {
    ChooseFolder(m_tree.Path(""));
    Click(Dlg::kParse);
    ASSERT_TRUE(m_dialog.IsParsing());
    // The window learns of the run's end only from its event loop, so the run
    // still goes on for it here.
    Click(Dlg::kParse);
    WaitForRun();
    // Any call a refused second run would have posted has come by now.
    QCoreApplication::processEvents();
    // An accepted second run would show here as six rows or as changed totals in the progress
    // text.
    EXPECT_EQ(Rows(), TreeRows(1));
    EXPECT_EQ(Progress(), QStringLiteral("共计[4]个文件，[3]个文件分析完毕。 "));
}

TEST_F(MeterSearchWindow, AStopBetweenRunsDoesNotCutTheNextRunShort) {
    ChooseFolder(m_tree.Path(""));
    // Stop is pressed while nothing runs. Were the request kept until the next Parse, that run
    // would end early and rows would be missing.
    Click(Dlg::kStop);
    Parse();
    EXPECT_EQ(Rows(), TreeRows(1));
}

TEST_F(MeterSearchWindow, ARowClickedIsTheFileOpened) {
    ChooseFolder(m_tree.Path(""));
    Parse();
    // Row 1 is the second row, b.midi. The run left x.mid in the file box, so the checks below
    // also prove that the click replaced it.
    ClickRow(1);
    EXPECT_EQ(m_dialog.SelectedFile(), m_tree.Path("b.midi"));
    EXPECT_EQ(Text(Dlg::kFileEdit), m_tree.Path("b.midi"));
    EXPECT_EQ(Text(Dlg::kFolderEdit), m_tree.Path(""));
    Click(Dlg::kOpen);
    // Open hands the path to the callback given to the window, and exactly once.
    EXPECT_EQ(m_opened, std::vector<QString>{m_tree.Path("b.midi")});
}

TEST_F(MeterSearchWindow, SendToCopiesUnderTheSameNameAndAsksBeforeReplacing) {
    ChooseFolder(m_tree.Path(""));
    Parse();
    ClickRow(0);
    // The destination lies beside the tree and not in it, under a name derived from the tree's
    // root, so the test has to remove it itself at the end.
    const fs::path out = m_tree.root.parent_path() / (m_tree.root.filename().string() + ".out");
    // The folder must exist beforehand, because a copy does not create its destination.
    fs::create_directories(out);
    const QString caption = QStringLiteral("文件复制");

    SendTo(PathText(out), 1);
    EXPECT_EQ(m_boxes.Shown()[0], (platform::MessageBoxRequest{QStringLiteral("文件复制完成"), caption}));
    EXPECT_EQ(FileBytes(out / "a.mid"), FileBytes(m_tree.root / "a.mid"));
    EXPECT_EQ(m_dialog.Destination(), PathText(out));

    // A file of the name is there: the question, and No keeps it.
    nvtest::WriteFileBytes(out / "a.mid", "mine");
    m_boxes.QueueAnswer(platform::MsgResult::No);
    // Only the question is added, for a total of 2: after No there is no completion message.
    SendTo(PathText(out), 2);
    EXPECT_EQ(m_boxes.Shown()[1], (platform::MessageBoxRequest{QStringLiteral("该文件已经存在，你确定要覆盖它么？"), caption,
                                                               platform::MsgButtons::YesNo,
                                                               platform::MsgIcon::Question}));
    EXPECT_EQ(FileBytes(out / "a.mid"), "mine");

    // Yes replaces it; the chooser started at the last destination and was
    // cancelled, which keeps it.
    m_boxes.QueueAnswer(platform::MsgResult::Yes);
    // An empty answer stands for a cancelled chooser. The copy still goes to the last destination,
    // and the question and the completion message bring the total from 2 to 4.
    SendTo(QString(), 4);
    EXPECT_EQ(m_chooser.LastFolder(), PathText(out));
    EXPECT_EQ(m_boxes.Shown()[2].text, QStringLiteral("该文件已经存在，你确定要覆盖它么？"));
    EXPECT_EQ(m_boxes.Shown()[3].text, QStringLiteral("文件复制完成"));
    EXPECT_EQ(FileBytes(out / "a.mid"), FileBytes(m_tree.root / "a.mid"));
    fs::remove_all(out);
}

TEST_F(MeterSearchWindow, ACopyThatFailsNamesTheFileAndAsksNothing) {
    ChooseFolder(m_tree.Path(""));
    Parse();
    // Row 2 is sub/e.mid. The expected target is gone/e.mid, so only the file name is carried
    // over, not the subfolder.
    ClickRow(2);
    const fs::path gone = m_tree.root / "gone";
    SendTo(PathText(gone), 1);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    // The message is the text row in the current language, then a line break and the full path of
    // the target, not of the source.
    EXPECT_EQ(m_boxes.Shown()[0].text,
              g_LangTexts().Row(1359) + QLatin1Char('\n') + PathText(gone / "e.mid"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("文件复制"));
    EXPECT_EQ(m_boxes.Shown()[0].icon, platform::MsgIcon::Error);
    // The failed copy must not leave the missing folder behind.
    EXPECT_FALSE(fs::exists(gone));
}

TEST_F(MeterSearchWindow, SendToWithoutAFileOrADestinationDoesNothing) {
    Click(Dlg::kSendTo);
    // The chooser is asked even though no file is chosen yet; nothing was queued, so this request
    // brings no destination.
    EXPECT_EQ(m_chooser.Asked(), 1);
    EXPECT_FALSE(m_dialog.IsCopying());
    // Now there is a destination but still no file, the other half of what a copy needs.
    m_chooser.Queue(m_tree.Path("sub"));
    Click(Dlg::kSendTo);
    EXPECT_FALSE(m_dialog.IsCopying()) << "no file chosen";
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(MeterSearchWindow, ShowToolShowsAndCloseHides) {
    // Showing and hiding act on the surrounding m_window, so its visibility is what gets checked.
    // Close and ShowTool(0) have the same effect, and the window can be shown again after Close.
    m_dialog.ShowTool(1);
    EXPECT_TRUE(m_window.isVisible());
    Click(Dlg::kClose);
    EXPECT_FALSE(m_window.isVisible());
    m_dialog.ShowTool(1);
    m_dialog.ShowTool(0);
    EXPECT_FALSE(m_window.isVisible());
}

} // namespace
