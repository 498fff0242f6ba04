// The font symbol grid and the catalogue entry dialog with its preview, over
// entries and songs made in the test.
#include "dialogs/FontSymbolDlg.h"
#include "dialogs/SymbolsSingleParameterDlg.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "shell/SmartAdding.h"
#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/SharedPainter.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using gdi::DrawCommand;

// The colour of the grid's selected cell and of the preview's frames, as the drawing commands
// record it.
constexpr std::uint32_t kBlue = MakeColorRef(0, 0, 255);

// Keeps the drawing order, which the tests depend on when they take a command by its index or from
// the end.
std::vector<DrawCommand> OfKind(const std::vector<DrawCommand>& commands, DrawCommand::Kind kind) {
    std::vector<DrawCommand> found;
    std::copy_if(commands.begin(), commands.end(), std::back_inserter(found),
                 [kind](const DrawCommand& command) { return command.kind == kind; });
    return found;
}

// ---- the glyph grid ----

TEST(FontSymbolViewerCellSize, NarrowFontsScaleTheirHeightAndEveryHeightIsHeld) {
    struct Case {
        int maxWidth;
        int height;
        QSize cell;
    };
    // A font narrower than 48 gets a cell 48 wide, and its height grows by the same factor in
    // whole numbers; wider fonts keep their width. Every height is then held to 46..280. For 19 x
    // 11 that is 11 x 48 / 19 = 27, raised to 46. A width of 0 counts as 1, so 10 x 48 = 480 is
    // cut to 280.
    const Case cases[] = {
        {13, 25, {48, 92}},    // narrow: 25 x 48 / 13 = 92.3
        {19, 11, {48, 46}},    // narrow and low: 27 held to 46
        {5, 40, {48, 280}},    // narrow and tall: 384 held to 280
        {180, 112, {180, 112}}, // wide: as measured
        {60, 300, {60, 280}},  // wide and too high
        {48, 20, {48, 46}},
        {0, 10, {48, 280}},    // no width measured: one pixel, scaled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxWidth << " x " << c.height);
        EXPECT_EQ(CFontSymbolViewerCtrl::CellSize(c.maxWidth, c.height), c.cell);
    }
}

class FontSymbolViewer : public ::testing::Test {
protected:
    void SetUp() override {
        grid.show();
        // The clicks of the tests are sent to the window, so it has to be on the screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // The measured font's cell, as the grid took it.
    QSize MeasuredCell() const {
        // Measures the font the grid has at this moment, so it has to be called after SetFont to
        // match the current cells.
        const QFontMetrics metrics(grid.GridFont());
        return CFontSymbolViewerCtrl::CellSize(metrics.maxWidth(), metrics.height());
    }
    void Click(QPoint at) { QTest::mouseClick(&grid, Qt::LeftButton, {}, at); }
    // The middle of a column's cell in a row shown (0 the top one).
    QPoint CellMiddle(int column, int shownRow) const {
        // The middle keeps a click clear of the cell borders, where rounding could pick a
        // neighbour. The row counts from the top of the window, not from the first code.
        return {column * grid.CellWidth() + grid.CellWidth() / 2, shownRow * grid.CellHeight() + grid.CellHeight() / 2};
    }

    nvtest::CGlobalStateGuard guard;
    CSymbolsLibrary library;
    // Built from the library, so it has to be declared after it; it is then also destroyed before
    // it.
    CFontSymbolViewerCtrl grid{library, nvtest::SharedPainter(), nullptr};
};

TEST_F(FontSymbolViewer, InstalledFacesGiveTheirCells) {
    struct Case {
        const char* face;
        int size;
        bool narrow;
    };
    // Two faces whose cells are widened to the minimum and one wide enough to keep its measured
    // width, so both ways of CellSize are taken with real fonts.
    const Case cases[] = {{"DejaVu Sans Mono", 16, true}, {"DejaVu Sans", 8, true}, {"DejaVu Sans", 72, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.face << " " << c.size);
        grid.SetFont(QString::fromLatin1(c.face), c.size, false, false);
        ASSERT_EQ(grid.GridFont().family(), QString::fromLatin1(c.face));
        const QFontMetrics metrics(grid.GridFont());
        // Fails if an installed font measures differently than the case assumes, which would
        // otherwise leave one of the two ways untested without notice.
        ASSERT_EQ(metrics.maxWidth() < CFontSymbolViewerCtrl::kMinCellWidth, c.narrow);
        EXPECT_EQ(QSize(grid.CellWidth(), grid.CellHeight()), MeasuredCell());
        if (!c.narrow) {
            EXPECT_EQ(grid.CellWidth(), metrics.maxWidth());
        }
        // The grid fills an area of 480 x 280 with whole cells only: a width of 48 gives 10
        // columns, a height of 92 gives 3 rows. As no cell is higher than 280, there is at least
        // one row.
        EXPECT_EQ(grid.Columns(), 480 / grid.CellWidth());
        EXPECT_EQ(grid.VisibleRows(), 280 / grid.CellHeight());
        // The window holds the whole rows and the scroll bar's column.
        EXPECT_EQ(grid.size(), QSize(grid.Columns() * grid.CellWidth() + 20, grid.VisibleRows() * grid.CellHeight()));
        EXPECT_EQ(grid.ScrollBar().pageStep(), grid.VisibleRows());
    }
}

// The selected glyph's row is the second shown after a new font: a selection
// in the first row shows that row at the top.
TEST_F(FontSymbolViewer, ANewFontShowsTheSelectedRowSecond) {
    grid.SetFont(QStringLiteral("DejaVu Sans Mono"), 16, false, false);
    // The codes start at 32, so 33 is the second cell of the first row, and its rectangle begins
    // one cell width from the left.
    EXPECT_EQ(grid.SelectedCode(), 33);
    EXPECT_EQ(grid.ScrollPosition(), 0);
    EXPECT_EQ(grid.SelectedRect(), QRect(grid.CellWidth(), 0, grid.CellWidth(), grid.CellHeight()));

    // The scroll bar counts rows: at 10 the top left cell is code 32 + 10 x columns, which the
    // click then selects.
    grid.ScrollBar().setValue(10);
    EXPECT_EQ(grid.ScrollPosition(), 10);
    Click(CellMiddle(0, 0));
    ASSERT_EQ(grid.SelectedCode(), 32 + 10 * grid.Columns());
    EXPECT_EQ(grid.SelectedRect().topLeft(), QPoint(0, 0));
    // The selection is in row 10, and showing it second means scrolling to row 9. The bold style
    // alone is enough of a change to make the grid scroll anew.
    grid.SetFont(QStringLiteral("DejaVu Sans Mono"), 16, true, false);
    EXPECT_EQ(grid.ScrollPosition(), 9);
    EXPECT_EQ(grid.SelectedRect().topLeft(), QPoint(0, grid.CellHeight()));
}

TEST_F(FontSymbolViewer, ClicksSelectOnlyCodesOfTheRange) {
    grid.SetFont(QStringLiteral("DejaVu Sans Mono"), 16, false, false);
    const int columns = grid.Columns();
    ASSERT_EQ(columns, 10);  // 65504 codes: the last row holds 4
    QScrollBar& bar = grid.ScrollBar();
    bar.setValue(bar.maximum());
    // The row of the last code: 65503 / 10 = 6550, whose first code is 32 + 65500 = 65532. Column
    // 3 is therefore 65535, and the cells after it are empty.
    const int lastRow = (65535 - 32) / columns;
    const int shownRow = lastRow - grid.ScrollPosition();
    ASSERT_LT(shownRow, grid.VisibleRows());

    Click(CellMiddle(3, shownRow));
    EXPECT_EQ(grid.SelectedCode(), 65535);
    // Column 5 would be code 65537, past the end, so the click leaves the selection as it was.
    Click(CellMiddle(5, shownRow));
    EXPECT_EQ(grid.SelectedCode(), 65535);
    // Exactly on the left border: the row's first code.
    Click(QPoint(0, grid.CellHeight() + 1));
    // The click was one pixel below the first shown row, so it falls in the second one, hence the
    // 1 added to the scroll position.
    EXPECT_EQ(grid.SelectedCode(), 32 + (grid.ScrollPosition() + 1) * columns);
}

TEST_F(FontSymbolViewer, DrawsTheVisibleCodesWithOneRowMore) {
    grid.SetFont(QStringLiteral("DejaVu Sans Mono"), 16, false, false);
    grid.ScrollBar().setValue(3);
    const int columns = grid.Columns();
    const int rows = grid.VisibleRows();
    gdi::CDcState dc;
    grid.DrawGrid(dc);
    const auto texts = OfKind(dc.Commands(), DrawCommand::Kind::Text);
    const auto placeholders = OfKind(dc.Commands(), DrawCommand::Kind::Placeholder);
    const int firstCode = 32 + 3 * columns;
    // One row more than fits whole is drawn, so that a part of a row at the bottom edge is not
    // left blank.
    const int shown = (rows + 1) * columns;
    // Each code's glyph (a text or the box of a missing glyph) and its number.
    ASSERT_EQ(static_cast<int>(texts.size() + placeholders.size()), 2 * shown);
    // The numbers are the last texts drawn, after all the glyphs. Taking them from the end works
    // however many glyphs are missing from the font and became placeholders.
    std::vector<DrawCommand> numbers(texts.end() - shown, texts.end());
    for (int i = 0; i < shown; ++i) {
        const QPoint cell(i % columns * grid.CellWidth(), i / columns * grid.CellHeight());
        EXPECT_EQ(numbers[static_cast<std::size_t>(i)].text, QString::number(firstCode + i));
        EXPECT_EQ(numbers[static_cast<std::size_t>(i)].pos, cell + QPoint(2, 0));
    }
    // Two commands come before the first glyph. With 10 columns and three rows scrolled away that
    // glyph is code 32 + 30 = 62, set 8 pixels into its cell.
    const DrawCommand& firstGlyph = dc.Commands()[2];
    EXPECT_EQ(firstGlyph.code, firstCode);
    EXPECT_EQ(firstGlyph.pos, QPoint(8, 8));
    EXPECT_EQ(firstGlyph.face, QStringLiteral("DejaVu Sans Mono"));

    const auto fills = OfKind(dc.Commands(), DrawCommand::Kind::FillRect);
    // The background and the selected cell. The selection is still 33 in the first row, which is
    // scrolled above the window, and its fill is recorded there all the same.
    ASSERT_EQ(fills.size(), 2U);
    EXPECT_EQ(fills[1].colour, kBlue);
    EXPECT_EQ(QRect(fills[1].pos, fills[1].end).topLeft(), grid.SelectedRect().topLeft());
    const auto lines = OfKind(dc.Commands(), DrawCommand::Kind::Line);
    // Lines are drawn between cells only: the rows + 1 drawn rows have as many lines between them
    // as there are whole rows, and the columns one fewer than their number.
    const int horizontal = static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const DrawCommand& line) {
        return line.pos.y() == line.end.y();
    }));
    EXPECT_EQ(horizontal, rows);
    EXPECT_EQ(static_cast<int>(lines.size()) - horizontal, columns - 1);

    // At the end of the range only the codes there are drawn.
    grid.ScrollBar().setValue(grid.ScrollBar().maximum());
    // Drops the commands of the first drawing, so that what is looked at next comes from the
    // second one.
    dc.ClearCommands();
    grid.DrawGrid(dc);
    const auto lastTexts = OfKind(dc.Commands(), DrawCommand::Kind::Text);
    EXPECT_EQ(lastTexts.back().text, QStringLiteral("65535"));
}

TEST(FontSymbolDlgTexts, FollowTheLanguageAndKeepTheStyle) {
    nvtest::CGlobalStateGuard guard;
    CSymbolsLibrary library;
    CFontSymbolDlg dialog(library, nvtest::SharedPainter(), nullptr);
    dialog.show();
    auto* styles = dialog.findChild<QComboBox*>(QString::number(CFontSymbolDlg::kStyleCombo));
    ASSERT_NE(styles, nullptr);
    styles->setCurrentIndex(3);
    // Setting the index from code does not send activated, which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    emit styles->activated(3);
    EXPECT_TRUE(dialog.Grid().GridFont().bold());
    EXPECT_TRUE(dialog.Grid().GridFont().italic());
    struct Case {
        std::int32_t language;
        const char* caption;
        const char* style;
        const char* colour;
    };
    const Case cases[] = {{CLangTexts::kEnglish, "Font Symbol", "Bold Italic", "Color"},
                          {CLangTexts::kTraditionalChinese, "字型符號", "粗斜體", "顏色"},
                          {CLangTexts::kSimplifiedChinese, "字体符号", "粗斜体", "颜色"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        g_LangTexts().SetLanguage(c.language);
        // The open dialog takes the new language through this call. It runs once for each
        // language, so the style list has to be refilled and not added to, with the chosen fourth
        // style kept.
        dialog.ApplyTexts();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(styles->count(), 4);
        EXPECT_EQ(styles->currentText(), QString::fromUtf8(c.style));
        EXPECT_EQ(dialog.findChild<QPushButton*>(QString::number(CFontSymbolDlg::kColourButton))->text(),
                  QString::fromUtf8(c.colour));
    }
    // The sizes and the faces are listed, the grid's shown.
    auto* sizes = dialog.findChild<QComboBox*>(QString::number(CFontSymbolDlg::kSizeCombo));
    EXPECT_EQ(sizes->count(), 17);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("16"));
    auto* faces = dialog.findChild<QComboBox*>(QString::number(CFontSymbolDlg::kFaceCombo));
    // findText gives -1 for a face that is not in the list.
    EXPECT_GE(faces->findText(QStringLiteral("DejaVu Sans")), 0);
    emit faces->textActivated(QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(dialog.Grid().Face(), QStringLiteral("DejaVu Sans"));
}

// ---- the entry dialog ----

SymbolEntry GlyphEntry() {
    // An entry with a value of its own in nearly every field, so that a field shown or stored in
    // the wrong place is noticed. The modifier is not 0, which makes its loss visible, and the
    // type is left at its default.
    SymbolEntry entry;
    entry.code = 0x41;
    entry.size = 12;
    entry.modifier = 2;
    entry.shortcutKey = u'Q';
    entry.placement = 1;
    entry.xOffset = 4;
    entry.yOffset = -3;
    entry.commandId = 7;
    entry.face = QStringLiteral("DejaVu Sans");
    entry.text = QStringLiteral("accent");
    return entry;
}

// Opens the entry dialog on a target entry. The controls and the working copy change while the
// dialog is open, and the target is compared afterwards: OK writes to it, Cancel and a refused OK
// do not.
class SymbolsSingleParameter : public ::testing::Test {
protected:
    void Open(const SymbolEntry& entry) {
        // The dialog stores into this member on OK, so it has to be set before the dialog is made.
        // A second call resets it as well, which lets a test run its cases one after the other.
        target = entry;
        dialog = std::make_unique<CSymbolsSingleParameterDlg>(target, PreviewNoteFont(&song), nvtest::SharedPainter(),
                                                              nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    template <typename Widget = QWidget>
    Widget* Control(int id) {
        // Controls are found by their id as object name. A wrong id or widget type is reported
        // here with the id, but the null pointer is still returned and the callers use it at once.
        auto* control = dialog->findChild<Widget*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    void Click(int id) { Control<QAbstractButton>(id)->click(); }
    // Typed over what the edit holds.
    static void Type(QLineEdit& edit, const QString& text) {
        // Deleting first makes an empty text work too: keyClicks sends nothing then, and the edit
        // ends up empty. The keys reach the edit as a user's would, which setText does not do.
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, text);
    }
    QLineEdit& SizeEdit() { return *Control<QComboBox>(CSymbolsSingleParameterDlg::kSizeCombo)->lineEdit(); }

    nvtest::CGlobalStateGuard guard;
    nvtest::CScriptedMessageBoxes boxes;
    CMusicScore song;
    SymbolEntry target;
    // Declared last so that it is destroyed first, while the target and the song still exist.
    std::unique_ptr<CSymbolsSingleParameterDlg> dialog;
};

TEST_F(SymbolsSingleParameter, OpensOnTheEntry) {
    Open(GlyphEntry());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("符号参数"));
    EXPECT_EQ(Control<QComboBox>(CSymbolsSingleParameterDlg::kSizeCombo)->currentText(), QStringLiteral("12"));
    EXPECT_EQ(Control<QComboBox>(CSymbolsSingleParameterDlg::kTypeCombo)->currentText(), QStringLiteral("普通符号"));
    EXPECT_EQ(Control<QComboBox>(CSymbolsSingleParameterDlg::kTypeCombo)->count(), 13);
    EXPECT_EQ(Control<QLineEdit>(CSymbolsSingleParameterDlg::kShortcut)->text(), QStringLiteral("Q"));
    EXPECT_EQ(Control<QLineEdit>(CSymbolsSingleParameterDlg::kText)->text(), QStringLiteral("accent"));
    EXPECT_EQ(Control<QLineEdit>(CSymbolsSingleParameterDlg::kButtonId)->text(), QStringLiteral("7"));
    EXPECT_EQ(Control<QLineEdit>(CSymbolsSingleParameterDlg::kXOffset)->text(), QStringLiteral("4"));
    EXPECT_EQ(Control<QLineEdit>(CSymbolsSingleParameterDlg::kYOffset)->text(), QStringLiteral("-3"));
    // The placement buttons have consecutive ids from kAbove on, so the entry's placement 1 is the
    // button after it.
    EXPECT_TRUE(Control<QRadioButton>(CSymbolsSingleParameterDlg::kAbove + 1)->isChecked());
    // The entry is not a text, so the font button is off and the size can be chosen. The type is
    // shown for information only.
    EXPECT_FALSE(Control(CSymbolsSingleParameterDlg::kFontButton)->isEnabled());
    EXPECT_TRUE(Control(CSymbolsSingleParameterDlg::kSizeCombo)->isEnabled());
    EXPECT_FALSE(Control(CSymbolsSingleParameterDlg::kTypeCombo)->isEnabled());
    // Opening counts as typing the shortcut: the modifier is gone at once.
    EXPECT_EQ(dialog->WorkingCopy().modifier, 0);
    // The lost modifier is a change of the working copy alone; the target still has its 2.
    EXPECT_EQ(target, GlyphEntry());
}

TEST_F(SymbolsSingleParameter, TypedSizesOutsideTheRangeBecomeSix) {
    struct Case {
        const char* typed;
        int stored;
    };
    // Sizes past the limits are not moved to the nearest one: 2 and 500 both become 6, while 3 and
    // 300 are stored as typed.
    for (const Case c : {Case{"0", 6}, Case{"3", 3}, Case{"500", 6}, Case{"300", 300}, Case{"2", 6}}) {
        SCOPED_TRACE(c.typed);
        Open(GlyphEntry());
        Type(SizeEdit(), QString::fromLatin1(c.typed));
        Click(1);
        EXPECT_EQ(target.size, c.stored);
    }
    Open(GlyphEntry());
    // A choice from the list goes another way than typing, and the signal for it has to be sent by
    // hand.
    emit Control<QComboBox>(CSymbolsSingleParameterDlg::kSizeCombo)->textActivated(QStringLiteral("20"));
    Click(1);
    EXPECT_EQ(target.size, 20);
}

TEST_F(SymbolsSingleParameter, TheShortcutIsUpperCasedWithoutModifier) {
    Open(GlyphEntry());
    Type(*Control<QLineEdit>(CSymbolsSingleParameterDlg::kShortcut), QStringLiteral("a"));
    // The edit keeps the small letter as typed; only the stored key is turned into a capital.
    EXPECT_EQ(Control<QLineEdit>(CSymbolsSingleParameterDlg::kShortcut)->text(), QStringLiteral("a"));
    Click(1);
    EXPECT_EQ(target.shortcutKey, u'A');
    EXPECT_EQ(target.modifier, 0);
    Open(GlyphEntry());
    Type(*Control<QLineEdit>(CSymbolsSingleParameterDlg::kShortcut), QString());
    Click(1);
    // An emptied edit removes the shortcut, stored as 0.
    EXPECT_EQ(target.shortcutKey, 0);
}

TEST_F(SymbolsSingleParameter, TheTypeIsShownAndKept) {
    struct Case {
        int type;
        const char16_t* shown;
    };
    // Two types share one text and the unknown type 25 is shown like an ordinary symbol, so the
    // type cannot be worked out again from the row shown.
    const Case cases[] = {{kEntrySymbol, u"多声部小节线"}, {kEntryMultiBar, u"多声部小节线"}, {kEntryText, u"文字或表情"},
                          {kEntryCommand, u"符号按钮"},     {kEntryBarLine, u"小节线"},       {25, u"普通符号"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SymbolEntry entry = GlyphEntry();
        entry.type = c.type;
        Open(entry);
        EXPECT_EQ(Control<QComboBox>(CSymbolsSingleParameterDlg::kTypeCombo)->currentText(), QString::fromUtf16(c.shown));
        // A text entry is the opposite of the others: its font comes from the font button, and the
        // style list is off.
        EXPECT_EQ(Control(CSymbolsSingleParameterDlg::kFontButton)->isEnabled(), c.type == kEntryText);
        EXPECT_EQ(Control(CSymbolsSingleParameterDlg::kStyleCombo)->isEnabled(), c.type != kEntryText);
        Click(1);
        // OK must hand back the type it was given, even 25, and not the one the row stands for.
        EXPECT_EQ(target.type, c.type);
    }
}

TEST_F(SymbolsSingleParameter, OffsetsAreHeldToAHundred) {
    struct Case {
        const char* typed;
        int stored;
        const char* shown;
    };
    // Numbers are held to -100..100 and written back while typing: "150" passes through 1 and 15,
    // and turns into 100 with the last digit. Text that is no number stays in the edit but is
    // stored as 0.
    const Case cases[] = {{"150", 100, "100"}, {"-250", -100, "-100"}, {"-42", -42, "-42"}, {"x", 0, "x"}};
    for (int id : {CSymbolsSingleParameterDlg::kXOffset, CSymbolsSingleParameterDlg::kYOffset}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << id << " " << c.typed);
            Open(GlyphEntry());
            auto& edit = *Control<QLineEdit>(id);
            Type(edit, QString::fromLatin1(c.typed));
            EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
            Click(1);
            // The same cases run for both offsets, so the field to compare follows the edit that
            // was typed into.
            EXPECT_EQ(id == CSymbolsSingleParameterDlg::kXOffset ? target.xOffset : target.yOffset, c.stored);
        }
    }
}

// A step of an offset's arrows writes the other fields again from the working
// copy: a text typed since is lost unless a placement click took it.
TEST_F(SymbolsSingleParameter, AnOffsetStepWritesTheFieldsAgain) {
    Open(GlyphEntry());
    auto& text = *Control<QLineEdit>(CSymbolsSingleParameterDlg::kText);
    Type(text, QStringLiteral("typed"));
    auto* spin = Control<QAbstractSpinBox>(CSymbolsSingleParameterDlg::kXSpin);
    // The step goes from the entry's 4 to 5, and the typed text falls back to "accent" because the
    // working copy never received it.
    spin->stepBy(1);
    EXPECT_EQ(Control<QLineEdit>(CSymbolsSingleParameterDlg::kXOffset)->text(), QStringLiteral("5"));
    EXPECT_EQ(text.text(), QStringLiteral("accent"));

    Type(text, QStringLiteral("kept"));
    // The placement click takes the typed text into the working copy, so the next step, from 5
    // down to 3, writes back "kept".
    Click(CSymbolsSingleParameterDlg::kAbove + 3);
    spin->stepBy(-2);
    EXPECT_EQ(text.text(), QStringLiteral("kept"));
    Click(1);
    EXPECT_EQ(target.xOffset, 3);
    EXPECT_EQ(target.placement, 3);
    EXPECT_EQ(target.text, QStringLiteral("kept"));
}

TEST_F(SymbolsSingleParameter, CancelChangesNothing) {
    Open(GlyphEntry());
    Type(SizeEdit(), QStringLiteral("18"));
    Type(*Control<QLineEdit>(CSymbolsSingleParameterDlg::kShortcut), QStringLiteral("z"));
    Type(*Control<QLineEdit>(CSymbolsSingleParameterDlg::kXOffset), QStringLiteral("50"));
    // Several kinds of control are changed before Cancel: a list, two edits and a placement
    // button, none of which may reach the target.
    Click(CSymbolsSingleParameterDlg::kAbove);
    Click(2);
    EXPECT_EQ(target, GlyphEntry());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(SymbolsSingleParameter, AButtonIdThatIsNoNumberIsRefused) {
    Open(GlyphEntry());
    Type(*Control<QLineEdit>(CSymbolsSingleParameterDlg::kShortcut), QStringLiteral("z"));
    // Set directly, so that the text arrives in the edit whatever it does with typed letters.
    Control<QLineEdit>(CSymbolsSingleParameterDlg::kButtonId)->setText(QStringLiteral("x7"));
    Click(1);
    ASSERT_EQ(boxes.Shown().size(), 1U);
    EXPECT_EQ(boxes.Shown()[0], nvtest::ExchangeErrorBox(CSymbolsSingleParameterDlg::kButtonId));
    EXPECT_TRUE(dialog->isVisible());
    // Nothing is stored when one field fails: the shortcut typed before was fine, yet the target
    // still has the old one.
    EXPECT_EQ(target, GlyphEntry());
    // A number again: taken.
    Control<QLineEdit>(CSymbolsSingleParameterDlg::kButtonId)->setText(QStringLiteral("9"));
    Click(1);
    EXPECT_EQ(target.commandId, 9);
    // The shortcut typed before the refusal was kept in the open dialog and is stored by the
    // second OK.
    EXPECT_EQ(target.shortcutKey, u'Z');
}

// ---- the preview ----

class SymbolPreview : public SymbolsSingleParameter {
protected:
    // Gives the song a default note font that differs from the entry's face and from the track's
    // font used later, so the face of the drawn digit tells where it came from. It has to run
    // before Open, which hands the font to the dialog.
    void SetUp() override {
        midi::NotationSettings defaults = song.GetDefaultNotation();
        defaults.noteFont.Describe(CScoreFont::PlainDescription(QStringLiteral("DejaVu Serif"), 20));
        CSongBuilder(song).SetDefaultNotationFrom(defaults);
    }
    std::vector<DrawCommand> Drawn() {
        // A fixed size, so that the expected positions can be worked out from 200 x 140.
        dialog->Preview().resize(200, 140);
        gdi::CDcState dc;
        dialog->Preview().DrawPreview(dc);
        return dc.Commands();
    }
    // The pointer leads into the vector passed in, which therefore has to be a variable that lives
    // on; the result of Drawn() must not be passed directly. Null when no command has that text.
    static const DrawCommand* TextOf(const std::vector<DrawCommand>& drawn, const QString& text) {
        const auto found = std::find_if(drawn.begin(), drawn.end(),
                                        [&](const DrawCommand& command) { return command.text == text; });
        return found == drawn.end() ? nullptr : &*found;
    }
};

TEST_F(SymbolPreview, TheDigitIsInTheCurrentTracksNoteFontElseTheSongsDefault) {
    Open(GlyphEntry());
    auto drawn = Drawn();
    const DrawCommand* digit = TextOf(drawn, QStringLiteral("6"));
    ASSERT_NE(digit, nullptr);
    EXPECT_EQ(digit->face, QStringLiteral("DejaVu Serif"));

    midi::CMidiTrack& track = nvtest::AddTrack(song);
    track.GetNotation().noteFont.Describe(CScoreFont::PlainDescription(QStringLiteral("DejaVu Sans Mono"), 20));
    // Without a current track the song's default font is used. The dialog gets its font when it is
    // made, so it has to be opened again to show the track's.
    song.SetCurrentTrack(0);
    Open(GlyphEntry());
    drawn = Drawn();
    // Looked up again, since the assignment to drawn has replaced the commands the old pointer led
    // to.
    digit = TextOf(drawn, QStringLiteral("6"));
    ASSERT_NE(digit, nullptr);
    EXPECT_EQ(digit->face, QStringLiteral("DejaVu Sans Mono"));
}

TEST_F(SymbolPreview, TheEntrySitsWherePlacedAtTheDigit) {
    for (int placement : {0, 1, 2, 3}) {
        SCOPED_TRACE(placement);
        SymbolEntry entry = GlyphEntry();
        entry.placement = placement;
        Open(entry);
        const auto drawn = Drawn();
        // The left edge and the bottom of the digit: 94 and 76 in a preview of 200 x 140.
        const int x0 = 200 / 2 - 6;
        const int y0 = 140 / 2 + 6;
        QSize digitSize;
        gdi::CDcState measure;
        // Measured on a drawing context of its own with the font the dialog was given, so the
        // expected box has the digit's real size and nothing is added to the preview's commands.
        nvtest::SharedPainter().GetTextExtent(digitSize, &measure, PreviewNoteFont(&song).Font(), QStringLiteral("6"));
        const platform::Rect reference{x0, y0 - digitSize.height(), x0 + digitSize.width(), y0};
        // The expected place comes from the same function on the working copy, so this test checks
        // that the preview passes it the digit's box and the entry, not the placement arithmetic
        // itself.
        const platform::Rect placed = PlaceAtNote(reference, dialog->WorkingCopy());

        const DrawCommand* digit = TextOf(drawn, QStringLiteral("6"));
        ASSERT_NE(digit, nullptr);
        EXPECT_EQ(digit->pos, QPoint(reference.left, reference.top));
        // The entry's glyph is recognised by its character code, as it has no text to search for.
        const auto glyph = std::find_if(drawn.begin(), drawn.end(),
                                        [](const DrawCommand& command) { return command.code == 0x41; });
        ASSERT_NE(glyph, drawn.end());
        EXPECT_EQ(glyph->pos, QPoint(placed.left, placed.top));
        EXPECT_EQ(glyph->face, QStringLiteral("DejaVu Sans"));
        // Two blue frames of four sides: the digit's and the entry's.
        const auto lines = OfKind(drawn, DrawCommand::Kind::Line);
        const auto blue = std::count_if(lines.begin(), lines.end(),
                                        [](const DrawCommand& line) { return line.colour == kBlue; });
        EXPECT_EQ(blue, 8);
        const auto background = OfKind(drawn, DrawCommand::Kind::FillRect);
        ASSERT_EQ(background.size(), 1U);
        EXPECT_EQ(background[0].colour, MakeColorRef(250, 250, 250));
    }
}

TEST_F(SymbolPreview, ATextEntryShowsItsText) {
    SymbolEntry entry = GlyphEntry();
    // The entry still has its glyph code 0x41; the type alone decides that the text is drawn, in
    // the entry's own face.
    entry.type = kEntryText;
    entry.size = 24;
    entry.text = QStringLiteral("dolce");
    Open(entry);
    const auto drawn = Drawn();
    const DrawCommand* text = TextOf(drawn, QStringLiteral("dolce"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->face, QStringLiteral("DejaVu Sans"));
}

} // namespace
