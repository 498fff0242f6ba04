#pragma once

#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/TrackPlayList.h"

#include <ostream>
#include <string>
#include <vector>

namespace nvtest {

// "tick:key:length " for every sounding note of the track, in event order.
inline std::string DescribeNotes(const midi::CMidiTrack& track) {
    std::string text;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event); note != nullptr && note->GetVelocity() > 0)
            text += std::to_string(event.GetTick()) + ":" + std::to_string(note->GetKey()) + ":" +
                    std::to_string(note->GetNoteLength()) + " ";
    }
    return text;
}

// A sounding note of a track's play list: where it starts, its key and its length.
struct PlayedNote {
    int tick;
    int key;
    int length;
    friend bool operator==(const PlayedNote&, const PlayedNote&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const PlayedNote& note) {
    return os << note.tick << ":" << note.key << "/" << note.length;
}

// The notes of the play list, in its order.
inline std::vector<PlayedNote> PlayListNotes(const midi::CTrackPlayList& list) {
    std::vector<PlayedNote> notes;
    for (const midi::CMidiEvent* event : list.List()) {
        const midi::CNoteOnMessage* on = midi::NoteOnOf(*event);
        if (on != nullptr && on->GetNoteLength() > 0)
            notes.push_back({event->GetTick(), on->GetKey(), on->GetNoteLength()});
    }
    return notes;
}

} // namespace nvtest
