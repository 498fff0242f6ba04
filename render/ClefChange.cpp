#include "render/ClefChange.h"

#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolRow.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"
#include "render/NotationPainter.h"

namespace {

struct ClefGlyph {
    int code;
    // From the middle line to where the glyph's reference line stands.
    int offset;
};

ClefGlyph GlyphOf(int clef) {
    switch (clef) {
    case ClefItem::kTreble:
        return {38, 8};
    case ClefItem::kBass:
        return {63, -8};
    case ClefItem::kAlto:
        return {66, 0};
    case ClefItem::kTenor:
        return {66, -8};
    case ClefItem::kPercussion:
        return {139, 8};
    default:
        return {38, 0};
    }
}

// Where the glyph stands left of the measure's bar line.
constexpr int kGlyphLead = 32;

} // namespace

void DrawClefChange(gdi::CDcState* dc, const CClef& clefs, int measure, int y, const midi::CMidiTrack& track,
                    const CSymbolRow* row) {
    const CMusicScore* song = track.GetSong();
    if (dc == nullptr || song == nullptr || clefs.IsClefChangeAt(measure) == 0)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    if (row != nullptr ? measure == row->GetFirstBar() : measure == grid.GetOriginMeasure())
        return;
    const int x = MeasureToX(grid, measure, row != nullptr ? row->GetSystem() : nullptr, 100,
                             CSymbolScene::Current().GetXScale()) -
                  kGlyphLead;
    CNotationPainter& painter = g_NotationPainter();
    const int ascent = painter.GetFontAscent(dc, painter.Font(CNotationPainter::kStaffFont));
    const std::uint32_t previous = dc->SetTextColor(track.GetNoteColor());
    ClefItem item;
    clefs.GetClefItemAt(measure, item);
    const ClefGlyph glyph = GlyphOf(item.change != 0 ? item.kind : -1);
    painter.DrawGlyph(dc, x, y + glyph.offset - ascent, glyph.code);
    dc->SetTextColor(previous);
}
