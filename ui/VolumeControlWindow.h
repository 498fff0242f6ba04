#pragma once

#include "ui/MixerControls.h"

#include <QWidget>

#include <functional>
#include <vector>

class CMixerLine;
class CMixers;

// A small window of the program's own mixer lines, which stands where the
// desktop's volume control would: a row per line with its name, balance,
// volume and check box (mute, or for the recording line whether it is the
// recording source), bound to the line as the score forms bind their groups.
// It works on the program's mixer model only and never changes the desktop's
// volume. Lines are looked up when used, as they may come and go; a row whose
// line is missing is hidden. User-interface thread only.
class CVolumeControlWindow : public QWidget {
public:
    using LineSource = std::function<CMixerLine*()>;

    CVolumeControlWindow(CMixers& mixers, std::vector<LineSource> lines, bool recording, QWidget* parent = nullptr);

    const std::vector<MixerControlGroup>& Groups() const { return m_groups; }
    // Every row shows its line again.
    void Refresh();

private:
    std::vector<LineSource> m_lines;
    std::vector<MixerControlGroup> m_groups;
    std::vector<QWidget*> m_rows;
    bool m_recording;
};
