/*
 * Builds a row of controls for each line source and keeps it in step with the mixer line that the
 * source returns. The handlers connected in the constructor carry the user's moves to the line,
 * and a change signalled by the mixers comes back through Refresh. The vectors of sources, groups
 * and rows run in parallel, so one index must name the same row in all three.
 */
#include "ui/VolumeControlWindow.h"

#include "playback/mixer/Mixer.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace {

constexpr int kBalanceRange = 128;

} // namespace

CVolumeControlWindow::CVolumeControlWindow(CMixers& mixers, std::vector<LineSource> lines, bool recording,
                                           QWidget* parent)
    : QWidget(parent, Qt::Tool), m_lines(std::move(lines)), m_recording(recording) {
    auto* layout = new QVBoxLayout(this);
    for (const LineSource& line : m_lines) {
        auto* row = new QWidget(this);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        MixerControlGroup group;
        group.name = new QLabel(row);
        group.balance = new QSlider(Qt::Horizontal, row);
        group.balance->setRange(0, kBalanceRange);
        group.volume = new QSlider(Qt::Horizontal, row);
        group.check = new QCheckBox(row);
        for (QWidget* control : {static_cast<QWidget*>(group.name), static_cast<QWidget*>(group.balance),
                                 static_cast<QWidget*>(group.volume), static_cast<QWidget*>(group.check)})
            rowLayout->addWidget(control);
        layout->addWidget(row);
        // The handler holds its own copies of the group and the source, since the loop variables
        // are gone when it runs. A move while the source returns null changes no line.
        connect(group.volume, &QSlider::valueChanged, this, [group, line] {
            if (CMixerLine* mixer = line())
                ApplyVolumeSlider(*mixer, group.volume, group, true);
        });
        connect(group.balance, &QSlider::valueChanged, this, [group, line] {
            if (CMixerLine* mixer = line())
                ApplyBalanceSlider(*mixer, group.balance, group.balance);
        });
        // Unlike toggled, clicked is not emitted when code sets the box, so refilling the controls
        // cannot start this handler again.
        connect(group.check, &QCheckBox::clicked, this, [this, group, line](bool checked) {
            CMixerLine* mixer = line();
            if (mixer == nullptr)
                return;
            if (m_recording)
                mixer->SelectAsRecordingSource(checked ? 1 : 0);
            else
                mixer->SetMute(checked ? 1 : 0);
            UpdateControls(*mixer, group, m_recording, true);
        });
        m_groups.push_back(group);
        m_rows.push_back(row);
    }
    connect(&mixers, &CMixers::LineChanged, this, [this] { Refresh(); });
    connect(&mixers, &CMixers::ControlChanged, this, [this] { Refresh(); });
    Refresh();
}

void CVolumeControlWindow::Refresh() {
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        CMixerLine* line = m_lines[i]();
        // Hidden, not removed, so the indexes stay matched and the row can return with its line.
        m_rows[i]->setVisible(line != nullptr);
        if (line != nullptr)
            UpdateControls(*line, m_groups[i], m_recording, true);
    }
}
