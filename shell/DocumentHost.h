#pragma once

class CMusicScore;
class CUndoManager;

// What the application state needs of the main frame, which owns the live song,
// its undo history, the page layout and the views. The frame installs itself
// with Global::SetDocumentHost.
class CDocumentHost {
public:
    virtual CMusicScore& GetSong() = 0;
    virtual CUndoManager& GetUndoManager() = 0;
    // Lays the pages out again after an edit.
    virtual void RelayoutPages() = 0;
    // Redraws the score; with analyse set the measures are analysed again first.
    virtual void RefreshScore(int analyse) = 0;
    // Shows the view (Global::EditingView) and gives it the focus, hides the
    // other score view (both for 0), and updates the command states.
    virtual void ShowEditingView(int view) = 0;
    // Shows the tool windows of the work mode (Global::WorkMode) and hides the
    // other mode windows.
    virtual void ShowModeWindows(int mode) = 0;
    // The song has changed since the last backup.
    virtual void SongChanged() = 0;

protected:
    ~CDocumentHost() = default;
};
