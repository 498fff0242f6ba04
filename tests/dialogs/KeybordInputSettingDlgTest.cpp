// The keyboard-input settings dialog as a user drives it: it shows the
// settings it is given, OK writes back every control, Cancel nothing.
#include "dialogs/KeybordInputSettingDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <ostream>

// Compares complete settings values instead of single controls: the state of the widgets is read
// back into the same structure the dialog edits. The dialog is bound to the caller's settings
// object, loads the controls from it when shown and writes to it when OK is pressed, so the tests
// look at that object before and after closing. One dialog object may be shown repeatedly, and
// each showing has to start from the stored settings. Printing is defined next to the settings
// type so that a failed comparison lists the fields.
void PrintTo(const KeybordInputSettings& s, std::ostream* os) {
    *os << "{size " << s.keyboardSizeIndex << ", piano " << s.showPiano << ", hints " << s.showHints
        << ", after Space " << s.selectAfterSpace << ", choice " << s.choiceMode << '}';
}

namespace {

class KeybordInputSettingDialog : public ::testing::Test {
protected:
    using Dlg = CKeybordInputSettingDlg;

    template <typename Widget>
    Widget& Control(CKeybordInputSettingDlg& dialog, int id) {
        auto* control = dialog.findChild<Widget*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    // What the controls show, read as settings.
    KeybordInputSettings Shown(CKeybordInputSettingDlg& dialog) {
        // The order follows the fields: size, piano, hints, after Space, choice. The choice is 1
        // for double click, 0 for single click and -1 when neither is checked, a value no settings
        // here use, so a missing selection fails the comparison.
        return {Control<QComboBox>(dialog, Dlg::kKeyboardSize).currentIndex(),
                Control<QAbstractButton>(dialog, Dlg::kShowPiano).isChecked() ? 1 : 0,
                Control<QAbstractButton>(dialog, Dlg::kShowHints).isChecked() ? 1 : 0,
                Control<QAbstractButton>(dialog, Dlg::kSelectAfterSpace).isChecked() ? 1 : 0,
                Control<QAbstractButton>(dialog, Dlg::kDoubleClick).isChecked()   ? 1
                : Control<QAbstractButton>(dialog, Dlg::kSingleClick).isChecked() ? 0
                                                                                  : -1};
    }
    // Every control turned to the other value.
    void ChangeEverything(CKeybordInputSettingDlg& dialog) {
        // The boxes are flipped, not set, so the outcome depends on the start. From the defaults
        // 1, 1, 1, 1, 0 it is 3, 0, 0, 0, 1.
        Control<QComboBox>(dialog, Dlg::kKeyboardSize).setCurrentIndex(3);
        for (const int box : {Dlg::kShowPiano, Dlg::kShowHints, Dlg::kSelectAfterSpace})
            Control<QAbstractButton>(dialog, box).click();
        Control<QAbstractButton>(dialog, Dlg::kDoubleClick).click();
    }
    // The result of changing a dialog that started from the defaults; it does not hold for other
    // starting values.
    static constexpr KeybordInputSettings kEverythingChanged{3, 0, 0, 0, 1};
};

TEST_F(KeybordInputSettingDialog, ShowsTheSettingsItIsGivenAndTheFixedOctaveKeys) {
    const KeybordInputSettings cases[] = {KeybordInputSettings{}, {0, 0, 1, 0, 1}, {2, 1, 0, 1, 0}, {3, 0, 0, 0, 1}};
    for (const KeybordInputSettings& given : cases) {
        // The dialog gets a copy, so that the given values remain for comparing at the end.
        KeybordInputSettings settings = given;
        CKeybordInputSettingDlg dialog(settings);
        dialog.show();
        EXPECT_EQ(Shown(dialog), given);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("键盘输入设置"));
        EXPECT_EQ(dialog.DialogId(), 470);
        const QComboBox& sizes = Control<QComboBox>(dialog, Dlg::kKeyboardSize);
        ASSERT_EQ(sizes.count(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sizes.itemText(i), QString::fromLatin1(Dlg::kKeyboardSizes[static_cast<std::size_t>(i)]));
        const QLineEdit& low = Control<QLineEdit>(dialog, Dlg::kLowOctaveKeys);
        const QLineEdit& high = Control<QLineEdit>(dialog, Dlg::kHighOctaveKeys);
        EXPECT_EQ(low.text(), QStringLiteral("8  ,"));
        // The octave key fields are read-only and must read the same for every settings case.
        EXPECT_EQ(high.text(), QStringLiteral("9  '"));
        EXPECT_TRUE(low.isReadOnly());
        EXPECT_TRUE(high.isReadOnly());
        EXPECT_EQ(Control<QGroupBox>(dialog, Dlg::kChoiceGroup).title(), QStringLiteral("输入音符方式"));
        EXPECT_EQ(Control<QAbstractButton>(dialog, Dlg::kDoubleClick).text(), QStringLiteral("双击输入"));
        EXPECT_EQ(settings, given) << "showing changes nothing";
    }
}

TEST_F(KeybordInputSettingDialog, EveryRunStartsWithTheSameDefaults) {
    EXPECT_EQ(KeybordInputSettings{}, (KeybordInputSettings{1, 1, 1, 1, 0}));
}

TEST_F(KeybordInputSettingDialog, OkWritesBackEveryControl) {
    KeybordInputSettings settings;
    CKeybordInputSettingDlg dialog(settings);
    dialog.show();
    ChangeEverything(dialog);
    EXPECT_EQ(settings, KeybordInputSettings{}) << "nothing is applied before OK";
    Control<QAbstractButton>(dialog, 1).click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings, kEverythingChanged);

    // And back: the next run shows what OK wrote.
    dialog.show();
    EXPECT_EQ(Shown(dialog), kEverythingChanged);
    // The three boxes stay off from the first OK, so changing the size and the choice alone gives
    // all zeros.
    Control<QComboBox>(dialog, Dlg::kKeyboardSize).setCurrentIndex(0);
    Control<QAbstractButton>(dialog, Dlg::kSingleClick).click();
    Control<QAbstractButton>(dialog, 1).click();
    EXPECT_EQ(settings, (KeybordInputSettings{0, 0, 0, 0, 0}));
}

TEST_F(KeybordInputSettingDialog, CancelAndEscapeChangeNothingAndTheNextRunForgetsTheChanges) {
    // Chosen so that each field changes: 2, 1, 0, 1, 0 becomes 3, 0, 1, 0, 1 in the controls, and
    // a stray write of any one would show.
    KeybordInputSettings settings{2, 1, 0, 1, 0};
    const KeybordInputSettings before = settings;
    CKeybordInputSettingDlg dialog(settings);
    // Both passes use the same dialog, so the second also opens after discarded edits.
    for (const bool escape : {false, true}) {
        dialog.show();
        ChangeEverything(dialog);
        // Escape in a QDialog ends in reject(), which is called here directly; the other pass
        // presses the Cancel button, id 2.
        if (escape)
            dialog.reject();
        else
            Control<QAbstractButton>(dialog, 2).click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(settings, before) << (escape ? "escape" : "cancel");
        EXPECT_FALSE(dialog.isVisible());
    }
    dialog.show();
    // The controls have to be loaded again on showing, or they would still hold what was
    // discarded.
    EXPECT_EQ(Shown(dialog), before);
}

} // namespace
