#pragma once

#include <vector>

class CSongAccess;

// The track-selection panel (tool window 24) as the note-text export asks it:
// the tracks the user checked. The panel's own list of tracks with their check
// boxes is not built yet; until it is, the one checked track is the open
// song's current track.
class CSelTracksDlg {
public:
    explicit CSelTracksDlg(const CSongAccess& song) : m_song(song) {}

    // Clears the list and collects into it the song's index of every checked
    // track; the list (empty without a current track).
    const std::vector<int>& GetCheckedTracks();

private:
    const CSongAccess& m_song;
    std::vector<int> m_tracks;
};
