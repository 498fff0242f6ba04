#pragma once

#include "model/TimeGrid.h"
#include "platform/Rect.h"

class CSymbolRow;

// A score row of the page layout: where its bars lie, its rectangle, its track.
// The score rows implement it; the painter's rulers and hit tests read it.
class CPageRowAccess : public CScoreRowGeometry {
public:
    virtual platform::Rect GetBounds() const = 0;
    virtual int GetTrackIndex() const = 0;

    // Hit tests.
    // The row as the symbols of its track see it.
    virtual const CSymbolRow& AsSymbolRow() const = 0;
    // 1 a numbered-notation row, 2 a staff row (a SymbolRowBinding).
    virtual int GetRowKind() const = 0;
    // The note drawn under the point: its track and edit-list event; false when none.
    virtual bool HitTestNote(int x, int y, int& track, int& event) = 0;
    // What the row ruler needs besides.
    // The number of bars of the row's line, from its first bar.
    virtual int GetBarCount() const = 0;
};
