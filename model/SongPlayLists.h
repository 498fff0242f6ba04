#pragma once

#include <memory>
#include <vector>

class CMusicScore;
class CSymbolScene;
namespace midi {
class CMidiTrack;
class CTrackPlayList;
} // namespace midi

// The current play list of each track of one song, kept beside the song's
// tracks, never in them nor in an undo step: the player's snapshots share the
// lists they play, and a list is never changed once made, so taking a
// snapshot while another plays rebuilds nothing the other reads.
//
// A list is made from its track's edit list and symbols and from what the
// symbols' notes read of the song and the program (the bar grid and keys, the
// options, the input velocities, the scene they sound through). Every change
// to those marks the lists out of date (every recorded step does, through the
// song); the track object stands for its content, which changes only on a copy.
//
// Window thread only.
class CSongPlayLists {
public:
    using SharedList = std::shared_ptr<const midi::CTrackPlayList>;

    CSongPlayLists();
    ~CSongPlayLists();
    CSongPlayLists(const CSongPlayLists&) = delete;
    CSongPlayLists& operator=(const CSongPlayLists&) = delete;

    // Set while the lists no longer match what they were made from; a new
    // store's are out of date.
    bool OutOfDate() const { return m_outOfDate; }
    void MarkOutOfDate() { m_outOfDate = true; }
    void MarkUpToDate() { m_outOfDate = false; }

    // The list of each of the song's tracks, in order, the symbols sounding
    // through the scene. Out of date, or for another scene, every list is made
    // again; else a track keeps the list made for it and only a track without
    // one gets a new list. Afterwards the lists are up to date.
    std::vector<SharedList> Current(const CMusicScore& song, const CSymbolScene* scene);
    // The list last made for the track; null when there is none.
    SharedList Find(const midi::CMidiTrack* track) const;
    // The room the lists hold past their items goes back (see ReleaseUnusedRoom).
    void ReleaseSpareRoom() const;

private:
    struct Entry {
        // Held, so that the track's address stands for it alone and the events
        // its list points to live as long as the entry.
        std::shared_ptr<const midi::CMidiTrack> track;
        SharedList list;
    };

    std::vector<Entry> m_entries;
    const CSymbolScene* m_scene = nullptr;
    bool m_outOfDate = true;
};
