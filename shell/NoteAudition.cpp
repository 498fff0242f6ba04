/*
 * Sounds the note being entered, which a holder keeps as its own clone. Both ways of playing open
 * the MIDI output first and end in the preview sound with the current track; the audition also
 * sends a program change before the note, so that the note is heard with that instrument.
 */
#include "shell/NoteAudition.h"

#include "model/MidiMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "shell/AudioDevices.h"
#include "shell/WindowLayer.h"
#include "shell/SongAccess.h"
#include "shell/TransportControl.h"

#include <algorithm>

namespace {

constexpr int kProgramChange = 0xC0;

} // namespace

CHeldNote::CHeldNote() : m_note(std::make_unique<midi::CNoteOnMessage>(midi::kNoteOnCommand, 0, 60, 0, -1)) {}
CHeldNote::~CHeldNote() = default;
// The pointer starts out null here, which is fine because the assignment only replaces it.
CHeldNote::CHeldNote(const CHeldNote& other) { *this = other; }

CHeldNote& CHeldNote::operator=(const CHeldNote& other) {
    if (this != &other)
        m_note = other.m_note->CloneNote();
    return *this;
}

void CHeldNote::Set(const midi::CNoteOnMessage& note) { m_note = note.CloneNote(); }

void CNoteAudition::OpenOutput() const {
    m_windows.OpenMidiOutput();
}

void CNoteAudition::PlayInputNote() {
    midi::CNoteOnMessage& note = PreviewNote();
    // A silent note returns before the output is opened.
    if (note.GetVelocity() == 0)
        return;
    OpenOutput();
    note.SetDataBytes(note.GetKey(), note.GetVelocity());
    m_devices.PreviewSound().Sound(note, m_song.GetMusicScore().GetCurrentTrack());
}

void CNoteAudition::AuditionTrackNote(int tick, int track) {
    OpenOutput();
    midi::CMidiOutSink* port = m_devices.MidiOutPort();
    const int current = m_song.GetMusicScore().GetCurrentTrack();
    // Without a track or port only the program change is left out; the note still goes to the
    // preview sound.
    if (const midi::CMidiTrack* source = m_song.GetTrack(track); source != nullptr && port != nullptr) {
        const int found = source->Properties().FindProgramChangeAt(tick);
        if (found >= 0) {
            const int program = source->Properties().GetProgramList()[static_cast<std::size_t>(found)].program;
            // A negative channel is sent as channel 0.
            midi::CChannelMessage(kProgramChange, std::max(source->GetChannel(), 0), program).Send(*port, current);
        }
    }
    m_devices.PreviewSound().Sound(PreviewNote(), current);
}
