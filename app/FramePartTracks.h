#pragma once

#include "accomp/PartTrackHost.h"
#include "accomp/StyleDocumentHost.h"
#include "dialogs/TracksManagerHost.h"

class CMainFrame;

// The accompaniment engine's road to the open document for its part tracks,
// the style manager's and the engine's for their commands that replace the
// document, and the tracks window's maker of part tracks ("Chord Track[Auto]",
// "Drum Track[Auto]"), which the engine makes. User-interface thread only.
class CFramePartTracks final : public midi::CPartTrackHost, public midi::CStyleDocumentHost,
                               public CPartTrackMaker {
public:
    explicit CFramePartTracks(CMainFrame& frame) : m_frame(frame) {}

    CMusicScore& Song() override;
    CSongEdit EditSong(const QString& what) override;
    midi::CSongAccompaniment& SongAccompaniment() override;
    CloseResult CloseDocument() override;
    void InstallSongAsDocument(const std::filesystem::path& path) override;
    void RefreshScore() override;
    midi::CChordManager& Chords() override;
    void AddTrackRow(midi::CMidiTrack* track, int index) override;
    void PartTrackAdded(int index) override;
    void PlayVisibleTracksOnly(std::vector<int> tracks) override;

    midi::CMidiTrack* AddPartTrack(CSongEdit& edit, int part, int channel) override;

    bool MayCloseDocument() override;
    void InstallSongAsDocument(std::unique_ptr<CMusicScore> song, const QString& source) override;

private:
    CMainFrame& m_frame;
};
