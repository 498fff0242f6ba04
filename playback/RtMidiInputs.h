#pragma once

#include "playback/MidiDriver.h"

// The MIDI inputs of this computer: every input port of the ALSA sequencer and
// of JACK.
namespace mmsys {

class CRtMidiInputSources : public CMidiInputSources {
public:
    std::vector<QString> GetNames() override;
    std::unique_ptr<CMidiInputSource> Open(int index, MidiBytesReceiver receiver) override;
};

} // namespace mmsys
