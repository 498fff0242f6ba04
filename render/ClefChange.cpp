#include "render/ClefChange.h"

#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolRow.h"
#include "model/TimeGrid.h"
#include "render/NotationPainter.h"

namespace {

// Where the glyph stands left of the measure's bar line.
constexpr int kGlyphLead = 32;
// The line gap of the staves clef changes are drawn on.
constexpr int kLineGap = 8;

} // namespace

ClefGlyph ClefGlyphOf(int clef) {
    switch (clef) {
    case ClefItem::kTreble:
        return {38, 1};
    case ClefItem::kBass:
        return {63, -1};
    case ClefItem::kAlto:
        return {66, 0};
    case ClefItem::kTenor:
        return {66, -1};
    case ClefItem::kPercussion:
        return {139, 1};
    default:
        return {38, 0};
    }
}

void DrawClefChange(CNotationPainter& painter, gdi::CDcState* dc, const CClef& clefs, int measure, int y,
                    const midi::CMidiTrack& track, const CSymbolRow* row, const GridXScale& scale) {
    const CMusicScore* song = track.GetSong();
    if (dc == nullptr || song == nullptr || clefs.IsClefChangeAt(measure) == 0)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    if (row != nullptr ? measure == row->GetFirstBar() : measure == grid.GetOriginMeasure())
        return;
    const int x =
        MeasureToX(grid, measure, row != nullptr ? row->GetSystem() : nullptr, kScrollViewOriginX, scale) - kGlyphLead;
    // A change is drawn smaller than the clef at the staff's start, its
    // reference point (the glyph's baseline) still on the clef's line.
    const int ascent = painter.GetFontAscent(dc, painter.Font(CNotationPainter::kSmallStaffFont));
    const std::uint32_t previous = dc->SetTextColor(track.Settings().GetNoteColor());
    ClefItem item;
    clefs.GetClefItemAt(measure, item);
    const ClefGlyph glyph = ClefGlyphOf(item.change != 0 ? item.kind : -1);
    painter.DrawGlyph(dc, x, y + glyph.gapsDown * kLineGap - ascent, glyph.code);
    dc->SetTextColor(previous);
}
