#pragma once

#include "playback/mixer/Mixer.h"
#include "platform/Reported.h"
#include "shell/PreviewSound.h"

#include <cstdint>
#include <memory>

class COutputStage;
class CPluginHost;
namespace midi {
class CMidiOutSink;
}

// The mixer and the devices the program sounds through: the mixer model with
// the lines the volume controls bind to, the MIDI output the frame installs
// with the preview note sounding on it, and the audio engine's plug-in host.
// User-interface thread only.
class CAudioDevices {
public:
    CAudioDevices() = default;
    CAudioDevices(const CAudioDevices&) = delete;
    CAudioDevices& operator=(const CAudioDevices&) = delete;

    // The MIDI output port that previews and controller changes are sent through;
    // the main frame installs it (not owned). Null while there is none.
    midi::CMidiOutSink* MidiOutPort() const { return m_values.midiOutPort; }
    // A preview note sounding on the output before is forgotten: the frame sets
    // the output once and takes it away only as it closes it.
    void SetMidiOutPort(midi::CMidiOutSink* port) {
        if (port != m_values.midiOutPort)
            m_previewSound.Forget();
        m_values.midiOutPort = port;
    }
    // The preview note sounding, through the output installed.
    CPreviewSound& PreviewSound() { return m_previewSound; }

    // The audio engine with its plug-in lists; it installs itself (not owned).
    // Null while there is none.
    CPluginHost* PluginHost() const { return m_values.pluginHost; }
    void SetPluginHost(CPluginHost* host) { m_values.pluginHost = host; }

    // The Core Audio mode: while 1, every mixer line's volume and mute are the
    // master volume's. This system has no such mode: it is 0 unless set.
    std::int32_t CoreAudioMode() const { return m_values.coreAudioMode; }
    void SetCoreAudioMode(std::int32_t mode) { m_values.coreAudioMode = mode; }
    // The mixer model, built once at start-up (InitMixers), and the lines the
    // volume controls bind to; a line that was not found is null.
    CMixers& Mixers() { return m_mixers; }
    CMixerLine* MasterLine() const { return m_mixerLines.master; }
    CMixerLine* SynthLine() const { return m_mixerLines.synth; }
    CMixerLine* RecordingLine() const { return m_mixerLines.recording; }
    // Builds the mixer model over the backend and picks its lines. In the Core
    // Audio mode the lines use the stage's master volume, and a missing
    // recording device leaves a box to show.
    platform::Reported<int> InitMixers(std::unique_ptr<mixer::CMixerBackend> backend,
                                       std::shared_ptr<COutputStage> stage);

    // The installed devices and the mode as one value, saved and restored as a
    // whole (the mixer model is not among them).
    struct Values {
        std::int32_t coreAudioMode = 0;
        midi::CMidiOutSink* midiOutPort = nullptr;
        CPluginHost* pluginHost = nullptr;
    };
    const Values& GetValues() const { return m_values; }
    void SetValues(const Values& values) { m_values = values; }

private:
    struct MixerLines {
        CMixerLine* master = nullptr;
        CMixerLine* synth = nullptr;
        CMixerLine* recording = nullptr;
    };

    Values m_values;
    CMixers m_mixers;
    CPreviewSound m_previewSound{[this] { return MidiOutPort(); }};
    // The output stage the master volume of the Core Audio mode works on.
    std::shared_ptr<COutputStage> m_stage;
    MixerLines m_mixerLines;
};
