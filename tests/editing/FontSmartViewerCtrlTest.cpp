/*
 * Drives the palette's symbol grid as a shown widget and checks its layout, selection, painting
 * and the calls it makes outwards. Build fills the library first, then makes the grid over it and
 * sizes the viewport to the pixel, so that the coordinates in the tests fall into known cells of
 * 40 x 40. Clicks and shortcut keys move the grid's selection and report a description; double
 * clicks and command entries end in palette actions. One PaletteSide object receives both kinds of
 * call and logs them, so the tests compare plain lists and clear them before the step that counts.
 */
#include "editing/dialogs/FontSmartViewerCtrl.h"
#include "tests/support/SharedPainter.h"

#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The palette window's side, kept as the user would see it: the chosen entry
// is the grid's selection, the descriptions shown and the palette's actions in
// order.
class PaletteSide : public CSmartViewerHost, public CPaletteCommandTarget {
public:
    // Hands out what the test stored in `chosen`, independent of the index the grid has selected;
    // null stands for no entry.
    const SymbolEntry* GetSelectedEntry() override { return chosen; }
    void ShowEntryDescription(const SymbolEntry& entry) override { described.push_back(entry.code); }
    // False sends the grid on to arm a tool instead. The refusal is not logged, so the action list
    // then shows the tool alone.
    bool AddAtListedNotes(const SymbolEntry& entry) override {
        if (!notesListed)
            return false;
        actions.push_back(QStringLiteral("add %1").arg(entry.code));
        return true;
    }
    void CreateToolSymbol(int tool) override { actions.push_back(QStringLiteral("tool %1").arg(tool)); }
    void SetNotesText(bool set, const QString& text) override {
        actions.push_back(QStringLiteral("text %1 %2").arg(set).arg(text));
    }
    void SetNotesHeadType(int head) override { actions.push_back(QStringLiteral("head %1").arg(head)); }
    void SetClefAtCursor(int clef) override { actions.push_back(QStringLiteral("clef %1").arg(clef)); }
    void RunDrumScoreDialog() override { actions.push_back(QStringLiteral("drums")); }

    const SymbolEntry* chosen = nullptr;
    bool notesListed = false;
    std::vector<int> described;
    std::vector<QString> actions;
};

// Codes start at 100 and shortcut keys at 0x100, so an index can be read back from either, and the
// keys cannot meet the plain letters used in the shortcut tests.
SymbolGroup MakeGroup(int entries, std::int32_t pageSymbols = 0) {
    SymbolGroup group{QStringLiteral("g"), 0, pageSymbols, {}};
    for (int i = 0; i < entries; ++i) {
        SymbolEntry entry;
        entry.type = kEntryText;
        entry.code = 100 + i;
        entry.text = QString();  // an empty text leaves the cell to the background
        entry.shortcutKey = static_cast<char16_t>(0x100 + i);
        group.entries.push_back(entry);
    }
    return group;
}

class FontSmartViewerCtrlTest : public ::testing::Test {
protected:
    // A grid over the groups, its client area the size given.
    void Build(std::vector<SymbolGroup> groups, QSize client) {
        library.Groups() = std::move(groups);
        grid = std::make_unique<CFontSmartViewerCtrl>(library, nvtest::SharedPainter(), side, side);
        // The frame around the viewport is known once the widget is shown, so it is first shown
        // somewhat larger, then measured and resized to the client size plus frame. A failed
        // assertion in here ends this helper alone, not the test that called it.
        grid->resize(client + QSize(60, 60));
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        const QSize frame = grid->size() - grid->viewport()->size();
        grid->resize(client + frame);
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->viewport()->size(), client);
        grid->SetGroup(0);
        grid->RecalcLayout();
    }

    void Click(QPoint at) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at); }
    void DoubleClick() { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); }
    QColor PixelAt(QPoint at) { return grid->viewport()->grab().toImage().pixelColor(at); }

    CSymbolsLibrary library;
    PaletteSide side;
    std::unique_ptr<CFontSmartViewerCtrl> grid;
};

struct LayoutCase {
    int entries;
    QSize client;
    int startPosition;  // the scroll position before the selection is made visible
    int selected;
    int columns;
    int visibleRows;
    int rows;
    int position;
};

// Columns and rows shown are the whole cells that fit: 219 / 40 gives 5 and 139 / 40 gives 3, the
// same as for 200 x 120. Entry 23 lies in row 23 / 5 = 4, and for that to be the last of three
// rows the position has to be 4 - 2 = 2.
TEST_F(FontSmartViewerCtrlTest, LayoutKeepsTheSelectedRowVisible) {
    const LayoutCase cases[] = {
        // entry 23 in five columns and three rows: its row becomes the last shown
        {30, {200, 120}, 0, 23, 5, 3, 6, 2},
        {30, {219, 139}, 0, 23, 5, 3, 6, 2},
        // the first row always shows from the top
        {30, {200, 120}, 3, 2, 5, 3, 6, 0},
        // a selection above the window leaves the position
        {30, {200, 120}, 3, 7, 5, 3, 6, 3},
        // a selection inside the window leaves it too
        {30, {200, 120}, 1, 12, 5, 3, 6, 1},
        // narrower than a cell: still one column
        {3, {30, 200}, 0, 2, 1, 5, 3, 0},
        // an empty group keeps one row
        {0, {200, 120}, 0, 0, 5, 3, 1, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries, selected " << c.selected);
        Build({MakeGroup(c.entries)}, c.client);
        grid->verticalScrollBar()->setValue(c.startPosition);
        if (c.entries > 0)
            grid->SelectByKey(0x100 + c.selected);
        ASSERT_EQ(grid->SelectedIndex(), c.selected);
        grid->RecalcLayout();
        EXPECT_EQ(grid->Columns(), c.columns);
        EXPECT_EQ(grid->VisibleRows(), c.visibleRows);
        EXPECT_EQ(grid->Rows(), c.rows);
        EXPECT_EQ(grid->ScrollPosition(), c.position);
        // The rectangle is relative to the viewport. Entry 23 at position 2 gives column 3 and row
        // 4 - 2, so (120, 80); entry 7 at position 3 gives a negative y, above the window.
        EXPECT_EQ(grid->SelectedRect(),
                  QRect(c.selected % c.columns * 40, (c.selected / c.columns - c.position) * 40, 40, 40));
    }
}

struct ClickCase {
    const char* what;
    int scrollPosition;
    QPoint at;
    int selected;
};

// The column is clamped before the index is formed, the index after it. A click at x 210 is in
// column 5, clamped to 4, and in row 1 gives entry 9 and not 10; one at (165, 85) gives 2 x 5 + 4
// = 14, clamped to 12.
TEST_F(FontSmartViewerCtrlTest, AClickSelectsTheEntryUnderItClampedToTheGroup) {
    // 13 entries in five columns (the client a little wider than five cells):
    // rows of 5, 5 and 3 entries.
    const ClickCase cases[] = {
        {"first cell", 0, {3, 3}, 0},
        {"second row, third column", 0, {85, 45}, 7},
        {"right of the last column", 0, {210, 45}, 9},
        {"past the last entry of the last row", 0, {165, 85}, 12},
        {"below the last row", 0, {45, 130}, 12},
        {"scrolled one row down", 1, {45, 5}, 6},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        Build({MakeGroup(13)}, {219, 160});
        grid->RecalcLayout();
        // Three rows fit into 160 pixels without scrolling, and a scroll bar clamps its value to
        // its range, so the range is opened by hand.
        grid->verticalScrollBar()->setRange(0, 2);
        grid->verticalScrollBar()->setValue(c.scrollPosition);
        side.described.clear();
        Click(c.at);
        EXPECT_EQ(grid->SelectedIndex(), c.selected);
        EXPECT_EQ(side.described, std::vector<int>{100 + c.selected});
    }
}

TEST_F(FontSmartViewerCtrlTest, AClickInAnEmptyGroupChangesNothing) {
    Build({MakeGroup(0)}, {200, 120});
    Click({85, 45});
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_TRUE(side.described.empty());
}

// SetGroup returns 1 when the group changed and 0 otherwise. Naming the current group again or one
// past the end is no change, and the first of these keeps the selection.
TEST_F(FontSmartViewerCtrlTest, ChangingTheGroupResetsTheSelection) {
    Build({MakeGroup(10), MakeGroup(10, 1)}, {200, 120});
    Click({85, 45});
    ASSERT_EQ(grid->SelectedIndex(), 7);
    EXPECT_EQ(grid->SetGroup(0), 0);
    EXPECT_EQ(grid->SelectedIndex(), 7);
    EXPECT_EQ(grid->SetGroup(1), 1);  // the page-symbol group
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(grid->SetGroup(2), 0);  // outside the catalogue
}

// The pixels are taken 2 inside a cell's corner, clear of the lines. Cell 7 begins at (80, 40);
// the area below the second row has the same colour as an unselected cell but no grid line.
TEST_F(FontSmartViewerCtrlTest, PaintsTheCellsAndTheSelectionOffScreen) {
    Build({MakeGroup(8)}, {200, 120});
    Click({125, 45});  // entry 8 does not exist: the last one, 7, at column 2 of row 1
    ASSERT_EQ(grid->SelectedIndex(), 7);
    EXPECT_EQ(PixelAt({82, 42}), QColor(175, 191, 223));
    EXPECT_EQ(PixelAt({2, 2}), QColor(240, 240, 240));
    EXPECT_EQ(PixelAt({190, 110}), QColor(240, 240, 240));
    // the grid lines: below each of the two rows, right of each of the five columns
    EXPECT_EQ(PixelAt({20, 40}), QColor(Qt::black));
    EXPECT_EQ(PixelAt({40, 20}), QColor(Qt::black));
    EXPECT_EQ(PixelAt({20, 80}), QColor(Qt::black));
    EXPECT_EQ(PixelAt({20, 100}), QColor(240, 240, 240));

    // one row down the selection moves up a row
    grid->verticalScrollBar()->setRange(0, 1);
    grid->verticalScrollBar()->setValue(1);
    EXPECT_EQ(grid->ScrollPosition(), 1);
    EXPECT_EQ(grid->SelectedRect(), QRect(80, 0, 40, 40));
    EXPECT_EQ(PixelAt({82, 2}), QColor(175, 191, 223));
}

TEST_F(FontSmartViewerCtrlTest, PaintsTheEntriesThroughTheCatalogue) {
    SymbolGroup group = MakeGroup(2);
    group.entries[1].text = QStringLiteral("WW");
    group.entries[1].size = 20;
    Build({group}, {200, 120});
    const QImage image = grid->viewport()->grab().toImage();
    int dark = 0;
    // The scan stays inside the second cell and off its black lines. Counting dark pixels instead
    // of comparing an image keeps the result independent of the font in use.
    for (int y = 1; y < 39; ++y)
        for (int x = 41; x < 79; ++x)
            dark += image.pixelColor(x, y).lightness() < 80 ? 1 : 0;
    EXPECT_GT(dark, 20);  // the text of the second entry, drawn black in its cell
}

struct KeyCase {
    const char* what;
    int key;
    bool moved;
    int selected;
};

// SelectByKey returns whether the selection moved, not whether the key was found: the key of the
// selected entry gives false as well. The description is shown again in either case, so each row
// expects exactly one.
TEST_F(FontSmartViewerCtrlTest, AShortcutKeySelectsTheFirstEntryWithIt) {
    const KeyCase cases[] = {
        {"a key of a later entry", 'B', true, 3},
        {"the first of two entries with the key", 'A', true, 1},
        {"the key of the selected entry", 'C', false, 0},
        {"a key no entry has", 'Z', false, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        SymbolGroup group = MakeGroup(5);
        group.entries[0].shortcutKey = u'C';
        group.entries[1].shortcutKey = u'A';
        group.entries[3].shortcutKey = u'B';
        group.entries[4].shortcutKey = u'A';
        Build({group}, {200, 120});
        side.described.clear();
        EXPECT_EQ(grid->SelectByKey(c.key), c.moved);
        EXPECT_EQ(grid->SelectedIndex(), c.selected);
        EXPECT_EQ(side.described, std::vector<int>{100 + c.selected});
        EXPECT_EQ(grid->SelectedRect(), QRect(c.selected * 40, 0, 40, 40));
    }
}

TEST_F(FontSmartViewerCtrlTest, AShortcutKeyInAnEmptyGroupFails) {
    Build({MakeGroup(0)}, {200, 120});
    EXPECT_FALSE(grid->SelectByKey('A'));
    EXPECT_TRUE(side.described.empty());
}

struct DoubleClickCase {
    const char* what;
    bool chosen;
    std::int32_t type;
    bool notesListed;
    std::vector<QString> actions;
};

// The double click falls on the first cell, whose code is 100, but the actions carry code 7: the
// entry used is the host's chosen one. The command id is set in each row and matters for the
// command type alone.
TEST_F(FontSmartViewerCtrlTest, ADoubleClickUsesTheChosenEntry) {
    const DoubleClickCase cases[] = {
        {"no chosen entry", false, kEntryGlyph, true, {}},
        {"a glyph at the listed notes", true, kEntryGlyph, true, {"add 7"}},
        {"a text at the listed notes", true, kEntryText, true, {"add 7"}},
        {"a glyph without listed notes arms its tool", true, kEntryGlyph, false, {"tool 1"}},
        {"a bar line arms its tool even with listed notes", true, kEntryBarLine, true, {"tool 2"}},
        {"a slur without listed notes", true, kEntryGraph, false, {"tool 3"}},
        {"a command runs", true, kEntryCommand, true, {"text 1 X"}},
    };
    for (const DoubleClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        Build({MakeGroup(3)}, {200, 120});
        SymbolEntry entry;
        entry.type = c.type;
        entry.code = 7;
        entry.commandId = 1002;
        side.chosen = c.chosen ? &entry : nullptr;
        side.notesListed = c.notesListed;
        side.actions.clear();
        DoubleClick();
        EXPECT_EQ(side.actions, c.actions);
    }
}

// Within a run of ids the argument is the distance from the first one: 1013 - 1011 gives head 2,
// 1024 - 1021 gives clef 3, and 1056 is five characters after 1051. Ids beside the runs do
// nothing, yet the call returns 1 for them too.
TEST_F(FontSmartViewerCtrlTest, CommandEntriesRunTheirCommands) {
    const std::pair<std::int32_t, std::optional<QString>> cases[] = {
        {1001, "text 0 "},
        {1002, "text 1 X"},
        {1003, "drums"},
        {1011, "head 0"},
        {1013, "head 2"},
        {1021, "clef 0"},
        {1024, "clef 3"},
        {1025, "clef 4"},
        {1051, QStringLiteral("text 1 \u2460")},
        {1056, QStringLiteral("text 1 \u2465")},
        {1000, std::nullopt},
        {1014, std::nullopt},
        {1026, std::nullopt},
        {1057, std::nullopt},
        {0, std::nullopt},
    };
    Build({MakeGroup(1)}, {200, 120});
    for (const auto& [id, action] : cases) {
        SCOPED_TRACE(id);
        side.actions.clear();
        SymbolEntry entry;
        entry.type = kEntryCommand;
        entry.commandId = id;
        EXPECT_EQ(grid->RunCommandEntry(entry), 1);
        EXPECT_EQ(side.actions, action ? std::vector<QString>{*action} : std::vector<QString>{});
    }
}

} // namespace
