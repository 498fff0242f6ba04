#pragma once

#include "model/TimeGrid.h"

#include <QCursor>
#include <QPoint>
#include <QPointF>

#include <optional>

class CRgnSelCtrl;
class CSongEdit;
class CSymbolBase;
class CSymbolEditor;
class QWidget;

// A note or a symbol found under a point of a view: its track and its index
// among the track's events or symbols (the symbol itself for a symbol).
struct ScoreHit {
    bool found = false;
    int track = -1;
    int index = -1;
    CSymbolBase* symbol = nullptr;
};

// Where a view's x positions lie on the bar grid: in a row of a page (none
// along the scroll view's strip), from the time axis's x, at the view's
// horizontal scale.
struct ScoreTimeAxis {
    const CScoreRowGeometry* row = nullptr;
    int x0 = 0;
    GridXScale scale;
};

// What lay under the pointer at the last move or press, kept by the view
// between events: 1 when a note (a symbol) did.
struct ScorePointer {
    int noteHover = 0;
    int symbolHover = 0;
};

// The small steps in which one view's gestures go otherwise than another's,
// beyond where their rows lie; a view sets those it takes. The page view
// takes the first seven, the scroll view the row part and the rest.
struct ScoreViewHabits {
    // A press on a symbol ends like any other press: the tempo shown again and
    // the view focused.
    bool settlesSymbolPress = false;
    // A normal click reads the page anew before it looks for a note.
    bool refreshesPageOnClick = false;
    // A normal click refreshes the chord definition dialogs after the selection ones.
    bool refreshesChordDefinitions = false;
    // The symbol editor follows every move once a symbol was under the
    // pointer, not only drags; off symbols it still gives its cursor.
    bool editorFollowsHover = false;
    // Every work mode sets a cursor; otherwise lyric writing, playing and
    // recording leave the cursor as it is.
    bool cursorInEveryMode = false;
    // A right click opens the context menu in every work mode; otherwise in
    // normal editing only.
    bool contextMenuInEveryMode = false;
    // A note property change refreshes the current track only (else every track).
    bool noteEditRefreshesCurrentTrack = false;
    // The row part a track takes when a press or note input makes it current.
    int rowPartOfPickedTrack = -1;
    // The moves of normal editing put a measure width changed in its window
    // into the song.
    bool commitsMeasureWidthOnMove = false;
    // In symbol adding a click beside the notes moves the cursor there.
    bool symbolClickMovesCursor = false;
    // In note input the cursor goes to the press before anything is entered,
    // and an open chord dialog that follows it ends the press.
    bool cursorLeadsNoteInput = false;
    // While playing is paused, a press moves the cursor.
    bool pausedPressMovesCursor = false;
    // A seek while playing sets the chord selection dialogs to it.
    bool seekSyncsChords = false;
    // A right press in normal editing moves the cursor after the symbol editor had it.
    bool selectRightPressMovesCursor = false;
    // Every release updates the form's tool buttons, in any work mode.
    bool buttonsFollowEveryRelease = false;
};

// The range of a track that a left drag in normal editing marks in a view:
// the page view's on its selected row, the scroll view's along the strip.
class CScoreRangeDrag {
public:
    // The press, before it selects a row or a note.
    virtual void Press(QPoint point) = 0;
    // The press, after the cursor went where it landed.
    virtual void Anchor(QPoint point) = 0;
    // A move with the left button held.
    virtual void Drag(QPoint point) = 0;
    // A move without a button.
    virtual void PointerFree() = 0;
    // The release; true when it ended a drag that marked a range.
    virtual bool Release(QPoint point) = 0;

protected:
    ~CScoreRangeDrag() = default;
};

// What the score tools need of the view they work in: hit tests in its
// geometry, its symbol editor, the cursor by x, redrawing, seeking, the
// context menu. The steps only some views have (page rows that a press
// selects, the scroll view's header column, track rows and edge scroll) do
// nothing here unless a view has them, so that a view implements the core
// and what it has of the rest.
// User-interface thread only.
class CScoreToolHost {
public:
    // --- What the view shows and keeps.
    // Whether the view shows a song to work on.
    virtual bool HasSong() const = 0;
    virtual ScorePointer& Pointer() = 0;
    virtual const ScoreViewHabits& Habits() const = 0;
    virtual CSymbolEditor& Editor() = 0;
    virtual CScoreRangeDrag& RangeDrag() = 0;
    // The window, for dialogs, menus, the focus and the pointer's cursor.
    virtual QWidget& Window() = 0;

    // --- Hit tests and geometry, in the view's coordinates.
    // A point of the window in the view's coordinates, and back: the scroll
    // view's are its window's; the page view's are the page's, which it shows
    // at its zoom.
    virtual QPoint ToScore(QPointF windowPoint) const { return windowPoint.toPoint(); }
    virtual QPoint ToWindow(QPoint scorePoint) const { return scorePoint; }
    virtual ScoreHit NoteAt(QPoint point) = 0;
    virtual ScoreHit SymbolAt(QPoint point) = 0;
    // The track whose instrument sounds a clicked note.
    virtual int SoundingTrack(const ScoreHit& note) = 0;
    // Whether a press there seeks the player (the ruler band over the rows).
    virtual bool InRulerBand(QPoint point) = 0;
    // The part of a measure in the ruler band whose width a right press there
    // sets (0 for none), and the row the band belongs to (none for a band
    // across the view).
    virtual int MeasureWidthBandAt(QPoint point) = 0;
    virtual const CRgnSelCtrl* RulerRow() { return nullptr; }
    // Whether a right release there is the ruler band's, which opens nothing.
    virtual bool RightReleaseInRulerBand(QPoint point) = 0;
    // Whether x lies on the time axis that the cursor follows.
    virtual bool OnTimeAxis(int x) = 0;
    // Whether a press there seeks while playing.
    virtual bool SeekBandAt(QPoint point) = 0;
    // The bar grid under the view's x positions; none while the view has no
    // row to measure in.
    virtual std::optional<ScoreTimeAxis> TimeAxis() = 0;
    // A header column left of the rows, and the part left of the first bar
    // shown.
    virtual bool InHeaderColumn(QPoint) { return false; }
    virtual bool BeforeFirstBar(QPoint) { return false; }
    // The key that note input at the pointer picks; none off an input row.
    virtual std::optional<int> InputPitchAt(QPoint point) = 0;
    // Whether note input works on the selected row (the page's) rather than
    // the current track's row part.
    virtual bool InputOnSelectedRow() const { return false; }
    // Whether the last move left the pointer over the row that takes input.
    virtual bool PointerOnInputRow() const { return true; }
    // The cursor off the score area (a header and a ruler band); none where
    // the tools choose.
    virtual std::optional<QCursor> OffScoreCursor() const { return std::nullopt; }

    // --- Rows a press selects, where the view has them (the page's).
    // Whether a press finds a selected row to work in.
    virtual bool HasRowForPress() { return true; }
    // The selected row's track becomes the current track.
    virtual void MakeSelectedRowCurrent() {}
    // A press on another row selects it and the cursor follows; a press that
    // selected a row beside them ends there: true then.
    virtual bool SelectRowUnderPress(QPoint) { return false; }
    // The same for note input, by its kind; true when the press ends there.
    virtual bool SelectInputRowUnderPress(QPoint, bool /*mouseInput*/) { return false; }
    // While playing: the row under the press becomes the selected one.
    virtual void FollowRowUnderPress(QPoint) {}
    // Before a right press: false when the view has no row to work in; the
    // cursor may go to the point.
    virtual bool PrepareRightPress(QPoint) { return true; }
    // A symbol of the view beside the tracks' (a page's own) taken away in the
    // edit; false when the symbol is not one.
    virtual bool RemoveOwnSymbol(const CSymbolBase&, CSongEdit&) { return false; }

    // --- Track rows a press picks, where the view has them (the scroll view's).
    // The track under a press becomes current; whether the current track changed.
    virtual bool SelectTrackUnderPress(QPoint) { return false; }
    // The button is up: what a drag held ends.
    virtual void LetGo() {}

    // --- What the view does.
    virtual void CursorToX(int x) = 0;
    // The painter's current position follows the cursor, where the cursor
    // alone does not take it along.
    virtual void ShowCursorPosition() {}
    virtual void SeekTo(int tick) = 0;
    virtual bool PlayerPaused() const = 0;
    // The score analysed again after an edit, the current track's only (1) or
    // every visible track's (0), and the views refreshed.
    virtual void RefreshScore(int currentTrackOnly) = 0;
    // The view drawn again as its own redraw does it; repainted with its
    // cached drawing rebuilt and nothing more; only the marks over its cached
    // drawing repainted.
    virtual void Redraw() = 0;
    virtual void RepaintWhole() = 0;
    virtual void RepaintMarks() = 0;
    // After the symbol editor let a symbol go, and after the hover flags of
    // erasing were set: what the view shows of it, where the editor and the
    // cursor do not show it.
    virtual void SymbolReleased() {}
    virtual void HoverChanged() {}
    // The view's own record of where the pointer is, at a move.
    virtual void TrackPointer(QPoint) {}
    // The form's work-mode buttons and tempo box.
    virtual void UpdateToolButtons() = 0;
    virtual void UpdateTempoDisplay() = 0;
    // The symbol editor's dialog of the symbol at the point (or of its
    // selected symbol); 1 when one was opened.
    virtual int EditSymbolAt(QPoint point) = 0;
    virtual void EditorRightPress(int keyFlags, QPoint point) = 0;
    virtual void ShowContextMenu(QPoint point) = 0;
    // After a failure inside a gesture: what the view keeps of it is forgotten.
    virtual void ForgetGesture() = 0;

protected:
    ~CScoreToolHost() = default;
};
