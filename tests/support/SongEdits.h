#pragma once

#include "model/MidiTrack.h"
#include "model/SongBuilder.h"
#include "model/SongEdit.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include <algorithm>
#include <stdexcept>

namespace nvtest {

// The open document of the application state; a test without one is wrong.
inline CSongDocument& OpenDocument() {
    CSongDocument* document = Global::Instance().Song().Document();
    if (document == nullptr)
        throw std::logic_error("the test opened no document");
    return *document;
}

// Changes the document song's track as the program edits it: one committed
// edit, an undo step, the views told.
template <class Change>
void EditTrack(CSongDocument& document, int track, const Change& change) {
    CSongEdit edit = document.Edit();
    change(*edit.Track(track, false));
    edit.Commit();
}

template <class Change>
void EditTrack(int track, const Change& change) {
    EditTrack(OpenDocument(), track, change);
}

// The open song's current track (clamped into the track list, as the song
// access finds it) to set up in place before a test acts, as a fixture builds
// its song: no undo step, nobody told. Null without tracks.
inline midi::CMidiTrack* CurrentTrackToSetUp() {
    CMusicScore& song = Global::Instance().Song().GetMusicScore();
    const int count = song.GetTrackCount();
    return count == 0 ? nullptr : CSongBuilder(song).Track(std::clamp(song.GetCurrentTrack(), 0, count - 1));
}

} // namespace nvtest
