#pragma once

#include "symbols/RgnSelCtrl.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace midi {
struct AnalysisNote;
struct NumberedGlyphInk;
} // namespace midi

// The numbered-notation row of one track in one system of a page: the band in
// which the track's bars are drawn as numbered notation. It draws its
// background marks, the symbols of its track bound to numbered-notation rows,
// the key marking and time signature at the song's start, and hands its bars to
// the row painter (through CScoreRowHost). It answers the page view's hit
// tests: the resize band under its base line, the chord layer under a y, and
// the note under a point. User-interface thread only.
class CJpuRow final : public CRgnSelCtrl {
public:
    // 60 pixels high, the base line 30 above the bottom edge.
    CJpuRow();

    std::unique_ptr<CSymbolBase> Clone() const override;
    // Resizes the row by its bottom edge: the top stays as given and the new
    // bottom lies the base-line margin (zoomed) below the given one; the change
    // becomes the extra height.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    // The bottom handle (6) in the band up to 8 pixels below the base line,
    // 6 pixels in from either side; nothing elsewhere.
    int HitTest(QPoint point, const platform::Rect& bounds) const override;
    // The row properties dialog (CScoreRowHost::EditRowProperties).
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;
    // Draws the symbols of the track bound to numbered-notation rows that meet
    // the row's bars, and remembers their indices.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;

    int GetRowKind() const override { return kNumberedRows; }
    // The note drawn under the point: the notes of the track's triplets first,
    // then the notes from the row's first bar on. False (event -1) for none, for
    // an accompaniment track and without measures.
    bool HitTestNote(int x, int y, int& track, int& event) override;

    // Takes the other row's place in the layout and its extra height. Returns 1.
    int CopyLayout(const CJpuRow& other);
    // Whether the row is shown; an accompaniment track's row always is, and is
    // switched to always shown. The track row passes whether the row's bars
    // are blank, which hides an automatic row while the layout hides blank rows.
    bool IsShown(bool blankBars);
    // The whole drawing of the row. Returns 1.
    int DrawRow(gdi::CDcState& dc);
    // The area right of the row around its base line, up to 3 pixels before
    // the page's right edge.
    platform::Rect GetTailRect() const;
    // The layer (0 the lowest digit) of the chord whose digit cell holds y
    // strictly inside, the chord's digits standing as the row painter stands
    // them in a note font of that ink; -1 for none.
    int GetLayerAtY(int y, const midi::AnalysisNote& chord, const midi::NumberedGlyphInk& ink) const;
    // The indices, in the track's symbol list, of the symbols drawn last.
    const std::vector<int>& GetDrawnSymbols() const { return m_symbolIndices; }

private:
    // The key and the time signature at the start of the song's first row.
    void DrawSongStart(gdi::CDcState& dc, const midi::CMidiTrack& track, const platform::Rect& bounds, float zoom);

    std::vector<int> m_symbolIndices;
};
