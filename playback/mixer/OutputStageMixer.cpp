/*
 * Builds a table of one device in the base class, but keeps the values of its controls in the
 * shared stage. The constructor notes which stage line or capture name each control id stands for,
 * and ReadValues and WriteValues look the id up in those maps. The base class's SetValues checks
 * the number of values against the table before it calls WriteValues, which is why the code there
 * can index them directly.
 */
#include "playback/mixer/OutputStageMixer.h"

namespace mixer {

COutputStageMixer::COutputStageMixer(std::shared_ptr<COutputStage> stage, const std::vector<QString>& captureDevices)
    : m_stage(std::move(stage)) {
    const int device = AddDevice(QString::fromLatin1(kDeviceName));
    const int master = AddDestination(device, QString::fromLatin1(kMasterName), kDestinationSpeakers, 2);
    const int synth = AddSource(device, master, QString::fromLatin1(kSynthName), 2);
    // Control ids follow the order of these calls: master volume 1 and mute 2, synthesizer volume
    // 3 and mute 4. Two capture devices then get 5 and 6, and the multiplexer 7.
    for (const auto& [line, stageLine] : {std::pair{master, COutputStage::kMaster}, std::pair{synth, COutputStage::kSynth}}) {
        m_levels[AddControl(device, line, kControlVolume, QStringLiteral("Volume"))] = stageLine;
        m_mutes[AddControl(device, line, kControlMute, QStringLiteral("Mute"))] = stageLine;
    }
    // Without capture devices m_multiplexer stays -1, which matches no control, since ids start at
    // 1.
    if (captureDevices.empty())
        return;
    const int recording = AddDestination(device, QString::fromLatin1(kRecordingName), kDestinationWaveIn, 2);
    for (const QString& name : captureDevices) {
        const int line = AddSource(device, recording, name, 2);
        m_captureLevels[AddControl(device, line, kControlVolume, QStringLiteral("Volume"))] = name;
    }
    // Must come after the sources: AddControl copies the destination's source list as it stands,
    // and added earlier the multiplexer would have no items.
    m_multiplexer = AddControl(device, recording, kControlMultiplexer, QStringLiteral("Source"));
}

std::vector<std::int32_t> COutputStageMixer::ReadValues(int device, const Control& control) const {
    const int id = control.info.id;
    if (const auto level = m_levels.find(id); level != m_levels.end())
        return {m_stage->GetLevel(level->second, 0), m_stage->GetLevel(level->second, 1)};
    if (const auto mute = m_mutes.find(id); mute != m_mutes.end())
        return {m_stage->IsMuted(mute->second) ? 1 : 0};
    if (const auto capture = m_captureLevels.find(id); capture != m_captureLevels.end())
        return {m_stage->GetCaptureLevel(capture->second, 0), m_stage->GetCaptureLevel(capture->second, 1)};
    if (id == m_multiplexer) {
        // The chosen device, or the first when the chosen one is gone.
        std::vector<std::int32_t> values(control.items.size(), 0);
        // Index 0 is the fallback when no name matches, as with no source chosen yet. It exists,
        // because the multiplexer is only added when there is at least one capture device.
        std::size_t chosen = 0;
        for (std::size_t i = 0; i < control.items.size(); ++i) {
            if (control.items[i].name == m_stage->GetCaptureSource())
                chosen = i;
        }
        values[chosen] = 1;
        return values;
    }
    return CTableMixerBackend::ReadValues(device, control);
}

void COutputStageMixer::WriteValues(int, Control& control, const std::vector<std::int32_t>& values) {
    const int id = control.info.id;
    if (const auto level = m_levels.find(id); level != m_levels.end()) {
        m_stage->SetLevel(level->second, 0, values[0]);
        m_stage->SetLevel(level->second, 1, values[1]);
    } else if (const auto mute = m_mutes.find(id); mute != m_mutes.end()) {
        m_stage->SetMuted(mute->second, values[0] != 0);
    } else if (const auto capture = m_captureLevels.find(id); capture != m_captureLevels.end()) {
        m_stage->SetCaptureLevel(capture->second, 0, values[0]);
        m_stage->SetCaptureLevel(capture->second, 1, values[1]);
    } else if (id == m_multiplexer) {
        for (std::size_t i = 0; i < control.items.size(); ++i) {
            // The choice is stored by name, not by position, so it holds when the devices are
            // listed in another order. Values without a 1 leave the earlier choice in place.
            if (values[i] == 1) {
                m_stage->SetCaptureSource(control.items[i].name);
                return;
            }
        }
    }
}

} // namespace mixer
