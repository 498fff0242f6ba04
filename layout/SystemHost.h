#pragma once

#include "platform/Rect.h"

#include <QPointF>

class CMultiRow;
class CScoreFont;
namespace gdi {
class CDcState;
}

// What the systems of the page layout need of the program around them besides
// the row host: the page margins at the page zoom, the indent of the rows for
// the track names, the bar-number font and offsets, and the drawing that the
// application state does over a system once its rows are drawn. The window
// layer installs its host (not owned) and takes it away before it goes; until
// then systems see no margins, an indent of 10, no offsets and draw no
// decorations. Installed and used on the user-interface thread.
class CSystemHost {
public:
    virtual ~CSystemHost() = default;

    // Left, top, right and bottom margins in page-view pixels.
    virtual platform::Rect GetPageMargins() const = 0;
    // Where rows begin right of the left margin (wider when the song shows
    // track names), in page units.
    virtual int GetRowIndent() const = 0;
    virtual CScoreFont& GetBarNumberFont() = 0;
    // Added to the place of every bar number, in pixels.
    virtual QPointF GetBarNumberOffset() const = 0;
    // Bar lines, group brackets, the joining line and the bar numbers of the
    // system.
    virtual void DrawSystemDecorations(gdi::CDcState& dc, CMultiRow& system) = 0;

    // The installed host, or the empty one.
    static CSystemHost& Current();
    // Null takes the installed host away.
    static void Install(CSystemHost* host);
};
