/*
 * Checks which item SelectComboString picks in a real QComboBox and what the box then shows. The
 * first test runs a table of texts, each through a fresh editable box, and the second covers a
 * list-only box, which has no edit to hold an unmatched text.
 */
#include "dialogs/ComboText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct SelectCase {
    const char* name;
    QStringList items;
    QString text;
    int selected;
    QString shown;
};

TEST(SelectComboString, FindsTheItemAsAListBoxSearchesForTypedText) {
    // A whole match is looked for first, then a prefix from item 1 on with item 0 last: "ce"
    // passes Piano and takes Cembalo at 2, though Cello at 0 fits too.
    const SelectCase cases[] = {
        {"an item that is the text", {"8", "9", "10", "12"}, "10", 2, "10"},
        {"a prefix takes the first item beginning with it", {"Arial", "Courier", "Cambria"}, "c", 1, "Courier"},
        {"any case", {"none", "Arial Black", "Courier"}, "ARIAL", 1, "Arial Black"},
        {"the whole text wins over a longer item before it", {"8", "20", "2"}, "2", 2, "2"},
        {"item 0 is searched last", {"Cello", "Piano", "Cembalo"}, "ce", 2, "Cembalo"},
        {"item 0 found after wrapping round", {"Cello", "Piano"}, "cel", 0, "Cello"},
        {"nothing begins with it: the edit shows the text", {"8", "9", "10"}, "7", -1, "7"},
        {"an empty combo box", {}, "12", -1, "12"},
    };
    for (const SelectCase& c : cases) {
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems(c.items);
        SelectComboString(combo, c.text);
        EXPECT_EQ(combo.currentIndex(), c.selected) << c.name;
        EXPECT_EQ(combo.currentText(), c.shown) << c.name;
    }
}

TEST(SelectComboString, AListOnlyComboBoxSelectsNothingForATextItDoesNotHold) {
    QComboBox combo;
    combo.addItems({"Arial", "Courier"});
    // Starts from a real selection, so -1 shows that it was cleared.
    combo.setCurrentIndex(1);
    SelectComboString(combo, QStringLiteral("Times"));
    EXPECT_EQ(combo.currentIndex(), -1);
}

} // namespace
