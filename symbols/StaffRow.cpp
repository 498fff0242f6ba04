/*
 * Sizes, hit-tests and draws the staff row of one track on one line of the page. Vertical
 * positions start from the staff's middle line, which lies the zoomed base line margin above the
 * row's bottom edge. Drawing runs from the highlight through the staff lines, the clef, key and
 * meter at the line's start and the host's bars to the track's symbols. The zoom, the page and the
 * scene come from the host, so the row must have been handed one before it is placed, hit-tested
 * or drawn.
 */
#include "symbols/StaffRow.h"

#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "symbols/ScoreRowHost.h"

#include <QPen>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kStaffRowHeight = 100;
constexpr int kMiddleLineMargin = 30;
constexpr std::uint32_t kStaffCurrentRowFill = MakeColorRef(212, 215, 225);
// The side handle reaches this far above and below the middle line.
constexpr int kSideHandleReach = 15;
// What the head needs for a track the row cannot find.
constexpr int kNoTrackKeyWidth = 50;
// The head of a system sized by its first staff row.
constexpr int kAutomaticKeyWidth = 1;
// The staff start and the time signature at the song's start.
constexpr int kStaffStartInset = 5;
// Staff-line kinds of a track: five lines, or the percussion clef's one.
constexpr int kLastFiveLineKind = 3;
constexpr int kOneLineKind = 4;
constexpr float kStaffLineGap = 8.0f;
// Past the x of the song's final bar line, to the outer edge of its thick
// stroke (drawn 3 wide 2 right of it), less the lines' square cap.
constexpr int kFinalBarLineTail = 3;

// Truncates to whole pixels: a margin of 30 at zoom 1.25 gives 37. Every user of the middle line
// goes through here, so hit tests and drawing agree on it.
int ZoomedMargin(int margin, float zoom) { return static_cast<int>(static_cast<float>(margin) * zoom); }

// The key of the track's bar as it is shown.
int ShownKey(const CMusicScore& song, const midi::CMidiTrack& track, int bar) {
    const CMeasureInfo& grid = song.GetMeasureInfo();
    if (grid.GetMeasureCount() == 0)
        return 0;
    // The clamp lets a bar past the song's end take the last measure's key: in a song of 10
    // measures, bar 12 reads measure 9. It needs at least one measure, hence the return above.
    int key = grid.GetKey(std::clamp(bar, 0, grid.GetMeasureCount() - 1));
    if (song.GetOptions().transposedDisplay)
        key = track.GetTranspose().TransposeKey(key);
    return key;
}

} // namespace

CStaffRow::CStaffRow() {
    SetKind(kSymbolStaffRow);
    SetBaseHeight(kStaffRowHeight);
    SetBaseLineMargin(kMiddleLineMargin);
}

std::unique_ptr<CSymbolBase> CStaffRow::Clone() const { return std::make_unique<CStaffRow>(*this); }

int CStaffRow::CopyLayout(const CStaffRow& other) {
    CopyRowLayout(other);
    return 1;
}

void CStaffRow::SetBounds(const CSymbolScene&, double, double top, double, double bottom, const CSymbolRow*) {
    // Only the extra height changes, so that base and extra add up to the dragged height: over a
    // base of 100, a placed height of 130 stores 30 and one of 90 stores -10. The left and right
    // edges are ignored.
    SetExtraHeight(PlaceOnPage(top, bottom, Host().GetPageZoom()) - GetBaseHeight());
}

int CStaffRow::HitTest(QPoint point, const platform::Rect& bounds) const {
    const float zoom = Host().GetPageZoom();
    const int middle = bounds.bottom - ZoomedMargin(GetBaseLineMargin(), zoom);
    // The band's depth and inset do not scale with the zoom. With the bottom at 500 and zoom 1.5,
    // the middle line is at 455 and the band reaches down to 463.
    const platform::Rect band{bounds.left + kResizeBandInset, middle, bounds.right - kResizeBandInset,
                              middle + static_cast<int>(kResizeBandDepth)};
    return band.Contains(point.x(), point.y()) ? kHitBottom : kHitNone;
}

int CStaffRow::EditProperties(const CSymbolScene&, QObject* parent, int) {
    return Host().EditRowProperties(*this, parent);
}

// The false passed on keeps the staff rows of accompaniment tracks hidden whatever their display
// mode.
bool CStaffRow::IsShown(bool blankBars) {
    // Score type 0 shows numbered notation alone.
    return IsShownOfKind(blankBars, false, 0);
}

int CStaffRow::KeySigWidthFor(int accidentals) {
    static constexpr std::array<int, 8> kWidths{35, 45, 49, 55, 64, 72, 81, 88};
    // Flats and sharps take the same room, so only the count matters: -3 and 3 both give 55. A
    // count above 7 falls back to the width for one accidental, 45.
    const int n = std::abs(accidentals);
    return n < static_cast<int>(kWidths.size()) ? kWidths[static_cast<std::size_t>(n)] : kWidths[1];
}

// A key width of 0 means the system has no head, and it stays so. Otherwise the width only grows
// as the staff rows are visited: from the automatic 1, a row with two accidentals sets 49, one
// with four raises it to 64, and one with none leaves 64. The system's width is returned, not the
// row's own need.
int CStaffRow::UpdateKeySigWidth(CRowSystem& system) const {
    if (system.GetKeyWidth() == 0)
        return 0;
    const midi::CMidiTrack* track = GetRowTrack();
    if (track == nullptr)
        return kNoTrackKeyWidth;
    // The live song can be dereferenced here because GetRowTrack returns null without one.
    const int width = KeySigWidthFor(ShownKey(*Scene().GetLiveSong(), *track, GetFirstBar()));
    if (system.GetKeyWidth() == kAutomaticKeyWidth || system.GetKeyWidth() < width)
        system.SetKeyWidth(width);
    return system.GetKeyWidth();
}

platform::Rect CStaffRow::GetSideHandleRect() const {
    const platform::Rect bounds = GetPageRect();
    const int middle = bounds.bottom - ZoomedMargin(GetBaseLineMargin(), Host().GetPageZoom());
    // The handle fills the page margin beside the row, from 2 right of the row to 3 short of the
    // page's right edge. Its height of 30 around the middle line is the same at every zoom.
    return {bounds.right + 2, middle - kSideHandleReach, Host().GetPageRect().right - 3, middle + kSideHandleReach};
}

bool CStaffRow::HitTestNote(int x, int y, int& track, int& event) {
    return FindDrawnNote(x, y, CDrawnNotes::Kind::kStaff, track, event);
}

void CStaffRow::Draw(const CSymbolScene&, gdi::CDcState& dc, const CSymbolRow*) {
    DrawTrackSymbols(dc, kStaffRows, m_symbolIndices);
}

int CStaffRow::DrawRow(gdi::CDcState& dc) {
    // This comes first because it also tells the painter how far to draw bar lines; a negative
    // count means the row draws nothing.
    const int songMeasures = PrepareRowDrawing();
    if (songMeasures < 0)
        return 1;
    CScoreRowHost& host = Host();
    const midi::CMidiTrack* track = GetRowTrack();
    if (track == nullptr)
        return 1;

    const platform::Rect bounds = GetPageRect();
    const float zoom = host.GetPageZoom();
    const int y0 = bounds.bottom - ZoomedMargin(GetBaseLineMargin(), zoom);
    // The highlight is a fill, so it goes down before the lines and notes it would otherwise
    // cover.
    MarkCurrentRow(dc, kStaffCurrentRowFill);
    DrawStaffLines(dc, *track, bounds, y0, zoom, songMeasures);
    DrawLineStart(dc, *track, bounds, y0);
    host.DrawStaffBars(dc, *this);
    Draw(Scene(), dc, this);
    return 1;
}

void CStaffRow::DrawStaffLines(gdi::CDcState& dc, const midi::CMidiTrack& track, const platform::Rect& bounds, int y0,
                               float zoom, int songMeasures) const {
    const int kind = track.Settings().GetTrackClef();
    // Any other kind leaves the staff without lines, while the rest of the row is still drawn.
    if (kind < 0 || kind > kOneLineKind)
        return;
    int right = bounds.right;
    const CSymbolScene& scene = Scene();
    const CMeasureInfo& grid = scene.GetLiveSong()->GetMeasureInfo();
    // The row that ends the song ends its lines at the final bar line, and a
    // row after the song's end has none, on the page as in print.
    if (songMeasures > 0 && GetEndBar() >= songMeasures && grid.GetMeasureCount() > 0 && GetRowSystem()) {
        if (GetFirstBar() >= songMeasures)
            return;
        // The minimum keeps the lines inside the row when the final bar line falls at or near its
        // right edge.
        right = std::min(right, MeasureToX(grid, songMeasures, GetRowSystem(), kScrollViewOriginX, scene.GetXScale()) +
                                    kFinalBarLineTail);
    }
    QPen pen(ColorFromColorRef(track.Settings().GetNoteColor()), 1);
    pen.setCapStyle(Qt::SquareCap);
    const QPen previous = dc.SelectPen(pen);
    if (kind == kOneLineKind) {
        dc.DrawLine(bounds.left, y0, right, y0);
    } else {
        static_assert(kLastFiveLineKind == kOneLineKind - 1);
        for (int line = -2; line <= 2; ++line) {
            // The lines lie 8 units apart before zooming: with y0 at 200 and zoom 1.25 they fall
            // at 180, 190, 200, 210 and 220.
            const int y = static_cast<int>(static_cast<float>(y0) + static_cast<float>(line) * kStaffLineGap * zoom);
            dc.DrawLine(bounds.left, y, right, y);
        }
    }
    // The context is shared with the drawing that follows, so it gets its earlier pen back.
    dc.SelectPen(previous);
}

void CStaffRow::DrawLineStart(gdi::CDcState& dc, const midi::CMidiTrack& track, const platform::Rect& bounds,
                              int y0) const {
    const CRowSystem* system = GetRowSystem();
    const CSymbolScene& scene = Scene();
    const CMeasureInfo& grid = scene.GetLiveSong()->GetMeasureInfo();
    if (system == nullptr || grid.GetMeasureCount() == 0)
        return;
    CScoreRowHost& host = Host();
    const int first = GetFirstBar();
    if (system->GetKeyWidth() > 0) {
        const int change = track.Settings().GetClefChange(first);
        // A negative clef change means that none is recorded for this bar, and the track's own
        // clef is drawn.
        host.DrawStaffStart(dc, bounds.left + kStaffStartInset, y0,
                            change >= 0 ? change : track.Settings().GetTrackClef(), first, track);
    }
    // A pickup measure shows the meter of the first full measure.
    const int meterMeasure = grid.HasPickupMeasure() ? 1 : 0;
    // The time signature appears only on the line holding bar 0. The last test covers a song made
    // of nothing but a pickup measure, which has no measure 1 to read.
    if (system->GetMeterWidth() > 0 && first == 0 && meterMeasure < grid.GetMeasureCount()) {
        const MeasureStepInfo& meter = grid.GetMeasure(meterMeasure);
        // The signature ends where the first beat begins: with that beat at x 140 and a meter
        // width of 30, it starts at 110.
        const int x =
            MeasureBeatStepToX(grid, 0, 0, 0, system, kScrollViewOriginX, scene.GetXScale()) - system->GetMeterWidth();
        host.DrawStaffTimeSignature(dc, x, y0, meter.numerator, meter.denominator, CStaffRow::kTimeSignatureSize,
                                    track.Settings().GetNoteColor());
    }
}
