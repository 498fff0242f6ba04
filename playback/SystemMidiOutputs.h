#pragma once

#include "playback/JackSession.h"
#include "playback/MidiOutputDevice.h"
#include "playback/SynthOutput.h"

#include <QString>

#include <functional>
#include <vector>

namespace midi {

// The MIDI outputs of this computer: device 0 is the built-in synthesizer, then
// every output port of the ALSA sequencer through RtMidi and every MIDI input of
// the JACK server's clients by its name, then every MIDI input of the JACK
// server's clients again, "JACK: " and its name. Each JACK device is a port of
// the program's JACK client, which writes each message at its frame.
class CSystemMidiOutputs : public CMidiOutputDeviceList {
public:
    static constexpr const char* kSynthName = "Notavera GM Synth";
    static constexpr const char* kJackPrefix = "JACK: ";

    // The synthesizer plays through the sound system the setting chooses when it
    // opens, at the stage's gain when there is a stage. Everything through JACK
    // goes through the session (one of the list's own when none is handed in).
    explicit CSystemMidiOutputs(std::function<SynthAudioDriver()> synthDriver = {},
                                std::shared_ptr<const COutputStage> stage = {},
                                std::shared_ptr<CJackSession> session = std::make_shared<CJackSession>())
        : m_synthDriver(std::move(synthDriver)), m_stage(std::move(stage)), m_session(std::move(session)) {}

    std::vector<QString> GetNames() override;
    std::unique_ptr<CMidiOutputDevice> Open(int index) override;

private:
    std::function<SynthAudioDriver()> m_synthDriver;
    std::shared_ptr<const COutputStage> m_stage;
    std::shared_ptr<CJackSession> m_session;
};

} // namespace midi
