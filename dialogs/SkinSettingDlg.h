#pragma once

#include "dialogs/DialogImpl.h"
#include "shell/UserSettings.h"

#include <array>

class CColorStatic;

// The skin dialog: the UI colour chosen from four slots, a fixed classic colour
// and the three custom colours of the settings, each of which can be picked
// anew. Nothing reaches the settings before OK; ApplyTo is the caller's then.
class CSkinSettingDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 411;
    static constexpr int kSlotCount = 4;
    // Per slot, 0 the classic one: its radio button and its swatch.
    static constexpr std::array<int, kSlotCount> kRadioIds = {3329, 3330, 3331, 3332};
    static constexpr std::array<int, kSlotCount> kSwatchIds = {3328, 3333, 3334, 3335};
    // The pick buttons of slots 1 to 3; the classic slot has none.
    static constexpr std::array<int, kSlotCount - 1> kPickIds = {3327, 3336, 3337};
    static constexpr int kRestoreId = 3338;
    // The classic slot's colour, which no pick changes and no setting keeps.
    static constexpr ColorRef kClassicColor = 0x00F0F0F0;

    using SlotColors = std::array<ColorRef, kSlotCount>;
    // The slot that opens selected: the first whose colour is the UI colour,
    // else slot 1.
    static int SlotOfColor(ColorRef uiColor, const SlotColors& slotColors);

    explicit CSkinSettingDlg(const UserSettings& settings, QWidget* parent = nullptr);

    // The checked slot's colour as its swatch holds it.
    ColorRef ChosenColor() const;
    // The chosen colour becomes the UI colour and the custom slots take their
    // swatches' colours.
    void ApplyTo(UserSettings& settings) const;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr int kCaptionRow = 1252;
    static constexpr int kPickRow = 1257;
    static const ControlText kControlTexts[];

    void Pick(int slot);
    void RestoreDefaults();
    void CheckSlot(int slot);
    SlotColors SwatchColors() const;

    SlotColors m_opening;
    ColorRef m_uiColor;
    std::array<CColorStatic*, kSlotCount> m_swatches{};
    std::array<QAbstractButton*, kSlotCount> m_radios{};
};
