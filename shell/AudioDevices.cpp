#include "shell/AudioDevices.h"

#include "playback/mixer/OutputStage.h"
#include "texts/LangTexts.h"

namespace {

// "录制设备检测失败，请在声音与音频中，启用对应的录制设备!".
constexpr int kNoRecordingDeviceRow = 1362;

// A search without a result gives -1, which must become null before it is used as an index.
CMixerLine* LineAt(const CMixerLines& lines, int index) { return index == -1 ? nullptr : lines.At(index); }

} // namespace

platform::Reported<int> CAudioDevices::InitMixers(std::unique_ptr<mixer::CMixerBackend> backend,
                                                  std::shared_ptr<COutputStage> stage) {
    platform::Reported<int> result;
    // Cleared first, so that a line not found this time stays null instead of keeping its earlier
    // pointer.
    m_mixerLines = {};
    m_stage = std::move(stage);
    result.value = m_mixers.Init(std::move(backend));
    // Mode 1 without a stage takes the ordinary path, as the system volume below dereferences the
    // stage.
    const bool coreAudio = CoreAudioMode() == 1 && m_stage != nullptr;
    m_mixers.SetSystemVolume(coreAudio ? std::optional<CSystemVolume>(CSystemVolume(*m_stage)) : std::nullopt);
    const CMixerLines& playback = m_mixers.Playback().ControlledLines();
    m_mixerLines.synth = LineAt(playback, playback.FindSynth());
    if (coreAudio) {
        if (!m_mixers.HasRecordingDevice())
            result.box = platform::MessageBoxRequest{
                g_LangTexts().Row(kNoRecordingDeviceRow), g_LangTexts().Row(CLangTexts::kWideNoticeCaptionRow),
                platform::MsgButtons::Ok, platform::MsgIcon::None};
        if (m_mixers.Playback().Devices().Count() > 0)
            m_mixerLines.master = LineAt(playback, playback.Count() > 0 ? 0 : -1);
        return result;
    }
    m_mixerLines.master = LineAt(playback, playback.FindMasterVolume());
    const CMixerLines& recording = m_mixers.Recording().ControlledLines();
    const int stereoMix = recording.FindStereoMix();
    // The microphone is only the fallback when there is no stereo mix.
    m_mixerLines.recording = LineAt(recording, stereoMix != -1 ? stereoMix : recording.FindMicrophone());
    return result;
}
