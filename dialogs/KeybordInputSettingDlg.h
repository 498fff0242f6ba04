#pragma once

#include "dialogs/DialogImpl.h"

#include <array>

class QAbstractButton;
class QComboBox;
class QLineEdit;

// What the computer-keyboard input window lets the user set. None of it is kept
// between runs: every run starts with these values.
struct KeybordInputSettings {
    // 0 to 3 for an on-screen piano of 49, 61, 76 or 88 keys.
    int keyboardSizeIndex = 1;
    int showPiano = 1;
    // The hint lines under the candidates.
    int showHints = 1;
    // Candidates picked by a digit typed after Space.
    int selectAfterSpace = 1;
    // 0: a click on a candidate inserts it; 1: a double click does, a click selects.
    int choiceMode = 0;

    friend bool operator==(const KeybordInputSettings&, const KeybordInputSettings&) = default;
};

// The keyboard-input settings dialog (modal): edits a working copy of the
// settings it is given and writes them back only on OK, for the keyboard window
// to apply. It also shows, read-only, which typed digits stand for the octave
// marks. User-interface thread only.
class CKeybordInputSettingDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 470;
    enum : int {
        kKeyboardSize = 3597,
        kHighOctaveKeys = 3601,
        kLowOctaveKeys = 3602,
        kShowPiano = 2254,
        kShowHints = 2255,
        kSelectAfterSpace = 3581,
        kSingleClick = 3603,
        kChoiceGroup = 3604,
        kDoubleClick = 3605,
    };
    // The piano sizes offered, in the order of the size index.
    static constexpr std::array<const char*, 4> kKeyboardSizes = {"49", "61", "76", "88"};

    CKeybordInputSettingDlg(KeybordInputSettings& settings, QWidget* parent = nullptr);

    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void BuildControls();
    // The working copy into the controls, or the controls into it.
    void ExchangeControls(bool save);

    KeybordInputSettings& m_settings;
    KeybordInputSettings m_working;
    QComboBox* m_keyboardSize = nullptr;
    QAbstractButton* m_showPiano = nullptr;
    QAbstractButton* m_showHints = nullptr;
    QAbstractButton* m_selectAfterSpace = nullptr;
    std::array<QAbstractButton*, 2> m_choiceModes{};
};
