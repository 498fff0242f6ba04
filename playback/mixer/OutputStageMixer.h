#pragma once

#include "playback/mixer/OutputStage.h"
#include "playback/mixer/TableMixerBackend.h"

#include <map>
#include <memory>
#include <vector>

namespace mixer {

// The mixer of the program's own output stage, which stands in for the
// system's mixer: one device with a playback destination "Master Volume"
// (the level and mute of everything the program sounds) whose source "SW Synth"
// is the built-in synthesizer, and, when there are capture devices, a
// recording destination whose multiplexer picks one of them, each a source
// line with its level. Every value lives in the stage.
class COutputStageMixer : public CTableMixerBackend {
public:
    static constexpr const char* kDeviceName = "Notavera Output";
    static constexpr const char* kMasterName = "Master Volume";
    static constexpr const char* kSynthName = "SW Synth";
    static constexpr const char* kRecordingName = "Recording";

    // captureDevices: the names of the capture devices, as the wave layer lists them.
    COutputStageMixer(std::shared_ptr<COutputStage> stage, const std::vector<QString>& captureDevices);

protected:
    std::vector<std::int32_t> ReadValues(int device, const Control& control) const override;
    void WriteValues(int device, Control& control, const std::vector<std::int32_t>& values) override;

private:
    std::shared_ptr<COutputStage> m_stage;
    std::map<int, COutputStage::Line> m_levels;
    std::map<int, COutputStage::Line> m_mutes;
    std::map<int, QString> m_captureLevels;
    int m_multiplexer = -1;
};

} // namespace mixer
