/*
 * Splits incoming MIDI between two threads: the input thread plays through and records at once,
 * while a posted call runs the owner's handlers later.
 */
#include "app/toolwindows/MidiKeyboardInput.h"

#include "app/toolwindows/PianoCtrl.h"
#include "platform/gui/UiPoster.h"
#include "playback/RecordingReceiver.h"

CMidiKeyboardInput::CMidiKeyboardInput(midi::CRecordingReceiver& recording, const CPianoCtrl& piano,
                                       platform::CUiPoster& poster, Handlers handlers)
    : m_recording(recording), m_piano(piano), m_poster(poster),
      m_handlers(std::make_shared<const Handlers>(std::move(handlers))), m_posted(m_handlers) {}

bool CMidiKeyboardInput::PianoPlays(std::uint32_t message) const {
    // The low byte is the status, its channel bits masked off: 0x643C90 gives command 0x90 and
    // note 0x3C, which is 60.
    const std::uint32_t command = message & 0xF0;
    if (command != 0x80 && command != 0x90)
        return false;
    const int note = static_cast<int>((message >> 8) & 0x7F);
    return note >= m_piano.GetLowNote() && note <= m_piano.GetHighNote();
}

void CMidiKeyboardInput::OnShortMsg(std::uint32_t message, std::uint32_t) {
    // A note in the piano's range sounds through the piano, so playing it through here too would
    // double it.
    if (!PianoPlays(message))
        m_recording.PlayThrough(message);
    m_recording.Record(message);
    // Captures the weak pointer and not this, which may be destroyed before the call runs.
    m_poster.Post([handlers = m_posted, message] {
        if (const std::shared_ptr<const Handlers> alive = handlers.lock())
            alive->message(message);
    });
}

void CMidiKeyboardInput::OnShortMsgError(std::uint32_t, std::uint32_t) {
    m_poster.Post([handlers = m_posted] {
        if (const std::shared_ptr<const Handlers> alive = handlers.lock())
            alive->invalidMessage();
    });
}
