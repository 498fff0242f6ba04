// The instrument list as the dialogs fill it from an instrument script.
#include "dialogs/PatchList.h"

#include "shell/InstrumentScript.h"

#include "tests/support/DialogControls.h"
#include "tests/support/InstrumentScripts.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using nvtest::ListItems;
using nvtest::ReadInstrumentScript;

// The list holds exactly the script's items, whatever it held before, with
// the chosen item selected, or the first when the choice is past the end.
TEST(PatchList, HoldsTheScriptsItemsAndSelectsTheChosenOneOrTheFirst) {
    const CInstrumentScript script =
        ReadInstrumentScript("[g1]Pianos\r\n[p1, 1, 0, 0]Grand\r\n[p1, 2, 0, 0]Bright\r\n");
    struct SelectionCase {
        int selection;
        int selected;
    };
    for (const SelectionCase c : {SelectionCase{2, 2}, SelectionCase{0, 0}, SelectionCase{3, 0}, SelectionCase{9, 0}}) {
        QListWidget list;
        list.addItems({QStringLiteral("old"), QStringLiteral("older")});
        FillPatchList(list, script, c.selection);
        EXPECT_EQ(ListItems(list), script.PatchListTexts());
        EXPECT_EQ(list.currentRow(), c.selected) << c.selection;
        ASSERT_NE(list.currentItem(), nullptr);
        EXPECT_TRUE(list.currentItem()->isSelected());
    }
}

TEST(PatchList, AnEmptyScriptLeavesAnEmptyListWithNothingSelected) {
    QListWidget list;
    list.addItem(QStringLiteral("old"));
    list.setCurrentRow(0);
    FillPatchList(list, CInstrumentScript(), 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentRow(), -1);
}

} // namespace
