/*
 * Drives a grid control as its owner and its user would, through calls, mouse and key events, and
 * compares the cells, selection, editors, scroll position and painted pixels that result. Each
 * test gets a shown grid whose listener notes the callbacks and answers from switches that a test
 * can flip midway. Header positions are sent to the outer control and row positions to the inner
 * grid's viewport, which lies below a header one row high. Columns have to be added before rows.
 * During an edit the listener hears of a changed value first; the cell takes it only when Return
 * or a move to another row ends the edit.
 */
#include "ui/GridCells.h"
#include "ui/GridCtrl.h"

#include "GridVariantPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The grid has to pass this id back in each callback; the listener counts the calls that bring
// another one.
constexpr int kId = 1234;
constexpr int kRowHeight = CGridCtrl::CGrid::kRowHeight;

// Records what the grid tells its owner and answers as told.
class RecordingListener : public CGridCtrl::CListener {
public:
    // These three are the answers the callbacks give. All allow by default, and a test that sets
    // one to false refuses from that moment until it sets it back.
    bool allowRowChange = true;
    bool allowDelete = true;
    bool valid = true;
    // 0xFFFFFFFF leaves the background to the grid's palette, as the painting test shows for the
    // "Name" column, which gets this answer in each call.
    std::uint32_t valueBackground = 0xFFFFFFFF;   // for the column "Value"
    std::vector<int> rowsAsked;
    std::vector<int> newRows;
    std::vector<int> edits;
    std::vector<std::pair<QString, CGridVariant>> modified;
    // Counted here and checked once in TearDown, so a wrong id fails whichever test caused it
    // without a check in each one.
    int wrongIds = 0;

    bool OnRowChanging(int id, int row) override {
        Check(id);
        rowsAsked.push_back(row);
        return allowRowChange;
    }
    void OnEdit(int id, int row) override {
        Check(id);
        edits.push_back(row);
    }
    bool OnDeleteRow(int id, int) override {
        Check(id);
        return allowDelete;
    }
    void OnNewRow(int id, int row) override {
        Check(id);
        newRows.push_back(row);
    }
    void OnModified(int id, const QString& key, CGridVariant value) override {
        Check(id);
        // The value is stored with its key, so a test can still compare it after the editor has
        // closed.
        modified.emplace_back(key, value);
    }
    std::uint32_t GetCellBkColor(int id, int, const QString& key) override {
        Check(id);
        return key == "Value" ? valueBackground : 0xFFFFFFFF;
    }
    bool OnValidate(int id) override {
        Check(id);
        return valid;
    }

private:
    void Check(int id) { wrongIds += id != kId ? 1 : 0; }
};

// A shown grid in a window of its own, the listener set and row numbers off,
// as every owner sets it up; numbers and dates in a locale with a point.
class GridCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The default locale belongs to the whole process. Expected texts such as "1,234.50"
        // depend on it, and TearDown puts the system's locale back for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        window.resize(400, 300);
        grid.Create(&window, QRect(0, 0, 400, 300), kId);
        // Without the number column, column 0 begins at x = 0, so the tests can use sums of column
        // widths as positions.
        grid.SetStyle(grid.Style() & ~CGridCtrl::kStyleRowNumbers);
        grid.SetListener(&listener);
        grid.RecalcScrollSize();
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override {
        EXPECT_EQ(listener.wrongIds, 0);
        QLocale::setDefault(QLocale::system());
    }

    CGridCtrl::CGrid& Inner() { return grid.Grid(); }
    // Null for a column of kind kKindNone, which has no editor.
    QWidget* Editor(int column) { return Inner().Column(column).m_cell->Editor(); }
    // The cast is unchecked, so this is for kKindText columns only. Drop-down columns have a combo
    // box as editor, and date columns a widget that holds a check box and a picker.
    QLineEdit* TextEditor(int column) { return static_cast<QLineEdit*>(Editor(column)); }

    // Rows of a name column and a whole-number column.
    void AddNameAndValueRows(int rows) {
        // With row numbers off, "Name" covers x from 0 to 100 and "Value" from 100 to 180. The
        // tests on dragging, painting and editor places count on these widths.
        grid.AddColumn("Name", 100, CGridCtrl::kKindText, 0, VtBstr);
        grid.AddColumn("Value", 80, CGridCtrl::kKindText, 2, VtI4);
        AddRows(rows);
    }
    // Row r holds "row r" and 10 + r.
    void AddRows(int rows) {
        // Rows are filled by index from 0, so this fits a grid without rows. If there are some
        // already, the first ones are written again and the appended ones stay empty.
        for (int r = 0; r < rows; ++r) {
            grid.AddRow();
            grid.SetCellValue(r, 0, QStringLiteral("row %1").arg(r));
            grid.SetCellValue(r, 1, 10 + r);
        }
    }
    void ClickRow(int row) {
        // Aims at the middle of the row and ignores scrolling, so the row must be in view with the
        // scroll offset at 0. An index past the last row gives a click below the rows.
        QTest::mouseClick(Inner().viewport(), Qt::LeftButton, {}, QPoint(5, row * kRowHeight + kRowHeight / 2));
    }
    void OpenEditorsOn(int row) {
        ClickRow(row);
        QTest::keyClick(&Inner(), Qt::Key_Return);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(Inner().IsEditing());
    }
    // Selects all of the editor's text first, as opening the editors does for
    // the focused one.
    void Retype(int column, const QString& text) {
        // The typed text replaces the selection; without it the new characters would be added to
        // the old value.
        TextEditor(column)->selectAll();
        QTest::keyClicks(TextEditor(column), text);
    }

    // Declared before the grid, so it outlives it: the grid holds a pointer to the listener up to
    // its own end.
    RecordingListener listener;
    QWidget window;
    CGridCtrl grid;
};

TEST_F(GridCtrlTest, StoredValuesAreConvertedToTheColumnType) {
    grid.AddColumn("Count", 60, CGridCtrl::kKindText, 0, VtI4);
    grid.AddColumn("Text", 60, CGridCtrl::kKindText, 0, VtBstr);
    const int row = grid.AddRow();
    struct Case {
        const char* name;
        int column;
        CGridVariant value;
        CGridVariant stored;
    };
    const Case cases[] = {
        {"digits become an integer", 0, CGridVariant("12"), CGridVariant(12)},
        // No edit yet: the fallback is the column's empty editor value.
        {"letters fall back, never 0", 0, CGridVariant("abc"), CGridVariant()},
        {"empty is stored as null", 0, CGridVariant(), CGridVariant::Null()},
        {"a text stays as it is", 1, CGridVariant(" Mixed Case "), CGridVariant(" Mixed Case ")},
        {"a number becomes text", 1, CGridVariant(5), CGridVariant("5")},
    };
    for (const Case& c : cases) {
        // Both cells get a known value again before each case, so a conversion that stores nothing
        // would leave 99 or "old" behind and fail the comparison.
        grid.SetCellValue(row, 0, 99);
        grid.SetCellValue(row, 1, "old");
        grid.SetCellValue(row, c.column, c.value);
        EXPECT_EQ(Inner().Row(row).m_values[static_cast<std::size_t>(c.column)], c.stored) << c.name;
    }
    grid.SetCellValue(row, 1, "12");
    EXPECT_EQ(grid.GetCellValue(row, 1), CGridVariant("12"));
    EXPECT_EQ(Inner().Row(row).m_data, CGridVariant::MachineInt(0));
    // Writing through SetCellValue does not mark the row as modified, even after all the cases
    // above; that mark belongs to values taken from an editor.
    EXPECT_FALSE(Inner().Row(row).m_bModified);
}

TEST_F(GridCtrlTest, ColumnsAreFoundByKeyInAnyCaseTheLastMatchWinning) {
    grid.AddColumn("Pitch", 60, CGridCtrl::kKindText, 0, VtI4);
    // The key "pitch" matches the first column's key, which is its title "Pitch", when case is
    // ignored. A lookup of "PITCH" therefore has two candidates and must give column 1.
    grid.AddColumn("Length", 60, CGridCtrl::kKindText, 0, VtI4, "pitch");
    grid.AddColumn("Name", 60, CGridCtrl::kKindText, 0, VtBstr, "Key");
    const int row = grid.AddRow();
    grid.SetCellValue(row, "PITCH", 60);
    EXPECT_EQ(grid.GetCellValue(row, 1), CGridVariant(60));
    EXPECT_EQ(grid.GetCellValue(row, 0), CGridVariant());
    grid.SetCellValue(row, "key", "C");
    EXPECT_EQ(grid.GetCellValue(row, 2), CGridVariant("C"));
    // A null key made the title the key; a given one replaces it.
    EXPECT_THROW(grid.SetCellValue(row, "Name", "x"), std::invalid_argument);
    EXPECT_THROW(grid.AddColumnChoice("nothing", 1, "one"), std::invalid_argument);

    struct FindCase {
        const char* title;
        int column;
    };
    // "Length" and "Name" are titles whose columns were given other keys, so they are not found.
    // "Pitches" shows that the whole key has to match, not just its beginning.
    for (const FindCase c : {FindCase{"Pitch", 1}, FindCase{"pItCh", 1}, FindCase{"KEY", 2}, FindCase{"Length", -1},
                             FindCase{"Name", -1}, FindCase{"", -1}, FindCase{"Pitches", -1}})
        EXPECT_EQ(grid.FindColumn(c.title), c.column) << c.title;
}

TEST_F(GridCtrlTest, FindColumnOfAnEmptyGridIsMinusOne) { EXPECT_EQ(grid.FindColumn("Pitch"), -1); }

TEST_F(GridCtrlTest, CallerErrorsAreRaised) {
    // A row needs at least one column, and further down a column is refused once a row exists. The
    // number of cells in a row is thus settled when the row is added.
    EXPECT_THROW(grid.AddRow(), std::invalid_argument);
    grid.AddColumn("A", 60, CGridCtrl::kKindText, 0, VtI4);
    EXPECT_THROW(grid.AddColumnChoice("A", "not a number", "x"), std::invalid_argument);
    grid.AddRow();
    EXPECT_THROW(grid.AddColumn("B", 60, CGridCtrl::kKindText, 0, VtI4), std::invalid_argument);
    // The grid has one row and one column here, so index 1 is the first one outside in both
    // directions.
    EXPECT_THROW(grid.SetCellValue(1, 0, 1), std::out_of_range);
    EXPECT_THROW(grid.GetCellValue(0, 1), std::out_of_range);
}

TEST_F(GridCtrlTest, DateAndTimeColumnsAlwaysHoldDates) {
    grid.AddColumn("Day", 90, CGridCtrl::kKindDate, 0, VtBstr);
    grid.AddColumn("At", 90, CGridCtrl::kKindTime, 0, VtI4);
    // The types asked for were VtBstr and VtI4; the date and time kinds override both.
    EXPECT_EQ(Inner().Column(0).m_vt, VtDate);
    EXPECT_EQ(Inner().Column(1).m_vt, VtDate);
    const int row = grid.AddRow();
    grid.SetCellValue(row, 0, "2024-03-05");
    const CGridVariant stored = grid.GetCellValue(row, 0);
    ASSERT_EQ(stored.Type(), VtDate);
    EXPECT_EQ(DateTimeFromVariantDate(stored.DoubleValue()).date(), QDate(2024, 3, 5));
    EXPECT_EQ(Inner().Column(0).m_cell->FormatText(stored),
        QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat));
    // The fraction of a variant date is the time of day: 0.75 of 24 hours is 18:00.
    EXPECT_EQ(Inner().Column(1).m_cell->FormatText(CGridVariant::Date(0.75)),
        QLocale().toString(QTime(18, 0), QLocale::ShortFormat));
}

TEST_F(GridCtrlTest, CellTextsFollowChoicesAndNumberFormat) {
    grid.AddColumn("Amount", 80, CGridCtrl::kKindText, 2, VtR8);
    grid.AddColumn("Mode", 80, CGridCtrl::kKindDropdownList, 0, VtI4);
    grid.AddColumnChoice("Mode", 1, "one");
    grid.AddColumnChoice("Mode", "2", "two");   // converted to the column's type
    grid.AddColumnChoice("Mode", 1, "uno");     // the last match names the value
    const CGridCtrl::CCell& amount = *Inner().Column(0).m_cell;
    const CGridCtrl::CCell& mode = *Inner().Column(1).m_cell;
    EXPECT_EQ(amount.FormatText(1.5), "1.50");
    EXPECT_EQ(amount.FormatText(1234.5), "1,234.50");
    EXPECT_EQ(amount.FormatText(CGridVariant::Null()), "");
    EXPECT_EQ(mode.FormatText(2), "two");
    EXPECT_EQ(mode.FormatText(1), "uno");
    // A value that matches no choice is shown in brackets instead of as an empty cell, while a
    // cell without a value stays blank.
    EXPECT_EQ(mode.FormatText(7), "[7]");
    EXPECT_EQ(mode.FormatText(CGridVariant()), "");
}

TEST_F(GridCtrlTest, TooWideTextsEndInDotsAtTheLeft) {
    const QFontMetrics metrics(Inner().NormalFont());
    const QString text = "ABCDEFGHIJ";
    // The rest of the test needs a text that does not fit. Should a font be so narrow that it
    // does, the test stops here instead of failing in a misleading way.
    ASSERT_GT(metrics.horizontalAdvance(text), 40);
    for (int alignment : {0, 1, 2}) {
        const QRect rect(100, 50, 40, 17);
        const CellTextLayout layout = LayoutCellText(metrics, rect, text, alignment);
        ASSERT_TRUE(layout.text.endsWith("...")) << layout.text.toStdString();
        // The three dots are not part of the original text, so kept is the number of its
        // characters that are still shown.
        const qsizetype kept = layout.text.size() - 3;
        EXPECT_TRUE(text.startsWith(layout.text.left(kept)));
        EXPECT_GE(kept, 3);
        // The longest prefix that fits, or three characters when none does.
        const bool fits = metrics.horizontalAdvance(layout.text) <= 40;
        EXPECT_TRUE(fits || kept == 3);
        // Checks that one more character would not have fitted. With 9 of the 10 characters kept,
        // one more would be the whole text, which is already known to be too wide.
        if (kept < text.size() - 1) {
            EXPECT_GT(metrics.horizontalAdvance(text.left(kept + 1) + "..."), 40);
        }
        // The rectangle's left edge is expected for each of the three alignments: a shortened text
        // is never centred or moved to the right.
        EXPECT_EQ(layout.topLeft.x(), rect.left()) << alignment;
        // Each half is rounded down separately. For a font 14 pixels high this gives 50 + 8 - 7 =
        // 51.
        EXPECT_EQ(layout.topLeft.y(), 50 + 17 / 2 - metrics.height() / 2);
    }
    // When nothing shorter fits, three characters stay.
    EXPECT_EQ(LayoutCellText(metrics, QRect(0, 0, 8, 17), text, 2).text, "ABC...");
    // A text that fits keeps its alignment.
    const QRect wide(10, 0, 200, 17);
    // The rectangle runs from x = 10 to 210. If "AB" were 20 pixels wide, it would start at 10 on
    // the left, at 10 + 100 - 10 = 100 in the centre and at 210 - 20 = 190 on the right.
    const int width = metrics.horizontalAdvance("AB");
    EXPECT_EQ(LayoutCellText(metrics, wide, "AB", 0).topLeft.x(), 10);
    EXPECT_EQ(LayoutCellText(metrics, wide, "AB", 1).topLeft.x(), 10 + 100 - width / 2);
    EXPECT_EQ(LayoutCellText(metrics, wide, "AB", 2).topLeft.x(), 210 - width);
    EXPECT_EQ(LayoutCellText(metrics, wide, "AB", 2).text, "AB");
}

TEST_F(GridCtrlTest, EscapeDropsTheEditAndEnterTakesOnlyChanges) {
    struct Case {
        const char* name;
        const char* typed;
        Qt::Key key;
        CGridVariant value;
        bool modified;
    };
    const Case cases[] = {
        {"Escape drops a change", "99", Qt::Key_Escape, CGridVariant(11), false},
        {"Enter takes a change", "99", Qt::Key_Return, CGridVariant(99), true},
        {"Enter on the same value changes nothing", "11", Qt::Key_Return, CGridVariant(11), false},
    };
    // Only the columns are made here, since they cannot be added while rows exist. The loop then
    // makes new rows for each case, so that no modified mark carries over from the last one.
    AddNameAndValueRows(0);
    for (const Case& c : cases) {
        grid.DeleteAllRows();
        AddRows(2);
        OpenEditorsOn(1);
        Retype(1, c.typed);
        QTest::keyClick(TextEditor(1), c.key);
        EXPECT_FALSE(Inner().IsEditing()) << c.name;
        EXPECT_FALSE(Editor(1)->isVisible()) << c.name;
        EXPECT_EQ(grid.GetCellValue(1, 1), c.value) << c.name;
        EXPECT_EQ(Inner().Row(1).m_bModified, c.modified) << c.name;
        EXPECT_FALSE(Inner().Row(0).m_bModified) << c.name;
    }
}

TEST_F(GridCtrlTest, UntouchedEmptyCellsStayUnmodified) {
    AddNameAndValueRows(0);
    grid.AddRow();
    OpenEditorsOn(0);
    // Takes the focus from the "Name" editor, so both ways of taking over a value are tried on
    // untouched fields: losing the focus and Return. Neither may count an empty editor over an
    // empty cell as a change.
    TextEditor(1)->setFocus();
    QTest::keyClick(TextEditor(1), Qt::Key_Return);
    EXPECT_FALSE(Inner().IsEditing());
    EXPECT_FALSE(Inner().Row(0).m_bModified);
    EXPECT_TRUE(listener.modified.empty());
    EXPECT_EQ(grid.GetCellValue(0, 0), CGridVariant());
}

TEST_F(GridCtrlTest, EditorsOpenOnTheSelectedRowWithItsValues) {
    AddNameAndValueRows(3);
    OpenEditorsOn(2);
    EXPECT_EQ(TextEditor(0)->text(), "row 2");
    EXPECT_EQ(TextEditor(1)->text(), "12");
    EXPECT_TRUE(Editor(0)->isVisible());
    // An editor lies inside its cell, one pixel below the row's top and two pixels right of the
    // column's left edge, which leaves the grid lines visible.
    EXPECT_EQ(Editor(0)->geometry().top(), 2 * kRowHeight + 1);
    EXPECT_EQ(Editor(1)->geometry().left(), 100 + 2);
    EXPECT_EQ(QApplication::focusWidget(), Editor(0));
    EXPECT_EQ(listener.edits, std::vector<int>{2});
    // A change reaches the listener when the editor loses the focus.
    Retype(0, "renamed");
    TextEditor(1)->setFocus();
    ASSERT_EQ(listener.modified.size(), 1u);
    EXPECT_EQ(listener.modified[0].first, "Name");
    EXPECT_EQ(listener.modified[0].second, CGridVariant("renamed"));
    // Another row takes the values first.
    ClickRow(0);
    // Losing the focus only told the listener. The cell itself takes the value now, as the click
    // on row 0 ends the edit.
    EXPECT_EQ(grid.GetCellValue(2, 0), CGridVariant("renamed"));
    EXPECT_FALSE(Inner().IsEditing());
    EXPECT_EQ(Inner().SelectedRow(), 0);
}

TEST_F(GridCtrlTest, ATypedValueThatDoesNotConvertKeepsTheCell) {
    AddNameAndValueRows(2);
    // Stored as null in this whole-number column. Row 0 thus tests a cell with a number, 10, and
    // row 1 a cell without one; both must keep what they had.
    grid.SetCellValue(1, 1, CGridVariant());
    for (int row : {0, 1}) {
        const CGridVariant before = grid.GetCellValue(row, 1);
        OpenEditorsOn(row);
        Retype(1, "abc");
        QTest::keyClick(TextEditor(1), Qt::Key_Return);
        EXPECT_FALSE(Inner().IsEditing());
        EXPECT_EQ(grid.GetCellValue(row, 1), before) << row;
        EXPECT_FALSE(Inner().Row(row).m_bModified) << row;
        // The message is a label inside the inner grid. Its text depends on the column's type,
        // here VtI4.
        const auto* tip = Inner().findChild<QLabel*>();
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(tip->isVisible());
        EXPECT_EQ(tip->text(), "This column takes a whole number.");
    }
    EXPECT_EQ(grid.GetCellValue(1, 1), CGridVariant::Null());
    EXPECT_TRUE(listener.modified.empty());
}

TEST_F(GridCtrlTest, RefusedValidationKeepsTheEditorsOpen) {
    AddNameAndValueRows(2);
    // Ending an edit by a click on another row or by Return asks OnValidate first. A refusal keeps
    // the selection, the editors and the typed text, and the cell still holds 10.
    listener.valid = false;
    OpenEditorsOn(0);
    Retype(1, "42");
    ClickRow(1);
    EXPECT_EQ(Inner().SelectedRow(), 0);
    EXPECT_TRUE(Inner().IsEditing());
    EXPECT_TRUE(Editor(1)->isVisible());
    EXPECT_EQ(grid.GetCellValue(0, 1), CGridVariant(10));
    QTest::keyClick(TextEditor(1), Qt::Key_Return);
    EXPECT_TRUE(Inner().IsEditing());
    listener.valid = true;
    // Nothing was typed again, so the 42 stored below shows that the refused attempts left the
    // editor's text alone.
    QTest::keyClick(TextEditor(1), Qt::Key_Return);
    EXPECT_FALSE(Inner().IsEditing());
    EXPECT_EQ(grid.GetCellValue(0, 1), CGridVariant(42));
}

TEST_F(GridCtrlTest, TypingCompletesFromTheSecondChoiceOnward) {
    grid.AddColumn("Word", 120, CGridCtrl::kKindDropdown, 0, VtI4);
    grid.AddColumnChoice("Word", 1, "abacus");
    grid.AddColumnChoice("Word", 2, "about");
    grid.AddColumnChoice("Word", 3, "bear");
    grid.AddRow();
    OpenEditorsOn(0);
    auto* comboBox = static_cast<QComboBox*>(Editor(0));
    ASSERT_EQ(comboBox->count(), 3);
    QLineEdit* edit = comboBox->lineEdit();
    QTest::keyClicks(edit, "ab");
    // "abacus" also begins with "ab", but the search starts at the second choice and finds
    // "about". The added "out" is selected, so the next typed character replaces it.
    EXPECT_EQ(edit->text(), "about");
    EXPECT_EQ(edit->selectedText(), "out");
    EXPECT_EQ(comboBox->currentIndex(), 1);
    QTest::keyClick(edit, Qt::Key_Return);
    // The cell stores the value that belongs to the choice, 2, and neither its index, 1, nor its
    // text.
    EXPECT_EQ(grid.GetCellValue(0, 0), CGridVariant(2));
    EXPECT_EQ(Inner().Column(0).m_cell->FormatText(2), "about");
}

TEST_F(GridCtrlTest, AnItemAddedToAnOpenDropDownIsChosenLikeTheColumnsOwn) {
    grid.AddColumn("Word", 120, CGridCtrl::kKindDropdown, 0, VtI4);
    grid.AddColumnChoice("Word", 1, "abacus");
    grid.AddRow();
    OpenEditorsOn(0);
    // The cast fits only because the column was made with kKindDropdown. AddItem changes this
    // cell's open list and not the column's choices, so the item is gone when the list is filled
    // for the next edit.
    auto& cell = static_cast<CGridCtrl::CCellDropdown&>(*Inner().Column(0).m_cell);
    cell.AddItem(7, "seven");
    auto* comboBox = static_cast<QComboBox*>(Editor(0));
    ASSERT_EQ(comboBox->count(), 2);
    comboBox->setCurrentIndex(1);
    EXPECT_EQ(comboBox->currentText(), "seven");
    QTest::keyClick(comboBox->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(grid.GetCellValue(0, 0), CGridVariant(7));
    // The next edit shows the column's choices alone.
    QTest::keyClick(&Inner(), Qt::Key_Return);
    EXPECT_EQ(comboBox->count(), 1);
}

TEST_F(GridCtrlTest, DropDownListsTakeTheChosenItem) {
    grid.AddColumn("Mode", 120, CGridCtrl::kKindDropdownList, 0, VtI4);
    grid.AddColumnChoice("Mode", 1, "one");
    grid.AddColumnChoice("Mode", 2, "two");
    grid.AddRow();
    grid.SetCellValue(0, 0, 2);
    OpenEditorsOn(0);
    auto* comboBox = static_cast<QComboBox*>(Editor(0));
    EXPECT_EQ(comboBox->currentText(), "two");
    // Choices added between two edits show at the next one.
    QTest::keyClick(comboBox, Qt::Key_Up);
    // Choosing an item is reported at once, while the editor still has the focus; the cell itself
    // changes only at Return.
    ASSERT_EQ(listener.modified.size(), 1u);
    EXPECT_EQ(listener.modified[0].second, CGridVariant(1));
    QTest::keyClick(comboBox, Qt::Key_Return);
    EXPECT_EQ(grid.GetCellValue(0, 0), CGridVariant(1));
    grid.AddColumnChoice("Mode", 3, "three");
    QTest::keyClick(&Inner(), Qt::Key_Return);
    EXPECT_EQ(comboBox->count(), 3);
}

TEST_F(GridCtrlTest, DeleteRowClosesTheEditAndClearsTheSelectionFirst) {
    grid.SetStyle(grid.Style() | CGridCtrl::kStyleAddDelete);
    AddNameAndValueRows(3);
    OpenEditorsOn(2);
    Retype(1, "77");
    QTest::keyClick(&Inner(), Qt::Key_Delete);
    EXPECT_EQ(Inner().RowCount(), 2);
    // The selection is cleared and does not move to a neighbouring row, so a second Delete cannot
    // remove another row by accident.
    EXPECT_EQ(Inner().SelectedRow(), -1);
    EXPECT_FALSE(Inner().IsEditing());
    EXPECT_FALSE(Editor(1)->isVisible());

    // Each refusal keeps the row and its selection.
    ClickRow(1);
    // One refusal is tried at a time: first the listener's answer about deleting, then the row
    // change, then the validation of an open edit.
    listener.allowDelete = false;
    grid.OnCommand(CGridCtrl::kIdDeleteRow);
    EXPECT_EQ(Inner().RowCount(), 2);
    listener.allowDelete = true;
    // Deleting clears the selection first, and that is a row change the listener may refuse. The
    // row then stays although deleting itself is allowed.
    listener.allowRowChange = false;
    grid.OnCommand(CGridCtrl::kIdDeleteRow);
    EXPECT_EQ(Inner().RowCount(), 2);
    EXPECT_EQ(Inner().SelectedRow(), 1);
    listener.allowRowChange = true;
    OpenEditorsOn(1);
    // Set only after the editors are open on row 1, because the click in OpenEditorsOn could
    // itself have to end an edit. Deletion must end this edit first, and the failed validation
    // stops it there.
    listener.valid = false;
    grid.OnCommand(CGridCtrl::kIdDeleteRow);
    EXPECT_EQ(Inner().RowCount(), 2);
    EXPECT_EQ(Inner().SelectedRow(), 1);
    EXPECT_TRUE(Inner().IsEditing());
}

TEST_F(GridCtrlTest, InsertAddsARowAndOpensItsEditorsOnlyWhenAllowed) {
    AddNameAndValueRows(1);
    QTest::keyClick(&Inner(), Qt::Key_Insert);
    // Without kStyleAddDelete the Insert key does nothing; the same key adds a row once the style
    // is set.
    EXPECT_EQ(Inner().RowCount(), 1);
    grid.SetStyle(grid.Style() | CGridCtrl::kStyleAddDelete);
    QTest::keyClick(&Inner(), Qt::Key_Insert);
    EXPECT_EQ(Inner().RowCount(), 2);
    EXPECT_EQ(listener.newRows, std::vector<int>{1});
    EXPECT_EQ(Inner().SelectedRow(), 1);
    EXPECT_TRUE(Inner().IsEditing());
    // Closes the edit of the new row, so the click that follows only changes the selection and
    // takes no values.
    QTest::keyClick(TextEditor(0), Qt::Key_Escape);

    // A refused selection adds the row but edits the old one.
    ClickRow(0);
    listener.allowRowChange = false;
    grid.OnCommand(CGridCtrl::kIdAddRow);
    EXPECT_EQ(Inner().RowCount(), 3);
    EXPECT_EQ(Inner().SelectedRow(), 0);
    EXPECT_TRUE(Inner().IsEditing());
    EXPECT_EQ(TextEditor(0)->text(), "row 0");
}

TEST_F(GridCtrlTest, ArrowKeysMoveTheSelection) {
    grid.AddColumn("Name", 100, CGridCtrl::kKindText, 0, VtBstr);
    QTest::keyClick(&Inner(), Qt::Key_Down);
    EXPECT_TRUE(listener.rowsAsked.empty());
    QTest::keyClick(&Inner(), Qt::Key_Up);
    // In a grid without rows, Down asks the listener nothing while Up asks about row -1. The list
    // holds one entry, so it also confirms that Down stayed silent.
    EXPECT_EQ(listener.rowsAsked, std::vector<int>{-1});
    QTest::keyClick(&Inner(), Qt::Key_Return);
    EXPECT_FALSE(Inner().IsEditing());
    for (int r = 0; r < 3; ++r)
        grid.AddRow();
    struct Step {
        Qt::Key key;
        int selected;
    };
    // With rows 0 to 2 and none selected, Down selects row 0. Up at the first row and Down at the
    // last stay where they are instead of wrapping round.
    const Step steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Up, 0}, {Qt::Key_End, 2}, {Qt::Key_Down, 2},
        {Qt::Key_Home, 0}};
    for (const Step& step : steps) {
        QTest::keyClick(&Inner(), step.key);
        EXPECT_EQ(Inner().SelectedRow(), step.selected) << step.key;
    }
    grid.DeleteAllRows();
    EXPECT_EQ(Inner().SelectedRow(), -1);
    grid.AddRow();
    QTest::keyClick(&Inner(), Qt::Key_Up);
    EXPECT_EQ(Inner().SelectedRow(), 0);
    // A click below the rows selects none.
    ClickRow(5);
    EXPECT_EQ(Inner().SelectedRow(), -1);
}

TEST_F(GridCtrlTest, DraggingAHeaderBorderResizesItsColumn) {
    AddNameAndValueRows(1);
    // The right border of "Name" lies at its width, x = 100, and y = 10 is inside the header.
    // Moving it 50 pixels to the right makes the column 150 wide.
    const QPoint border(100, 10);
    QTest::mousePress(&grid, Qt::LeftButton, {}, border);
    QTest::mouseMove(&grid, QPoint(150, 10));
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(Inner().Column(0).m_width, 150);
    // Past the left edge, the column keeps the least width.
    QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(150, 10));
    // Released without a move event in between, so the release position alone has to settle the
    // width.
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(-30, 10));
    EXPECT_EQ(Inner().Column(0).m_width, CGridCtrl::kMinColumnWidth);
    // Away from a border nothing is dragged.
    QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(60, 10));
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(90, 10));
    EXPECT_EQ(Inner().Column(0).m_width, CGridCtrl::kMinColumnWidth);
    // Resizing the first column moves the second one without changing its width.
    EXPECT_EQ(Inner().Column(1).m_width, 80);
}

TEST_F(GridCtrlTest, TheContextMenuOffersTheRowCommandsWhenRowsMayChange) {
    AddNameAndValueRows(2);
    QContextMenuEvent refused(QContextMenuEvent::Keyboard, QPoint(10, 10), grid.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&grid, &refused);
    // A new event counts as accepted, so false here means that the grid turned it down and a
    // parent could still handle it.
    EXPECT_FALSE(refused.isAccepted());

    grid.SetStyle(grid.Style() | CGridCtrl::kStyleAddDelete);
    struct Entry {
        QString text;
        bool enabled;
    };
    for (bool selected : {false, true}) {
        if (selected)
            ClickRow(1);
        std::vector<Entry> entries;
        // sendEvent returns only after the menu has closed, so the timer is started beforehand and
        // fires in the menu's own event loop. It copies the entries and closes the menu. If no
        // menu is open, entries stays empty and the size check below fails.
        QTimer::singleShot(0, [&entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            for (QAction* action : menu->actions())
                entries.push_back({action->text(), action->isEnabled()});
            menu->close();
        });
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(10, 10), grid.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&grid, &request);
        EXPECT_TRUE(request.isAccepted());
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].text, "Add Row\tIns");
        EXPECT_TRUE(entries[0].enabled);
        EXPECT_EQ(entries[1].text, "Delete Row\tDel");
        // Deleting and editing need a selected row; adding does not. The first pass has no
        // selection, the second has row 1.
        EXPECT_EQ(entries[1].enabled, selected);
        EXPECT_EQ(entries[2].text, "Edit Row\tEnter");
        EXPECT_EQ(entries[2].enabled, selected);
    }
    // Closing the menu without a choice must run none of its commands.
    EXPECT_EQ(Inner().RowCount(), 2);
}

TEST_F(GridCtrlTest, ReadOnlyGridsActivateRowsWithoutEditors) {
    AddNameAndValueRows(1);
    grid.SetStyle(grid.Style() | CGridCtrl::kStyleReadOnly);
    ClickRow(0);
    QTest::keyClick(&Inner(), Qt::Key_Return);
    EXPECT_FALSE(Inner().IsEditing());
    EXPECT_FALSE(Editor(0)->isVisible());
    // OnEdit goes with opening the editors, so Return on a read-only grid must not cause it.
    EXPECT_TRUE(listener.edits.empty());
}

TEST_F(GridCtrlTest, DoubleClickOpensTheEditorsFocusedOnTheClickedColumn) {
    // This column has no editor and shifts the others: "Name" covers x from 60 to 160 and "Value"
    // from 160 to 240.
    grid.AddColumn("Fixed", 60, CGridCtrl::kKindNone, 0, VtBstr);
    AddNameAndValueRows(2);
    // A real double click begins with a press, which selects the row.
    const auto doubleClick = [this](QPoint pos) {
        QTest::mouseClick(Inner().viewport(), Qt::LeftButton, {}, pos);
        QTest::mouseDClick(Inner().viewport(), Qt::LeftButton, {}, pos);
    };
    // On the fixed column the focus goes to the next editable one.
    doubleClick(QPoint(30, kRowHeight + 5));
    ASSERT_TRUE(Inner().IsEditing());
    EXPECT_EQ(Inner().SelectedRow(), 1);
    EXPECT_EQ(Editor(0), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), Editor(1));
    QTest::keyClick(TextEditor(1), Qt::Key_Escape);
    // x = 170 lies 10 pixels inside "Value" and y = 5 in the first row, so the focus must go to
    // that column's editor and not to the first editable one.
    doubleClick(QPoint(60 + 100 + 10, 5));
    EXPECT_EQ(Inner().SelectedRow(), 0);
    EXPECT_EQ(QApplication::focusWidget(), Editor(2));
}

TEST_F(GridCtrlTest, PaintsTheHeaderTheSelectionAndOwnerColours) {
    AddNameAndValueRows(3);
    // In a COLORREF the lowest byte is red, so this must come out as QColor(255, 0, 0); read as
    // 0xRRGGBB it would be blue.
    listener.valueBackground = 0x0000FF;   // red, as a COLORREF
    ClickRow(1);
    const QImage header = grid.grab().toImage();
    EXPECT_EQ(header.pixel(95, 10), QColor(218, 218, 218).rgb());
    // The points below lie near the right edge of a cell, at x = 95 in "Name" and x = 175 in
    // "Value", and two pixels below a row's top.
    const QImage rows = Inner().viewport()->grab().toImage();
    const QPalette& colours = Inner().palette();
    // Cell backgrounds come from the owner except on the selected row.
    EXPECT_EQ(rows.pixel(175, 2), QColor(255, 0, 0).rgb());
    // The owner gives red for this cell too, yet the selected row is painted in the highlight
    // colour.
    EXPECT_EQ(rows.pixel(175, kRowHeight + 2), colours.color(QPalette::Highlight).rgb());
    EXPECT_EQ(rows.pixel(95, kRowHeight + 2), colours.color(QPalette::Highlight).rgb());
    EXPECT_EQ(rows.pixel(95, 2), colours.color(QPalette::Base).rgb());
    // Below the rows the window colour, beside them lines closing rows and columns.
    EXPECT_EQ(rows.pixel(50, 3 * kRowHeight + 5), colours.color(QPalette::Base).rgb());
    // The lines take the last pixel of a cell: x = 99 for the column that ends at 100, and
    // kRowHeight - 1 for row 0.
    EXPECT_EQ(rows.pixel(99, 5), colours.color(QPalette::Dark).rgb());
    EXPECT_EQ(rows.pixel(50, kRowHeight - 1), colours.color(QPalette::Dark).rgb());
}

TEST_F(GridCtrlTest, ScrollingMovesWholeRowsAndTheOpenEditors) {
    // 30 rows make the scroll range longer than a page. The PageUp step below starts at the end
    // and expects maximum - page, which must not be negative.
    AddNameAndValueRows(30);
    QScrollBar* vertical = Inner().verticalScrollBar();
    const int viewHeight = Inner().viewport()->height();
    ASSERT_EQ(viewHeight, 300 - kRowHeight);
    EXPECT_EQ(vertical->maximum(), 30 * kRowHeight - viewHeight);
    // A page is rounded down to whole rows. Were a row 22 pixels high, the view would be 278, the
    // rest 278 % 22 = 14 and the page 264, which is 12 rows.
    EXPECT_EQ(vertical->pageStep(), viewHeight - viewHeight % kRowHeight);

    OpenEditorsOn(0);
    const auto wheel = [this](int notches) {
        const QPoint at(50, 50);
        // One wheel notch is 120 units, and negative values scroll down. wheel(1) therefore moves
        // towards the later rows and wheel(-1) back.
        QWheelEvent event(at, Inner().viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Inner().viewport(), &event);
    };
    wheel(1);
    const int notch = QApplication::wheelScrollLines() * kRowHeight;
    EXPECT_EQ(vertical->value(), notch);
    // An open editor moves with its row, even out of the view: from 1 pixel below the top to 1 -
    // notch.
    EXPECT_EQ(Editor(0)->geometry().top(), 1 - notch);
    wheel(-1);
    EXPECT_EQ(vertical->value(), 0);
    QTest::keyClick(TextEditor(0), Qt::Key_Escape);

    struct Step {
        Qt::Key key;
        int offset;
        int selected;
    };
    const int page = vertical->pageStep();
    // Each step starts where the last one ended. For rows of 22 pixels the offsets are 264, 382,
    // 118 and 0 and the selected rows 12, 29, 5 and 0. After PageUp, 118 / 22 rounds down to row
    // 5, the one cut by the view's top edge.
    const Step steps[] = {{Qt::Key_PageDown, page, page / kRowHeight}, {Qt::Key_End, vertical->maximum(), 29},
        {Qt::Key_PageUp, vertical->maximum() - page, (vertical->maximum() - page) / kRowHeight},
        {Qt::Key_Home, 0, 0}};
    for (const Step& step : steps) {
        QTest::keyClick(&Inner(), step.key);
        EXPECT_EQ(vertical->value(), step.offset) << step.key;
        EXPECT_EQ(Inner().SelectedRow(), step.selected) << step.key;
    }
    // Scrolls no further than needed. Row 20 lies below the view, so its lower edge, at 21 rows,
    // is put at the view's bottom. Row 2 then lies above the view and is put at its top.
    grid.EnsureRowVisible(20);
    EXPECT_EQ(vertical->value(), 21 * kRowHeight - viewHeight);
    grid.EnsureRowVisible(2);
    EXPECT_EQ(vertical->value(), 2 * kRowHeight);

    // While redrawing is off the scroll sizes stay; switching it on catches up.
    const int maximum = vertical->maximum();
    grid.SetRedraw(false);
    AddRows(10);
    EXPECT_EQ(vertical->maximum(), maximum);
    grid.SetRedraw(true);
    EXPECT_EQ(vertical->maximum(), maximum + 10 * kRowHeight);
}

TEST_F(GridCtrlTest, TheRowNumberColumnStandsLeftOfTheColumns) {
    grid.SetStyle(grid.Style() | CGridCtrl::kStyleRowNumbers);
    AddNameAndValueRows(2);
    // x = 10 is inside the number column. A click there still selects the row, and a double click
    // opens the editors with the focus on the first column, as no column was hit.
    QTest::mouseClick(Inner().viewport(), Qt::LeftButton, {}, QPoint(10, kRowHeight + 5));
    QTest::mouseDClick(Inner().viewport(), Qt::LeftButton, {}, QPoint(10, kRowHeight + 5));
    ASSERT_TRUE(Inner().IsEditing());
    EXPECT_EQ(QApplication::focusWidget(), Editor(0));
    EXPECT_EQ(Editor(0)->geometry().left(), CGridCtrl::kRowNumberWidth + 2);
    EXPECT_EQ(Editor(1)->geometry().left(), CGridCtrl::kRowNumberWidth + 100 + 2);
    // The header border of the first column sits after the number column.
    QTest::keyClick(TextEditor(0), Qt::Key_Escape);
    QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(CGridCtrl::kRowNumberWidth + 100, 10));
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(CGridCtrl::kRowNumberWidth + 120, 10));
    // The new width is measured from the column's own left edge, so the number column's width must
    // not be counted in it.
    EXPECT_EQ(Inner().Column(0).m_width, 120);
}

TEST_F(GridCtrlTest, DatePickersShowAndTakeDatesOrNone) {
    grid.AddColumn("Day", 150, CGridCtrl::kKindDate, 0, VtDate);
    grid.AddRow();
    grid.AddRow();
    grid.SetCellValue(0, 0, "2024-03-05");
    OpenEditorsOn(0);
    // The editor of a date column is a widget around two controls: the check box tells whether
    // there is a date, the picker which one.
    auto* picker = Editor(0)->findChild<QDateTimeEdit*>();
    auto* check = Editor(0)->findChild<QCheckBox*>();
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(picker->date(), QDate(2024, 3, 5));
    picker->setDate(QDate(2024, 3, 6));
    // The picker reports a new date at once and only once; the cell takes it when the click on row
    // 1 ends the edit.
    ASSERT_EQ(listener.modified.size(), 1u);
    EXPECT_EQ(DateTimeFromVariantDate(listener.modified[0].second.DoubleValue()).date(), QDate(2024, 3, 6));
    ClickRow(1);
    EXPECT_EQ(DateTimeFromVariantDate(grid.GetCellValue(0, 0).DoubleValue()).date(), QDate(2024, 3, 6));
    // A row without a date shows none; unchecking clears a date.
    QTest::keyClick(&Inner(), Qt::Key_Return);
    EXPECT_FALSE(check->isChecked());
    // Moves from row 1 back to row 0, which ends the open edit, so the next Return opens the
    // editors on the row that has a date.
    QTest::keyClick(&Inner(), Qt::Key_Up);
    QTest::keyClick(&Inner(), Qt::Key_Return);
    check->setChecked(false);
    // Unchecking tells the listener an empty text. Once the edit ends, the cell holds null
    // instead, since an empty value is stored as null in a column of this type.
    EXPECT_EQ(listener.modified.back().second, CGridVariant(""));
    ClickRow(1);
    EXPECT_EQ(grid.GetCellValue(0, 0), CGridVariant::Null());
    EXPECT_TRUE(Inner().Row(0).m_bModified);
}

}  // namespace
