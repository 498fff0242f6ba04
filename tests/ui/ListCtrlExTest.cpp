// The note table's list control edited in place as a user edits it: choice
// cells pick from their list, number cells take digits only, and the cells
// read back as the builders read them.
#include "ui/ListCtrlEx.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The order matters: the tests name entries by position, 0 for "bb", 1 for "b" and 2 for "none".
const QStringList kChoices = {QStringLiteral("bb"), QStringLiteral("b"), QStringLiteral("none")};

// Each test starts with a shown list of two items, whose text cells read "1" and "2", and three
// columns: 0 takes free text, 1 picks from kChoices and 2 takes numbers.
class ListCtrlEx : public ::testing::Test {
protected:
    void SetUp() override {
        m_list.AddColumn(QStringLiteral("Text"), 60);
        m_list.AddColumn(QStringLiteral("Choice"), 60);
        m_list.AddColumn(QStringLiteral("Width"), 60);
        m_list.SetChoiceColumn(1, kChoices);
        m_list.SetNumberColumn(2);
        for (const char* text : {"1", "2"})
            m_list.AppendItem(QString::fromUtf8(text));
        m_list.resize(300, 200);
        m_list.show();
        // A fatal failure in SetUp keeps the test body from running, so no test tries to edit in a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_list));
    }
    // The editor the cell opens for typing into.
    template <class Editor>
    Editor* OpenEditor(int item, int column) {
        m_list.setCurrentCell(item, column);
        m_list.editItem(m_list.item(item, column));
        // While a cell is being edited, indexWidget returns its editor. The cast gives null when
        // no editor opened or when it is of another class, so callers assert the pointer before
        // using it.
        return qobject_cast<Editor*>(m_list.indexWidget(m_list.model()->index(item, column)));
    }

    // Return ends the edit, which the view takes in a queued call.
    static void Commit(QWidget* editor) {
        QTest::keyClick(editor, Qt::Key_Return);
        // Runs the queued call now; without it the cell could still read its old text. The view
        // closes the editor as the edit ends, so the pointer must not be used after Commit.
        QApplication::processEvents();
    }

    CListCtrlEx m_list;
};

TEST_F(ListCtrlEx, ChoiceCellsPickFromTheirListAndReadBackItsPosition) {
    m_list.SetChoice(0, 1, 1);
    EXPECT_EQ(m_list.CellText(0, 1), QStringLiteral("b"));
    EXPECT_EQ(m_list.ChoiceIndex(0, 1), 1);
    // The list has three entries, so 7 lies past its end; the cell becomes empty and reads back as
    // -1.
    m_list.SetChoice(1, 1, 7);
    EXPECT_EQ(m_list.CellText(1, 1), QString()) << "an index outside the list shows nothing";
    EXPECT_EQ(m_list.ChoiceIndex(1, 1), -1);
    m_list.SetCellText(1, 1, QStringLiteral("sharp"));
    EXPECT_EQ(m_list.ChoiceIndex(1, 1), -1) << "a text of no entry";

    auto* box = OpenEditor<QComboBox>(0, 1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), kChoices.size());
    EXPECT_EQ(box->currentIndex(), 1) << "the cell's own entry chosen";
    // Changes the box as a pick would; the new entry is expected in the cell once Commit has ended
    // the edit.
    box->setCurrentIndex(2);
    Commit(box);
    EXPECT_EQ(m_list.CellText(0, 1), QStringLiteral("none"));
    EXPECT_EQ(m_list.ChoiceIndex(0, 1), 2);
}

TEST_F(ListCtrlEx, ACellWithChoicesOfItsOwnOffersThemAndReadsBackByThem) {
    const QStringList own = {QStringLiteral("major"), QStringLiteral("minor")};
    m_list.SetCellChoices(1, 1, own);
    // Position 1 is now looked up in the cell's own list, giving "minor", where the column's list
    // would give "b".
    m_list.SetChoice(1, 1, 1);
    EXPECT_EQ(m_list.CellText(1, 1), QStringLiteral("minor"));
    EXPECT_EQ(m_list.ChoiceIndex(1, 1), 1);
    m_list.SetChoice(0, 1, 1);
    EXPECT_EQ(m_list.CellText(0, 1), QStringLiteral("b")) << "the other cells keep the column's choices";
    m_list.SetCellText(1, 1, QStringLiteral("b"));
    EXPECT_EQ(m_list.ChoiceIndex(1, 1), -1) << "a text of the column's list is none of the cell's";

    // The cell holds "b", which its own list lacks, so it gets a valid entry again before the
    // editor opens; otherwise there would be no entry for the box to preselect.
    m_list.SetChoice(1, 1, 1);
    auto* box = OpenEditor<QComboBox>(1, 1);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), own.size());
    for (int i = 0; i < own.size(); ++i)
        EXPECT_EQ(box->itemText(i), own[i]);
    EXPECT_EQ(box->currentIndex(), 1) << "the cell's own entry chosen";
    box->setCurrentIndex(0);
    Commit(box);
    EXPECT_EQ(m_list.ChoiceIndex(1, 1), 0);

    m_list.SetCellChoices(1, 1, {});
    EXPECT_EQ(m_list.ChoiceIndex(1, 1), -1) << "back to the column's list, which has no \"major\"";
}

TEST_F(ListCtrlEx, NumberCellsTakeDigitsOnly) {
    auto* line = OpenEditor<QLineEdit>(0, 2);
    ASSERT_NE(line, nullptr);
    // Empties the editor so that only the typed keys decide the result.
    line->clear();
    // The letter and the minus sign are dropped key by key while the digits around them stay, so
    // the cell ends up with "42" rather than refusing the whole input.
    QTest::keyClicks(line, QStringLiteral("4a-2"));
    Commit(line);
    EXPECT_EQ(m_list.CellText(0, 2), QStringLiteral("42"));

    auto* text = OpenEditor<QLineEdit>(1, 0);
    ASSERT_NE(text, nullptr);
    text->clear();
    QTest::keyClicks(text, QStringLiteral("C#"));
    Commit(text);
    EXPECT_EQ(m_list.CellText(1, 0), QStringLiteral("C#")) << "text cells take anything";
}

TEST_F(ListCtrlEx, ItemsAreNumberedSelectedAndCleared) {
    EXPECT_EQ(m_list.ItemCount(), 2);
    EXPECT_EQ(m_list.CellText(1, 0), QStringLiteral("2"));
    EXPECT_EQ(m_list.CellText(5, 0), QString()) << "outside the list";
    m_list.SelectItem(1);
    EXPECT_EQ(m_list.SelectedItem(), 1);
    // With two items the valid positions are 0 and 1, so 2 is the first one outside. The call also
    // drops the selection of item 1 made just before.
    m_list.SelectItem(2);
    EXPECT_EQ(m_list.SelectedItem(), -1) << "an index outside selects nothing";
    // The position asked for and the row the item must land in. Positions are clamped to the range
    // from 0 to the item count: with two items, 9 becomes 2, which appends, and -3 becomes 0.
    const struct {
        int at;
        int placed;
    } inserts[] = {{1, 1}, {0, 0}, {9, 2}, {-3, 0}};
    for (const auto& insert : inserts) {
        SCOPED_TRACE(insert.at);
        const int count = m_list.ItemCount();
        EXPECT_EQ(m_list.InsertItem(insert.at, QStringLiteral("new")), insert.placed);
        EXPECT_EQ(m_list.ItemCount(), count + 1);
        EXPECT_EQ(m_list.CellText(insert.placed, 0), QStringLiteral("new"));
        m_list.SetCellText(insert.placed, 2, QStringLiteral("7"));
        EXPECT_EQ(m_list.CellText(insert.placed, 2), QStringLiteral("7")) << "every cell of the new item is there";
        // Takes the list back to two items, which the later rows count on: 9 lands at 2 only while
        // there are two.
        m_list.removeRow(insert.placed);
    }
    m_list.DeleteAllItems();
    EXPECT_EQ(m_list.ItemCount(), 0);
    // AppendItem returns the new item's position, which starts again from 0 in an emptied list.
    EXPECT_EQ(m_list.AppendItem(QStringLiteral("x")), 0);

    m_list.RemoveAllColumns();
    EXPECT_EQ(m_list.ItemCount(), 0);
    EXPECT_EQ(m_list.columnCount(), 0);
    m_list.AddColumn(QStringLiteral("Kind"), 60);
    m_list.AddColumn(QStringLiteral("Plain"), 60);
    m_list.AppendItem(QStringLiteral("a"));
    EXPECT_EQ(m_list.ChoiceIndex(0, 1), -1);
    // Column 1 had the choices before. Had they survived the removal under the same column number,
    // this call would write "bb".
    m_list.SetChoice(0, 1, 0);
    EXPECT_EQ(m_list.CellText(0, 1), QString()) << "the old column's choices went with it";
}

} // namespace
