#pragma once

#include "model/TimeGrid.h"

class CMusicScore;

// What score symbols read of the program around them: the live song (its bar
// grid, tracks and current track), the scroll view's x scale and vertical scroll
// position, and whether pages are being printed or previewed. The window layer
// installs its scene (not owned) and takes it away again before it goes; until
// then symbols see no song, zoom 1, scroll position 0 and no preview.
// Installed and read on the user-interface thread; the score-file reader's
// worker thread reads it too, when it makes symbols while the user-interface
// thread waits for it.
class CSymbolScene {
public:
    virtual ~CSymbolScene() = default;
    // Null while there is no song.
    virtual CMusicScore* GetLiveSong() const = 0;
    virtual GridXScale GetXScale() const = 0;
    virtual int GetScrollViewTop() const = 0;
    virtual bool IsPrintPreview() const = 0;

    // The installed scene, or the empty one.
    static const CSymbolScene& Current();
    // Null takes the installed scene away.
    static void Install(const CSymbolScene* scene);
};
