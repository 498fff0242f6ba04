#pragma once

#include <QString>

#include <vector>

class CMixerLine;
class QAbstractButton;
class QComboBox;
class QLabel;
class QObject;
class QSlider;
class QWidget;

// The controls a panel binds to a mixer line, in the order panels keep them;
// any of them may be null, and a null control is left alone.
struct MixerControlGroup {
    QLabel* name = nullptr;
    QWidget* unused1 = nullptr;
    QSlider* balance = nullptr;
    QWidget* unused2 = nullptr;
    QSlider* volume = nullptr;
    QAbstractButton* check = nullptr;
};

// Shows the line in the group: its name, its balance and volume, and the check
// box: for a recording group whether the line is the recording source ("选择"),
// else whether it is muted ("静音"). direct: a horizontal volume slider, whose
// value grows to the right; a vertical one grows upwards. The controls do not
// signal the values set here, as a user's moves do.
void UpdateControls(CMixerLine& line, const MixerControlGroup& group, bool recording, bool direct);
// The user moved a slider of the group: only the group's volume slider sets the
// line, at the balance the balance slider shows.
void ApplyVolumeSlider(CMixerLine& line, const QObject* source, const MixerControlGroup& group, bool direct);
// Only the given balance slider sets the line's balance.
void ApplyBalanceSlider(CMixerLine& line, const QObject* source, const QSlider* balance);
// Enables or disables each control of the group that exists.
void EnableWindowGroup(const MixerControlGroup& group, bool enable);

// Empties the combo box, adds the names in order and selects the first.
void FillComboBox(QComboBox& box, const std::vector<QString>& names);
