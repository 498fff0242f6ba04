/*
 * Places, hit-tests and paints one track's row of numbered notation, working from a base line that
 * lies a margin above the row's bottom edge. DrawRow runs a painting pass: it prepares the row,
 * marks the current one, has Draw put down the track's symbols, adds key and meter at the song's
 * start and leaves the bars to the host. The host also supplies the page zoom. Draw hands over the
 * index list that GetDrawnSymbols later reports, so that list belongs to the last painting.
 */
#include "symbols/JpuRow.h"

#include "model/ChordLayerSpacing.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NotationLayout.h"
#include "model/NoteOnMessage.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "symbols/ScoreRowHost.h"

#include <QPen>
#include <QRect>

namespace {

constexpr int kJpuRowHeight = 60;
constexpr int kRowBaseLineMargin = 30;
constexpr std::uint32_t kJpuCurrentRowFill = MakeColorRef(212, 212, 225);
constexpr std::uint32_t kBaseLineColour = MakeColorRef(183, 189, 193);

// The base line of a row at the page zoom.
int ZoomedBaseLine(const platform::Rect& bounds, int margin, float zoom) {
    // Only the margin is scaled, since the bounds are already page pixels: bottom 200, margin 30
    // and zoom 1.5 give 155.
    return static_cast<int>(static_cast<float>(bounds.bottom) - static_cast<float>(margin) * zoom);
}

} // namespace

CJpuRow::CJpuRow() {
    SetKind(kSymbolNumberedRow);
    SetBaseHeight(kJpuRowHeight);
    SetBaseLineMargin(kRowBaseLineMargin);
}

std::unique_ptr<CSymbolBase> CJpuRow::Clone() const { return std::make_unique<CJpuRow>(*this); }

int CJpuRow::CopyLayout(const CJpuRow& other) {
    CopyRowLayout(other);
    return 1;
}

void CJpuRow::SetBounds(const CSymbolScene&, double, double top, double, double bottom, const CSymbolRow*) {
    // The base height must be set first, because the next line subtracts it: a base of 60 and a
    // placed height of 75 leave 15 extra.
    SetBaseHeight(GetHeight());
    SetExtraHeight(PlaceOnPage(top, bottom, Host().GetPageZoom()) - GetBaseHeight());
}

int CJpuRow::HitTest(QPoint point, const platform::Rect& bounds) const {
    const float zoom = Host().GetPageZoom();
    // The margin follows the zoom but the band depth does not, so the band stays 8 pixels deep at
    // any zoom. With bottom 200 and margin 30 it spans 170 to 178 at zoom 1, and 140 to 148 at
    // zoom 2.
    const int bandBottom = static_cast<int>(static_cast<float>(bounds.bottom) -
                                            static_cast<float>(GetBaseLineMargin()) * zoom + kResizeBandDepth);
    const platform::Rect band{bounds.left + kResizeBandInset, bandBottom - static_cast<int>(kResizeBandDepth),
                              bounds.right - kResizeBandInset, bandBottom};
    return band.Contains(point.x(), point.y()) ? kHitBottom : kHitNone;
}

int CJpuRow::EditProperties(const CSymbolScene&, QObject* parent, int) {
    return Host().EditRowProperties(*this, parent);
}

bool CJpuRow::IsShown(bool blankBars) {
    // Score type 1 shows staff notation alone.
    return IsShownOfKind(blankBars, true, 1);
}

platform::Rect CJpuRow::GetTailRect() const {
    const platform::Rect bounds = GetPageRect();
    const int baseLine = bounds.bottom - GetBaseLineMargin();
    return {bounds.right + 2, baseLine - 25, Host().GetPageRect().right - 3, baseLine + 5};
}

int CJpuRow::GetLayerAtY(int y, const midi::AnalysisNote& chord, const midi::NumberedGlyphInk& ink) const {
    const midi::CMidiTrack* track = GetRowTrack();
    if (track == nullptr)
        return -1;
    const midi::CChordLayerSpacing spacing(track->FontMeasures().noteHeight, Host().GetNotationLayout(), ink);
    const platform::Rect bounds = GetPageRect();
    const int baseLine = bounds.bottom - GetBaseLineMargin();
    return spacing.LayerAt(static_cast<float>(baseLine - y), midi::ChordLayersOf(*track, chord));
}

bool CJpuRow::HitTestNote(int x, int y, int& track, int& event) {
    return FindDrawnNote(x, y, CDrawnNotes::Kind::kNumbered, track, event);
}

void CJpuRow::Draw(const CSymbolScene&, gdi::CDcState& dc, const CSymbolRow*) {
    DrawTrackSymbols(dc, kNumberedRows, m_symbolIndices);
}

int CJpuRow::DrawRow(gdi::CDcState& dc) {
    // A negative result ends the pass before anything is painted, yet 1 is still returned, so
    // callers can't tell a skipped row from a drawn one.
    if (PrepareRowDrawing() < 0)
        return 1;
    CScoreRowHost& host = Host();
    const CMusicScore* song = Scene().GetLiveSong();

    const platform::Rect bounds = GetPageRect();
    const float zoom = host.GetPageZoom();
    if (MarkCurrentRow(dc, kJpuCurrentRowFill)) {
        const int baseLine = ZoomedBaseLine(bounds, GetBaseLineMargin(), zoom);
        // The pen is put back after the line so that later drawing on the same context doesn't
        // inherit it.
        const QPen previous = dc.SelectPen(QPen(ColorFromColorRef(kBaseLineColour), 1));
        dc.DrawLine(bounds.left, baseLine, bounds.right, baseLine);
        dc.SelectPen(previous);
    }
    // Symbols come after the row's background, which would otherwise cover them, and before the
    // track check, so this call is made even for a row without a track.
    Draw(Scene(), dc, this);

    const midi::CMidiTrack* track = GetRowTrack();
    if (track == nullptr)
        return 1;
    // Numbered notation alone shows the key and the time signature in the
    // title block only.
    if (GetFirstBar() == 0 && song->GetOptions().scoreType != 0)
        DrawSongStart(dc, *track, bounds, zoom);
    host.DrawNumberedBars(dc, *this);
    return 1;
}

void CJpuRow::DrawSongStart(gdi::CDcState& dc, const midi::CMidiTrack& track, const platform::Rect& bounds,
                            float zoom) {
    const CRowSystem* system = GetRowSystem();
    const CSymbolScene& scene = Scene();
    const CMusicScore& song = *scene.GetLiveSong();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    if (system == nullptr || grid.GetMeasureCount() == 0)
        return;
    CScoreRowHost& host = Host();
    const int height = track.FontMeasures().noteHeight;
    const std::uint32_t colour = track.Settings().GetNoteColor();
    // The top of a text of the note height standing on the zoomed base line. With bottom 200,
    // margin 30, zoom 1 and height 18 this is 152, which puts the key at 155 and the meter at 149.
    const int y = static_cast<int>(static_cast<float>(bounds.bottom) -
                                   static_cast<float>(GetBaseLineMargin()) * zoom - static_cast<float>(height));
    // A system that reserves no width for the key gets none drawn; the meter below follows the
    // same rule with its own width.
    if (system->GetKeyWidth() > 0) {
        int key = grid.GetKey(0);
        if (song.GetOptions().transposedDisplay)
            key = track.GetTranspose().TransposeKey(key);
        host.DrawKeyMark(dc, bounds.left + 5, y + 3, key, height, colour);
    }
    // A pickup measure shows the meter of the first full measure.
    const int meterMeasure = grid.HasPickupMeasure() ? 1 : 0;
    // The count is checked again because a song holding nothing but its pickup measure has no
    // measure 1 to read.
    if (system->GetMeterWidth() > 0 && meterMeasure < grid.GetMeasureCount()) {
        const MeasureStepInfo& meter = grid.GetMeasure(meterMeasure);
        // Starting one meter width left of the first measure makes the signature fill the space
        // reserved just before it.
        const int x = MeasureToX(grid, 0, system, kScrollViewOriginX, scene.GetXScale()) - system->GetMeterWidth();
        host.DrawTimeSignature(dc, x, y - 3, meter.numerator, meter.denominator, height + 2, colour);
    }
}
