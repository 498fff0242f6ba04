/*
 * Runs the score font dialog against a CScoreFont and checks what ends up in that font. NoteFont
 * builds the font to edit and ChooseFont picks a face and size in the dialog's chooser; RunDialog
 * then opens the dialog and calls a lambda that fills the edits and accepts or rejects it. After
 * an accepted run the target holds the new height, width and scales, and after a cancelled or
 * refused one it keeps its old values. The last tests cover the labels read from the language
 * table and the control that previews a font.
 */
#include "symbols/dialogs/FontDialogEx.h"
#include "ui/FontNameCtrl.h"

#include "tests/support/ModalAnswer.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using nvtest::RunDialog;

// Heights are negative as in a Windows LOGFONT, where the minus sign means a character height in
// pixels. The colour is a marker that lets a test see whether it survives a dialog or a control.
CScoreFont NoteFont(float squash, int height) {
    CScoreFont font(1.0f);
    LogFont description = CScoreFont::PlainDescription(QStringLiteral("DejaVu Sans"), height);
    font.CreateScaled(description, squash);
    font.SetTextColor(0x00112233);
    return font;
}

// The chooser works in points and the score font in pixels at 96 to the inch: 16 pixels become 16
// * 72 / 96 = 12 points, which the dialog turns back into a height of -16.
void ChooseFont(CFontDialogEx& dialog, int pixels) {
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSizeF(pixels * 72.0 / 96.0);
    dialog.FontChooser()->setCurrentFont(chosen);
}

TEST(FontDialog, AnUnsquashedChoiceKeepsItsHeightAndNoWidth) {
    CScoreFont target = NoteFont(1.0f, -20);
    CFontDialogEx dialog(target);
    EXPECT_EQ(dialog.InitialLogFont().width, 0);
    EXPECT_EQ(RunDialog(dialog, [&] {
                  ChooseFont(dialog, 16);
                  dialog.accept();
              }),
              CFontDialogEx::kIdOk);
    EXPECT_EQ(target.GetDescription().height, -16);
    EXPECT_EQ(target.GetDescription().width, 0);
    EXPECT_EQ(target.GetBaseHeight(), -16);
}

TEST(FontDialog, ASquashedChoiceKeepsTheUnsquashedHeightToOpenOn) {
    CScoreFont target = NoteFont(1.0f, -20);
    {
        CFontDialogEx dialog(target);
        ASSERT_EQ(RunDialog(dialog, [&] {
                      ChooseFont(dialog, 16);
                      dialog.SquashEdit()->setText(QStringLiteral("0.5"));
                      dialog.accept();
                  }),
                  CFontDialogEx::kIdOk);
    }
    // The squash scales the height, -16 * 0.5 = -8, while the base height stays -16. The width is
    // pinned to the average measured at -16; left at 0 it would follow the smaller height, and the
    // text would be smaller instead of flatter.
    EXPECT_EQ(target.GetDescription().height, -8);
    EXPECT_EQ(target.GetBaseHeight(), -16);
    EXPECT_FLOAT_EQ(target.GetScale(), 0.5f);
    EXPECT_EQ(target.GetDescription().width,
              CScoreFont::MeasureAverageWidth(CScoreFont::PlainDescription(QStringLiteral("DejaVu Sans"), -16)));
    EXPECT_EQ(target.GetTextColor(), 0x00112233u);

    // Opening on -8 and applying 0.5 again would halve the font on every visit, so the dialog
    // starts from the base height. The edit shows two decimals, which turns the typed 0.5 into
    // 0.50.
    CFontDialogEx reopened(target);
    EXPECT_EQ(reopened.InitialLogFont().height, -16) << "the dialog opens on the unsquashed size";
    EXPECT_NE(reopened.InitialLogFont().width, 0);
    EXPECT_EQ(reopened.SquashEdit()->text(), QStringLiteral("0.50"));
}

TEST(FontDialog, CancelLeavesTheTargetAsItWas) {
    CScoreFont target = NoteFont(0.8f, -20);
    const LogFont before = target.GetDescription();
    CFontDialogEx dialog(target);
    EXPECT_EQ(RunDialog(dialog, [&] {
                  // These values are all within range, so accepting would have stored them. The
                  // checks below fail if an edit writes to the target before OK.
                  dialog.SquashEdit()->setText(QStringLiteral("2"));
                  dialog.DotScaleEdit()->setText(QStringLiteral("3"));
                  dialog.VerticalCheck()->setChecked(true);
                  dialog.VerticalOffsetEdit()->setText(QStringLiteral("0.1"));
                  dialog.reject();
              }),
              CFontDialogEx::kIdCancel);
    EXPECT_FLOAT_EQ(target.GetScale(), 0.8f);
    EXPECT_FLOAT_EQ(target.GetDotScale(), 1.0f);
    EXPECT_EQ(target.IsVertical(), 0);
    // This 0.8 is the offset a new font starts with; NoteFont passes its own 0.8 as the squash and
    // sets no offset.
    EXPECT_FLOAT_EQ(target.GetVertTextOffset(), 0.8f);
    EXPECT_EQ(target.GetDescription(), before);
}

TEST(FontDialog, OkIsRefusedUntilTheAddedEditsHoldNumbersInRange) {
    struct Case {
        const char* squash;
        const char* dotScale;
        const char* offset;
        bool accepted;
    };
    // The first six cases each spoil one value and leave the other two good. The last two sit on
    // the limits, 10 and 0.1 for the squash, 0.1 and 5 for the dot scale, so both ends count as in
    // range. The offset may be negative.
    for (const Case& c : {Case{"abc", "1", "0.8", false}, Case{"1", "letters", "0.8", false},
                          Case{"0.05", "1", "0.8", false}, Case{"11", "1", "0.8", false},
                          Case{"1", "5.5", "0.8", false}, Case{"1", "1", "x", false},
                          Case{"10", "0.1", "-0.5", true}, Case{"0.1", "5", "2", true}}) {
        CScoreFont target = NoteFont(1.0f, -20);
        CFontDialogEx dialog(target);
        dialog.SquashEdit()->setText(QString::fromLatin1(c.squash));
        dialog.DotScaleEdit()->setText(QString::fromLatin1(c.dotScale));
        dialog.VerticalOffsetEdit()->setText(QString::fromLatin1(c.offset));
        auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        EXPECT_EQ(ok->isEnabled(), c.accepted) << c.squash << " " << c.dotScale << " " << c.offset;
        // A direct accept() goes past the disabled button, so the dialog has to check the edits
        // here as well.
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.squash << " " << c.dotScale;
        if (c.accepted)
            EXPECT_FLOAT_EQ(target.GetDotScale(), QString::fromLatin1(c.dotScale).toFloat());
        else
            EXPECT_FLOAT_EQ(target.GetDotScale(), 1.0f) << "a refused OK changes nothing";
    }
}

TEST(FontDialog, TheAddedRowIsLabelledFromTheTextTable) {
    CLangTexts& texts = g_LangTexts();
    // The table is global and outlives the test. The label checks use EXPECT, which carries on
    // after a failure; an ASSERT would return before the language is set back.
    texts.SetLanguage(CLangTexts::kEnglish);
    CScoreFont target = NoteFont(1.0f, -20);
    CFontDialogEx dialog(target);
    EXPECT_EQ(dialog.SquashLabel()->text(), QStringLiteral("Flat Rate(0.1-10):"));
    EXPECT_EQ(dialog.DotScaleLabel()->text(), QStringLiteral("Dot Scale(0.1-5):"));
    EXPECT_EQ(dialog.VerticalCheck()->text(), QStringLiteral("Mongolian, X Offset:"));
    // The other tests read the texts the table starts with, whatever the system's language.
    texts.SetLanguage(CLangTexts::kSimplifiedChinese);
}

TEST(FontDialog, TheFontSampleShowsTheFaceOrTheSample) {
    CFontNameCtrl control;
    EXPECT_EQ(control.Text(), control.GetScoreFont().GetDescription().FaceName());
    CScoreFont font = NoteFont(1.0f, -18);
    // The second argument picks the text, 1 for the sample digits and 0 for the face name. The
    // control takes over the font's colour along with its face.
    control.SetScoreFont(font, 1);
    EXPECT_EQ(control.Text(), QStringLiteral("1234567"));
    control.SetScoreFont(font, 0);
    EXPECT_EQ(control.Text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(control.GetScoreFont().GetTextColor(), 0x00112233u);
}

} // namespace
