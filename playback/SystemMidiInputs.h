#pragma once

#include "playback/JackSession.h"
#include "playback/MidiInputDevice.h"

#include <memory>

namespace midi {

// The MIDI inputs of this computer: every port of the ALSA sequencer and of
// JACK that sends MIDI, ALSA's first. JACK's are received through a port of the
// program's JACK session.
class CSystemMidiInputs : public CMidiInputDeviceList {
public:
    // The session lists and receives from JACK's ports (one of the list's own when none is handed in).
    explicit CSystemMidiInputs(std::shared_ptr<CJackSession> jack = std::make_shared<CJackSession>())
        : m_jack(std::move(jack)) {}

    std::vector<QString> GetNames() override;
    std::unique_ptr<CMidiInputDevice> Open(int index, CMidiInputHandler& handler) override;

private:
    std::shared_ptr<CJackSession> m_jack;
};

} // namespace midi
