/*
 * Turns the keys of a note-input window into cursor, duration and dot changes, and switches
 * triplet input. TakeNoteInputKey returns false for a key it does not use, which leaves the caller
 * free to hand the event to PassKeyToView.
 */
#include "app/toolwindows/NoteInputKeys.h"

#include "model/MusicScore.h"
#include "shell/NoteInput.h"
#include "shell/ScoreViewPeers.h"
#include "shell/SongAccess.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

bool TakeNoteInputKey(int key, CNoteInput& input, const NoteInputKeyActions& actions) {
    switch (key) {
    case Qt::Key_Backspace:
        input.StepInputCursor(0, -1, 0);
        return true;
    case Qt::Key_Space:
        input.StepInputCursor(1, -1, 0);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        actions.cycleDuration(key == Qt::Key_Right);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        actions.toggleDots(key == Qt::Key_Up ? 2 : 1);
        return true;
    default:
        return false;
    }
}

void PassKeyToView(const std::function<QWidget*()>& editingView, QKeyEvent* event) {
    if (!editingView)
        return;
    if (QWidget* view = editingView())
        QCoreApplication::sendEvent(view, event);
}

bool SetTripletInput(CNoteInput& input, CSongAccess& song, bool on) {
    input.SetTripletInput(on ? 1 : 0);
    // With no song open the input state still changes; only the score's triplet kind is left
    // alone.
    if (CMusicScore* score = song.OpenSong())
        score->UpdateTripletKind(input.InputDuration());
    // Turning triplets off, or on again while they are in use, returns false.
    if (!on || input.TripletsInUse() != 0)
        return false;
    input.SetTripletsInUse(1);
    return true;
}
