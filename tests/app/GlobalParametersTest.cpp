// The global parameter dialog opened through the Setting menu of the main
// frame, its two pages driven as a user drives them; the layout the score is
// drawn with, the user's settings and the document's modified flag are checked
// afterwards.
#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "dialogs/GlobalParaAllDlg.h"
#include "shell/ScoreDrawing.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"
#include "ui/ColorStatic.h"
#include "ui/DialogTabCtrl.h"
#include "ui/GridCells.h"

#include "tests/app/FrameTestBench.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Page1 = CGlobalParaSheet1Dlg;
using Page2 = CGlobalParaSheet2Dlg;

// List positions of the parameter types.
constexpr int kNoteType = 0;
constexpr int kArcType = 2;
constexpr int kBarNumberType = 3;

// Each test opens the dialog through its menu command and looks at the frame's layout, settings
// and document after the dialog has closed. The accessors go through the frame at every call, so
// they show what the dialog has just written.
class GlobalParameters : public nvtest::CFrameTest {
protected:
    using Dlg = CGlobalParaAllDlg;

    // A reference to the live layout. Tests that need the earlier state copy it into a local
    // variable first, as the reference would follow every change.
    const NotationLayout& Current() { return Frame().Services().Drawing().GetNotationLayout(); }
    UserSettings& Settings() { return Frame().Services().Settings().User(); }
    CSongDocument& Document() { return Frame().Document(); }

    // Runs the command; the dialog goes to the steps, and is cancelled after
    // them if it is still open.
    void Run(const std::function<void(Dlg&)>& steps) {
        Frame();
        // The lambda runs while the dialog is open, and the call returns after it has closed. An
        // ASSERT that fails in a helper or lambda leaves only that function, not the whole test.
        ASSERT_TRUE(RunDialog<Dlg>(commands::kSettingGlobalParameters, [&](Dlg& dialog) {
            steps(dialog);
            // Steps that press OK successfully have closed the dialog already. Steps that only
            // check, or whose OK was refused, leave it open, and it has to be closed here for the
            // command to return.
            if (dialog.isVisible())
                dialog.reject();
        }));
    }
    static CGridCtrl::CGrid& Grid(Dlg& dialog) { return dialog.LayoutPage().Grid().Grid(); }
    // Reads the value held by the cell. Text still in an open editor is not part of it until the
    // edit ends.
    static QString Cell(Dlg& dialog, int row, int column) {
        return dialog.LayoutPage().Grid().GetCellValue(row, column).TextValue();
    }
    // Opens the row's value editor and types the text, without ending the edit.
    static void Type(Dlg& dialog, int row, const QString& text) {
        CGridCtrl::CGrid& grid = Grid(dialog);
        ASSERT_TRUE(grid.SelectRow(row));
        grid.BeginEdit(row, Page1::kValueColumn);
        ASSERT_TRUE(grid.IsEditing());
        // The editor belongs to the cell object of the column, not to a single row, so it is
        // fetched after BeginEdit has opened it for the wanted row.
        auto* editor = qobject_cast<QLineEdit*>(grid.Column(Page1::kValueColumn).m_cell->Editor());
        ASSERT_NE(editor, nullptr);
        // Replaces the whole text and leaves the edit open, so that each test chooses what ends
        // it: EndEdit, another type, Apply or OK.
        editor->setText(text);
    }
    // Changing the current row acts like the user's choice: it ends an open edit first, and if the
    // value is refused the list returns to the earlier type.
    static void ChooseType(Dlg& dialog, int type) { dialog.LayoutPage().TypeList().setCurrentRow(type); }
    // Takes the widget that holds the button: the dialog itself for OK, which has id 1, or a page
    // for its own buttons such as Apply and Default.
    static void Click(const QWidget& dialog, int id) { Control<QAbstractButton>(dialog, id).click(); }
    static QLineEdit& Field(Dlg& dialog, int id) { return Control<QLineEdit>(dialog.PlayLinesPage(), id); }
};

// The dialog's and the page's texts in the language of the moment.
TEST_F(GlobalParameters, OpensOnTheLayoutPageWithTheNoteParametersAtTheirDefaults) {
    const struct {
        std::int32_t language;
        const char* caption;
        const char* layoutTab;
        const char* playLinesTab;
        const char* arcType;
        const char* firstName;
        const char* nameTitle;
        const char* valueTitle;
        const char* flatness;
    } cases[] = {
        {CLangTexts::kSimplifiedChinese, "全局参数", "全局变量", "播放显示", "连音线参数", "[线]---减(增)时线粗细(*H)", "参数名        ", "参数值",
         "连音线扁度(0.01-0.50)"},
        {CLangTexts::kEnglish, "Global Parameter", "Global Variables", "Play Display", "Arc Line", "[Note Line]-----Width(*H)", "Name      ", "Value", "Arc Flat(0.01-0.50)"},
    };
    Frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arcType);
        // Set before the dialog is opened, which takes its texts from the language in force at
        // that moment.
        g_LangTexts().SetLanguage(c.language);
        Run([&](Dlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(dialog.Tabs().Tabs().count(), 2);
            EXPECT_EQ(dialog.Tabs().Tabs().tabText(0), QString::fromUtf8(c.layoutTab));
            EXPECT_EQ(dialog.Tabs().Tabs().tabText(1), QString::fromUtf8(c.playLinesTab));
            EXPECT_EQ(dialog.Tabs().Tabs().currentIndex(), Dlg::kLayoutPage);
            // The selected tab and the page shown are separate things that have to agree, so both
            // are checked, along with the visibility of each page.
            EXPECT_EQ(dialog.Tabs().Container()->CurrentPage(), &dialog.LayoutPage());
            EXPECT_TRUE(dialog.LayoutPage().isVisible());
            EXPECT_FALSE(dialog.PlayLinesPage().isVisible());
            EXPECT_EQ(dialog.LayoutPage().TypeList().count(), 4);
            EXPECT_EQ(dialog.LayoutPage().TypeList().currentRow(), kNoteType);
            EXPECT_EQ(dialog.LayoutPage().TypeList().item(kArcType)->text(), QString::fromUtf8(c.arcType));
            ASSERT_EQ(Grid(dialog).RowCount(), 11);
            EXPECT_EQ(Cell(dialog, 0, 0), QString::fromUtf8(c.firstName));
            // Values are shown with two decimals, as "3.00" further down also shows; the stored
            // number may have more digits than the cell.
            EXPECT_EQ(Cell(dialog, 0, 1), QStringLiteral("0.05"));
            EXPECT_EQ(Cell(dialog, 1, 1), QStringLiteral("0.18"));
            EXPECT_EQ(Cell(dialog, 5, 1), QStringLiteral("0.45"));
            EXPECT_EQ(Cell(dialog, 10, 1), QStringLiteral("0.25"));
            EXPECT_EQ(Grid(dialog).Column(0).m_title, QString::fromUtf8(c.nameTitle));
            EXPECT_EQ(Grid(dialog).Column(1).m_title, QString::fromUtf8(c.valueTitle));
            // The grid is refilled for each type: 11 rows for notes, 4 for arcs and 3 for bar
            // numbers. A row index therefore means something only together with the type chosen.
            ChooseType(dialog, kArcType);
            ASSERT_EQ(Grid(dialog).RowCount(), 4);
            EXPECT_EQ(Cell(dialog, 1, 0), QString::fromUtf8(c.flatness));
            EXPECT_EQ(Cell(dialog, 3, 1), QStringLiteral("3.00"));
            ChooseType(dialog, kBarNumberType);
            EXPECT_EQ(Grid(dialog).RowCount(), 3);
        });
    }
}

// Values typed under two types, and one left in its open editor: all reach the
// layout on OK, the song is marked modified and the rest of the layout stays.
TEST_F(GlobalParameters, ValuesTypedUnderEveryTypeReachTheLayoutOnOk) {
    Frame();
    NotationLayout layout = Current();
    // The cell shows this as 0.13. If OK wrote back the text of every cell, the value would change
    // to 0.13 and the comparison at the end would fail.
    layout.durationLineWidth = 0.127f;
    Frame().Services().Drawing().SetNotationLayout(layout);
    // Cleared after the layout has been set, so the flag seen at the end can only come from the
    // dialog.
    Document().SetModified(false);
    Run([&](Dlg& dialog) {
        ChooseType(dialog, kArcType);
        Type(dialog, 0, QStringLiteral("0.09"));
        // The argument false ends the edit and keeps the typed text; the cell still shows 0.09
        // after two changes of type.
        Grid(dialog).EndEdit(false);
        ChooseType(dialog, kBarNumberType);
        // Blanks around the number are allowed. The edit is left open on purpose: choosing another
        // type has to end it and keep -4.5.
        Type(dialog, 1, QStringLiteral("  -4.5 "));
        // Back to the slurs: the typed value is still there.
        ChooseType(dialog, kArcType);
        EXPECT_EQ(Cell(dialog, 0, 1), QStringLiteral("0.09"));
        // Still in its editor when the tab changes and OK is pressed, so the value gets into the
        // layout only if the open edit is ended on the way.
        Type(dialog, 1, QStringLiteral("0.3"));
        dialog.Tabs().SetCurSel(Dlg::kPlayLinesPage);
        Click(dialog, 1);
        EXPECT_FALSE(dialog.isVisible());
    });
    // Built from the layout set at the start with just the three typed values changed, so the
    // comparison also catches any other field that OK might touch.
    NotationLayout expected = layout;
    expected.slurLineWidth = 0.09f;
    expected.slurFlatness = 0.3f;
    expected.barNumberOffsetX = -4.5f;
    EXPECT_EQ(Current(), expected);
    EXPECT_EQ(Current().durationLineWidth, 0.127f);   // left alone: every digit kept
    EXPECT_TRUE(Document().IsModified());
}

TEST_F(GlobalParameters, OkWithoutAChangeKeepsEveryDigitAndLeavesTheSongUnmodified) {
    Frame();
    NotationLayout layout = Current();
    layout.durationLineWidth = 0.127f;
    // Shown as 3.00, just as 0.127 is shown as 0.13. Neither is edited, so both must come back
    // with all their digits.
    layout.slurNoteGap = 2.996f;
    Frame().Services().Drawing().SetNotationLayout(layout);
    Document().SetModified(false);
    Run([&](Dlg& dialog) {
        EXPECT_EQ(Cell(dialog, 0, 1), QStringLiteral("0.13"));
        ChooseType(dialog, kArcType);
        // Retyping the value shown is no change.
        Type(dialog, 0, QStringLiteral("0.07"));
        // The last edit is still open, so OK ends it and finds the same value. The song is marked
        // modified only for a real difference, not for having been edited.
        Click(dialog, 1);
    });
    EXPECT_EQ(Current(), layout);
    EXPECT_FALSE(Document().IsModified());
}

// Refused values: the box for the grid, the row selected, the dialog open and
// the layout as it was, whether OK, Apply or another type ends the edit.
TEST_F(GlobalParameters, ValuesThatAreNoNumberOrOutOfRangeAreRefused) {
    Frame();
    const NotationLayout before = Current();
    const struct {
        const char* name;
        int row;
        const char* text;
        int ending;   // 1 OK, the page's Apply button, or -1 a choice of another type
    } cases[] = {
        {"letters", 1, "abc", 1},           {"a number and letters", 1, "1.5x", Page1::kApply},
        {"flatness 0.7", 1, "0.7", -1},     {"flatness 0.005", 1, "0.005", 1},
        {"height factor 1.4", 2, "1.4", 1}, {"empty", 3, "", Page1::kApply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes add up over the cases, so each case expects exactly one more than it started with.
        const std::size_t boxes = m_boxes.Shown().size();
        Run([&](Dlg& dialog) {
            ChooseType(dialog, kArcType);
            Type(dialog, c.row, QString::fromUtf8(c.text));
            // Choosing another type has to be undone when the edit is refused, so the list must
            // again stand on the arc type. In the other branch the cast gives both operands the
            // common type QWidget, since the OK button is on the dialog and Apply on the page.
            if (c.ending == -1)
                ChooseType(dialog, kNoteType);
            else
                Click(c.ending == 1 ? static_cast<QWidget&>(dialog) : dialog.LayoutPage(), c.ending);
            ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
            EXPECT_EQ(m_boxes.Shown().back(), nvtest::ExchangeErrorBox(Page1::kGridId));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.LayoutPage().ShownType(), kArcType);
            EXPECT_EQ(dialog.LayoutPage().TypeList().currentRow(), kArcType);
            EXPECT_EQ(Grid(dialog).SelectedRow(), c.row);
            // The editor stays open with the row selected, so the user can correct the value on
            // the spot.
            EXPECT_TRUE(Grid(dialog).IsEditing());
        });
        // Run has cancelled the dialog by now. The layout must be unchanged for the refused value
        // and for everything else on the page.
        EXPECT_EQ(Current(), before);
    }
}

TEST_F(GlobalParameters, RangeEndsAreAccepted) {
    Run([&](Dlg& dialog) {
        ChooseType(dialog, kArcType);
        // The upper end of the flatness range itself: limits are inclusive, where 0.7 is refused.
        Type(dialog, 1, QStringLiteral("0.50"));
        Grid(dialog).EndEdit(false);
        Type(dialog, 2, QStringLiteral("0.9"));
        // Apply writes the layout and leaves the dialog open. Run then cancels it, so the values
        // checked below also show that a cancel does not take back what was applied.
        Click(dialog.LayoutPage(), Page1::kApply);
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(Current().slurFlatness, 0.5f);
    EXPECT_EQ(Current().slurHeightFactor, 0.9f);
}

// Default also takes the dialog colours back to those of a fresh settings
// folder, on OK, and the windows open show them at once.
TEST_F(GlobalParameters, DefaultFillsTheWorkingValuesWhichOnlyOkWrites) {
    Frame();
    // Default-built settings supply the expected colours, so the test does not repeat their
    // values.
    const UserSettings fresh;
    // Three of the changed fields are on the page and must return to their defaults; the bar line
    // ratio is not, and must survive the reset.
    NotationLayout changed = Current();
    changed.dotOffsetY = 0.6f;
    changed.slurFlatness = 0.4f;
    changed.barNumberSizeRatio = 1.5f;
    changed.barLineWidthRatio = 1.7f;   // not a parameter of the page
    Frame().Services().Drawing().SetNotationLayout(changed);
    Settings().dialogColor = 0x00123456;
    Settings().customColors[1] = 0x00654321;
    const CToolWindow& window = *Frame().ToolWindows().Get(ToolWindowId::kInputTool);
    // Brings the window up to date with the colour just put into the settings; the assertion makes
    // sure of the starting state before the dialog is opened.
    Frame().ApplyUiTexts();
    ASSERT_EQ(window.BkColor(), 0x00123456U);
    // Cancel comes first because it must leave everything as it was, so the OK round starts from
    // the same changed state.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Run([&](Dlg& dialog) {
            ChooseType(dialog, kArcType);
            Click(dialog.LayoutPage(), Page1::kDefault);
            EXPECT_EQ(Cell(dialog, 1, 1), QStringLiteral("0.20"));
            // Default fills only the values the dialog works on; the layout in use stays as it was
            // until OK.
            EXPECT_EQ(Current(), changed);
            if (ok)
                Click(dialog, 1);
        });
        EXPECT_EQ(Settings().dialogColor, ok ? fresh.dialogColor : 0x00123456U);
        EXPECT_EQ(Settings().customColors[1], ok ? fresh.customColors[1] : 0x00654321U);
        EXPECT_EQ(window.BkColor(), Settings().dialogColor);
        // With OK the expected layout is the default one except for the ratio the page does not
        // offer. With Cancel it is the changed one, which already has 1.7, so the next line alters
        // nothing.
        NotationLayout expected = ok ? NotationLayout{} : changed;
        expected.barLineWidthRatio = 1.7f;
        EXPECT_EQ(Current(), expected);
    }
}

TEST_F(GlobalParameters, PlayLinePageShowsTheSettingsAndApplyHoldsThemToTheirRanges) {
    const struct {
        const char* transparency;
        const char* refresh;
        int storedTransparency;
        int storedRefresh;
    } cases[] = {{"10", "0", 30, 1}, {"300", "25", 255, 15}, {"200", "9", 200, 9}};
    // Values outside the range are moved to its nearer end rather than refused: transparency lies
    // between 30 and 255, refresh between 1 and 15. So 10 becomes 30, 300 becomes 255, 0 becomes 1
    // and 25 becomes 15, while 200 and 9 pass unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transparency);
        Settings().pagePlayLine = {0x000000FF, 3, 120};
        // The opacity 77 differs from the page line's 120 on purpose: there is a single
        // transparency field, and it is filled from the page line.
        Settings().scrollPlayLine = {0x0000FF00, 4, 77};
        Run([&](Dlg& dialog) {
            EXPECT_EQ(Field(dialog, Page2::kPageWidth).text(), QStringLiteral("3"));
            EXPECT_EQ(Field(dialog, Page2::kScrollWidth).text(), QStringLiteral("4"));
            EXPECT_EQ(Field(dialog, Page2::kTransparency).text(), QStringLiteral("120"));
            EXPECT_EQ(Control<CColorStatic>(dialog.PlayLinesPage(), Page2::kScrollSwatch).GetColor(), 0x0000FF00U);
            Field(dialog, Page2::kTransparency).setText(QString::fromUtf8(c.transparency));
            Field(dialog, Page2::kRefresh).setText(QString::fromUtf8(c.refresh));
            Field(dialog, Page2::kScrollWidth).setText(QStringLiteral("7"));
            Click(dialog, 1);
            EXPECT_FALSE(dialog.isVisible());
        });
        // The one transparency field is written to both play lines, so the scroll line loses its
        // own 77.
        EXPECT_EQ(Settings().pagePlayLine.opacity, c.storedTransparency);
        EXPECT_EQ(Settings().scrollPlayLine.opacity, c.storedTransparency);
        EXPECT_EQ(Settings().playLineRefresh, c.storedRefresh);
        EXPECT_EQ(Settings().scrollPlayLine.width, 7);
        // Only the scroll width was typed; the page line's width must not follow it as the opacity
        // does.
        EXPECT_EQ(Settings().pagePlayLine.width, 3);
    }
}

TEST_F(GlobalParameters, AFieldThatIsNoNumberOrANegativeWidthKeepsTheDialogOpen) {
    // Only plain whole numbers count: "1e2" is refused and not read as 100, an empty field is not
    // taken as 0, and a negative width is refused rather than moved into range.
    const struct {
        int field;
        const char* text;
    } cases[] = {{Page2::kPageWidth, "abc"},   {Page2::kInputWidth, "-2"}, {Page2::kTransparency, "1e2"},
                 {Page2::kRefresh, "six"},     {Page2::kScrollWidth, ""}};
    Frame();
    const UserSettings before = Settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const std::size_t boxes = m_boxes.Shown().size();
        Run([&](Dlg& dialog) {
            // Starts on the other page, so finding the play line page in front at the end shows
            // that the refusal switched to it.
            dialog.Tabs().SetCurSel(Dlg::kLayoutPage);
            // A valid change beside the refused one. It must not be stored either, since OK writes
            // all the fields or none. In the transparency case the next line overwrites it.
            Field(dialog, Page2::kTransparency).setText(QStringLiteral("99"));
            Field(dialog, c.field).setText(QString::fromUtf8(c.text));
            Click(dialog, 1);
            ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
            EXPECT_EQ(m_boxes.Shown().back(), nvtest::ExchangeErrorBox(c.field));
            EXPECT_TRUE(dialog.isVisible());
            // The page with the refused field is shown.
            EXPECT_EQ(dialog.Tabs().Container()->CurrentIndex(), Dlg::kPlayLinesPage);
        });
        EXPECT_EQ(Settings(), before);
    }
}

TEST_F(GlobalParameters, RoundHeadOutsideItsStatesShowsClearedAndTheHiddenModeIsCarriedThrough) {
    Frame();
    // Neither 0 nor 1, so the box shows cleared, and OK then stores the 0 that was shown in place
    // of the 5.
    Settings().roundPlayLineHead = 5;
    Settings().playLineFollowsNotes = 1;
    Run([&](Dlg& dialog) {
        EXPECT_FALSE(Control<QCheckBox>(dialog.PlayLinesPage(), Page2::kRoundHead).isChecked());
        EXPECT_FALSE(Control<QCheckBox>(dialog.PlayLinesPage(), Page2::kFollowNotes).isVisibleTo(&dialog));
        Click(dialog, 1);
    });
    EXPECT_EQ(Settings().roundPlayLineHead, 0);
    // The box for this setting is hidden, so the user cannot change it; OK must pass the stored 1
    // through and not reset it.
    EXPECT_EQ(Settings().playLineFollowsNotes, 1);
}

TEST_F(GlobalParameters, RestoreFillsThePageWhichOnlyOkWrites) {
    Frame();
    Settings().pagePlayLine = {0x000000FF, 3, 120};
    Settings().inputLine = {0x00FF0000, 1, 180};
    Settings().playLineRefresh = 9;
    Settings().roundPlayLineHead = 1;
    Settings().playLineFollowsNotes = 1;
    // A copy taken after the set-up. The cancelled round must match it in full, which also gives
    // the OK round the same start.
    const UserSettings before = Settings();
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Run([&](Dlg& dialog) {
            Click(dialog.PlayLinesPage(), Page2::kRestore);
            EXPECT_EQ(Field(dialog, Page2::kPageWidth).text(), QStringLiteral("5"));
            EXPECT_EQ(Field(dialog, Page2::kInputWidth).text(), QStringLiteral("2"));
            EXPECT_EQ(Field(dialog, Page2::kTransparency).text(), QStringLiteral("150"));
            EXPECT_EQ(Field(dialog, Page2::kRefresh).text(), QStringLiteral("6"));
            EXPECT_EQ(Control<CColorStatic>(dialog.PlayLinesPage(), Page2::kInputSwatch).GetColor(), 0x0080FFU);
            // Restore has filled the fields and swatches by now, but the settings are written only
            // by OK.
            EXPECT_EQ(Settings(), before);
            if (ok)
                Click(dialog, 1);
        });
        if (!ok) {
            EXPECT_EQ(Settings(), before);
            continue;
        }
        EXPECT_EQ(Settings().pagePlayLine, (UserSettings::LineStyle{0x0080FF, 5, 150}));
        EXPECT_EQ(Settings().scrollPlayLine, (UserSettings::LineStyle{0x0080FF, 5, 150}));
        // The 150 in the transparency field applies to the two play lines only; the input line
        // goes from 180 to full opacity, 255, which the page does not show in that field.
        EXPECT_EQ(Settings().inputLine, (UserSettings::LineStyle{0x0080FF, 2, 255}));
        EXPECT_EQ(Settings().playLineRefresh, 6);
        EXPECT_EQ(Settings().roundPlayLineHead, 0);
        // Restore leaves the hidden mode alone, so the 1 from the set-up is still there after OK.
        EXPECT_EQ(Settings().playLineFollowsNotes, 1);
    }
}

// The colour dialog's choice shows in the swatch at once and reaches the
// settings with OK; a cancelled colour dialog changes nothing.
TEST_F(GlobalParameters, ColourButtonsChooseTheLineColours) {
    Frame();
    Settings().inputLine.color = 0x00000001;
    Run([&](Dlg& dialog) {
        dialog.Tabs().SetCurSel(Dlg::kPlayLinesPage);
        const auto answerColours = [](const QColor& colour) {
            // Has to be queued before the button is clicked, because the colour dialog blocks
            // inside that click. The timer fires in the dialog's own event loop, after this
            // function has returned, which is why the colour is captured by value.
            QTimer::singleShot(0, qApp, [colour] {
                // Two modal dialogs are open at this point; the active one is the colour dialog on
                // top, not the parameter dialog beneath it.
                auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(colours, nullptr);
                // An invalid colour is the sign to cancel.
                if (!colour.isValid()) {
                    colours->reject();
                    return;
                }
                colours->setCurrentColor(colour);
                colours->accept();
            });
        };
        answerColours(QColor(0x11, 0x22, 0x33));
        Click(dialog.PlayLinesPage(), Page2::kScrollColour);
        // Colours are stored with red in the lowest byte, so red 0x11, green 0x22 and blue 0x33
        // become 0x00332211.
        EXPECT_EQ(Control<CColorStatic>(dialog.PlayLinesPage(), Page2::kScrollSwatch).GetColor(), 0x00332211U);
        answerColours(QColor());
        Click(dialog.PlayLinesPage(), Page2::kInputColour);
        EXPECT_EQ(Control<CColorStatic>(dialog.PlayLinesPage(), Page2::kInputSwatch).GetColor(), 0x00000001U);
        // The swatch has changed but the setting has not; that waits for the OK below.
        EXPECT_NE(Settings().scrollPlayLine.color, 0x00332211U);
        Click(dialog, 1);
    });
    EXPECT_EQ(Settings().scrollPlayLine.color, 0x00332211U);
    EXPECT_EQ(Settings().inputLine.color, 0x00000001U);
}

// What one page holds survives a visit to the other.
TEST_F(GlobalParameters, SwitchingTabsKeepsWhatWasTyped) {
    Run([&](Dlg& dialog) {
        Type(dialog, 0, QStringLiteral("0.11"));
        Grid(dialog).EndEdit(false);
        // Set on the tab bar itself, as a user's click would do it, so the page change has to
        // follow from the bar's signal and not from a call to SetCurSel.
        dialog.Tabs().Tabs().setCurrentIndex(Dlg::kPlayLinesPage);
        EXPECT_TRUE(dialog.PlayLinesPage().isVisible());
        EXPECT_FALSE(dialog.LayoutPage().isVisible());
        Field(dialog, Page2::kRefresh).setText(QStringLiteral("3"));
        dialog.Tabs().Tabs().setCurrentIndex(Dlg::kLayoutPage);
        // Nothing has been written to the layout or the settings at this point, so the value can
        // only come from the page, which must not reload when it is shown again.
        EXPECT_EQ(Cell(dialog, 0, 1), QStringLiteral("0.11"));
        dialog.Tabs().Tabs().setCurrentIndex(Dlg::kPlayLinesPage);
        EXPECT_EQ(Field(dialog, Page2::kRefresh).text(), QStringLiteral("3"));
    });
}

} // namespace
