#pragma once

#include "accomp/ChordDialogs.h"

#include <QString>

#include <memory>
#include <vector>

// The windows and services of other parts of the program that the score views
// call. The views, their tools and the tool windows are handed those they call
// as they are made. User-interface thread only.

class CDrawContext;
class CMusicScore;
class CRgnSelCtrl;
struct ScoreKeyPress;
class QPainter;
class QPoint;
class QWidget;
namespace midi {
class CNoteOnMessage;
struct NoteRef;
}

// Note input at the cursor and the note heard while editing.
class CNoteEntryService {
public:
    virtual ~CNoteEntryService() = default;
    // A note where the pointer was clicked: its tick, -1 when it cannot be
    // placed there, 0 without a current track or its channel.
    virtual int InsertNoteAtClick(int x, int y, int useSelection) = 0;
    // The key under the input y on the active staff row.
    virtual int GetKeyAtInputY(int useSelection) = 0;
    // The input indicator at x on the active staff row.
    virtual void DrawInputCursor(QPainter& painter, int x, int useSelection) = 0;
    // The first selected note becomes the preview note: its tick, 0 with no
    // selected note.
    virtual int GetFirstSelectedNote() = 0;
    // The preview note with the instrument the track has at the tick.
    virtual void AuditionTrackNote(int tick, int track) = 0;
    // The preview note as it stands.
    virtual void PlayInputNote() = 0;
};

// The note-input windows: the note palette, the computer-keyboard input and
// the MIDI keyboard window.
class CNoteInputWindows {
public:
    virtual ~CNoteInputWindows() = default;
    // The input duration one step up (shorter to longer) or down, wrapping.
    virtual void CycleDuration(bool up) = 0;
    // The typed-code edit takes the focus, the caret at its end.
    virtual void FocusInput() = 0;
    // The code of a key clicked on an on-screen piano goes to the end of the
    // typed code; the keyboard-input window's rest key gives a rest instead.
    virtual void AppendCode(const QString& code, int key) = 0;
    // The MIDI keyboard window enters a rest at the cursor.
    virtual void EnterRest() = 0;
    // The palette's duration, dot, triplet and accidental buttons, its preview
    // of the last note entered, and the MIDI keyboard window's buttons, chord
    // box and duration pattern show the input state again at once.
    virtual void UpdateInputButtons() = 0;
};

// What keys of the score views reach in the main frame: its edit commands and
// the selected symbol of the editing view.
class CScoreKeyCommands {
public:
    enum Command { kCopy, kPaste, kCut, kUndo, kRedo, kDelete };
    virtual ~CScoreKeyCommands() = default;
    // The command's handler runs; its result (0 for those without one).
    virtual int RunEditCommand(Command command) = 0;
    // The selected symbol of the editing view moves by dx, dy pixels.
    virtual void MoveSelectedSymbol(int dx, int dy) = 0;
};

// The score views' keys carried out by the tool of the work mode.
class CScoreKeyTarget {
public:
    virtual ~CScoreKeyTarget() = default;
    // A key pressed in a score view; the result of Undo and Redo, else 0.
    virtual int OnScoreKey(const ScoreKeyPress& press) = 0;
};

// The piano roll's selected notes.
class CPianoRollSelection {
public:
    virtual ~CPianoRollSelection() = default;
    // Rebuilt from the current track, the selected notes move by the semitones.
    virtual void TransposeSelection(int semitones) = 0;
};

// The symbol palette's shortcut keys and the catalogue behind it.
class CSymbolPaletteKeys {
public:
    virtual ~CSymbolPaletteKeys() = default;
    // The palette chooses the symbol whose shortcut the key is.
    virtual void HandleKey(int key) = 0;
    // The chosen entry's shortcut key and kind; false when none is chosen.
    virtual bool GetChosenEntry(int& shortcutKey, int& kind) const = 0;
    // The chosen symbol goes to the notes listed for smart adding.
    virtual void AddChosenToNotes() = 0;
};

// The on-screen keyboard's computer-key map and keys.
class CPianoKeys {
public:
    virtual ~CPianoKeys() = default;
    // The note a computer key (a Qt::Key, with Qt::KeypadModifier on the
    // numeric pad) plays in the active map; false for another key.
    virtual bool TranslateKey(int key, int& note) const = 0;
    virtual void ReleaseKey(int note) = 0;
    // Whether the keyboard window is shown.
    virtual bool IsShown() const = 0;
    // The keyboard's widget, to which the keys it plays are sent; null while
    // there is none.
    virtual QWidget* KeyWidget() = 0;
};

// The lyric-writing window.
class CLyricCaret {
public:
    virtual ~CLyricCaret() = default;
    // The caret goes to the syllable at the cursor tick.
    virtual void MoveCaretToCursor() = 0;
    // The song's track at the index becomes the one whose lyrics are written.
    virtual void SelectTrack(int index) = 0;
};

// The floating window that sets a measure's width.
class CMeasureWidthPopup {
public:
    virtual ~CMeasureWidthPopup() = default;
    // Aims at the measure part under the point of a ruler band: a page row's,
    // or the scroll view's (no row).
    virtual void SetTarget(int x, int y, int bandPart, const CRgnSelCtrl* row) = 0;
    // The x at which the window is placed for the point.
    virtual int GetAnchorX(int x, const CRgnSelCtrl* row) const = 0;
    // Moves the window's top left to a point on the screen.
    virtual void MoveTo(const QPoint& screenPoint) = 0;
    // Shows or hides it; hiding after a width changed lays the score out again.
    virtual void ShowPopup(bool show) = 0;
    // A width changed since the window showed becomes one undo step, and the
    // views are refreshed; nothing without a change.
    virtual void CommitPendingChange() = 0;
};

// The dialog that edits one note's properties.
class CNotePropertyEditor {
public:
    virtual ~CNotePropertyEditor() = default;
    // Opens on a note-on of a track; the changed note when the user confirmed a
    // change, else null.
    virtual std::unique_ptr<midi::CNoteOnMessage> EditNote(QWidget* parent, const CMusicScore& song, int track,
                                                           int event) = 0;
};

// The pop-up menus of a right click in the score views.
class CScoreContextMenu {
public:
    virtual ~CScoreContextMenu() = default;
    // The kind of menu a point of the page view (the scroll view), drawn
    // through the context, calls for.
    virtual int GetPageMenuKind(const CDrawContext& context, int x, int y) const = 0;
    virtual int GetScrollMenuKind(const CDrawContext& context, int x, int y) const = 0;
    // Opens a menu of the kind at a point of the window; kind 0 opens none.
    virtual void ShowMenu(QWidget& window, const QPoint& point, int kind) = 0;
};

// The form that hosts a score view with its tool buttons and tempo box.
class CScoreForm {
public:
    virtual ~CScoreForm() = default;
    virtual void UpdateToolButtons() = 0;
    // The song's tempo (microseconds per quarter) shown in beats per minute
    // when it differs from the one shown.
    virtual void ShowTempo(int microsecondsPerQuarter) = 0;
};
