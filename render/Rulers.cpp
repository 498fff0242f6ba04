// Rulers, grids and marks: the ruler strip over score rows, the time ruler band,
// the piano roll's grid, the loop, play-head, marker and input-position marks
// and the anchor line.
#include "render/Rulers.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolBase.h"
#include "platform/gdi/ColorRef.h"
#include "render/ChordLane.h"
#include "render/GridQueries.h"
#include "render/NotationPainter.h"
#include "render/PageLayoutAccess.h"

#include <QPolygon>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kRowRulerHeight = 28;
constexpr int kTimeRulerHeight = 32;
// The time ruler's rows: the selection band from 16, the loop band and the
// measure ticks from 18, the markers below the band.
constexpr int kSelectionTop = 16;
constexpr int kLoopTop = 18;
constexpr int kLoopBottom = 32;
// In the time ruler the play-head takes this y in place of the one its caller passes.
constexpr int kPlayHeadRulerY = 18;

constexpr std::uint32_t kBlack = MakeColorRef(0, 0, 0);
constexpr std::uint32_t kWhite = MakeColorRef(255, 255, 255);
constexpr std::uint32_t kRulerLine = MakeColorRef(220, 220, 220);
constexpr std::uint32_t kLoopBand = MakeColorRef(136, 139, 186);
constexpr std::uint32_t kLoopFlag = MakeColorRef(255, 0, 0);
constexpr std::uint32_t kPlayHead = MakeColorRef(255, 177, 95);
constexpr std::uint32_t kPlayHeadLine = MakeColorRef(225, 185, 155);
constexpr std::uint32_t kFrameBlue = MakeColorRef(0, 0, 255);

// Compared with the name of the open symbol palette group to decide whether the input frame is
// shown, so it must stay equal to that name, character for character.
const QString kClefGroup = QStringLiteral("谱号");
constexpr int kStaffRowKind = 2;

// How a split line of a measure is drawn: at a beat start, at every fourth
// split, or between.
enum class SplitClass { kBeat, kFourth, kOther };

struct SplitMark {
    int x = 0;
    SplitClass kind = SplitClass::kOther;
};

// Where the furniture of one measure lies in x: its edge, the key and time
// signature areas it shows, its first beat and every split after the first.
struct MeasureMarks {
    int edge = 0;
    std::vector<int> signatureAreas;
    int firstBeat = 0;
    std::vector<SplitMark> splits;
};

// Works out every x of a measure's lines once, for the row ruler, the time ruler and the piano
// roll's grid, so that their lines agree. A row gives positions on the page; a null row gives
// scroll view positions counted from x0.
MeasureMarks MarksOf(const CMeasureInfo& grid, int m, const CScoreRowGeometry* row, int x0, const GridXScale& scale) {
    MeasureMarks marks;
    marks.edge = MeasureToX(grid, m, row, x0, scale);
    if (grid.IsKeyShown(m))
        marks.signatureAreas.push_back(MeasurePointToX(grid, m, CMeasureInfo::kAfterMargin, row, x0, scale));
    if (grid.IsMeterShown(m))
        marks.signatureAreas.push_back(MeasurePointToX(grid, m, CMeasureInfo::kAfterKey, row, x0, scale));
    marks.firstBeat = MeasureBeatStepToX(grid, m, 0, 0, row, x0, scale);
    const int perBeat = grid.GetMeasure(m).nSplitsPerBeat;
    // Both the kind and the position of a split are found by dividing by this number, so a measure
    // without splits ends here with its edge and first beat only.
    if (perBeat <= 0)
        return marks;
    // Split 0 is the first beat and has its own field, so the loop starts at 1. With 8 splits in a
    // beat, split 4 is a fourth, split 5 is other and split 8 is a beat; split 12 is a fourth and
    // lies at beat 1, step 4. The beat test comes first because a beat start can also be a
    // multiple of four.
    for (int j = 1; j < grid.GetSplitCount(m); ++j) {
        const SplitClass kind = j % perBeat == 0 ? SplitClass::kBeat
                                : j % 4 == 0     ? SplitClass::kFourth
                                                 : SplitClass::kOther;
        marks.splits.push_back({MeasureBeatStepToX(grid, m, j / perBeat, j % perBeat, row, x0, scale), kind});
    }
    return marks;
}

// A measure's width in the scroll view; in fixed-width mode its width ratio
// makes every measure the fixed width.
int ScrollMeasureWidth(const CMeasureInfo& grid, int m, const GridXScale& scale) {
    // A width of 200 at zoom 1.5 and scroll scale 1 gives 300; in fixed-width mode a measure scale
    // of 0.5 brings it to 150. The fraction is dropped only at the end.
    float width = static_cast<float>(grid.GetMeasureWidth(m)) * scale.zoom * grid.GetScrollScale();
    if (grid.GetFixedWidthMode() != 0)
        width *= grid.GetMeasure(m).scale;
    return static_cast<int>(width);
}

// The painters test this before they use the grid, so it covers both a missing song and one
// without measures.
bool HasGrid(const CMusicScore* song) { return song != nullptr && song->GetMeasureInfo().GetMeasureCount() > 0; }

QPen GdiPen(std::uint32_t colour) { return QPen(ColorFromColorRef(colour), 1); }

QFont ArialPixels(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

// Leaves its pen selected: the caller saves the earlier pen before the first call and puts it back
// after the last.
void VerticalLine(gdi::CDcState& dc, const QPen& pen, int x, int y1, int y2) {
    dc.SelectPen(pen);
    dc.DrawLine(x, y1, x, y2);
}

// A text over what lies beneath, the surface's font and colours restored after.
void DrawNumber(gdi::CDcState& dc, int x, int y, int number, const QFont& font, std::uint32_t colour) {
    const auto previousFont = dc.SelectFont(font);
    const auto previousColour = dc.SetTextColor(colour);
    // An opaque background would put a filled box behind the digits and hide the lines under them.
    const auto previousMode = dc.SetBkMode(gdi::kTransparent);
    dc.TextOut(x, y, QString::number(number));
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
}

} // namespace

// Draws the strip over one page row from back to front: the band, the black selection, the measure
// lines with their numbers, and the play-head on top. Without a song grid only the band appears.
void CRulerPainter::DrawRowRuler(gdi::CDcState& graphics, int top, const CPageRowAccess* row) {
    if (row == nullptr)
        return;
    const platform::Rect bounds = row->GetBounds();
    Painter().FillRectAlpha(graphics, bounds.left, top, bounds.right, top + kRowRulerHeight,
                            MakeColorRef(128, 136, 180), 220);
    const CMusicScore* song = m_context.Song();
    if (HasGrid(song)) {
        const CMeasureInfo& grid = song->GetMeasureInfo();
        const GridXScale scale = m_context.XScale();
        const ScoreViewState& view = m_context.State().ViewState();
        // Equal ends mean that nothing is selected.
        if (view.selectionStart != view.selectionEnd) {
            const int start =
                std::max(TickToX(grid, view.selectionStart, GridRounding::kNearest, row, 0, scale), bounds.left);
            const int end =
                std::min(TickToX(grid, view.selectionEnd, GridRounding::kNearest, row, 0, scale), bounds.right);
            // The ends are cut to the row's edges. If that leaves the start at or beyond the end,
            // the selection has no part in this row and nothing is filled.
            if (end > start)
                graphics.FillRect(QRect(start, top, end - start, kRowRulerHeight), kBlack);
        }
        // In order of use: first beats, then beats with the measure edge and signature areas, then
        // every fourth split, then the rest. Each pen is a little darker than the one before.
        const std::array<QPen, 4> pens{OverlayPen(QColor(251, 252, 255, 240)), OverlayPen(QColor(250, 250, 255, 240)),
                                       OverlayPen(QColor(243, 243, 248, 240)), OverlayPen(QColor(236, 236, 240, 240))};
        const QFont font = ArialPixels(12);
        const QPen previous = graphics.CurrentPen();
        // The row's bars are cut to the measures of the song, since a row may reach past the last
        // one.
        const int end = std::min(row->GetFirstBar() + row->GetBarCount(), grid.GetMeasureCount());
        for (int m = std::max(row->GetFirstBar(), 0); m < end; ++m) {
            const MeasureMarks marks = MarksOf(grid, m, row, 0, scale);
            VerticalLine(graphics, pens[1], marks.edge, top + 12, top + 23);
            for (int x : marks.signatureAreas)
                VerticalLine(graphics, pens[1], x, top + 12, top + 23);
            // Must stay directly before the measure's line, which selects no pen of its own and
            // uses the one left by this call.
            VerticalLine(graphics, pens[0], marks.firstBeat, top + 1, top + 27);
            // The measure's line, in the first-beat pen.
            graphics.DrawLine(marks.firstBeat, top + 12, MeasureToX(grid, m + 1, row, 0, scale), top + 12);
            for (const SplitMark& split : marks.splits) {
                switch (split.kind) {
                case SplitClass::kBeat: VerticalLine(graphics, pens[1], split.x, top + 12, top + 27); break;
                case SplitClass::kFourth: VerticalLine(graphics, pens[2], split.x, top + 12, top + 25); break;
                case SplitClass::kOther: VerticalLine(graphics, pens[3], split.x, top + 12, top + 23); break;
                }
            }
            DrawNumber(graphics, marks.firstBeat + 1, top, m + 1, font, MakeColorRef(251, 251, 251));
        }
        graphics.SelectPen(previous);
    }
    DrawPlayHeadMark(graphics, top, row);
    // Ends one open draw bracket if there is any, so a caller cannot count on its bracket still
    // being open afterwards.
    if (Painter().BracketDepth() > 0)
        Painter().EndDraw(graphics);
}

// Draws the scroll view's time ruler from back to front: two bands, the selection, the loop, the
// visible measures, the play-head, and then the chord lane and the markers. The indent is the
// width of the heading at the left and also the x where the measures begin.
void CRulerPainter::DrawTimeRuler(gdi::CDcState& graphics, int left, int top, int right, int indent, bool noLane) {
    Painter().FillRectAlpha(graphics, left, top - 1, left + indent, top - 1 + kTimeRulerHeight,
                            MakeColorRef(116, 136, 172), 255);
    Painter().FillRectAlpha(graphics, indent, top - 1, right - left, top - 1 + kTimeRulerHeight,
                            MakeColorRef(105, 126, 166), 255);
    const CMusicScore* song = m_context.Song();
    const ScoreViewState& view = m_context.State().ViewState();
    if (HasGrid(song) && view.selectionStart != view.selectionEnd) {
        const CMeasureInfo& grid = song->GetMeasureInfo();
        // The start is held at the indent so that a selection scrolled to the left does not cover
        // the heading. The end needs no such limit, as the test below drops a range that ends
        // before the start.
        const int start = std::max(
            TickToX(grid, view.selectionStart, GridRounding::kNearest, nullptr, indent, m_context.XScale()), indent);
        const int end = TickToX(grid, view.selectionEnd, GridRounding::kNearest, nullptr, indent, m_context.XScale());
        if (end > start)
            graphics.FillRect(QRect(start, kSelectionTop, end - start, 16), kBlack);
    }
    DrawLoopRange(graphics, indent);
    // Has to come before the measures: DrawRulerMeasure draws with the painter's current line pen,
    // and this sets it.
    Painter().SelectLinePen(&graphics, kRulerLine, 1);
    int first = 0;
    // Starting with the last measure below the first makes the loop do nothing if the query leaves
    // the range unset.
    int last = -1;
    CGridQueries(m_context).GetVisibleMeasureRange(first, last);
    for (int m = first; m <= last; ++m)
        DrawRulerMeasure(graphics, m, indent);
    DrawPlayHeadMark(graphics, 0, nullptr);
    // Without the lane the markers are left out as well.
    if (noLane)
        return;
    if (CChordLanePainter* lane = m_context.ChordLane())
        lane->Paint(graphics, indent);
    DrawMarkers(graphics);
}

// Draws one measure of the time ruler and returns the x where it ends, or the indent if there is
// no such measure. The edge, signature areas and first beat use the painter's line pen, and the
// splits have pens of their own.
int CRulerPainter::DrawRulerMeasure(gdi::CDcState& graphics, int measure, int indent) {
    const CMusicScore* song = m_context.Song();
    if (!HasGrid(song) || measure < 0 || measure >= song->GetMeasureInfo().GetMeasureCount())
        return indent;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const GridXScale scale = m_context.XScale();
    const MeasureMarks marks = MarksOf(grid, measure, nullptr, indent, scale);
    const QPen previous = graphics.SelectPen(Painter().CurrentLinePen());
    graphics.DrawLine(marks.edge, 18, marks.edge, 27);
    for (int x : marks.signatureAreas)
        graphics.DrawLine(x, 18, x, 27);
    graphics.DrawLine(marks.firstBeat, 5, marks.firstBeat, 32);
    DrawNumber(graphics, marks.firstBeat + 1, 3, measure + 1, ArialPixels(14), kWhite);
    const int width = ScrollMeasureWidth(grid, measure, scale);
    graphics.DrawLine(marks.firstBeat, 17, marks.firstBeat + width, 17);
    const std::array<QPen, 3> pens{OverlayPen(QColor(214, 235, 239)), OverlayPen(QColor(238, 238, 246)),
                                   OverlayPen(QColor(226, 226, 226))};
    for (const SplitMark& split : marks.splits) {
        switch (split.kind) {
        case SplitClass::kBeat: VerticalLine(graphics, pens[0], split.x, 18, 32); break;
        case SplitClass::kFourth: VerticalLine(graphics, pens[1], split.x, 18, 27); break;
        case SplitClass::kOther: VerticalLine(graphics, pens[2], split.x, 18, 27); break;
        }
    }
    // The split lines have changed the pen several times, so the one saved at the start is put
    // back.
    graphics.SelectPen(previous);
    // The end is the first beat plus the scaled measure width, so whatever stands before the first
    // beat, such as the key and time signature areas, comes on top of that width.
    return marks.firstBeat + width;
}

// Draws the same marks as the time ruler, but as full lines from y1 to y2 through the piano roll.
// It returns the x of the measure's end, or the indent when there is no surface or no such
// measure.
int CRulerPainter::DrawMeasureGrid(gdi::CDcState* dc, int measure, int y1, int y2, int indent) {
    const CMusicScore* song = m_context.Song();
    if (dc == nullptr || !HasGrid(song) || measure < 0 || measure >= song->GetMeasureInfo().GetMeasureCount())
        return indent;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const GridXScale scale = m_context.XScale();
    const MeasureMarks marks = MarksOf(grid, measure, nullptr, indent, scale);
    // The grey gets lighter from the measure edge and first beat, through the beats and signature
    // areas and the fourths, down to the remaining splits.
    const std::array<QPen, 4> pens{GdiPen(MakeColorRef(139, 139, 139)), GdiPen(MakeColorRef(163, 168, 171)),
                                   GdiPen(MakeColorRef(181, 188, 194)), GdiPen(MakeColorRef(193, 202, 209))};
    const QPen previous = dc->CurrentPen();
    VerticalLine(*dc, pens[0], marks.edge, y1, y2);
    for (int x : marks.signatureAreas)
        VerticalLine(*dc, pens[1], x, y1, y2);
    // The number is written with the font and colours the surface has at this moment; unlike
    // DrawNumber, this call sets none.
    dc->TextOut(marks.firstBeat + 1, 3, QString::number(measure + 1));
    VerticalLine(*dc, pens[0], marks.firstBeat, y1, y2);
    for (const SplitMark& split : marks.splits) {
        switch (split.kind) {
        case SplitClass::kBeat: VerticalLine(*dc, pens[1], split.x, y1, y2); break;
        case SplitClass::kFourth: VerticalLine(*dc, pens[2], split.x, y1, y2); break;
        case SplitClass::kOther: VerticalLine(*dc, pens[3], split.x, y1, y2); break;
        }
    }
    dc->SelectPen(previous);
    return marks.firstBeat + ScrollMeasureWidth(grid, measure, scale);
}

// Shows the loop only while loop play is on and its second end is set. The range is drawn as a
// band with a small red flag at each end.
void CRulerPainter::DrawLoopRange(gdi::CDcState& graphics, int indent) {
    const ScoreViewState& view = m_context.State().ViewState();
    const CMusicScore* song = m_context.Song();
    if (!view.loopPlay || !view.loopSecond || !HasGrid(song))
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const int start = TickToX(grid, view.loopStart, GridRounding::kNearest, nullptr, indent, m_context.XScale());
    const int end = TickToX(grid, view.loopEnd, GridRounding::kNearest, nullptr, indent, m_context.XScale());
    // The whole loop has been scrolled out to the left, so neither the band nor the flags are
    // wanted.
    if (end < indent)
        return;
    // Only the band is cut at the indent; the flags keep the true start and end.
    const int bandLeft = std::max(start, indent);
    if (end > bandLeft)
        graphics.FillRect(QRect(bandLeft, kLoopTop, end - bandLeft, kLoopBottom - kLoopTop), kLoopBand);
    // The two flags are mirror images that point into the loop: the first reaches from 1 to 9
    // pixels right of the start, the second from 1 right to 7 left of the end.
    graphics.FillPolygon(QPolygon({QPoint(start + 1, 18), QPoint(start + 9, 18), QPoint(start + 1, 27)}), kLoopFlag);
    graphics.FillPolygon(QPolygon({QPoint(end + 1, 18), QPoint(end - 7, 18), QPoint(end + 1, 27)}), kLoopFlag);
}

// Draws the play-head as a small triangle and a vertical line. It serves both rulers: with a row,
// y is the top of the strip; without one, y is replaced by the time ruler's fixed height.
void CRulerPainter::DrawPlayHeadMark(gdi::CDcState& graphics, int y, const CScoreRowGeometry* row) {
    const CMusicScore* song = m_context.Song();
    if (!HasGrid(song))
        return;
    // The position is truncated, while the selection, the loop and the markers are rounded to the
    // nearest.
    const int x = TickToX(song->GetMeasureInfo(), m_context.State().ViewState().playPositionTick,
                          GridRounding::kTruncate, row, kScrollViewOriginX, m_context.XScale());
    // On a page each row's ruler asks for the mark, and this test lets it appear only where its x
    // falls inside the row. In the scroll view it is hidden once it has moved left of the origin.
    if (row != nullptr ? x < row->GetLeft() || x > row->GetRight() : x < kScrollViewOriginX)
        return;
    if (row == nullptr)
        y = kPlayHeadRulerY;
    graphics.FillPolygon(QPolygon({QPoint(x + 1, y + 1), QPoint(x + 7, y + 7), QPoint(x + 1, y + 14)}), kPlayHead);
    Painter().SelectLinePen(&graphics, kPlayHeadLine, 1);
    // The line goes beyond the row ruler: with the strip's top at 100 it runs from 101 to 132,
    // while the strip ends at 128.
    graphics.DrawLine(x, y + 1, x, y + 32);
}

void CRulerPainter::DrawMarkers(gdi::CDcState& graphics) {
    const CMusicScore* song = m_context.Song();
    if (!m_context.State().ViewState().showMarkers || !HasGrid(song))
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    for (const MarkerRef& marker : song->GetMarkers().GetMarkers()) {
        // The list is collected when a song is prepared; a marker whose event has
        // gone since is left out.
        const midi::CMidiTrack* track = song->GetTrack(marker.track);
        // The marker keeps an index into the track's events, not a pointer, so the index is
        // checked against the present number of events before it is used.
        if (track == nullptr || marker.event < 0 || marker.event >= static_cast<int>(track->GetEvents().size()))
            continue;
        const int tick = track->GetEvents()[static_cast<std::size_t>(marker.event)].GetTick();
        Painter().DrawMarkerFlag(
            graphics, TickToX(grid, tick, GridRounding::kNearest, nullptr, kScrollViewOriginX, m_context.XScale()),
            marker.text);
    }
}

// Frames the measure at the cursor while the clef group of the symbol palette is open. The result
// is 1 if a frame was drawn and 0 if not. With wholeMeasure set, the x positions are those of the
// scroll view; otherwise they come from the page row that holds the measure.
int CRulerPainter::DrawInputPositionFrame(gdi::CDcState& graphics, bool wholeMeasure) {
    const CMusicScore* song = m_context.Song();
    if (m_context.State().GetSymbolPaletteGroup() != kClefGroup || !HasGrid(song))
        return 0;
    const midi::CMidiTrack* track = song->GetTrack(song->GetCurrentTrack());
    if (track == nullptr)
        return 0;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const int m = grid.TickToMeasure(m_context.State().GetCursorTick());
    const CScoreRowGeometry* row = nullptr;
    int x0 = kScrollViewOriginX;
    if (!wholeMeasure) {
        CPageLayoutAccess* layout = m_context.Views().GetPageLayout();
        row = layout != nullptr ? layout->FindRowOfMeasure(m) : nullptr;
        // A measure that no page row holds has no place on the page, so there is nothing to frame.
        if (row == nullptr)
            return 0;
        // With a row the positions come from the row itself, so the scroll view's origin is taken
        // out.
        x0 = 0;
    }
    // The frame starts at the first beat, not at the measure's edge, and leaves the signature
    // areas outside. Both sides are then moved 3 pixels to the left, which keeps its width.
    const int left = MeasureBeatStepToX(grid, m, 0, 0, row, x0, m_context.XScale());
    const int right = MeasureToX(grid, m + 1, row, x0, m_context.XScale());
    const int kind = m_context.State().GetRowKind();
    const int y = track->Settings().GetScrollRowMetrics().BaseY(kind);
    // A staff row's frame reaches 32 pixels above and below the base line; the other kinds get 32
    // above and 14 below.
    Painter().DrawRectFrame(&graphics, left - 3, y - 32, right - 3, kind == kStaffRowKind ? y + 32 : y + 14, kFrameBlue,
                            1);
    return 1;
}

// Works out the line between a symbol and its anchor and stores it in the context, where
// DrawAnchorLine finds it. When anchors are hidden or there is no symbol, the line stored before
// stays as it is.
void CRulerPainter::SetAnchorLine(const CSymbolBase* symbol, const CSymbolRow* row) {
    if (!m_context.State().ViewState().showAnchor || symbol == nullptr)
        return;
    const QPoint anchor = symbol->GetAnchorPoint(m_context.Scene(), row);
    const platform::Rect bounds = symbol->GetBounds(m_context.Scene(), row);
    const int middle = (bounds.top + bounds.bottom) / 2;
    const int scrollTop = m_context.Views().GetPageScrollTop();
    // The far end is the symbol's left side, at its middle when the anchor lies above the middle
    // and at its bottom otherwise. For a symbol from y 100 to 140, an anchor at 90 gives 120 and
    // one at 200 gives 140. The comparison is made before the scroll offset is taken off.
    m_context.SetAnchorLine({anchor.x(), anchor.y(), bounds.left,
                             (anchor.y() < middle ? middle : bounds.bottom) - scrollTop, symbol->GetPageRole()});
}

// Draws the line last stored by SetAnchorLine, so that must have run for the current symbol first.
void CRulerPainter::DrawAnchorLine(gdi::CDcState* dc) {
    if (!m_context.State().ViewState().showAnchor || dc == nullptr)
        return;
    const QPen previous = dc->SelectPen(Painter().DottedPen());
    const CDrawContext::AnchorLine& line = m_context.GetAnchorLine();
    // A symbol placed on the page gets two lines that cross at its anchor and span the whole page;
    // any other gets one line from the anchor to the symbol.
    if (line.pagePlaced != 0) {
        const platform::Rect page = m_context.State().GetPageRect();
        dc->DrawLine(page.left, line.y1, page.right, line.y1);
        dc->DrawLine(line.x1, page.top, line.x1, page.bottom);
    } else {
        dc->DrawLine(line.x1, line.y1, line.x2, line.y2);
    }
    dc->SelectPen(previous);
}
