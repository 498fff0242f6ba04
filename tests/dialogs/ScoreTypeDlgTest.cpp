// The score type dialog: the radio button it opens with, the type OK keeps,
// and its texts.
#include "dialogs/ScoreTypeDlg.h"

#include "texts/LangTexts.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The dialog's controls carry their numeric id as object name, so the type is turned into its id
// through kTypeIds and looked up as decimal text. The type must be 0..3, and the result is
// dereferenced unchecked.
QAbstractButton& Radio(const CScoreTypeDlg& dialog, int type) {
    return *dialog.findChild<QAbstractButton*>(
        QString::number(CScoreTypeDlg::kTypeIds[static_cast<std::size_t>(type)]));
}

// The type whose radio button is checked; -1 for none, -2 for several.
int CheckedType(const CScoreTypeDlg& dialog) {
    // A second checked button turns the result into -2, and a third leaves it there because -2 is
    // no longer -1.
    int checked = -1;
    for (int type = 0; type < 4; ++type) {
        if (Radio(dialog, type).isChecked())
            checked = checked == -1 ? type : -2;
    }
    return checked;
}

TEST(ScoreTypeDialog, OneRadioButtonIsAlwaysChecked) {
    struct Case {
        int stored;
        int shown;
    };
    // Stored types outside 0..3 open on the last row: -1, 4 and 77 all show 3.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{-1, 3}, Case{4, 3}, Case{77, 3}}) {
        SCOPED_TRACE(c.stored);
        CScoreTypeDlg dialog(c.stored);
        dialog.show();
        EXPECT_EQ(CheckedType(dialog), c.shown);
        dialog.accept();
        EXPECT_EQ(dialog.ChosenType(), c.shown) << "OK never gives a type the rows cannot show";
    }
}

TEST(ScoreTypeDialog, OkKeepsTheCheckedTypeAndCancelGivesNothingToApply) {
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        // Opens on another type than the one clicked, so that the click has to change something:
        // type 1 starts from 2, the others from 1.
        CScoreTypeDlg dialog(type == 1 ? 2 : 1);
        dialog.show();
        Radio(dialog, type).click();
        EXPECT_EQ(CheckedType(dialog), type);
        // OK is the button named "1".
        dialog.findChild<QAbstractButton*>(QStringLiteral("1"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.ChosenType(), type);
    }
    CScoreTypeDlg cancelled(1);
    cancelled.show();
    Radio(cancelled, 0).click();
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

TEST(ScoreTypeDialog, TextsInTheLanguage) {
    // The language is global to the program, so it is remembered here and put back by the last
    // line.
    const std::int32_t language = g_LangTexts().GetLanguage();
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    CScoreTypeDlg dialog(0);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Score Type Setting"));
    const char* const names[] = {"Numbered Musical Notation", "Staff", "Number... To Staff Score",
                                 "Staff To Number... Score"};
    for (int type = 0; type < 4; ++type)
        EXPECT_EQ(Radio(dialog, type).text(), QString::fromUtf8(names[type]));
    EXPECT_EQ(dialog.findChild<QAbstractButton*>(QStringLiteral("2"))->text(), QStringLiteral("Cancel"));
    g_LangTexts().SetLanguage(language);
}

} // namespace
