#pragma once

#include "model/SongWriter.h"

// The road into a song while it is being built, before an undo step or a
// player snapshot shares its tracks: the file readers fill a read song
// through it, the song's own preparation after a read, the document's load
// and undo, and a dialog its working song's own copies of tracks. Once the
// song is shared, it changes only through an edit (CSongEdit).
//
// The thread that builds the song: the reader's worker while it owns the
// song, else the user-interface thread.
class CSongBuilder : public CSongWriter {
public:
    explicit CSongBuilder(CMusicScore& song) : CSongWriter(song) {}

    // The track at the index to fill; null outside the song.
    midi::CMidiTrack* Track(int index) { return m_song.OwnTrack(index); }
};
