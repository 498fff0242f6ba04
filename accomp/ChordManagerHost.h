#pragma once

namespace midi {

// What the accompaniment engine reaches of the program above it: the MIDI
// output and the song's player, the current track, the cursor, the tracks
// window and the score views. The main frame installs one. User-interface
// thread only.
class CChordManagerHost {
public:
    virtual ~CChordManagerHost() = default;

    // Opens the MIDI output when it is closed; true when this call opened it.
    virtual bool OpenOutputIfClosed() = 0;
    virtual void CloseOutput() = 0;
    virtual bool IsSongPlaying() const = 0;

    // The current track's first program; -1 for a track without a program
    // change, 0 without a current track.
    virtual int CurrentTrackProgram() const = 0;
    // The current track's accompaniment part; -1 for an ordinary track or none.
    virtual int CurrentTrackPart() const = 0;
    virtual int CursorTick() const = 0;

    // With alone, the tracks window solos the track and shows it alone and the
    // scroll view returns to its top; without, every track is unmuted and shown.
    virtual void ShowTrackAlone(int track, bool alone) = 0;
    virtual void RefreshViews() = 0;

    // The tick of a beat of a bar; -1 past the bar grid.
    virtual int BarTick(int bar, int beat) const = 0;
    // The first bar the scroll view shows.
    virtual int FirstShownBar() const = 0;
    // The cursor and the player's start go to the tick and the player is
    // placed there; with scroll the score scrolls to it; the scroll view is
    // redrawn.
    virtual void MoveCursor(int tick, bool scroll) = 0;
};

// A pattern window as the engine keeps it in step with the cursor: an editor
// takes its range from the cursor, a browser shows the patterns there.
class CPatternWindow {
public:
    virtual ~CPatternWindow() = default;
    virtual bool IsShown() const = 0;
    // Shows the window (a browser) or refreshes it (an editor) at the tick.
    virtual void ShowAt(int tick) = 0;
    virtual void Hide() = 0;
};

// The pattern windows the engine keeps in step; a window that is not there is
// null. None is owned.
struct PatternWindows {
    CPatternWindow* chordEditor = nullptr;
    CPatternWindow* drumEditor = nullptr;
    CPatternWindow* chordBrowser = nullptr;
    CPatternWindow* drumBrowser = nullptr;
};

} // namespace midi
