/*
 * Connects a mixer line with a panel's widgets in both directions. UpdateControls copies the
 * line's name, slider settings and check state into the group with signals blocked, while the two
 * Apply functions carry a slider's value back to the line, after checking that the slider is the
 * one that sent the signal.
 */
#include "ui/MixerControls.h"

#include "playback/mixer/Mixer.h"
#include "texts/LangTexts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace {

constexpr int kMuteRow = 342;
constexpr int kSelectRow = 352;

void Show(QSlider* slider, const SliderSetting& setting) {
    if (slider == nullptr)
        return;
    // Without this, setRange and setValue would signal like a user's move and could write the
    // value back to the line.
    const QSignalBlocker blocker(slider);
    slider->setEnabled(setting.enabled);
    // The range goes before the position, because a slider clamps its value to the current range.
    // An empty range leaves the old one.
    if (setting.maximum > setting.minimum)
        slider->setRange(setting.minimum, setting.maximum);
    if (setting.position)
        slider->setValue(*setting.position);
}

} // namespace

void EnableWindowGroup(const MixerControlGroup& group, bool enable) {
    for (QWidget* control : {static_cast<QWidget*>(group.name), group.unused1, static_cast<QWidget*>(group.balance),
                             group.unused2, static_cast<QWidget*>(group.volume), static_cast<QWidget*>(group.check)}) {
        if (control != nullptr)
            control->setEnabled(enable);
    }
}

void UpdateControls(CMixerLine& line, const MixerControlGroup& group, bool recording, bool direct) {
    if (group.name != nullptr)
        group.name->setText(line.GetName());
    Show(group.balance, line.BalanceSlider());
    Show(group.volume, line.VolumeSlider(direct));
    if (group.check != nullptr) {
        const QSignalBlocker blocker(group.check);
        group.check->setChecked(recording ? line.IsRecordingSource() != 0 : line.GetMute() != 0);
        group.check->setText(g_LangTexts().Row(recording ? kSelectRow : kMuteRow));
    }
}

void ApplyVolumeSlider(CMixerLine& line, const QObject* source, const MixerControlGroup& group, bool direct) {
    if (source == nullptr || source != group.volume)
        return;
    // A group without a balance slider applies its volume at balance 0.
    const int balance = group.balance != nullptr ? group.balance->value() : 0;
    line.ApplyVolume(group.volume->value(), balance, direct);
}

void ApplyBalanceSlider(CMixerLine& line, const QObject* source, const QSlider* balance) {
    if (source == nullptr || source != balance)
        return;
    line.ApplyBalance(balance->value());
}

void FillComboBox(QComboBox& box, const std::vector<QString>& names) {
    box.clear();
    for (const QString& name : names)
        box.addItem(name);
    box.setCurrentIndex(names.empty() ? -1 : 0);
}
