/*
 * Checks how a pressed key is turned into an editing action, in two tables that share no state.
 * The first gives MapScoreKey a work mode, a key, its modifiers and a repeat flag, and expects one
 * action, so the same key can mean something else in another mode. The second covers
 * MapNoteInputKey, which knows only the key and whether it came from the keypad, and answers with
 * an action and a value. Z without Ctrl links the two: in note input the first table gives
 * kNoteInputKey, and the second gives the chord toggle.
 */
#include "shell/Global.h"
#include "shell/ScoreKeyMap.h"

#include <gtest/gtest.h>

#include <Qt>

namespace {

using Action = ScoreKeyAction;
using NoteAction = NoteInputKeyAction;

// These are work modes, although some share a name with an action. In the table below a bare
// kDelete is the mode, while Action::kDelete is what a key does.
constexpr int kNormal = Global::kWorkNormal;
constexpr int kInput = Global::kWorkNoteInput;
constexpr int kSymbols = Global::kWorkSymbols;
constexpr int kLyrics = Global::kWorkLyrics;
constexpr int kDelete = Global::kWorkDelete;
constexpr int kPlaying = Global::kWorkPlaying;
constexpr int kRecording = Global::kWorkRecording;

// One key press and its action. The first four fields are in the order in which they are handed to
// MapScoreKey.
struct KeyCase {
    int mode;
    int key;
    // The kKey flags, with 0 for a key pressed without modifiers. kKeyKeypad is one of them, so
    // the origin of a key travels with its modifiers.
    int modifiers;
    // True for the repeated presses of a key held down. The rows that set it expect kNone, even
    // for keys that act on the first press.
    bool repeat;
    Action expected;
};

// The mode is decisive: Left moves a symbol in normal editing, shortens the duration in note input
// and goes back a measure while playing. Modifiers matter by mode as well: Shift+Down is an octave
// in normal editing but a plain kSymbolDown among the symbols. In note input Ctrl+Z undoes, while
// Z alone is passed on as a note key.
TEST(ScoreKeyMap, EachWorkModeMapsItsKeys) {
    const KeyCase cases[] = {
        // Normal editing: Ctrl+letters edit, arrows nudge the symbol or transpose.
        {kNormal, Qt::Key_C, kKeyCtrl, false, Action::kCopy},
        {kNormal, Qt::Key_V, kKeyCtrl, false, Action::kPaste},
        {kNormal, Qt::Key_X, kKeyCtrl, false, Action::kCut},
        {kNormal, Qt::Key_Y, kKeyCtrl, false, Action::kRedo},
        {kNormal, Qt::Key_Z, kKeyCtrl, false, Action::kUndo},
        {kNormal, Qt::Key_Z, 0, false, Action::kNone},
        {kNormal, Qt::Key_Space, 0, false, Action::kTogglePlay},
        {kNormal, Qt::Key_Space, kKeyCtrl, false, Action::kTogglePlay},
        {kNormal, Qt::Key_Left, 0, false, Action::kSymbolLeft},
        {kNormal, Qt::Key_Right, 0, false, Action::kSymbolRight},
        {kNormal, Qt::Key_Up, 0, false, Action::kSemitoneUp},
        {kNormal, Qt::Key_Up, kKeyShift, false, Action::kOctaveUp},
        {kNormal, Qt::Key_Down, 0, false, Action::kSemitoneDown},
        {kNormal, Qt::Key_Down, kKeyShift, false, Action::kOctaveDown},
        {kNormal, Qt::Key_Delete, 0, false, Action::kDelete},
        // A key held down acts once.
        {kNormal, Qt::Key_Space, 0, true, Action::kNone},
        {kNormal, Qt::Key_Z, kKeyCtrl, true, Action::kNone},
        // Note input: the cursor, the palette's duration, then the note keys.
        {kInput, Qt::Key_Z, kKeyCtrl, false, Action::kUndo},
        {kInput, Qt::Key_C, kKeyCtrl, false, Action::kCopy},
        {kInput, Qt::Key_Backspace, 0, false, Action::kCursorBack},
        {kInput, Qt::Key_Space, 0, false, Action::kCursorForward},
        {kInput, Qt::Key_Left, 0, false, Action::kDurationDown},
        {kInput, Qt::Key_Right, 0, false, Action::kDurationUp},
        {kInput, Qt::Key_Delete, 0, false, Action::kDelete},
        {kInput, Qt::Key_Z, 0, false, Action::kNoteInputKey},
        {kInput, Qt::Key_5, kKeyKeypad, false, Action::kNoteInputKey},
        {kInput, Qt::Key_G, 0, true, Action::kNone},
        // Symbol adding: no copying; keys with modifiers do not reach the palette.
        {kSymbols, Qt::Key_Z, kKeyCtrl, false, Action::kUndo},
        {kSymbols, Qt::Key_Y, kKeyCtrl, false, Action::kRedo},
        {kSymbols, Qt::Key_C, kKeyCtrl, false, Action::kNone},
        {kSymbols, Qt::Key_Up, 0, false, Action::kSymbolUp},
        {kSymbols, Qt::Key_Down, kKeyShift, false, Action::kSymbolDown},
        {kSymbols, Qt::Key_Left, 0, false, Action::kSymbolLeft},
        {kSymbols, Qt::Key_Right, 0, false, Action::kSymbolRight},
        {kSymbols, Qt::Key_Delete, 0, false, Action::kDelete},
        {kSymbols, Qt::Key_A, 0, false, Action::kSymbolKey},
        {kSymbols, Qt::Key_Space, 0, false, Action::kSymbolKey},
        {kSymbols, Qt::Key_A, kKeyShift, false, Action::kNone},
        {kSymbols, Qt::Key_A, kKeyAlt, false, Action::kNone},
        // Playing: transport keys only.
        {kPlaying, Qt::Key_Space, 0, false, Action::kTogglePlay},
        {kPlaying, Qt::Key_Left, 0, false, Action::kPrevMeasure},
        {kPlaying, Qt::Key_Right, 0, false, Action::kNextMeasure},
        {kPlaying, Qt::Key_Up, 0, false, Action::kGoToStart},
        {kPlaying, Qt::Key_Down, 0, false, Action::kGoToEnd},
        {kPlaying, Qt::Key_Delete, 0, false, Action::kNone},
        {kPlaying, Qt::Key_Z, kKeyCtrl, false, Action::kNone},
        // Lyric writing, deleting and recording leave the keys alone.
        {kLyrics, Qt::Key_Space, 0, false, Action::kNone},
        {kDelete, Qt::Key_Delete, 0, false, Action::kNone},
        {kRecording, Qt::Key_Space, 0, false, Action::kNone},
    };
    for (const KeyCase& c : cases) {
        // Names the row in the failure output, since all rows share one EXPECT line. A failed row
        // does not stop those after it.
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.key << " modifiers " << c.modifiers
                                        << " repeat " << c.repeat);
        // The braces fill the argument by position, so the four values must stay in this order.
        // Three of them are plain integers, and a swap among those would still compile.
        EXPECT_EQ(MapScoreKey({c.mode, c.key, c.modifiers, c.repeat}), c.expected);
    }
}

// Where a key comes from can change its meaning: 5 on the keypad is kHalfOrDotted and on the main
// keyboard nothing, while 0 is a rest only on the main keyboard. The period toggles the dot from
// either place.
TEST(ScoreKeyMap, NoteInputKeysByKeypadThenByCode) {
    struct Case {
        int key;
        bool keypad;
        NoteAction action;
        // Compared only in kDuration rows; elsewhere it is a filler.
        int value;
    };
    // The letters E, F, T, G, H, J and K give the durations 0 to 6 in that order. The keypad's 1
    // to 4 give 0 to 3, and its 6 gives 6. With Num Lock off the keypad's 1 arrives as End, so
    // that key has to give the same duration.
    const Case cases[] = {
        {Qt::Key_1, true, NoteAction::kDuration, 0},
        {Qt::Key_2, true, NoteAction::kDuration, 1},
        {Qt::Key_3, true, NoteAction::kDuration, 2},
        {Qt::Key_4, true, NoteAction::kDuration, 3},
        {Qt::Key_5, true, NoteAction::kHalfOrDotted, 4},
        {Qt::Key_6, true, NoteAction::kDuration, 6},
        {Qt::Key_7, true, NoteAction::kNatural, 0},
        {Qt::Key_8, true, NoteAction::kToggleSharp, 0},
        {Qt::Key_9, true, NoteAction::kToggleFlat, 0},
        {Qt::Key_End, true, NoteAction::kDuration, 0},
        // The keypad's 0 is no rest, and its digits are not the main keyboard's.
        {Qt::Key_0, true, NoteAction::kNone, 0},
        {Qt::Key_0, false, NoteAction::kRest, 0},
        {Qt::Key_5, false, NoteAction::kNone, 0},
        {Qt::Key_Period, true, NoteAction::kToggleDot, 0},
        {Qt::Key_Period, false, NoteAction::kToggleDot, 0},
        {Qt::Key_Semicolon, false, NoteAction::kToggleDoubleDot, 0},
        {Qt::Key_E, false, NoteAction::kDuration, 0},
        {Qt::Key_F, false, NoteAction::kDuration, 1},
        {Qt::Key_T, false, NoteAction::kDuration, 2},
        {Qt::Key_G, false, NoteAction::kDuration, 3},
        {Qt::Key_H, false, NoteAction::kDuration, 4},
        {Qt::Key_J, false, NoteAction::kDuration, 5},
        {Qt::Key_K, false, NoteAction::kDuration, 6},
        {Qt::Key_S, false, NoteAction::kToggleTriplet, 0},
        {Qt::Key_Z, false, NoteAction::kToggleChord, 0},
        {Qt::Key_BracketLeft, false, NoteAction::kToggleChord, 0},
        {Qt::Key_BracketRight, false, NoteAction::kToggleChord, 0},
        {Qt::Key_A, false, NoteAction::kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " keypad " << c.keypad);
        const NoteInputKey mapped = MapNoteInputKey(c.key, c.keypad);
        EXPECT_EQ(mapped.action, c.action);
        // Other actions carry no value that this test relies on, so only durations are compared
        // further.
        if (c.action == NoteAction::kDuration) {
            EXPECT_EQ(mapped.value, c.value);
        }
    }
}

} // namespace
