/*
 * Keeps one shared play list per track and hands out the whole set in track order. A request
 * reuses the list found under the track's address, unless the lists were marked out of date or the
 * scene differs from the last one; then it builds them all again. The entries, the scene and the
 * flag are replaced together once the new set is complete.
 */
#include "model/SongPlayLists.h"

#include "model/BulkAllocator.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TrackPlayList.h"

#include <algorithm>

CSongPlayLists::CSongPlayLists() = default;

CSongPlayLists::~CSongPlayLists() = default;

std::vector<CSongPlayLists::SharedList> CSongPlayLists::Current(const CMusicScore& song, const CSymbolScene* scene) {
    const bool rebuild = m_outOfDate || scene != m_scene;
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(song.GetTrackCount()));
    std::vector<SharedList> lists;
    lists.reserve(entries.capacity());
    for (int t = 0; t < song.GetTrackCount(); ++t) {
        CMusicScore::SharedTrack track = song.ShareTrack(t);
        // Find still reads the old entries here, which is why the new ones gather in a separate
        // vector.
        SharedList list = rebuild ? nullptr : Find(track.get());
        if (list == nullptr)
            list = midi::CTrackPlayList::Build(*track, scene);
        lists.push_back(list);
        entries.push_back({std::move(track), std::move(list)});
    }
    // Lists of tracks the song no longer holds go; a snapshot that plays them keeps its own.
    m_entries = std::move(entries);
    m_scene = scene;
    m_outOfDate = false;
    return lists;
}

CSongPlayLists::SharedList CSongPlayLists::Find(const midi::CMidiTrack* track) const {
    const auto held = std::find_if(m_entries.begin(), m_entries.end(),
                                   [track](const Entry& entry) { return entry.track.get() == track; });
    return held != m_entries.end() ? held->list : nullptr;
}

void CSongPlayLists::ReleaseSpareRoom() const {
    for (const Entry& entry : m_entries)
        ReleaseUnusedRoom(entry.list->List());
}
