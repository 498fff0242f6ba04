#pragma once

class CSongAccess;
class CWindowLayer;

// The window that edits a track's program changes, which the main frame's
// windows offer the services.
class CTrackToneEditor {
public:
    virtual ~CTrackToneEditor() = default;
    // Opens the tone-colour dialog for the song's track at the tick, modal.
    virtual void EditTrackTones(int track, int tick) = 0;
};

// The window that shows the editor of a track's plug-in slot, which the main
// frame's windows offer the services.
class CTrackPluginWindow {
public:
    virtual ~CTrackPluginWindow() = default;
    virtual void ShowTrackPluginWindow(int track, int slot) = 0;
};

// Where the sound of a track is edited: the editor of one of its plug-in slots,
// or its program changes. User-interface thread only.
class CTrackSound {
public:
    CTrackSound(const CSongAccess& song, CWindowLayer& windows) : m_song(song), m_windows(windows) {}

    // The editor of the track's slot (0 the instrument, 1 to 4 its effects).
    // A slot holding a plug-in opens the plug-in window; the instrument slot
    // without one opens the tone-colour dialog at tick 0; an effect slot without
    // one shows nothing. 1 when a window was shown, else 0 (also for a track the
    // song does not have, or without windows). A slot past the track's slots
    // raises std::invalid_argument.
    int ShowTrackSoundDialog(int track, int slot) const;
    // The tone-colour dialog for the song's current track at the cursor tick;
    // nothing without a current track. Whether it was shown.
    bool EditCurrentTrackTones(int cursorTick) const;

private:
    const CSongAccess& m_song;
    CWindowLayer& m_windows;
};
