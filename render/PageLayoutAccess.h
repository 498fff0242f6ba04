#pragma once

#include "platform/Rect.h"
#include "render/ScoreHost.h"

#include <vector>

class CSymbolBase;

// The page structures the painter's page-view hit tests walk. Page layout
// implements them; CPageLayoutAccess::GetPage hands out the pages.
// User-interface thread only.

// One track's rows in a system: its numbered-notation row, its staff row and the
// label with its name.
class CPageTrackRow {
public:
    virtual ~CPageTrackRow() = default;
    // Null when the track row does not show that row.
    virtual CPageRowAccess* ShownNumberedRow() = 0;
    virtual CPageRowAccess* ShownStaffRow() = 0;
    // Null when the track row shows no name.
    virtual CSymbolBase* ShownNameLabel() = 0;
};

// One system (line) of a page: the track rows of its bars.
class CPageSystem {
public:
    virtual ~CPageSystem() = default;
    virtual platform::Rect SystemBounds() const = 0;
    virtual void SelectSystem(int selected) = 0;
    virtual int TrackRowCount() const = 0;
    virtual CPageTrackRow& TrackRowAt(int index) = 0;
};

// One page: its systems, the symbols placed on it and its number label.
class CPageAccess {
public:
    virtual ~CPageAccess() = default;
    virtual int GetSystemCount() const = 0;
    virtual CPageSystem& GetSystem(int index) = 0;
    // In the order of the page's symbol list.
    virtual std::vector<CSymbolBase*> GetSymbols() = 0;
    // Null when the page shows no number.
    virtual CSymbolBase* GetNumberLabel() = 0;
};
