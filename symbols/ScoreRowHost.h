#pragma once

#include "platform/Rect.h"
#include "symbols/DrawnNotes.h"

#include <cstdint>

struct NotationLayout;
class QObject;
class CSymbolScene;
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

// What score rows need of the program around them: the scene of the song they
// show, the page view's zoom and page, whether the song plays or symbols are
// placed freely on the page, the notation proportions, the drawing that
// belongs to the glyph painter and the row painter, and the row properties
// dialog. The page layout hands its rows their host (not owned) as it places
// them. Used on the user-interface thread.
class CScoreRowHost {
public:
    virtual ~CScoreRowHost() = default;

    // The scene of the song the rows show, for their own drawing.
    virtual const CSymbolScene& GetScene() const = 0;
    // Where the page view last drew the rows' notes, which the rows' hit tests
    // read.
    virtual const CDrawnNotes& GetDrawnNotes() const = 0;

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
};

// A host of no program: the scene given, zoom 1, an empty page and nothing
// playing; it draws none of the host's drawing and offers no dialog (the
// properties count as cancelled).
class CEmptyRowHost final : public CScoreRowHost {
public:
    explicit CEmptyRowHost(const CSymbolScene& scene) : m_scene(scene) {}

    const CSymbolScene& GetScene() const override { return m_scene; }
    // Nothing drawn.
    const CDrawnNotes& GetDrawnNotes() const override { return m_drawn; }
    float GetPageZoom() const override { return 1.0f; }
    platform::Rect GetPageRect() const override { return {}; }
    bool IsPlaying() const override { return false; }
    bool IsFreePagePlacement() const override { return false; }
    const NotationLayout& GetNotationLayout() const override;
    void SetLastMeasureToDraw(int) override {}
    void DrawRowRuler(gdi::CDcState&, int, const CPageRowAccess&) override {}
    void DrawKeyMark(gdi::CDcState&, int, int, int, int, std::uint32_t) override {}
    void DrawTimeSignature(gdi::CDcState&, int, int, int, int, int, std::uint32_t) override {}
    void DrawNumberedBars(gdi::CDcState&, CJpuRow&) override {}
    void DrawStaffBars(gdi::CDcState&, CStaffRow&) override {}
    void DrawStaffStart(gdi::CDcState&, int, int, int, int, const midi::CMidiTrack&) override {}
    void DrawStaffTimeSignature(gdi::CDcState&, int, int, int, int, int, std::uint32_t) override {}
    RowPositionLines GetPositionLines() override { return {}; }
    int EditRowProperties(CRgnSelCtrl&, QObject*) override { return 1; }

private:
    const CSymbolScene& m_scene;
    CDrawnNotes m_drawn;
};
