// The add-track dialog as the tracks manager runs it: the choice it reads after
// the dialog ended, and the texts the user reads.
#include "dialogs/AddTrackDlg.h"

#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Finds a button by its object name, the id in decimal. It returns null when there is none, and
// the callers dereference the result unchecked, so the id must be one the dialog has.
QRadioButton* Choice(const CAddTrackDlg& dialog, int id) {
    return dialog.findChild<QRadioButton*>(QString::number(id));
}

TEST(AddTrackDlg, TheChoiceIsReadAfterTheDialogEnds) {
    nvtest::CGlobalStateGuard guard;
    struct Case {
        const char* name;
        std::function<void(CAddTrackDlg&)> act;
        int result;
        // What GetChoice returns once the dialog is closed, expected for rejected dialogs as well.
        int choice;
    };
    const auto click = [](CAddTrackDlg& d, int id) { QTest::mouseClick(Choice(d, id), Qt::LeftButton); };
    const auto button = [](CAddTrackDlg& d, const char* id) {
        d.findChild<QPushButton*>(QString::fromLatin1(id))->click();
    };
    // The first case clicks no radio button and so expects the initial choice. The last two show
    // that rejecting does not reset the choice: 2858 followed by "2" ends as Rejected but still
    // reads kDrumTrackAuto.
    const Case cases[] = {
        {"OK at once", [&](CAddTrackDlg& d) { button(d, "1"); }, QDialog::Accepted, CAddTrackDlg::kNormalTrack},
        {"drum by hand, Enter", [&](CAddTrackDlg& d) { click(d, 2856); QTest::keyClick(&d, Qt::Key_Return); },
         QDialog::Accepted, CAddTrackDlg::kDrumTrack},
        {"chord auto, OK", [&](CAddTrackDlg& d) { click(d, 2857); button(d, "1"); }, QDialog::Accepted,
         CAddTrackDlg::kChordTrackAuto},
        {"drum auto, then Cancel", [&](CAddTrackDlg& d) { click(d, 2858); button(d, "2"); }, QDialog::Rejected,
         CAddTrackDlg::kDrumTrackAuto},
        {"drum auto, then Escape", [&](CAddTrackDlg& d) { click(d, 2858); QTest::keyClick(&d, Qt::Key_Escape); },
         QDialog::Rejected, CAddTrackDlg::kDrumTrackAuto},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAddTrackDlg dialog;
        // show() instead of exec() returns at once, so the case can act on the open dialog from
        // here. The simulated mouse clicks also need visible buttons.
        dialog.show();
        EXPECT_TRUE(Choice(dialog, 2855)->isChecked());
        c.act(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(dialog.GetChoice(), c.choice);
        // By default Qt keeps radio buttons exclusive only among children of the same parent, so
        // the count runs over all four ids. After a click on 2858, a 2855 left checked would give
        // 2.
        int checked = 0;
        for (const int id : {2855, 2856, 2857, 2858})
            checked += Choice(dialog, id)->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, 1) << "one choice of the four";
    }
}

TEST(AddTrackDlg, ShowsTheTextsOfTheLanguage) {
    // The language is shared by the whole process, so the old one is kept here and put back in the
    // last line. The checks between are EXPECTs, whose failure does not leave the test before that
    // line.
    const std::int32_t language = g_LangTexts().GetLanguage();
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    // Built after the language is set, so texts fetched during construction are English too.
    CAddTrackDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Track"));
    EXPECT_EQ(dialog.findChild<QGroupBox*>(QStringLiteral("2862"))->title(), QStringLiteral("Input by hand"));
    EXPECT_EQ(dialog.findChild<QGroupBox*>(QStringLiteral("2863"))->title(), QStringLiteral("Input from files"));
    // The labels are compared exactly, spacing included: 2856 has a blank before its bracket, the
    // other three have none.
    EXPECT_EQ(Choice(dialog, 2855)->text(), QStringLiteral("Normal Track[by hand]"));
    EXPECT_EQ(Choice(dialog, 2856)->text(), QStringLiteral("Drum Track [by hand]"));
    EXPECT_EQ(Choice(dialog, 2857)->text(), QStringLiteral("Chord Track[Auto]"));
    EXPECT_EQ(Choice(dialog, 2858)->text(), QStringLiteral("Drum Track[Auto]"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("1"))->text(), QStringLiteral("Ok"))
        << "OK speaks the language too";
    g_LangTexts().SetLanguage(language);
}

} // namespace
