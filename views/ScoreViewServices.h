#pragma once

class CDocumentObserver;
class CEditSelection;
class CNoteEntryService;
class CPianoKeys;
class CScoreContextMenu;
class CScoreKeyTarget;
class CTransportControl;

// What a score view reaches beside the application state and its tools: the
// edit selection its range drag marks, note input (the staff input mark and
// the key under the pointer), the context menus of a right click, the
// transport that stops a song run out, the observer told of it, the on-screen
// keyboard whose keys a released computer key lets go, and the tools that
// carry out its keys. Each outlives the view.
struct ScoreViewServices {
    CEditSelection& selection;
    CNoteEntryService& noteEntry;
    CScoreContextMenu& contextMenu;
    CTransportControl& transport;
    CDocumentObserver& observer;
    CPianoKeys& pianoKeys;
    CScoreKeyTarget& keys;
};
