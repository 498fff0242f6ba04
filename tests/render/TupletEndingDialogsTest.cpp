// The dialogs of the tuplet mark and the ending mark: what they open with,
// what OK gives the mark, and that a refused or cancelled dialog changes nothing.
#include "symbols/ArcNCtrl.h"
#include "symbols/BarLineCtrls.h"
#include "symbols/dialogs/ArcNPropertyDlg.h"
#include "symbols/dialogs/BarEndSkipDlg.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "symbols/dialogs/SymbolPropertyDialogs.h"
#include "tests/render/PainterHost.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "texts/LangTexts.h"
#include "ui/FontNameCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using nvtest::RunDialog;

// Supplies the two marks the dialogs edit. Each test makes its own mark and dialog, changes the
// fields directly and then compares the mark, which must change only through OK. Both marks sit on
// the page without a row, so their bounds are plain page coordinates.
class TupletEndingDialogs : public nvtest::PainterTest {
protected:
    // A bracket 100 wide and 30 high. The tests check against these starting values after a
    // refusal or a cancel, so the values they type in must differ from them.
    CArcNCtrl Bracket() {
        CArcNCtrl mark(kOnPage, kNoRow, CArcNCtrl::kBracket, 1);
        mark.SetBounds(m_scene, 100, 50, 200, 80, nullptr);
        mark.SetLineWidth(2);
        mark.SetRightEndOffset(-4);
        mark.SetText(QStringLiteral("5"));
        return mark;
    }
    // Leaves the border style at its default, which the cancel test expects to be kBothHooks.
    CBarLineCtrls Ending(const QString& text) {
        CBarLineCtrls mark(kOnPage, kNoRow, NewSymbolStyle{CBarLineCtrls::kEndingCode, 0});
        mark.SetText(text);
        return mark;
    }

    // Records the message boxes a test causes, so that a refusal can be checked by count, text and
    // caption and needs nobody to answer it.
    nvtest::CScriptedMessageBoxes m_boxes;
};

// The dialog is built but never run, so this checks what the constructor fills in and how the two
// shape buttons switch the bracket items, all without an event loop.
TEST_F(TupletEndingDialogs, TheTupletDialogOpensOnTheMarkAndShowsTheBracketItemsForABracketOnly) {
    CArcNCtrl mark = Bracket();
    CArcNPropertyDlg dialog(mark, m_scene);
    EXPECT_EQ(dialog.windowTitle(), g_LangTexts().Row(438));
    EXPECT_EQ(dialog.LineWidthEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("5"));
    EXPECT_EQ(dialog.OffsetEdit()->text(), QStringLiteral("-4"));
    EXPECT_TRUE(dialog.OpenUpwardBox()->isChecked());
    EXPECT_TRUE(dialog.BracketButton()->isChecked());
    EXPECT_TRUE(dialog.ShowsBracketItems());
    EXPECT_EQ(dialog.FontSample()->GetScoreFont().GetDescription(), mark.GetFont().GetDescription());

    dialog.ArcButton()->click();
    EXPECT_FALSE(dialog.ShowsBracketItems());
    dialog.BracketButton()->click();
    EXPECT_TRUE(dialog.ShowsBracketItems());
}

TEST_F(TupletEndingDialogs, OkGivesTheMarkTheValuesAndRaisesABracketForItsHooks) {
    CArcNCtrl mark = Bracket();
    CArcNPropertyDlg dialog(mark, m_scene);
    const int result = RunDialog(dialog, [&dialog] {
        dialog.LineWidthEdit()->setText(QStringLiteral("3"));
        dialog.TextEdit()->setText(QStringLiteral("6"));
        // The hooks are what the height leaves over the offset: 30 - 28 = 2, which is too short.
        // One step of 3 makes the height 33 and the hooks 5, and with the top at 50 the bottom
        // moves to 83.
        dialog.OffsetEdit()->setText(QStringLiteral("28"));
        dialog.OpenUpwardBox()->setChecked(false);
        dialog.accept();
    });
    ASSERT_EQ(result, CArcNPropertyDlg::kIdOk);
    EXPECT_EQ(mark.GetLineWidth(), 3);
    EXPECT_EQ(mark.GetText(), QStringLiteral("6"));
    EXPECT_EQ(mark.GetRightEndOffset(), 28);
    EXPECT_EQ(mark.GetOpenUpward(), 0);
    EXPECT_EQ(mark.GetShape(), CArcNCtrl::kBracket);
    EXPECT_EQ(mark.GetHeight(), 33) << "30 pixels leave hooks of 2: raised by 3 until they are longer than 3";
    EXPECT_EQ(mark.GetPageRect().bottom, 83);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(TupletEndingDialogs, AFieldThatIsNoWholeNumberIsRefusedAndTheDialogStaysOpen) {
    struct Case {
        const char* what;
        std::function<QLineEdit*(CArcNPropertyDlg&)> edit;
        unsigned id;
    };
    // Each case pairs a field with its control id, because the message names the field by that
    // number.
    const Case cases[] = {
        {"offset", [](CArcNPropertyDlg& d) { return d.OffsetEdit(); }, CArcNPropertyDlg::kIdRightEndOffset},
        {"line width", [](CArcNPropertyDlg& d) { return d.LineWidthEdit(); }, CArcNPropertyDlg::kIdLineWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArcNCtrl mark = Bracket();
        CArcNPropertyDlg dialog(mark, m_scene);
        // The recorder lives for the whole test, so the second case already finds the box of the
        // first. Only the growth by one counts.
        const std::size_t boxesBefore = m_boxes.Shown().size();
        bool stayedOpen = false;
        const int result = RunDialog(dialog, [&] {
            c.edit(dialog)->setText(QStringLiteral("4x"));
            // A valid change next to the bad one. It must not reach the mark either, which shows
            // that OK stores all the fields or none.
            dialog.TextEdit()->setText(QStringLiteral("7"));
            dialog.accept();
            stayedOpen = dialog.isVisible();
            // Checked before the dialog is rejected, while it is still open after the refused OK,
            // so a partial store cannot go unnoticed.
            EXPECT_EQ(mark.GetText(), QStringLiteral("5")) << "nothing stored";
            EXPECT_EQ(mark.GetLineWidth(), 2);
            EXPECT_EQ(mark.GetRightEndOffset(), -4);
            // The refused OK left the dialog open, so it has to be closed here for RunDialog to
            // return.
            dialog.reject();
        });
        EXPECT_EQ(result, CArcNPropertyDlg::kIdCancel);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(m_boxes.Shown().size(), boxesBefore + 1);
        EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("DDX error during exchange with control: %1").arg(c.id));
        EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("DovizezEredo1"));
        EXPECT_EQ(mark.GetText(), QStringLiteral("5"));
    }
}

TEST_F(TupletEndingDialogs, CancelledDialogsLeaveTheMarksAndAnswerThatNothingChanged) {
    CArcNCtrl tuplet = Bracket();
    // Has to be queued before the dialog opens, because the opening call returns only once the
    // dialog is closed. The timer fires inside the dialog's own event loop, where the dialog is
    // the active modal widget.
    QTimer::singleShot(0, [] {
        auto* opened = dynamic_cast<CArcNPropertyDlg*>(QApplication::activeModalWidget());
        // The cast also checks that a tuplet mark opens the tuplet dialog and no other.
        ASSERT_NE(opened, nullptr);
        opened->TextEdit()->setText(QStringLiteral("9"));
        opened->ArcButton()->click();
        opened->reject();
    });
    // The answer 0 tells the caller that nothing changed, although the text and the shape were
    // edited before the cancel.
    EXPECT_EQ(OpenSymbolPropertyDialog(m_scene, tuplet, nullptr), 0);
    EXPECT_EQ(tuplet.GetText(), QStringLiteral("5"));
    EXPECT_EQ(tuplet.GetShape(), CArcNCtrl::kBracket);

    CBarLineCtrls ending = Ending(QStringLiteral("1."));
    QTimer::singleShot(0, [] {
        auto* opened = dynamic_cast<CBarEndSkipDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(opened, nullptr);
        // Both the box and the style are changed, so the text and the border style compared below
        // would show a leak from either.
        opened->Box(3)->click();
        opened->StyleList()->setCurrentIndex(2);
        opened->reject();
    });
    EXPECT_EQ(OpenSymbolPropertyDialog(m_scene, ending, nullptr), 0);
    EXPECT_EQ(ending.GetText(), QStringLiteral("1."));
    EXPECT_EQ(ending.GetBorderStyle(), CBarLineCtrls::kBothHooks);
}

TEST_F(TupletEndingDialogs, TheEndingDialogChecksTheBoxesItsTextNamesAndComposesTheTextFromThem) {
    struct Case {
        const char* what;
        QString text;
        std::array<bool, 8> checked;
    };
    // The empty braces leave all eight flags false, so a word checks no box. In "9.8." the 9 has
    // no box and is passed over, while the 8 after it is still read.
    const Case cases[] = {
        {"2.4.", QStringLiteral("2.4."), {false, true, false, true, false, false, false, false}},
        {"1.", QStringLiteral("1."), {true, false, false, false, false, false, false, false}},
        {"a word", QStringLiteral("Fine"), {}},
        {"past 8", QStringLiteral("9.8."), {false, false, false, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBarLineCtrls mark = Ending(c.text);
        CBarEndSkipDlg dialog(mark);
        for (int box = 1; box <= 8; ++box)
            EXPECT_EQ(dialog.Box(box)->isChecked(), c.checked[static_cast<std::size_t>(box - 1)]) << box;
        // The text is shown as it stands, even where the boxes cannot express it, as with the word
        // or the 9.
        EXPECT_EQ(dialog.TextEdit()->text(), c.text);
    }

    CBarLineCtrls mark = Ending(QStringLiteral("1."));
    CBarEndSkipDlg dialog(mark);
    EXPECT_EQ(dialog.windowTitle(), g_LangTexts().Row(445));
    // Box 1 starts out checked from the text "1.", so this click clears it. With 2 and 4 then
    // checked the text is composed anew as "2.4.", and clearing those two leaves it empty.
    dialog.Box(1)->click();
    dialog.Box(2)->click();
    dialog.Box(4)->click();
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("2.4."));
    dialog.Box(2)->click();
    dialog.Box(4)->click();
    EXPECT_EQ(dialog.TextEdit()->text(), QString()) << "no box, no text";
}

TEST_F(TupletEndingDialogs, OkGivesTheEndingItsTextFontAndStyleFromAPlainList) {
    CBarLineCtrls mark = Ending(QStringLiteral("2.4."));
    // Set to something other than the default kBothHooks, so that the list's opening index is seen
    // to come from the mark.
    mark.SetBorderStyle(CBarLineCtrls::kNoRightHook);
    CBarEndSkipDlg dialog(mark);
    EXPECT_FALSE(dialog.StyleList()->isEditable()) << "no typed style";
    ASSERT_EQ(dialog.StyleList()->count(), 3);
    EXPECT_EQ(dialog.StyleList()->itemText(2), QStringLiteral("无左边框"));
    // The position in the list is the style value itself, so the order of the entries has to match
    // the constants.
    EXPECT_EQ(dialog.StyleList()->currentIndex(), CBarLineCtrls::kNoRightHook);

    const int result = RunDialog(dialog, [&dialog] {
        // Two modal dialogs are nested here. The click on the font button returns only after the
        // font dialog closes, so its answer is queued first. By then the font dialog is the
        // innermost modal widget, and the ending dialog below it waits.
        QTimer::singleShot(0, [] {
            auto* fonts = dynamic_cast<CFontDialogEx*>(QApplication::activeModalWidget());
            ASSERT_NE(fonts, nullptr);
            QFont font(QStringLiteral("DejaVu Serif"));
            font.setPixelSize(24);
            fonts->FontChooser()->setCurrentFont(font);
            fonts->accept();
        });
        dialog.FontButton()->click();
        // Set after the font dialog has closed. The text names no box, and OK still stores it as
        // typed.
        dialog.TextEdit()->setText(QStringLiteral("D.C."));
        dialog.StyleList()->setCurrentIndex(CBarLineCtrls::kNoLeftHook);
        dialog.accept();
    });
    ASSERT_EQ(result, CBarEndSkipDlg::kIdOk);
    EXPECT_EQ(mark.GetText(), QStringLiteral("D.C."));
    EXPECT_EQ(mark.GetBorderStyle(), CBarLineCtrls::kNoLeftHook);
    EXPECT_EQ(mark.GetFont().GetDescription().FaceName(), QStringLiteral("DejaVu Serif"));
    // Choosing a font in the dialog also ends the mark's use of its default font.
    EXPECT_FALSE(mark.HasDefaultFont());
}

} // namespace
