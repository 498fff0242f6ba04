#pragma once

#include "playback/JackSession.h"
#include "playback/MidiDriver.h"

#include <memory>

// The MIDI inputs of this computer: every input port of the ALSA sequencer, and
// every MIDI output of the JACK server's clients, received through a port of the
// program's JACK session.
namespace mmsys {

class CRtMidiInputSources : public CMidiInputSources {
public:
    // The session lists and receives from JACK's ports (one of the list's own when none is handed in).
    explicit CRtMidiInputSources(std::shared_ptr<midi::CJackSession> jack = std::make_shared<midi::CJackSession>())
        : m_jack(std::move(jack)) {}

    std::vector<QString> GetNames() override;
    std::unique_ptr<CMidiInputSource> Open(int index, MidiBytesReceiver receiver) override;

private:
    std::shared_ptr<midi::CJackSession> m_jack;
};

} // namespace mmsys
