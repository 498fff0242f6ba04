/*
 * Lets the user choose the interface colour from four swatches, each with a radio button. The
 * settings are copied into m_opening and m_uiColor, which fill the controls at the start; from
 * then on the swatches hold the colours being edited. Picking and restoring change only the
 * controls, and ApplyTo reads them back into the caller's settings.
 */
#include "dialogs/SkinSettingDlg.h"

#include "dialogs/DialogButtons.h"
#include "platform/gdi/ColorRef.h"
#include "ui/ColorStatic.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

const CDialogImpl::ControlText CSkinSettingDlg::kControlTexts[] = {
    {kRadioIds[0], 1253},    {kRadioIds[1], 1254},    {kRadioIds[2], 1255},    {kRadioIds[3], 1256},
    {kPickIds[0], kPickRow}, {kPickIds[1], kPickRow}, {kPickIds[2], kPickRow}, {kRestoreId, 1258}};

namespace {

constexpr int kDefaultSlot = 1;

// Puts the classic colour in front, so custom colour n sits in slot n + 1. ApplyTo relies on the
// same shift.
CSkinSettingDlg::SlotColors SlotsOf(const UserSettings& settings) {
    return {CSkinSettingDlg::kClassicColor, settings.customColors[0], settings.customColors[1],
            settings.customColors[2]};
}

} // namespace

// The search stops at the first match: if the second custom colour equals the classic one, slot 0
// is selected. A colour found in no slot gives slot 1.
int CSkinSettingDlg::SlotOfColor(ColorRef uiColor, const SlotColors& slotColors) {
    const auto found = std::find(slotColors.begin(), slotColors.end(), uiColor);
    return found != slotColors.end() ? static_cast<int>(found - slotColors.begin()) : kDefaultSlot;
}

CSkinSettingDlg::CSkinSettingDlg(const UserSettings& settings, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_opening(SlotsOf(settings)), m_uiColor(settings.dialogColor) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_radios[slot] = Named(new QRadioButton(this), kRadioIds[slot]);
        m_swatches[slot] = Named(new CColorStatic(this), kSwatchIds[slot]);
        grid->addWidget(m_radios[slot], slot, 0);
        grid->addWidget(m_swatches[slot], slot, 1);
        if (slot == 0)
            continue;
        // The classic slot has no pick button, so the ids are shifted by one: slot 3 uses
        // kPickIds[2].
        auto* pick = Named(new QPushButton(this), kPickIds[slot - 1]);
        pick->setAutoDefault(false);
        grid->addWidget(pick, slot, 2);
        connect(pick, &QPushButton::clicked, this, [this, slot] { Pick(slot); });
    }
    layout->addLayout(grid);
    auto* restore = Named(new QPushButton(this), kRestoreId);
    restore->setAutoDefault(false);
    connect(restore, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    layout->addWidget(restore);
    AddOkCancel(*this, *layout);
}

void CSkinSettingDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

void CSkinSettingDlg::OnInitDialog() {
    for (int slot = 0; slot < kSlotCount; ++slot)
        m_swatches[slot]->SetColor(m_opening[slot]);
    CheckSlot(SlotOfColor(m_uiColor, m_opening));
}

// Reads the swatch, not the opening colours, so a colour picked for the checked slot counts at
// once. A negative index, meaning no button, falls back to slot 1.
ColorRef CSkinSettingDlg::ChosenColor() const {
    int checked = kDefaultSlot;
    DDX_Radio(m_radios, checked, true);
    // One radio button is checked from the opening on, and they are exclusive.
    return m_swatches[checked < 0 ? kDefaultSlot : checked]->GetColor();
}

void CSkinSettingDlg::ApplyTo(UserSettings& settings) const {
    settings.dialogColor = ChosenColor();
    const SlotColors swatches = SwatchColors();
    // The copy starts after the classic slot: swatches 1 to 3 go to custom colours 0 to 2. All
    // three are stored, whichever slot is checked.
    std::copy(swatches.begin() + 1, swatches.end(), settings.customColors.begin());
}

void CSkinSettingDlg::Pick(int slot) {
    // The colour dialog keeps its custom colours for the run, shared with every
    // other colour dialog of the program.
    const QColor picked = QColorDialog::getColor(QColor(), this);
    // A cancelled colour dialog returns an invalid colour, and the swatch keeps its own. A pick
    // does not move the radio button, so a colour picked for an unchecked slot changes only that
    // custom colour.
    if (picked.isValid())
        m_swatches[slot]->SetColor(ColorRefFromColor(picked));
}

// The defaults come from a freshly built UserSettings. They fill only the swatches, so cancelling
// the dialog still leaves the user's settings as they were.
void CSkinSettingDlg::RestoreDefaults() {
    const SlotColors defaults = SlotsOf(UserSettings{});
    for (int slot = 0; slot < kSlotCount; ++slot)
        m_swatches[slot]->SetColor(defaults[slot]);
    CheckSlot(kDefaultSlot);
}

void CSkinSettingDlg::CheckSlot(int slot) { DDX_Radio(m_radios, slot, false); }

CSkinSettingDlg::SlotColors CSkinSettingDlg::SwatchColors() const {
    SlotColors colours{};
    std::transform(m_swatches.begin(), m_swatches.end(), colours.begin(),
                   [](const CColorStatic* swatch) { return swatch->GetColor(); });
    return colours;
}
