#pragma once

struct SongEditScope;

// What the application state tells the window layer, which offers one
// (CWindowLayer::Observer): notifications only, on the user-interface thread, so
// that nothing below the window layer calls up into a window.
class CDocumentObserver {
public:
    // The modified flag was set (every change of the song sets it again) or cleared.
    virtual void ModifiedChanged(bool modified) = 0;
    // An edit of the song was recorded as an undo step: the pages are laid out
    // again and the score is redrawn with the measures of what changed analysed again.
    virtual void SongEdited(const SongEditScope& scope) = 0;
    // The user's work mode (0 to 4) was switched: the tool windows of the mode show.
    virtual void WorkModeChanged(int mode) = 0;
    // The note-input windows opened or closed themselves and switched the work
    // mode (1 note input, else another): only those windows follow it.
    // Nothing by default.
    virtual void NoteInputWindowsChanged(int) {}
    // The editing view was chosen (1 scroll, 2 page; 0 hides both score views).
    virtual void EditingViewChanged(int view) = 0;
    // The note-input cursor moved to the tick: the views follow it.
    virtual void InputCursorMoved(int tick) = 0;
    // What the editing view marks of the note input (its dots) changed: it
    // shows them at once. Nothing by default.
    virtual void InputMarksChanged() {}
    // Playback ended where no command of the frame saw it (a view found the
    // song finished): the command states and the title are brought up to date.
    // Nothing by default.
    virtual void RefreshAll() {}

protected:
    ~CDocumentObserver() = default;
};
