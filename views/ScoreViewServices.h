#pragma once

class CEditSelection;
class CNoteEntryService;
class CScoreContextMenu;

// What a score view reaches beside the application state and its tools: the
// edit selection its range drag marks, note input (the staff input mark and
// the key under the pointer) and the context menus of a right click. Each
// outlives the view.
struct ScoreViewServices {
    CEditSelection& selection;
    CNoteEntryService& noteEntry;
    CScoreContextMenu& contextMenu;
};
