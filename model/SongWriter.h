#pragma once

#include "model/MusicScore.h"

#include <utility>
#include <vector>

class CMeasureInfo;
class CTempoMap;

// The song's content beyond its tracks' events: the track set, the shown
// tracks, the ticks per quarter and file format, the bar grid, the tempo map,
// the title, the defaults of new tracks and what a read song is prepared
// with. Only those who may change the song hold one: an edit (CSongEdit::Content, which keeps what
// the song was first) and the builder of a song no one shares yet
// (CSongBuilder: the readers, the document's own load and undo).
//
// The thread that owns the song.
class CSongWriter {
public:
    // The song, to read.
    const CMusicScore& Read() const { return m_song; }

    midi::CMidiTrack* NewSong() { return m_song.NewSong(); }
    int CopyFrom(const CMusicScore& other) { return m_song.CopyFrom(other); }
    bool SetPPQ(int ticksPerQuarter) { return m_song.SetPPQ(ticksPerQuarter); }
    void SetFormat(int format) { m_song.SetFormat(format); }
    void RescaleTicks(int ticksPerQuarter) { m_song.RescaleTicks(ticksPerQuarter); }

    // A new empty track of this song, to append.
    CMusicScore::TrackPtr NewTrack() { return m_song.NewTrack(); }
    bool PutTrackBack(int index, CMusicScore::TrackPtr track) { return m_song.PutTrackBack(index, std::move(track)); }
    int AppendTrack(CMusicScore::TrackPtr track) { return m_song.AppendTrack(std::move(track)); }
    bool RemoveTrack(int index) { return m_song.RemoveTrack(index); }
    int ClearTracks() { return m_song.ClearTracks(); }
    void RemoveAccompanimentTracks() { m_song.RemoveAccompanimentTracks(); }
    int MoveTrackDown(int index) { return m_song.MoveTrackDown(index); }
    int MoveTrackUp(int index) { return m_song.MoveTrackUp(index); }
    int RenumberTrackSymbols() { return m_song.RenumberTrackSymbols(); }
    void SetVisibleTracks(std::vector<int> tracks) { m_song.SetVisibleTracks(std::move(tracks)); }
    void ShowAllTracks() { m_song.ShowAllTracks(); }

    void SetDefaultNotationFrom(const midi::NotationSettings& settings) { m_song.SetDefaultNotationFrom(settings); }
    int PrepareLoadedSong(int noticeOnly) { return m_song.PrepareLoadedSong(noticeOnly); }
    void ImportTitle(int noticeOnly) { m_song.ImportTitle(noticeOnly); }
    void ApplyLoadedVerseTexts() { m_song.ApplyLoadedVerseTexts(); }
    platform::Reported<int> SplitFormat0() { return m_song.SplitFormat0(); }
    int AutoSelectKey() { return m_song.AutoSelectKey(); }
    int AssignTrackChannels() { return m_song.AssignTrackChannels(); }
    int GiveDrumTracksPercussionClef() { return m_song.GiveDrumTracksPercussionClef(); }
    int NameUnnamedTracks() { return m_song.NameUnnamedTracks(); }

    CMeasureInfo& MeasureInfo() { return m_song.m_measureInfo; }
    CTempoMap& TempoMap() { return m_song.m_tempoMap; }
    std::vector<TempoEventRef>& TempoEvents() { return m_song.m_tempoEvents; }
    CTitleTexts& Title() { return m_song.m_title; }

protected:
    explicit CSongWriter(CMusicScore& song) : m_song(song) {}

    CMusicScore& m_song;

private:
    friend class CSongEdit;
};
