#pragma once

#include "model/TimeGrid.h"

#include <QPoint>
#include <QRect>

class CEditSelection;
class CMusicScore;
class CRgnSelCtrl;
class CSymbolEditor;
class CWorkState;

// The tick range the user drags on the selected row of the page view: the press
// moves the cursor into the row and starts an empty range there, each move
// stretches it from the cursor to the pointer, and the release sets it in the
// edit selection, marks what belongs to it and selects the current track's
// symbols in it. An accompaniment track collapses the range instead.
//
// The rows know nothing of the edit selection or of the cursor, so the drag
// lives here, above them, and the page view hands it the row it found for each
// event (rows do not outlive a layout). Positions are the page view's.
// User-interface thread only.
class CRowRangeDrag {
public:
    // The rows' x positions go by the scale of the view they are drawn in.
    CRowRangeDrag(CMusicScore& song, CEditSelection& selection, CWorkState& work, const GridXScale& scale)
        : m_song(song), m_selection(selection), m_work(work), m_scale(scale) {}

    // Cursor to the tick under x kept inside the row; the marks cleared and an
    // empty range of the row's track at the cursor. A press outside the row
    // also ends any drag. Nothing on a song without measures.
    void OnRangeMouseDown(const CRgnSelCtrl& row, QPoint point);
    // The drag goes on from the cursor to x kept inside the row; the band it
    // shows: from the cursor's x to x, 2 pixels inside the row's top and bottom.
    QRect OnRangeMouseMove(const CRgnSelCtrl& row, QPoint point);
    // Ends the drag at the tick under x kept inside the row's system; a changed
    // range selects the current track's symbols in it through the editor.
    // Whether the range now holds something.
    bool OnRangeMouseUp(const CRgnSelCtrl& row, QPoint point, CSymbolEditor& editor);

private:
    // The grid tick under x in the row's system.
    int TickAt(const CRgnSelCtrl& row, int x, int indent) const;
    bool HasGrid() const;

    CMusicScore& m_song;
    CEditSelection& m_selection;
    CWorkState& m_work;
    GridXScale m_scale;
};
