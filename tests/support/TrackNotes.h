#pragma once

#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"

#include <string>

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

} // namespace nvtest
