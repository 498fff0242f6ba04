/*
 * Checks the static tables behind the menus and tool bars against one another. Commands are looked
 * up by id, popups yield their items by position, and bars yield their buttons by number. Most
 * tests walk a whole table and collect what they meet in a set, so that a duplicate or a gap shows
 * up. The item texts are compared with the language rows, and the menu items with the entries that
 * update their state, so a new command has to be added consistently in each place.
 */
#include "commands/CommandTable.h"

#include "commands/CommandIds.h"
#include "commands/UpdateUiTable.h"
#include "texts/LangTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace {

using namespace commands;

// Joins the items of the child popups in menu order and drops separators. Duplicates are kept on
// purpose, because the caller compares the list's size with that of a set.
std::vector<int> ChildMenuIds() {
    std::vector<int> ids;
    for (int position = 0; position < static_cast<int>(ChildMenuPopups().size()); ++position) {
        for (int id : PopupItems(position)) {
            if (id != kSeparator)
                ids.push_back(id);
        }
    }
    return ids;
}

TEST(CommandTableTest, EveryCommandIdIsListedOnce) {
    std::set<int> ids;
    // insert reports false for an id already in the set, which names the duplicate in the failure
    // message.
    for (const CommandInfo& command : Commands())
        EXPECT_TRUE(ids.insert(command.id).second) << command.id;
    EXPECT_EQ(FindCommand(12345), nullptr);
    ASSERT_NE(FindCommand(kNextPane), nullptr);
    EXPECT_EQ(FindCommand(kNextPane)->id, kNextPane);
}

TEST(CommandTableTest, ChildMenuItemsAreExactlyTheUpdateUiEntries) {
    const std::vector<int> menuIds = ChildMenuIds();
    const std::set<int> menuSet(menuIds.begin(), menuIds.end());
    const auto entryIds = CUpdateUiTable::EntryIds();
    const std::set<int> entrySet(entryIds.begin(), entryIds.end());

    EXPECT_EQ(menuIds.size(), 88u);
    // Equal sizes prove that no item appears twice. The set comparison below then finds an item
    // without an update entry, or an entry without an item; a new menu item changes both counts of
    // 88.
    EXPECT_EQ(menuSet.size(), menuIds.size());
    EXPECT_EQ(entryIds.size(), 88u);
    EXPECT_EQ(menuSet, entrySet);
}

// The resource texts are the simplified-Chinese rows the items receive later.
TEST(CommandTableTest, ResourceTextsAreTheSimplifiedRowsOfTheItems) {
    // A newly built object rather than the global one, so the language chosen elsewhere has no
    // influence on the comparison.
    const CLangTexts simplified;
    for (const CommandInfo& command : Commands()) {
        // A negative popup marks a command that sits in no child popup, and such a command must
        // not claim a text row either.
        if (command.popup < 0) {
            EXPECT_EQ(command.row, -1) << command.id;
            continue;
        }
        EXPECT_EQ(QString::fromUtf8(command.text), simplified.Row(command.row)) << command.id;
    }
    for (const PopupInfo& popup : ChildMenuPopups())
        EXPECT_EQ(QString::fromUtf8(popup.title), simplified.Row(popup.titleRow));
}

TEST(CommandTableTest, NoRowServesTwoItemsAndRows297And315ServeNone) {
    std::set<int> rows;
    for (const CommandInfo& command : Commands()) {
        // Commands without a menu text have row -1, and several may share it, so they stay out of
        // the duplicate check.
        if (command.row >= 0) {
            EXPECT_TRUE(rows.insert(command.row).second) << command.row;
        }
    }
    for (const PopupInfo& popup : ChildMenuPopups())
        EXPECT_TRUE(rows.insert(popup.titleRow).second) << popup.titleRow;
    EXPECT_EQ(rows.count(297), 0u);
    EXPECT_EQ(rows.count(315), 0u);
    EXPECT_EQ(*rows.begin(), 238);
    // The menu's rows end at 337; the language choices, added later, follow the table's end.
    EXPECT_EQ(*rows.lower_bound(338), 1345);
    EXPECT_EQ(*rows.rbegin(), 1347);
}

TEST(CommandTableTest, PopupItemsFollowTheRowTableWithSeparatorsOnlyBetweenGroups) {
    const std::vector<int> file = PopupItems(0);
    const std::vector<int> fileIds{kFileNew, kFileOpen, kFileRecentFiles, kFileSave, kFileSaveAs, kFileExportMidi,
                                   kFileImportMusicXml, kFileExportNoteText, kFileImportNoteText, kFileRecordMp3,
                                   kFileExportPictures, kFileFindBackups, kFileGetVersion, kFilePrint,
                                   kFilePrintPreview, kFilePageSetup, kAppExit};
    std::vector<int> withoutSeparators;
    // The separators are taken out first, so this part checks order alone and the loop below
    // checks where separators may stand: not first, not last and not two in a row.
    std::copy_if(file.begin(), file.end(), std::back_inserter(withoutSeparators),
                 [](int id) { return id != kSeparator; });
    EXPECT_EQ(withoutSeparators, fileIds);

    for (int position = 0; position < 9; ++position) {
        const std::vector<int> items = PopupItems(position);
        ASSERT_FALSE(items.empty()) << position;
        EXPECT_NE(items.front(), kSeparator) << position;
        EXPECT_NE(items.back(), kSeparator) << position;
        EXPECT_EQ(std::adjacent_find(items.begin(), items.end(),
                                     [](int a, int b) { return a == kSeparator && b == kSeparator; }),
                  items.end())
            << position;
    }
    // The valid positions are 0 to 8. One past either end gives an empty list, so callers need no
    // range check of their own.
    EXPECT_TRUE(PopupItems(9).empty());
    EXPECT_TRUE(PopupItems(-1).empty());
}

// The key follows the text after a tab, which a menu shows as a right-hand column. A command
// without a key gets its text alone. kNextPane has the key F6 but no text, and its result stays
// empty rather than a lone key.
TEST(CommandTableTest, ResourceTextCarriesTheKeyHint) {
    struct Case {
        int id;
        const char* text;
    };
    const Case cases[] = {
        {kFileNew, "新建(&N)\tCtrl+N"},   {kFileOpen, "打开(&O)\tCtrl+O"}, {kFileSave, "保存(&S)\tCtrl+S"},
        {kFilePrint, "打印(&P)...\tCtrl+P"}, {kFileSaveAs, "另存为(&A)..."}, {kNextPane, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourceText(*FindCommand(c.id)), QString::fromUtf8(c.text)) << c.id;
    EXPECT_STREQ(FindCommand(kNextPane)->key, "F6");
    EXPECT_STREQ(FindCommand(kPrevPane)->key, "Shift+F6");
}

// A zero in the lists is a separator. ToolBarOf is checked as the inverse of ToolBarButtons, so
// each button belongs to one bar only; it returns 0 for a command without a button.
TEST(CommandTableTest, ToolBarsHoldTheirButtonsInOrder) {
    struct Case {
        int bar;
        std::vector<int> buttons;
    };
    const Case cases[] = {
        {128, {57600, 57601, 57603, 57604, 0, 57643, 57644, 0, 32942, 57635, 57634, 57637, 32850, 32856}},
        {253, {32775, 32947, 32774, 32892, 33017, 0, 32939, 32940}},
        {252, {33029, 32822, 32929, 32783, 32785, 32784, 32930, 32821, 0, 32889, 32875}},
        {254, {57607, 0, 32834, 32835, 32840, 32841, 0, 32836}},
    };
    for (const Case& c : cases) {
        const auto buttons = ToolBarButtons(c.bar);
        EXPECT_EQ(std::vector<int>(buttons.begin(), buttons.end()), c.buttons) << c.bar;
        for (int id : c.buttons) {
            if (id != kSeparator) {
                EXPECT_EQ(ToolBarOf(id), c.bar) << id;
            }
        }
    }
    EXPECT_TRUE(ToolBarButtons(129).empty());
    EXPECT_EQ(ToolBarOf(kFileRecentFiles), 0);
    EXPECT_EQ(ToolBarOf(kSeparator), 0);
}

// A command has a tip exactly when it has a button.
TEST(CommandTableTest, TipsBelongToTheButtons) {
    // Comparing the two conditions for equality covers both directions: a button without a tip
    // fails, and so does a tip without a button.
    for (const CommandInfo& command : Commands())
        EXPECT_EQ(command.tip != nullptr, ToolBarOf(command.id) != 0) << command.id;
    EXPECT_STREQ(FindCommand(kEditInsertDurations)->tip, "插入时值");
    EXPECT_STREQ(FindCommand(kPlayToEnd)->tip, "到最后");
    EXPECT_STREQ(FindCommand(kPlayRecord)->tip, "MIDI键盘实时录音");
    EXPECT_STREQ(FindCommand(kEditRedo)->tip, "重做");
}

// The toggles, and the Window commands whose check mark tells that their window shows.
TEST(CommandTableTest, TheTogglesAndTheToolWindowCommandsAreCheckable) {
    std::set<int> checkable;
    for (const CommandInfo& command : Commands()) {
        if (command.checkable)
            checkable.insert(command.id);
    }
    // The whole set is compared, so a command that becomes checkable by mistake fails as surely as
    // one that is missing.
    EXPECT_EQ(checkable,
              (std::set<int>{kPlayLoop, kViewStatusBar, kViewToolBar, kWindowMidiKeyboard, kWindowOnline,
                             kSettingLanguageSimplified, kSettingLanguageTraditional, kSettingLanguageEnglish}));
}

} // namespace
