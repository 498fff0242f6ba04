#include "shell/SongDocument.h"

#include "layout/SongPages.h"
#include "model/MidiTrack.h"

void CSongDocument::Replace(SongContent&& content) {
    m_content = std::move(content);
    m_undo.Reset();
}

void CSongDocument::Clear() {
    Song().ClearTracks();
    Song().SetVisibleTracks({});
    m_undo.Reset();
    m_content.playRanges = midi::CPlayRanges();
    // The option to bracket all tracks outlives the song's groups.
    m_content.groups.Clear();
    m_content.chords.GetSectionPlan().clear();
}

void CSongDocument::PrepareReadMidiSong() {
    CMusicScore& song = Song();
    song.PrepareLoadedSong(0);
    song.ShowAllTracks();
    // The tracks window names unnamed tracks; named now, the analysis that
    // follows sees the events where they stay.
    song.NameUnnamedTracks();
    song.UpdateAllNotation();
}

void CSongDocument::FinishReadMidiSong(bool chooseKey) {
    CMusicScore& song = Song();
    song.GetMeasureInfo().ResetBarLines();
    m_content.playRanges.Reset(song);
    for (int i = 0; i < song.GetTrackCount(); ++i)
        song.GetTrack(i)->ImportLyricEvents();
    // Track names help only when there is more than one part to tell apart.
    SongPages(song).GetTrackName().SetShowTrackNames(song.GetTrackCount() > 2 ? 1 : 0);
    // The preparation collected the markers; a key chosen writes the tempo
    // track's key events anew, which moves the events after them.
    if (chooseKey && song.AutoSelectKey() != 0)
        song.GetMarkers().Collect(song);
    song.AssignTrackChannels();
    m_undo.Reset();
    m_undo.AddStep(song, QString());
}
