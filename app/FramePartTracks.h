#pragma once

#include "accomp/PartTrackHost.h"
#include "accomp/StyleSongHost.h"
#include "dialogs/TracksManagerHost.h"

class CMainFrame;

// The accompaniment engine's road to the open document for its part tracks,
// and the tracks window's maker of part tracks ("Chord Track[Auto]", "Drum
// Track[Auto]"), which the engine makes; and the document's replacement by a
// style opened as a song. User-interface thread only.
class CFramePartTracks final : public midi::CPartTrackHost, public midi::CStyleSongHost, public CPartTrackMaker {
public:
    explicit CFramePartTracks(CMainFrame& frame) : m_frame(frame) {}

    CMusicScore& Song() override;
    CSongEdit EditSong(const QString& what) override;
    midi::CSongAccompaniment& SongAccompaniment() override;
    void AddTrackRow(midi::CMidiTrack* track, int index) override;
    void PartTrackAdded(int index) override;
    void PlayVisibleTracksOnly() override;

    midi::CMidiTrack* AddPartTrack(int part, int channel) override;

    bool MayCloseDocument() override;
    void InstallSongAsDocument(std::unique_ptr<CMusicScore> song, const QString& source) override;

private:
    CMainFrame& m_frame;
};
