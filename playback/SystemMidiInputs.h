#pragma once

#include "playback/MidiInputDevice.h"

namespace midi {

// The MIDI inputs of this computer: every port of the ALSA sequencer and of
// JACK that sends MIDI, ALSA's first.
class CSystemMidiInputs : public CMidiInputDeviceList {
public:
    std::vector<QString> GetNames() override;
    std::unique_ptr<CMidiInputDevice> Open(int index, CMidiInputHandler& handler) override;
};

} // namespace midi
