#pragma once

#include "model/SongEdit.h"

#include <QString>

#include <vector>

class CMusicScore;

namespace midi {

class CMidiTrack;
class CSongAccompaniment;

// What the accompaniment engine reaches of the open document when it makes
// and changes part tracks: the live song, an edit of it, the song's own
// accompaniment record, and the tracks window and views that follow new
// tracks. The main frame installs one. User-interface thread only.
class CPartTrackHost {
public:
    virtual ~CPartTrackHost() = default;

    // The live song, to read; changes go through EditSong.
    virtual CMusicScore& Song() = 0;
    // An edit of the live song: one undo step once committed.
    virtual CSongEdit EditSong(const QString& what) = 0;
    // The open song's accompaniment record: it follows the document.
    virtual CSongAccompaniment& SongAccompaniment() = 0;
    // A track just appended to the song at the index gets its row in the tracks window.
    virtual void AddTrackRow(CMidiTrack* track, int index) = 0;
    // After the engine added a part track at the index: the player rebound to
    // the song, the score scrolled to the play position, every track shown,
    // the views and the work-mode buttons refreshed, the track made current.
    virtual void PartTrackAdded(int index) = 0;
    // The tracks become the song's visible-track list (one undo step), shown
    // in the tracks window, and only they play: every other track is muted.
    virtual void PlayVisibleTracksOnly(std::vector<int> tracks) = 0;
};

} // namespace midi
