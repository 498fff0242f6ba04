#pragma once

#include <functional>

class CDocumentObserver;
class CNoteInput;
class CNoteInputWindows;
class CSongAccess;
class QKeyEvent;
class QWidget;

// The keys the note-input tool windows (the note palette and the MIDI keyboard
// window) take while they have the focus. User-interface thread only.
struct NoteInputKeyActions {
    // The window's duration one step up or down, its buttons following.
    std::function<void(bool up)> cycleDuration;
    // The dots toggled (1 dotted, 2 double dotted), the window's buttons following.
    std::function<void(int kind)> toggleDots;
};

// Backspace and Space step the input cursor back and on, Left and Right cycle
// the duration (Right up), Up toggles double dots and Down single dots.
// Whether the key was one of them.
bool TakeNoteInputKey(int key, CNoteInput& input, const NoteInputKeyActions& actions);

// A key the window leaves goes to the score view being edited, when one shows.
void PassKeyToView(const std::function<QWidget*()>& editingView, QKeyEvent* event);

// Triplet input turned on or off, the song's triplet kind following the input
// duration. Whether the views must now look for triplet groups: the first time
// triplet input is turned on.
bool SetTripletInput(CNoteInput& input, CSongAccess& song, bool on);

// What a note-input window reaches of the frame: the observer it tells that
// the input marks changed, and the note-input windows as one, which a window
// that changed the input state tells, so that every one shows it. Both outlive
// the window.
struct NoteInputPeers {
    CDocumentObserver& observer;
    CNoteInputWindows& windows;
};
