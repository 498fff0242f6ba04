#pragma once

#include "platform/Rect.h"

#include <cstdint>

struct NotationLayout;
class QObject;
class CJpuRow;
class CPageRowAccess;
class CRgnSelCtrl;
class CStaffRow;
namespace midi {
class CMidiTrack;
}
namespace gdi {
class CDcState;
}

// The input-position and play lines of the page view as the rows draw them:
// colours (COLORREF), widths and the play line's alpha and caps, with the x of
// each. The play line's x is the one the host lets it move to and remembers.
struct RowPositionLines {
    std::uint32_t inputColour = 0x000000E1;
    int inputWidth = 1;
    int inputX = 0;
    std::uint32_t playColour = 0x008080FF;
    int playWidth = 4;
    int playAlpha = 180;
    bool roundPlayHead = false;
    int playX = 0;
};

// What score rows need of the program around them besides the live song, which
// they find through CSymbolScene: the page view's zoom and page, whether the
// song plays or symbols are placed freely on the page, the notation
// proportions, the drawing that belongs to the glyph painter and the row
// painter, and the row properties dialog. The window layer installs its host
// (not owned) and takes it away before it goes; until then rows see zoom 1, an
// empty page and nothing playing, draw none of the host's drawing and offer no
// dialog. Installed and used on the user-interface thread.
class CScoreRowHost {
public:
    virtual ~CScoreRowHost() = default;

    virtual float GetPageZoom() const = 0;
    // The page's drawing rectangle.
    virtual platform::Rect GetPageRect() const = 0;
    virtual bool IsPlaying() const = 0;
    // While set, new symbols go freely on the page and no row is highlighted.
    virtual bool IsFreePagePlacement() const = 0;
    virtual const NotationLayout& GetNotationLayout() const = 0;
    // The measure from which the painter leaves bars out while pages are
    // printed or previewed.
    virtual void SetLastMeasureToDraw(int measure) = 0;

    // The bar-and-beat ruler of the row, its top at y.
    virtual void DrawRowRuler(gdi::CDcState& dc, int top, const CPageRowAccess& row) = 0;
    // The key marking ("1=C") and the numbered-notation time signature at the
    // start of a row, with their top-left corner at (x, y), in a font of the
    // height and colour (COLORREF).
    virtual void DrawKeyMark(gdi::CDcState& dc, int x, int y, int key, int height, std::uint32_t colour) = 0;
    virtual void DrawTimeSignature(gdi::CDcState& dc, int x, int y, int numerator, int denominator, int height,
                                   std::uint32_t colour) = 0;
    // The row painter draws the bars of the row.
    virtual void DrawNumberedBars(gdi::CDcState& dc, CJpuRow& row) = 0;
    virtual void DrawStaffBars(gdi::CDcState& dc, CStaffRow& row) = 0;
    // The clef of a kind and the track's key of the measure at the start of a
    // staff around its middle line y.
    virtual void DrawStaffStart(gdi::CDcState& dc, int x, int y, int clef, int measure,
                                const midi::CMidiTrack& track) = 0;
    // A staff time signature, the numbers stacked, around the middle line y.
    virtual void DrawStaffTimeSignature(gdi::CDcState& dc, int x, int y, int numerator, int denominator, int size,
                                        std::uint32_t colour) = 0;
    // The settings and places of the position lines for this paint; asking
    // moves the play line on where the play position allows it.
    virtual RowPositionLines GetPositionLines() = 0;

    // The row properties dialog for the row; on OK every track is copied for
    // the edit, the dialog's values applied, the undo step recorded and the
    // score refreshed. The dialog's apply result, 1 when cancelled.
    virtual int EditRowProperties(CRgnSelCtrl& row, QObject* parent) = 0;

    // The installed host, or the empty one.
    static CScoreRowHost& Current();
    // Null takes the installed host away.
    static void Install(CScoreRowHost* host);
};
