#pragma once

#include "playback/MidiOutputDevice.h"

#include <QString>

#include <vector>

namespace midi {

// The MIDI outputs of this computer: device 0 is the built-in synthesizer, then
// every output port of the ALSA sequencer and of JACK.
class CSystemMidiOutputs : public CMidiOutputDeviceList {
public:
    static constexpr const char* kSynthName = "Notavera GM Synth";

    std::vector<QString> GetNames() override;
    std::unique_ptr<CMidiOutputDevice> Open(int index) override;
};

// The built-in synthesizer as an output device, playing through the sound system.
std::unique_ptr<CMidiOutputDevice> OpenSynthOutput();

} // namespace midi
