#pragma once

class CShellLinks;
class CSongAccess;

// The window that edits a track's program changes, which the main frame
// installs in the shell links.
class CTrackToneEditor {
public:
    virtual ~CTrackToneEditor() = default;
    // Opens the tone-colour dialog for the song's track at the tick, modal.
    virtual void EditTrackTones(int track, int tick) = 0;
};

// Where the sound of a track is edited: the editor of one of its plug-in slots,
// or its program changes. User-interface thread only.
class CTrackSound {
public:
    CTrackSound(const CSongAccess& song, const CShellLinks& links) : m_song(song), m_links(links) {}

    // The editor of the track's slot (0 the instrument, 1 to 4 its effects).
    // The instrument slot without a plug-in opens the tone-colour dialog at tick
    // 0; an effect slot without one shows nothing. A slot holding a plug-in shows
    // nothing either until plug-ins have editors to show. 1 when a window was
    // shown, else 0 (also for a track the song does not have, or no editor
    // installed). A slot past the track's slots raises std::invalid_argument.
    int ShowTrackSoundDialog(int track, int slot) const;
    // The tone-colour dialog for the song's current track at the cursor tick;
    // nothing without a current track. Whether it was shown.
    bool EditCurrentTrackTones(int cursorTick) const;

private:
    const CSongAccess& m_song;
    const CShellLinks& m_links;
};
