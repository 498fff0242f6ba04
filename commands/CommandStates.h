#pragma once

namespace commands {

// What the command states depend on, as the frame reads it from the player,
// the recorder, the edit selection, the undo history and the page set-up.
struct CommandStateInputs {
    bool playing = false;        // playback started and not stopped, pause included
    bool paused = false;         // the player's halted flag
    bool recording = false;      // the MIDI recorder records
    bool selection = false;      // the edit selection holds a selection
    bool loop = false;           // the player's loop flag
    bool canUndo = false;        // an earlier undo step exists
    bool canRedo = false;        // a later undo step exists
    bool previewAllowed = false; // there is a printer for the pages' paper
};

// The rules many commands share. Always enables a command again whatever
// disabled it before.
inline bool Always(const CommandStateInputs&) { return true; }
inline bool NotPlaying(const CommandStateInputs& inputs) { return !inputs.playing; }

} // namespace commands
