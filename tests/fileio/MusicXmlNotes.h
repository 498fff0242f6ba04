#pragma once

#include "model/EventList.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"

#include <compare>
#include <ostream>
#include <utility>
#include <vector>

// What the MusicXML import's tests look at in the song it built.
namespace musicxmltest {

// A note as it lies in a track: start tick, length and key.
struct Placed {
    int tick = 0;
    int length = 0;
    int key = 0;
    friend auto operator<=>(const Placed&, const Placed&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Placed& n) {
        return os << "{" << n.tick << ", " << n.length << ", " << n.key << "}";
    }
};

inline std::vector<Placed> NotesOf(const midi::CMidiTrack& track) {
    std::vector<Placed> notes;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
            notes.push_back({event.GetTick(), note->GetNoteLength(), note->GetKey()});
    }
    return notes;
}

// (tick, microseconds per quarter) of every Set Tempo event of track 0.
inline std::vector<std::pair<int, int>> TemposOf(const CMusicScore& song) {
    std::vector<std::pair<int, int>> tempos;
    for (const midi::CMidiEvent& event : song.GetTrack(0)->GetEvents()) {
        if (event.IsTempo())
            tempos.emplace_back(event.GetTick(), static_cast<int>(event.AsMetaMessage()->GetTempo()));
    }
    return tempos;
}

} // namespace musicxmltest
