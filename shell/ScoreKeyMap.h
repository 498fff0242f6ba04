#pragma once

// What a key pressed in a score view does, by the work mode: a pure table over
// Qt's key codes, so that the tool of the work mode, to which the score views'
// key dispatcher hands the action, only carries it out. Qt reports no key state besides the event's own: a keypad
// key is told by the event's keypad modifier, a held key by its auto-repeat.

// The modifiers the table looks at, as bits.
enum ScoreKeyModifier : int {
    kKeyShift = 1,
    kKeyCtrl = 2,
    kKeyAlt = 4,
    kKeyKeypad = 8,
};

struct ScoreKeyPress {
    int workMode = 0;
    int key = 0;        // a Qt::Key code
    int modifiers = 0;  // ScoreKeyModifier bits
    bool autoRepeat = false;
};

enum class ScoreKeyAction {
    kNone,
    // The main frame's edit commands.
    kCopy,
    kPaste,
    kCut,
    kUndo,
    kRedo,
    kDelete,
    // Transport.
    kTogglePlay,
    kPrevMeasure,
    kNextMeasure,
    kGoToStart,
    kGoToEnd,
    // The selected symbol by one pixel.
    kSymbolLeft,
    kSymbolRight,
    kSymbolUp,
    kSymbolDown,
    // The piano roll's selection a semitone, then the selected symbol a pixel.
    kSemitoneUp,
    kSemitoneDown,
    // The piano roll's selection an octave.
    kOctaveUp,
    kOctaveDown,
    // Note input: the cursor by the input duration, the palette's duration a
    // step, and the note-input keys (MapNoteInputKey).
    kCursorBack,
    kCursorForward,
    kDurationDown,
    kDurationUp,
    kNoteInputKey,
    // Symbol adding: the palette's shortcut keys.
    kSymbolKey,
};

ScoreKeyAction MapScoreKey(const ScoreKeyPress& press);

// The note-input keys: durations, accidentals, dots, triplets, chords and rests.
enum class NoteInputKeyAction {
    kNone,
    kDuration,         // the input duration becomes NoteInputKey::value
    kHalfOrDotted,     // keypad 5: the half, or the dotted half when the dots are 1
    kNatural,          // no accidental
    kToggleSharp,
    kToggleFlat,
    kToggleDot,
    kToggleDoubleDot,
    kToggleTriplet,
    kToggleChord,
    kRest,             // the MIDI keyboard window enters a rest
};

struct NoteInputKey {
    NoteInputKeyAction action = NoteInputKeyAction::kNone;
    int value = 0;
};

// A keypad key decides by the keypad table alone; any other key by its code.
NoteInputKey MapNoteInputKey(int key, bool keypad);
