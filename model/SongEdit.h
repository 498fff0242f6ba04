#pragma once

#include "model/MusicScore.h"
#include "model/SongDifference.h"
#include "model/SongWriter.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace midi {
class CMidiTrack;
}

// What a committed edit changed, for those who redraw after it.
struct SongEditScope {
    // The tracks whose content the edit changed, by their index after it.
    std::vector<int> tracks;
    // Beyond the tracks' content: tracks added, removed or moved, the bar grid,
    // the page records or other song-wide settings.
    bool wholeSong = false;
    // The ticks within which the tracks' notation changed; none when it may
    // have changed anywhere.
    std::optional<TickSpan> ticks;

    // Takes in another edit's scope: the tracks and ticks of both.
    void Merge(const SongEditScope& other);
};

// Where a committed edit goes: the owner of the song records the undo step,
// marks the song modified and tells its observers, once.
class CEditRecorder {
public:
    virtual void RecordEdit(CMusicScore& song, const QString& what, const SongEditScope& scope) = 0;

protected:
    ~CEditRecorder() = default;
};

// One change of a song, and the only road to a song track's events for
// changing them. A track taken from it is a copy the song holds from then on,
// so the undo history's snapshots and the player's snapshots, which share the
// song's tracks, never see an edit in place. Commit hands the edit to the
// recorder (one undo step, the song modified, its observers told once); an
// edit destroyed without Commit, after a failure or a refusal, puts the song
// back as it was and tells nobody.
//
// User-interface thread, like the song.
class CSongEdit {
public:
    CSongEdit(CMusicScore& song, CEditRecorder& recorder, QString what = QString());
    ~CSongEdit();
    CSongEdit(const CSongEdit&) = delete;
    CSongEdit& operator=(const CSongEdit&) = delete;

    // The track at the index, copied for this edit on first ask (the copy
    // keeps or drops the symbols' generated events); null outside the song.
    midi::CMidiTrack* Track(int index, bool withSymbolEvents = true);
    // The song's current track so; null when none is current.
    midi::CMidiTrack* CurrentTrack(bool withSymbolEvents = false);
    // Every track of the song so.
    void AllTracks();
    // The song for changes beyond its tracks' content (the page records,
    // song-wide settings): the edit keeps what the song was, to put it back
    // when it is not committed.
    CMusicScore& Song();
    // The song's content beyond its tracks (tracks added, removed or moved,
    // the bar grid, the tempo map, the title, the shown tracks), kept first as
    // Song() keeps it.
    CSongWriter Content();
    // The song as it stands, to read.
    const CMusicScore& ReadSong() const { return m_song; }

    // Whether anything was taken for changing yet.
    bool HasChanges() const { return !m_copies.empty() || m_before != nullptr; }
    // Settles the shown tracks the edit changed (every shown track once it
    // reached beyond them, model/TrackSettling.h), then records the edit;
    // nothing when nothing was taken. Once only.
    void Commit();

private:
    void RequireOpen() const;
    // Whether the track is one of this edit's copies.
    bool IsCopy(const midi::CMidiTrack* track) const;
    // Keeps the song's own track at the index, to put it back without a commit.
    void KeepOriginal(int index);
    // Settles the tracks the edit changed; the ticks of the notes spelled again.
    std::optional<TickSpan> SettleChangedTracks(const std::optional<TickSpan>& changed);

    CMusicScore& m_song;
    CEditRecorder& m_recorder;
    QString m_what;
    // The tracks as the song held them before their copies, by index, until
    // the whole song is kept.
    std::vector<std::pair<int, CMusicScore::TrackPtr>> m_originals;
    // The copies this edit made, which it changes.
    std::vector<midi::CMidiTrack*> m_copies;
    // The whole song before the edit, once the edit reached beyond tracks.
    std::unique_ptr<CMusicScore> m_before;
    bool m_done = false;
};
