#pragma once

#include "model/MidiOutSink.h"
#include "model/SongEdit.h"
#include "model/TrackProperties.h"

class CMusicScore;
namespace midi {
class CMidiTrack;
}

// What the tracks manager reaches of the rest of the program: the live song, the
// song player's mute flags, the score views, the undo history and the tracks
// window. The main frame implements it. User-interface thread only.
class CTracksManagerHost {
public:
    virtual CMusicScore& Song() = 0;

    // The song player keeps a mute flag per track of the song it plays.
    virtual int IsTrackMuted(int track) const = 0;
    virtual void MuteTrack(int track, int muted) = 0;
    virtual void MuteAllTracks(int muted) = 0;
    // Whether the song plays or records: the track set may not change then.
    virtual bool IsPlayingOrRecording() const = 0;
    // The player takes the live song again, from tick 0.
    virtual void RebindPlayer() = 0;

    // An edit of the live song: a change of the track set is one, committed
    // as its undo step.
    virtual CSongEdit EditSong() = 0;
    // The score views after a change: refreshed, their vertical scroll range,
    // their tool buttons, the play position scrolled into view.
    virtual void RefreshViews() = 0;
    virtual void UpdateVScrollBar() = 0;
    virtual void UpdateToolButtons() = 0;
    virtual void ScrollToPlayPosition() = 0;
    // The plug-in window, which showed the track that is no longer current, is
    // hidden; its editor stays open.
    virtual void HidePluginWindow(int track) = 0;
    // The page's current line marks the track's row as the input row.
    virtual void MarkPageTrackRow(int track) = 0;

    // The tracks window: wide (606 pixels) or narrow (276); its navigator pane.
    virtual void ArrangeTrackPanel(bool wide) = 0;
    virtual void ShowNavigator(bool shown) = 0;

protected:
    ~CTracksManagerHost() = default;
};

// The track property form beside the tracks list, as the manager drives it.
class CTrackPropertyView {
public:
    virtual void ShowTrack(int track) = 0;
    // The track it shows; −1 for none.
    virtual int ShownTrack() const = 0;

protected:
    ~CTrackPropertyView() = default;
};

// What the track property form reaches beyond the tracks manager's host: the
// MIDI output that lets a pan or volume change be heard at once, the names of
// instruments, the score refresh with the bar grid built anew, and the windows
// that edit a track's sound. The main frame implements it. User-interface
// thread only.
class CTrackPropertyHost {
public:
    // The output a controller of the track goes to at once.
    virtual midi::MidiPreview Preview(int track) = 0;
    virtual midi::PatchNamer PatchNames() const = 0;
    virtual void RefreshScoreWithNewGrid() = 0;
    // The tone-colour dialog for the song's current track at the cursor.
    virtual void EditCurrentTrackTones() = 0;
    // The editor of a sound slot of the track (0 the instrument, 1 to 4 the effects).
    virtual void ShowTrackSoundDialog(int track, int slot) = 0;
    // Puts the plug-in of the list index (-1 none) into the track's slot: the
    // old plug-in's window closed first, the new one's shown after.
    virtual void ChooseSlotPlugin(int track, int slot, int listIndex) = 0;

protected:
    ~CTrackPropertyHost() = default;
};

// Who follows the key shift the form's "Apply to All" gives every track: the
// karaoke panel, once it is there.
class CKeyShiftFollower {
public:
    virtual void SetKeyShift(int semitones) = 0;

protected:
    ~CKeyShiftFollower() = default;
};

// The accompaniment engine's making of a part track: a track of the part
// (0 drums, 2 chords, ...) on the channel (−1 chooses), appended to the live
// song with its row; null when none was made.
class CPartTrackMaker {
public:
    virtual midi::CMidiTrack* AddPartTrack(CSongEdit& edit, int part, int channel) = 0;

protected:
    ~CPartTrackMaker() = default;
};
