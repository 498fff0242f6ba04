#pragma once

#include "playback/MidiInPort.h"

#include <cstdint>
#include <functional>
#include <memory>

class CPianoCtrl;
namespace midi {
class CRecordingReceiver;
}
namespace platform {
class CUiPoster;
}

// The MIDI keyboard window's receiver of MIDI input.
//
// Threads: OnShortMsg and OnShortMsgError run on the MIDI input thread. There
// it only decodes the message, plays through what the piano does not play
// itself (every message but a note inside the piano's range, whose range is
// atomic) and feeds the recorder, stamped on arrival; both through the
// CRecordingReceiver. The rest (keys shown, notes played in the key at the
// cursor, note input, transport, values shown, the error box) is posted
// through the CUiPoster to the user-interface thread, which alone runs the
// handlers. The owner takes the receiver off the input port before it
// destroys it; a call posted before that and run after finds the handlers gone.
class CMidiKeyboardInput : public midi::CMIDIReceiver {
public:
    struct Handlers {
        std::function<void(std::uint32_t message)> message;
        std::function<void()> invalidMessage;
    };

    CMidiKeyboardInput(midi::CRecordingReceiver& recording, const CPianoCtrl& piano, platform::CUiPoster& poster,
                       Handlers handlers);

    // A note that the piano plays (and so sounds through its listeners).
    bool PianoPlays(std::uint32_t message) const;

    void OnShortMsg(std::uint32_t message, std::uint32_t timeStamp) override;
    void OnShortMsgError(std::uint32_t message, std::uint32_t timeStamp) override;
    void OnLongMsg(const std::uint8_t*, std::uint32_t, std::uint32_t) override {}
    void OnLongMsgError(const std::uint8_t*, std::uint32_t, std::uint32_t) override {}

private:
    midi::CRecordingReceiver& m_recording;
    const CPianoCtrl& m_piano;
    platform::CUiPoster& m_poster;
    // Owned here; what is posted holds it weakly.
    std::shared_ptr<const Handlers> m_handlers;
    const std::weak_ptr<const Handlers> m_posted;
};
