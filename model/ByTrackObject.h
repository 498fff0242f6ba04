#pragma once

#include <iterator>
#include <memory>
#include <unordered_map>

namespace midi {
class CMidiTrack;
}

// Data the program derives from a track, kept beside the song for the track
// object rather than inside it: the song's tracks are shared with the undo
// history's and the player's snapshots, which never see them change. An entry
// lasts as long as its track does anywhere (the song or a step of the undo
// history), so a step back finds what was derived for the track it restores;
// a track made later where a gone one was finds nothing.
//
// User-interface thread, like the song.
template <class Data>
class CByTrackObject {
public:
    using SharedTrack = std::shared_ptr<const midi::CMidiTrack>;

    // The track's data, or null when none was kept for this track object.
    const Data* Find(const midi::CMidiTrack& track) const {
        const auto found = m_tracks.find(&track);
        if (found == m_tracks.end() || found->second.track.expired())
            return nullptr;
        return &found->second.data;
    }
    // The track's data to change; a track without any starts from Data{}.
    Data& Entry(const SharedTrack& track) {
        Held& held = m_tracks[track.get()];
        if (held.track.expired())
            held = Held{track, Data{}};
        return held.data;
    }
    // The copy an edit made of a track starts from the original's data.
    void CarryOver(const midi::CMidiTrack& original, const SharedTrack& copy) {
        if (const Data* data = Find(original)) {
            Data carried = *data;
            m_tracks[copy.get()] = Held{copy, std::move(carried)};
        }
    }
    // Drops the data of tracks nothing holds any more.
    void DropGone() {
        for (auto it = m_tracks.begin(); it != m_tracks.end();)
            it = it->second.track.expired() ? m_tracks.erase(it) : std::next(it);
    }

private:
    struct Held {
        std::weak_ptr<const midi::CMidiTrack> track;
        Data data;
    };
    std::unordered_map<const midi::CMidiTrack*, Held> m_tracks;
};
