#pragma once

#include "symbols/RgnSelCtrl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The five-line staff row of one track in one system of a page: the band in
// which the track's bars are drawn as staff notation. It draws its staff lines,
// the clef, key and time signature at the line's start, hands its bars to the
// row painter (through CScoreRowHost) and draws the track's staff symbols. Its
// height is a base height in layout units that the layout computes plus the
// extra height the user gives it by dragging its bottom handle.
// User-interface thread only.
class CStaffRow : public CRgnSelCtrl {
public:
    // The size of a staff's time signatures (and the marks drawn with them):
    // the staff face's digits then stand two of the staff's 8-pixel spaces
    // high, so that each number fills its half of the staff and the two meet
    // at the middle line.
    static constexpr int kTimeSignatureSize = 22;

    // 100 units high, the middle staff line 30 units above the bottom edge.
    CStaffRow();

    std::unique_ptr<CSymbolBase> Clone() const override;
    // Resizes the row by its bottom handle: the top stays as given, the new
    // bottom lies the middle-line margin (zoomed) below the given one, and the
    // change, taken back to layout units, becomes the extra height.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    // The bottom handle (6) in the band up to 8 pixels below the middle staff
    // line, 6 pixels in from either side; nothing elsewhere.
    int HitTest(QPoint point, const platform::Rect& bounds) const override;
    // The row properties dialog (CScoreRowHost::EditRowProperties).
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;
    // Draws the symbols of the track bound to staff rows that meet the row's
    // bars, and remembers their indices.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;

    int GetRowKind() const override { return kStaffRows; }
    // The note drawn under the point: the notes of the track's triplets first,
    // then the notes from the row's first bar on. False (event -1) for none, for
    // an accompaniment track and for indices the track no longer holds.
    bool HitTestNote(int x, int y, int& track, int& event) override;

    // Whether the row is shown. An accompaniment track's row never is, and is
    // switched to never shown. The track row passes whether the row's bars are
    // blank, which hides an automatic row while the layout hides blank rows.
    bool IsShown(bool blankBars);
    // Widens an automatic (1) or too narrow head of the system to what the key
    // of the row's first bar needs; returns the system's head width, or 50
    // without a track. A system without a head (0) stays without.
    int UpdateKeySigWidth(CRowSystem& system) const;
    // The room the key signature with this many accidentals (either sign)
    // needs at the start of a line.
    static int KeySigWidthFor(int accidentals);
    // The whole drawing of the row. Returns 1.
    int DrawRow(gdi::CDcState& dc);
    // The area right of the row around its middle line, up to 3 pixels before
    // the page's right edge.
    platform::Rect GetSideHandleRect() const;
    // Takes the other row's place in the layout and its extra height. Returns 1.
    int CopyLayout(const CStaffRow& other);
    // The indices, in the track's symbol list, of the symbols drawn last.
    const std::vector<int>& GetDrawnSymbols() const { return m_symbolIndices; }

private:
    // The staff lines of the track's staff kind around the middle line y0.
    void DrawStaffLines(gdi::CDcState& dc, const midi::CMidiTrack& track, const platform::Rect& bounds, int y0,
                        float zoom, int songMeasures) const;
    // The clef and key, and at the song's start the time signature.
    void DrawLineStart(gdi::CDcState& dc, const midi::CMidiTrack& track, const platform::Rect& bounds, int y0) const;

    std::vector<int> m_symbolIndices;
};
