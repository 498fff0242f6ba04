// The user dictionary editor as a user drives it, over a dictionary file made
// here: the list, clicks on its rows, adding, replacing and removing a pair,
// each checked in the file as well, and the refused empty pair.
#include "dialogs/InputCollectDlg.h"

#include "fileio/SafeFileWrite.h"
#include "fileio/UserDict.h"
#include "texts/LangTexts.h"

#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <vector>

namespace fileio {
// Drives a shown dialog through its own widgets and, after an action, compares three views of the
// same pairs: the list rows, the dictionary in memory and the file read back. The fixture seeds
// two pairs and opens the dialog with a third waiting in the edits, so a bare press of the collect
// button has something to add. Widgets are found by control id, and the list and the file are both
// turned into the same vector type, so one comparison serves all views. The printing function
// lives in the namespace of the entry type, where the test library finds it by argument lookup and
// uses it in failure messages.
void PrintTo(const UserDictEntry& entry, std::ostream* os) {
    *os << '(' << entry.input.toStdString() << ", " << entry.script.toStdString() << ')';
}
} // namespace fileio

namespace {

using Entries = std::vector<fileio::UserDictEntry>;

class InputCollectDialog : public ::testing::Test {
protected:
    using Dlg = CInputCollectDlg;

    // The members are built before this body runs, so the dialog was created over a dictionary
    // that was still empty. The pairs have to go in before show(), or the first listing would not
    // have them.
    InputCollectDialog() {
        // A file left by an earlier run would break the check that opening the dialog writes
        // nothing.
        std::filesystem::remove(m_path);
        m_dictionary.InsertUserDictEntry(QStringLiteral("12"), QStringLiteral("1T2T"));
        m_dictionary.InsertUserDictEntry(QStringLiteral("AB"), QStringLiteral("5 6 7"));
        m_dialog.show();
    }
    // The body of a destructor runs before the members are destroyed, so m_path can still be used
    // here.
    ~InputCollectDialog() override { std::filesystem::remove(m_path); }

    template <typename Widget>
    Widget& Control(int id) {
        // The object name of a control is its id in decimal, so a lookup needs both the right
        // number and the right widget type.
        auto* control = m_dialog.findChild<Widget*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    QLineEdit& Input() { return Control<QLineEdit>(Dlg::kInputEdit); }
    QLineEdit& Script() { return Control<QLineEdit>(Dlg::kScriptEdit); }
    QTreeWidget& List() { return Control<QTreeWidget>(Dlg::kList); }
    // Replaces both texts whole; nothing is collected or removed until a button is pressed.
    void Type(const QString& input, const QString& script) {
        Input().setText(input);
        Script().setText(script);
    }
    void Press(int button) { Control<QAbstractButton>(button).click(); }
    // The list's rows as pairs, checking their numbers from 1.
    Entries Listed() {
        Entries rows;
        // Row index 0 has to show "1", so each comparison made through this method also proves
        // that the rows were renumbered after a removal.
        for (int r = 0; r < List().topLevelItemCount(); ++r) {
            const QTreeWidgetItem& row = *List().topLevelItem(r);
            EXPECT_EQ(row.text(0), QString::number(r + 1));
            rows.push_back({row.text(1), row.text(2)});
        }
        return rows;
    }
    // The pairs in the dictionary file, read by a dictionary of its own.
    Entries Saved() {
        // Checked on its own so that a file which is absent or has the wrong version is named in
        // the failure, besides the difference in pairs that would follow.
        EXPECT_TRUE(fileio::CUserDict::CheckUserDictVersion(m_path)) << "a dictionary file is written";
        // A fresh object is used because m_dictionary would hold the pairs even if nothing had
        // reached the file.
        fileio::CUserDict saved;
        saved.LoadUserDict(m_path);
        return saved.Entries();
    }
    // The list, the dictionary and its file all hold these pairs.
    void ExpectEverywhere(const Entries& entries) {
        EXPECT_EQ(Listed(), entries);
        EXPECT_EQ(m_dictionary.Entries(), entries);
        EXPECT_EQ(Saved(), entries);
    }

    // The order of the members matters: they are destroyed in reverse, so the dialog goes first,
    // while the dictionary it works on and the message box script still exist.
    nvtest::CScriptedMessageBoxes m_boxes;
    const std::filesystem::path m_path = nvtest::TestFilePath(".nvjn");
    fileio::CUserDict m_dictionary;
    // The dialog works on m_dictionary itself, not on a copy: pairs inserted after this line show
    // in the list, and pairs collected in the dialog show in m_dictionary. The last two arguments
    // are the texts the edits open with.
    CInputCollectDlg m_dialog{m_dictionary, m_path, QStringLiteral("34"), QStringLiteral("3F4F")};
};

TEST_F(InputCollectDialog, ListsThePairsNumberedFromOneUnderTheTableTitles) {
    EXPECT_EQ(m_dialog.DialogId(), 468);
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("输入法管理"));
    const std::pair<int, const char*> texts[] = {{Dlg::kInputLabel, "输入文本："},
                                                 {Dlg::kScriptLabel, "音符文本："}};
    for (const auto& [id, text] : texts)
        EXPECT_EQ(Control<QLabel>(id).text(), QString::fromUtf8(text));
    EXPECT_EQ(Control<QAbstractButton>(Dlg::kCollect).text(), QStringLiteral("收藏"));
    EXPECT_EQ(Control<QAbstractButton>(Dlg::kRemove).text(), QStringLiteral("删除"));
    EXPECT_EQ(Control<QAbstractButton>(1).text(), QStringLiteral("确定"));
    const char* const titles[] = {"序号", "输入文本", "音符文本"};
    const int widths[] = {60, 60, 150};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(List().headerItem()->text(c), QString::fromUtf8(titles[c]));
        EXPECT_EQ(List().columnWidth(c), widths[c]);
    }
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(Listed(), (Entries{{"12", "1T2T"}, {"AB", "5 6 7"}}));
    EXPECT_EQ(Input().text(), QStringLiteral("34")) << "the texts it was opened with";
    EXPECT_EQ(Script().text(), QStringLiteral("3F4F"));
    EXPECT_FALSE(std::filesystem::exists(m_path)) << "opening writes nothing";
    EXPECT_FALSE(m_dialog.Changed());
}

TEST_F(InputCollectDialog, AnEmptyDictionaryShowsAnEmptyList) {
    // A dialog of its own is needed here, since the one in the fixture already lists two pairs.
    fileio::CUserDict empty;
    CInputCollectDlg dialog(empty, m_path, QString(), QString());
    dialog.show();
    EXPECT_EQ(dialog.findChild<QTreeWidget*>(QString::number(Dlg::kList))->topLevelItemCount(), 0);
}

TEST_F(InputCollectDialog, AClickOnARowPutsItsPairIntoTheEdits) {
    // Starting with the second row and going back to the first shows that a later click overwrites
    // what an earlier one put into the edits.
    for (const int r : {1, 0}) {
        QTreeWidgetItem* row = List().topLevelItem(r);
        // The click is sent to the viewport because visualItemRect() gives its rectangle in
        // viewport coordinates.
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().visualItemRect(row).center());
        EXPECT_EQ(Input().text(), row->text(1));
        EXPECT_EQ(Script().text(), row->text(2));
    }
}

TEST_F(InputCollectDialog, CollectAddsANewInputAndReplacesTheScriptOfAKnownOne) {
    // The edits still hold the opening texts, and "34" is not yet an input, so the pair is
    // appended as the third.
    Press(Dlg::kCollect);
    ExpectEverywhere({{"12", "1T2T"}, {"AB", "5 6 7"}, {"34", "3F4F"}});
    EXPECT_TRUE(m_dialog.Changed());

    // "12" is already known, so its script changes in place: the pair stays first and the count
    // stays at three.
    Type(QStringLiteral("12"), QStringLiteral("1F2F"));
    Press(Dlg::kCollect);
    ExpectEverywhere({{"12", "1F2F"}, {"AB", "5 6 7"}, {"34", "3F4F"}});
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(InputCollectDialog, RemoveTakesAwayTheExactPairAndRenumbers) {
    Type(QStringLiteral("12"), QStringLiteral("1T2T"));
    Press(Dlg::kRemove);
    ExpectEverywhere({{"AB", "5 6 7"}});
    EXPECT_TRUE(m_dialog.Changed());

    // The input of one pair and the script of another remove neither.
    Type(QStringLiteral("AB"), QStringLiteral("1T2T"));
    // "AB" is still in the dictionary but with the script "5 6 7", so a match on the input alone
    // must not be enough.
    Press(Dlg::kRemove);
    ExpectEverywhere({{"AB", "5 6 7"}});
}

TEST_F(InputCollectDialog, APairWithAnEmptyHalfIsRefusedWithABoxAndNothingIsWritten) {
    // One accepted pair first, so that the refusals are measured against a dictionary of three
    // pairs. It shows no box, which the final count of three depends on.
    Press(Dlg::kCollect);
    const Entries before = m_dictionary.Entries();
    const platform::MessageBoxRequest refusal{g_LangTexts().Row(Dlg::kEmptyPairRow),
                                              g_LangTexts().Row(CLangTexts::kNoticeCaptionRow), platform::MsgButtons::Ok,
                                              platform::MsgIcon::Warning};
    EXPECT_EQ(refusal.text, QStringLiteral("请输入输入文本和音符文本!"));
    // With the file gone, a write of any content would be seen by the mere existence of the file.
    std::filesystem::remove(m_path);
    // Covers an empty input, an empty script and both empty.
    for (const auto& [input, script] : {std::pair{"", "5"}, std::pair{"56", ""}, std::pair{"", ""}}) {
        Type(QString::fromUtf8(input), QString::fromUtf8(script));
        Press(Dlg::kCollect);
        ASSERT_FALSE(m_boxes.Shown().empty()) << input << '|' << script;
        EXPECT_EQ(m_boxes.Shown().back(), refusal);
        EXPECT_EQ(m_dictionary.Entries(), before);
        EXPECT_EQ(Listed(), before);
        EXPECT_FALSE(std::filesystem::exists(m_path)) << "a refused pair writes nothing";
    }
    EXPECT_EQ(m_boxes.Shown().size(), 3u);
}

TEST_F(InputCollectDialog, OkAndCancelOnlyCloseTheWindow) {
    Press(Dlg::kCollect);
    const Entries saved = Saved();
    // Typed but not collected, so this pair must be lost when the window closes.
    Type(QStringLiteral("99"), QStringLiteral("9F9F"));
    Press(1);
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(Saved(), saved) << "the typed pair is not taken";
    EXPECT_EQ(m_dictionary.Entries(), saved);
    // Shown again so that the rejection closes an open window, as it would for a user.
    m_dialog.show();
    m_dialog.reject();
    EXPECT_EQ(Saved(), saved);
}

// A dictionary file that cannot be written is told with the box of the layer
// that writes it; the change stays in the dictionary, the list and the edits.
TEST_F(InputCollectDialog, AFileThatCannotBeWrittenIsToldAndTheChangeIsKept) {
    // The folder in the middle of the path is not created, so the file cannot be opened for
    // writing.
    const std::filesystem::path nowhere = m_path.parent_path() / "no such folder" / "NvUserDict.nvjn";
    const platform::MessageBoxRequest failed = fileio::FileWriteFailedBox(QString::fromStdString(nowhere.string()));
    struct Case {
        int button;
        const char* input;
        const char* script;
        Entries kept;
    };
    for (const Case& c : {Case{Dlg::kCollect, "56", "5T6T", {{"12", "1T2T"}, {"AB", "5 6 7"}, {"56", "5T6T"}}},
                          Case{Dlg::kRemove, "12", "1T2T", {{"AB", "5 6 7"}}}}) {
        SCOPED_TRACE(c.input);
        // The boxes add up over the cases, so each case counts from where the last one ended: 0 to
        // 1, then 1 to 2.
        const std::size_t boxes = m_boxes.Shown().size();
        fileio::CUserDict dictionary;
        dictionary.InsertUserDictEntry(QStringLiteral("12"), QStringLiteral("1T2T"));
        dictionary.InsertUserDictEntry(QStringLiteral("AB"), QStringLiteral("5 6 7"));
        CInputCollectDlg dialog(dictionary, nowhere, QString::fromUtf8(c.input), QString::fromUtf8(c.script));
        dialog.show();
        dialog.findChild<QAbstractButton*>(QString::number(c.button))->click();
        ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
        EXPECT_EQ(m_boxes.Shown().back(), failed);
        // The change is made in memory whatever becomes of the file: collecting "56" leaves three
        // pairs, removing "12" leaves one.
        EXPECT_EQ(dictionary.Entries(), c.kept);
        const auto* list = dialog.findChild<QTreeWidget*>(QString::number(Dlg::kList));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->topLevelItemCount(), static_cast<int>(c.kept.size()));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QString::number(Dlg::kInputEdit))->text(), c.input);
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QString::number(Dlg::kScriptEdit))->text(), c.script);
        EXPECT_TRUE(dialog.Changed()) << "the candidates are looked up again";
        EXPECT_FALSE(std::filesystem::exists(nowhere));
    }
}

} // namespace
