/*
 * Translates key presses into actions in two stages, without keeping any state. MapScoreKey drops
 * repeats and chooses a table by work mode; each table tries its Ctrl commands, if it has them,
 * before the plain keys. In note input, a key without an action of its own comes back as
 * kNoteInputKey, and MapNoteInputKey gives the meaning of such a key. An unknown key or mode
 * yields kNone, so callers can pass in whatever arrives.
 */
#include "shell/ScoreKeyMap.h"

#include "shell/Global.h"

#include <Qt>

namespace {

using Action = ScoreKeyAction;

// Ctrl+C, V, X, Y and Z: the edit commands of normal and note-input mode.
Action CtrlEditKey(int key) {
    // kNone tells the callers that the key is no edit command, and they go on to their plain keys.
    switch (key) {
    case Qt::Key_C:
        return Action::kCopy;
    case Qt::Key_V:
        return Action::kPaste;
    case Qt::Key_X:
        return Action::kCut;
    case Qt::Key_Y:
        return Action::kRedo;
    case Qt::Key_Z:
        return Action::kUndo;
    default:
        return Action::kNone;
    }
}

Action NormalKey(const ScoreKeyPress& press) {
    const bool shift = (press.modifiers & kKeyShift) != 0;
    // Ctrl with a key that is no edit command falls through to the plain table, so Ctrl+Left still
    // gives kSymbolLeft.
    if ((press.modifiers & kKeyCtrl) != 0) {
        const Action edit = CtrlEditKey(press.key);
        if (edit != Action::kNone)
            return edit;
    }
    switch (press.key) {
    case Qt::Key_Space:
        return Action::kTogglePlay;
    case Qt::Key_Left:
        return Action::kSymbolLeft;
    case Qt::Key_Right:
        return Action::kSymbolRight;
    case Qt::Key_Up:
        return shift ? Action::kOctaveUp : Action::kSemitoneUp;
    case Qt::Key_Down:
        return shift ? Action::kOctaveDown : Action::kSemitoneDown;
    case Qt::Key_Delete:
        return Action::kDelete;
    default:
        return Action::kNone;
    }
}

Action NoteInputModeKey(const ScoreKeyPress& press) {
    if ((press.modifiers & kKeyCtrl) != 0) {
        const Action edit = CtrlEditKey(press.key);
        if (edit != Action::kNone)
            return edit;
    }
    switch (press.key) {
    case Qt::Key_Backspace:
        return Action::kCursorBack;
    case Qt::Key_Space:
        return Action::kCursorForward;
    case Qt::Key_Left:
        return Action::kDurationDown;
    case Qt::Key_Right:
        return Action::kDurationUp;
    case Qt::Key_Delete:
        return Action::kDelete;
    default:
        // Everything left over is handed on, even keys that MapNoteInputKey does not know; for
        // those it returns an empty entry.
        return Action::kNoteInputKey;
    }
}

Action SymbolKey(const ScoreKeyPress& press) {
    // Copy, cut and paste have no place in this mode: Ctrl+C passes both tests and the switch and
    // ends as kNone at the modifier check.
    if ((press.modifiers & kKeyCtrl) != 0) {
        if (press.key == Qt::Key_Z)
            return Action::kUndo;
        if (press.key == Qt::Key_Y)
            return Action::kRedo;
    }
    switch (press.key) {
    case Qt::Key_Left:
        return Action::kSymbolLeft;
    case Qt::Key_Right:
        return Action::kSymbolRight;
    case Qt::Key_Up:
        return Action::kSymbolUp;
    case Qt::Key_Down:
        return Action::kSymbolDown;
    case Qt::Key_Delete:
        return Action::kDelete;
    default:
        break;
    }
    // Checked after the switch, so arrows and Delete work with modifiers while shortcut keys need
    // none. The keypad bit is left out of the mask, so keypad keys still count as shortcuts.
    if ((press.modifiers & (kKeyShift | kKeyCtrl | kKeyAlt)) != 0)
        return Action::kNone;
    return Action::kSymbolKey;
}

Action PlayingKey(const ScoreKeyPress& press) {
    switch (press.key) {
    case Qt::Key_Space:
        return Action::kTogglePlay;
    case Qt::Key_Left:
        return Action::kPrevMeasure;
    case Qt::Key_Right:
        return Action::kNextMeasure;
    case Qt::Key_Up:
        return Action::kGoToStart;
    case Qt::Key_Down:
        return Action::kGoToEnd;
    default:
        return Action::kNone;
    }
}

NoteInputKey KeypadKey(int key) {
    using K = NoteInputKeyAction;
    switch (key) {
    case Qt::Key_1:
        return {K::kDuration, 0};
    case Qt::Key_2:
        return {K::kDuration, 1};
    case Qt::Key_3:
        return {K::kDuration, 2};
    case Qt::Key_4:
        return {K::kDuration, 3};
    case Qt::Key_5:
        // Has its own action because the result depends on the dots, which this table cannot see;
        // the carrier of the action must decide.
        return {K::kHalfOrDotted, 4};
    case Qt::Key_6:
        return {K::kDuration, 6};
    case Qt::Key_7:
        return {K::kNatural, 0};
    case Qt::Key_8:
        return {K::kToggleSharp, 0};
    case Qt::Key_9:
        return {K::kToggleFlat, 0};
    default:
        // An empty entry is kNone with value 0. Keypad 0 ends here.
        return {};
    }
}

} // namespace

// The repeat test comes before the mode, so holding a key acts once in all modes.
ScoreKeyAction MapScoreKey(const ScoreKeyPress& press) {
    // A key held down acts once.
    if (press.autoRepeat)
        return Action::kNone;
    switch (press.workMode) {
    case Global::kWorkNormal:
        return NormalKey(press);
    case Global::kWorkNoteInput:
        return NoteInputModeKey(press);
    case Global::kWorkSymbols:
        return SymbolKey(press);
    case Global::kWorkPlaying:
        return PlayingKey(press);
    default:
        return Action::kNone;
    }
}

NoteInputKey MapNoteInputKey(int key, bool keypad) {
    using K = NoteInputKeyAction;
    // Relies on Qt's digit codes being consecutive. A keypad digit never reaches the switch below,
    // so keypad 0 does nothing while the main 0 enters a rest. Other keypad keys, such as the
    // period, do use the switch.
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return KeypadKey(key);
    switch (key) {
    case Qt::Key_End:
        return {K::kDuration, 0};
    case Qt::Key_0:
        return {K::kRest, 0};
    case Qt::Key_E:
        return {K::kDuration, 0};
    case Qt::Key_F:
        return {K::kDuration, 1};
    case Qt::Key_T:
        return {K::kDuration, 2};
    case Qt::Key_G:
        return {K::kDuration, 3};
    case Qt::Key_H:
        return {K::kDuration, 4};
    case Qt::Key_J:
        return {K::kDuration, 5};
    case Qt::Key_K:
        return {K::kDuration, 6};
    case Qt::Key_S:
        return {K::kToggleTriplet, 0};
    // The typed codes write chords in brackets: the bracket keys switch chord entry too.
    case Qt::Key_Z:
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
        return {K::kToggleChord, 0};
    case Qt::Key_Period:
        return {K::kToggleDot, 0};
    case Qt::Key_Semicolon:
        return {K::kToggleDoubleDot, 0};
    default:
        return {};
    }
}
