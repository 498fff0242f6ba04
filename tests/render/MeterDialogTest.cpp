// The time signature's dialog: what it opens on, what OK writes back and what
// Cancel leaves alone.
#include "symbols/MeterCtrl.h"
#include "ui/FontNameCtrl.h"
#include "symbols/dialogs/MeterCtrlPropertyDlg.h"
#include "tests/support/ModalAnswer.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using nvtest::RunDialog;

// The texts are gathered in list order, so one comparison checks both the wording and the index of
// each item.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Differs from the staff face the sample opens on, and carries a colour of its own, so a test can
// tell whether face and colour both reached the meter.
CScoreFont OtherFont() {
    CScoreFont font(1.0f);
    font.Describe(CScoreFont::PlainDescription(QStringLiteral("DejaVu Sans"), 30));
    font.SetTextColor(0x00445566);
    return font;
}

TEST(MeterDialog, OffersItsListsAndShowsTheFontByName) {
    CMeterCtrl meter;
    CMeterCtrlPropertyDlg dialog(meter);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("拍号符号"));
    // The cases below count on this order: numerator item i is the number i + 1, and the
    // denominator items 0 to 3 are 2, 4, 8 and 16.
    EXPECT_EQ(Items(dialog.NumeratorList()),
              QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}));
    EXPECT_EQ(Items(dialog.DenominatorList()), QStringList({"2", "4", "8", "16"}));
    EXPECT_EQ(dialog.FontButton()->text(), QStringLiteral("字体"));
    EXPECT_EQ(dialog.FontSample()->Text(), QStringLiteral("Notavera Staff"));
    // The controls are found by object name, which is the id written in decimal; a control without
    // that name gives null here.
    for (const int id : {CMeterCtrlPropertyDlg::kIdOk, CMeterCtrlPropertyDlg::kIdCancel, CMeterCtrlPropertyDlg::kIdFont,
                         CMeterCtrlPropertyDlg::kIdNumerator, CMeterCtrlPropertyDlg::kIdDenominator,
                         CMeterCtrlPropertyDlg::kIdSample})
        EXPECT_NE(dialog.findChild<QWidget*>(QString::number(id)), nullptr) << id;
    EXPECT_EQ(dialog.findChild<QPushButton*>(QString::number(CMeterCtrlPropertyDlg::kIdOk))->text(),
              QStringLiteral("确定"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QString::number(CMeterCtrlPropertyDlg::kIdCancel))->text(),
              QStringLiteral("取消"));
}

// A meter and the list indexes expected for it; an index of -1 means that no item is selected.
struct OpeningCase {
    int numerator;
    int denominator;
    int numeratorItem;
    int denominatorItem;
};

class MeterDialogOpening : public ::testing::TestWithParam<OpeningCase> {};

// OK is pressed with the lists untouched, so the meter must come back as it was even where the
// lists cannot show it. For 5/32 the denominator list falls back to item 1, which reads 4, yet 32
// is kept. For 20/1 the numerator list selects nothing and the denominator list again shows 4, yet
// 20 and 1 both survive.
TEST_P(MeterDialogOpening, SelectsTheItemsOfTheMeterAndOkKeepsWhatTheListsDoNotHold) {
    const OpeningCase& c = GetParam();
    CMeterCtrl meter;
    meter.SetMeter(c.numerator, c.denominator);
    CMeterCtrlPropertyDlg dialog(meter);
    EXPECT_EQ(dialog.NumeratorList()->currentIndex(), c.numeratorItem);
    EXPECT_EQ(dialog.DenominatorList()->currentIndex(), c.denominatorItem);
    EXPECT_EQ(RunDialog(dialog, [&] { dialog.accept(); }), CMeterCtrlPropertyDlg::kIdOk);
    EXPECT_EQ(meter.GetNumerator(), c.numerator);
    EXPECT_EQ(meter.GetDenominator(), c.denominator);
}

INSTANTIATE_TEST_SUITE_P(Meters, MeterDialogOpening,
                         ::testing::Values(OpeningCase{3, 4, 2, 1}, OpeningCase{6, 8, 5, 2}, OpeningCase{16, 2, 15, 0},
                                           OpeningCase{1, 16, 0, 3}, OpeningCase{5, 32, 4, 1},
                                           OpeningCase{20, 1, -1, 1}));

struct ChoiceCase {
    int numeratorItem;
    int denominatorItem;
    int numerator;
    int denominator;
};

class MeterDialogChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The meter starts at 5/32, so a denominator outside the list has to give way once an item is
// chosen. Items 11 and 2 give 12/8. In the last case numerator item 4 is already selected, and the
// 5 has to stay while 32 becomes 2.
TEST_P(MeterDialogChoice, OkWritesTheChosenNumbersAndTheSampleFont) {
    const ChoiceCase& c = GetParam();
    CMeterCtrl meter;
    meter.SetMeter(5, 32);
    CMeterCtrlPropertyDlg dialog(meter);
    EXPECT_EQ(RunDialog(dialog, [&] {
                  dialog.NumeratorList()->setCurrentIndex(c.numeratorItem);
                  dialog.DenominatorList()->setCurrentIndex(c.denominatorItem);
                  // The font is put straight into the sample, since OK takes the meter's font from
                  // there.
                  dialog.FontSample()->SetScoreFont(OtherFont(), 0);
                  dialog.accept();
              }),
              CMeterCtrlPropertyDlg::kIdOk);
    EXPECT_EQ(meter.GetNumerator(), c.numerator);
    EXPECT_EQ(meter.GetDenominator(), c.denominator);
    EXPECT_EQ(meter.GetFont().GetDescription().FaceName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(meter.GetFont().GetTextColor(), 0x00445566u);
}

INSTANTIATE_TEST_SUITE_P(Choices, MeterDialogChoice,
                         ::testing::Values(ChoiceCase{0, 0, 1, 2}, ChoiceCase{11, 2, 12, 8}, ChoiceCase{15, 3, 16, 16},
                                           ChoiceCase{4, 0, 5, 2}));

TEST(MeterDialog, CancelChangesNothing) {
    CMeterCtrl meter;
    meter.SetMeter(5, 32);
    // Read before the dialog exists, so the later check compares with the meter's own face and not
    // with a fixed name.
    const QString face = meter.GetFont().GetDescription().FaceName();
    CMeterCtrlPropertyDlg dialog(meter);
    EXPECT_EQ(RunDialog(dialog, [&] {
                  dialog.NumeratorList()->setCurrentIndex(2);
                  dialog.DenominatorList()->setCurrentIndex(2);
                  dialog.FontSample()->SetScoreFont(OtherFont(), 0);
                  dialog.reject();
              }),
              CMeterCtrlPropertyDlg::kIdCancel);
    EXPECT_EQ(meter.GetNumerator(), 5);
    EXPECT_EQ(meter.GetDenominator(), 32);
    EXPECT_EQ(meter.GetFont().GetDescription().FaceName(), face);
    // Item 2 is 3 in one list and 8 in the other. The dialog's working numbers did follow the
    // choices, which shows that Cancel held back the writing and that the changes were not simply
    // missed.
    EXPECT_EQ(dialog.WorkingNumerator(), 3);
    EXPECT_EQ(dialog.WorkingDenominator(), 8);
}

} // namespace
