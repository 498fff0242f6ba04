// Global's keyboard dispatcher: the score views' keys carried out as the key
// map of the work mode says. User-interface thread only.

#include "shell/Global.h"
#include "shell/ScoreKeyMap.h"
#include "shell/TransportControl.h"

#include <exception>

namespace {

int ModifierBits(Qt::KeyboardModifiers modifiers) {
    int bits = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        bits |= kKeyShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        bits |= kKeyCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        bits |= kKeyAlt;
    if (modifiers.testFlag(Qt::KeypadModifier))
        bits |= kKeyKeypad;
    return bits;
}

int RunEditCommand(Global& global, CScoreKeyCommands::Command command) {
    CScoreKeyCommands* commands = global.Links().Peers().scoreKeys;
    return commands != nullptr ? commands->RunEditCommand(command) : 0;
}

void RunTransport(const Global& global, void (CTransportControl::*operation)()) {
    if (CTransportControl* transport = global.Links().Transport())
        (transport->*operation)();
}

} // namespace

int Global::OnKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    const int bits = ModifierBits(modifiers);
    using Action = ScoreKeyAction;
    using Command = CScoreKeyCommands::Command;
    const Action action = MapScoreKey({Work().GetWorkMode(), key, bits, autoRepeat});
    switch (action) {
    case Action::kNone:
        break;
    case Action::kCopy:
        RunEditCommand(*this, Command::kCopy);
        break;
    case Action::kPaste:
        RunEditCommand(*this, Command::kPaste);
        break;
    case Action::kCut:
        RunEditCommand(*this, Command::kCut);
        break;
    case Action::kUndo:
        return RunEditCommand(*this, Command::kUndo);
    case Action::kRedo:
        return RunEditCommand(*this, Command::kRedo);
    case Action::kDelete:
        RunEditCommand(*this, Command::kDelete);
        break;
    case Action::kTogglePlay:
        RunTransport(*this, &CTransportControl::TogglePlayback);
        break;
    case Action::kPrevMeasure:
        RunTransport(*this, &CTransportControl::PrevMeasure);
        break;
    case Action::kNextMeasure:
        RunTransport(*this, &CTransportControl::NextMeasure);
        break;
    case Action::kGoToStart:
        RunTransport(*this, &CTransportControl::GoToStart);
        break;
    case Action::kGoToEnd:
        RunTransport(*this, &CTransportControl::GoToEnd);
        break;
    case Action::kSymbolLeft:
        MoveSelectedSymbol(-1, 0);
        break;
    case Action::kSymbolRight:
        MoveSelectedSymbol(1, 0);
        break;
    case Action::kSymbolUp:
        MoveSelectedSymbol(0, -1);
        break;
    case Action::kSymbolDown:
        MoveSelectedSymbol(0, 1);
        break;
    case Action::kSemitoneUp:
        TransposeRollSelection(1);
        MoveSelectedSymbol(0, -1);
        break;
    case Action::kSemitoneDown:
        TransposeRollSelection(-1);
        MoveSelectedSymbol(0, 1);
        break;
    case Action::kOctaveUp:
        TransposeRollSelection(12);
        break;
    case Action::kOctaveDown:
        TransposeRollSelection(-12);
        break;
    case Action::kCursorBack:
        NoteInput().StepInputCursor(0, -1, 0);
        break;
    case Action::kCursorForward:
        // Also while chord entry keeps the cursor for played notes.
        NoteInput().StepInputCursor(1, -1, 1);
        break;
    case Action::kDurationDown:
    case Action::kDurationUp:
        if (CNoteInputWindows* windows = Links().Peers().noteInputWindows)
            windows->CycleDuration(action == Action::kDurationUp);
        break;
    case Action::kNoteInputKey:
        HandleNoteInputKey(key, (bits & kKeyKeypad) != 0);
        break;
    case Action::kSymbolKey:
        HandleSymbolKey(key);
        break;
    }
    return 0;
}

void Global::HandleNoteInputKey(int key, bool keypad) {
    const NoteInputKey input = MapNoteInputKey(key, keypad);
    CNoteInputWindows* windows = Links().Peers().noteInputWindows;
    using K = NoteInputKeyAction;
    switch (input.action) {
    case K::kNone:
        return;
    case K::kRest:
        if (windows != nullptr)
            windows->EnterRest();
        return;
    case K::kDuration:
        NoteInput().SetInputDuration(input.value);
        break;
    case K::kHalfOrDotted:
        // The dotted half is a duration of its own: the dot is used up.
        if (NoteInput().InputDurationModifier() == 1) {
            NoteInput().SetInputDuration(5);
            NoteInput().SetInputDurationModifier(0);
        } else {
            NoteInput().SetInputDuration(input.value);
        }
        break;
    case K::kNatural:
    case K::kToggleSharp:
    case K::kToggleFlat:
        NoteInput().ToggleInputAccidental(input.action == K::kToggleFlat ? 1 : input.action == K::kToggleSharp ? 2 : 0);
        break;
    case K::kToggleDot:
    case K::kToggleDoubleDot:
        NoteInput().ToggleInputDots(input.action == K::kToggleDot ? 1 : 2);
        break;
    case K::kToggleTriplet:
        NoteInput().SetTripletInput(NoteInput().GetTripletInput() == 0 ? 1 : 0);
        break;
    case K::kToggleChord:
        NoteInput().SetChordEntry(NoteInput().ChordEntry() == 0 ? 1 : 0);
        break;
    }
    if (windows != nullptr)
        windows->UpdateInputButtons();
}

void Global::HandleSymbolKey(int key) {
    CSymbolPaletteKeys* palette = Links().Peers().symbolPalette;
    if (Work().GetWorkMode() != kWorkSymbols || palette == nullptr)
        return;
    // A palette or catalogue failure leaves the key without effect.
    try {
        palette->HandleKey(key);
        int shortcut = 0;
        int kind = 0;
        if (!palette->GetChosenEntry(shortcut, kind))
            return;
        if ((key == Qt::Key_Space || key == shortcut) && !SelectedNotes().SmartAddNoteList().empty() && kind != 1)
            palette->AddChosenToNotes();
    } catch (const std::exception&) {
    }
}

void Global::MoveSelectedSymbol(int dx, int dy) {
    if (CScoreKeyCommands* commands = Links().Peers().scoreKeys)
        commands->MoveSelectedSymbol(dx, dy);
}

void Global::TransposeRollSelection(int semitones) {
    if (CPianoRollSelection* roll = Links().Peers().pianoRoll)
        roll->TransposeSelection(semitones);
}
