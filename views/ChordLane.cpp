/*
 * Paints the chord strip and handles the clicks on it. Paint goes on to Draw only when there is a
 * section plan; Draw puts down the header and the fold mark and, while unfolded, calls DrawStrip
 * for the cells, the chord names and the section labels. Text goes through Write, which also
 * records it in m_placed, so Draw empties that list before it writes. OnClick flips m_expanded and
 * asks the view to redraw.
 */
#include "views/ChordLane.h"

#include "accomp/AppUtil.h"
#include "accomp/ChordManager.h"
#include "model/BarChords.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "platform/gdi/DcState.h"
#include "render/DrawContext.h"
#include "render/GridQueries.h"
#include "render/NotationPainter.h"
#include "views/ScrollViewCtrl.h"

#include <algorithm>

namespace {

// The x of a measure's beat 0, step 0 in the scroll view.
int BarX(const CDrawContext& context, const CMeasureInfo& grid, int measure, int origin) {
    return MeasureBeatStepToX(grid, measure, 0, 0, nullptr, origin, context.XScale());
}

// The x where the next measure begins; past the grid's last measure, its right edge.
int NextBarX(const CDrawContext& context, const CMeasureInfo& grid, int measure, int origin) {
    if (measure + 1 < grid.GetMeasureCount())
        return BarX(context, grid, measure + 1, origin);
    const GridXScale scale = context.XScale();
    // The last measure has no successor whose x could be used, so its own width is scaled and
    // added to its left edge. A width of 200 at zoom 1.5 and scroll scale 1 ends 300 to the right;
    // in fixed-width mode the measure's own scale multiplies that as well.
    float width = static_cast<float>(grid.GetMeasureWidth(measure)) * scale.zoom * grid.GetScrollScale();
    if (grid.GetFixedWidthMode() != 0)
        width *= grid.GetMeasure(measure).scale;
    return MeasureToX(grid, measure, nullptr, origin, scale) + static_cast<int>(width);
}

// A QRect made from two corners includes both, so callers pass the next bar's x minus 1 to keep
// neighbouring cells from overlapping. Left 100 and right 199 make a band 100 wide.
QRect Band(int left, int right) {
    return QRect(QPoint(left, CChordLane::kCellTop), QPoint(right, CChordLane::kCellBottom));
}

} // namespace

void CChordLane::Write(gdi::CDcState& graphics, int x, const QString& text) {
    graphics.TextOut(x, kTextRowY, text);
    m_placed.push_back({QPoint(x, kTextRowY), text});
}

void CChordLane::Paint(gdi::CDcState& graphics, int indent) {
    if (!HasChords()) {
        m_placed.clear();
        return;
    }
    Draw(graphics, indent);
}

void CChordLane::Draw(gdi::CDcState& graphics, int origin) {
    m_placed.clear();
    if (m_view == nullptr)
        return;
    const CDrawContext& context = m_view->DrawContext();
    const CMusicScore* song = context.Song();
    const gdi::CDcState::SelectedFont font = graphics.SelectFont(context.Painter().ChordLaneFont());
    const std::uint32_t colour = graphics.SetTextColor(kTextColour);
    if (song != nullptr && song->GetMeasureInfo().GetMeasureCount() > 0) {
        int first = 0;
        int last = -1;
        CGridQueries(context).GetVisibleMeasureRange(first, last);
        const int firstX = BarX(context, song->GetMeasureInfo(), first, origin);
        // With the first visible bar at x 150 the header fills 101 to 149; with the bar at 101 or
        // further left there is no room and nothing is filled.
        if (firstX - 1 >= kHeaderLeft)
            graphics.FillRect(Band(kHeaderLeft, firstX - 1), kHeaderColour);
    }
    Write(graphics, kFoldTextX, m_expanded != 0 ? QStringLiteral("<<") : QStringLiteral(">>"));
    if (m_expanded != 0)
        DrawStrip(graphics, origin);
    graphics.SetTextColor(colour);
    graphics.SelectFont(font);
}

void CChordLane::DrawStrip(gdi::CDcState& graphics, int origin) {
    if (m_view == nullptr)
        return;
    const CDrawContext& context = m_view->DrawContext();
    const CMusicScore* song = context.Song();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return;
    const midi::CMidiTrack* part = midi::CBarChords(*song).SourceTrack();
    if (part == nullptr)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    int first = 0;
    int last = -1;
    CGridQueries(context).GetVisibleMeasureRange(first, last);
    for (int m = first; m <= last; ++m) {
        // A bar scrolled partly out to the left, starting at 60 for example, gets a cell that
        // begins at 100.
        const int left = std::max(BarX(context, grid, m, origin), kCellMinX);
        graphics.FillRect(Band(left, NextBarX(context, grid, m, origin) - 1), kCellColour);
    }
    // Chords must be in rising order of start tick, because the loop ends at the first one past
    // the last visible bar. Only the measure of the start is used: the name stands at a fixed
    // offset in its bar, whatever the beat, and is made with that bar's key.
    for (const midi::CChord& chord : part->Accompaniment().GetChordPatterns()) {
        int measure = 0;
        int beat = 0;
        int step = 0;
        TickToMeasureBeatStep(grid, chord.header.nStartTick, GridRounding::kNearest, measure, beat, step);
        if (measure < first)
            continue;
        if (measure > last)
            break;
        Write(graphics, std::max(BarX(context, grid, measure, origin), kCellMinX) + kChordOffset,
              chord.GetDegreeChordName(grid.GetKey(measure)));
    }
    const std::vector<midi::SectionPlanEntry>* plan = m_engine.Planner().SectionPlan();
    if (plan == nullptr)
        return;
    // The section in force at the first visible bar may have begun earlier.
    const midi::SectionPlanEntry* inForce = nullptr;
    // Keeps the last entry that starts at or before the first visible bar. With sections at bars
    // 0, 8 and 16 and first at 10, the one from bar 8 is labelled at bar 10, and the loop after
    // this goes on with bar 16.
    for (const midi::SectionPlanEntry& entry : *plan) {
        if (entry.firstBar <= first)
            inForce = &entry;
    }
    if (inForce != nullptr)
        Write(graphics, BarX(context, grid, first, origin) + 1,
              CAppUtil::MakeSectionName(inForce->kind, inForce->variation));
    for (const midi::SectionPlanEntry& entry : *plan) {
        if (entry.firstBar <= first)
            continue;
        if (entry.firstBar > last)
            break;
        Write(graphics, BarX(context, grid, entry.firstBar, origin) + 1,
              CAppUtil::MakeSectionName(entry.kind, entry.variation));
    }
}

// With flag 0 the call just hides the view's band, if there is a view, and reports the click as
// used; neither the fold state nor the toolbar changes.
int CChordLane::OnClick(int x, int y, int flag) {
    if (m_view == nullptr)
        return flag == 0 ? 1 : 0;
    m_view->HideBand();
    if (flag == 0)
        return 1;
    const QPoint point(x, y);
    // Tested before the strip, whose rectangle starts at the same corner and covers the button;
    // the other way round, a click on the button of an unfolded strip would open the toolbar.
    if (m_button.contains(point)) {
        m_buttonHit = 1;
        m_expanded = m_expanded != 0 ? 0 : 1;
        m_view->Redraw();
        return 1;
    }
    if (m_strip.contains(point) && m_expanded != 0) {
        m_stripHit = 1;
        if (!HasChords())
            return 0;
        m_view->ShowStyleToolbar(1, x, y);
        m_view->ClearSelectionDrag();
        return 1;
    }
    m_stripHit = 0;
    m_view->ShowStyleToolbar(0, x, y);
    return 0;
}

bool CChordLane::HasChords() const {
    const std::vector<midi::SectionPlanEntry>* plan = m_engine.Planner().SectionPlan();
    return plan != nullptr && !plan->empty();
}

// Tests in the same order as OnClick, so the cursor agrees with what a click would do.
CChordLane::Hover CChordLane::HoverAt(QPoint point) const {
    if (m_button.contains(point))
        return kHoverButton;
    if (m_expanded != 0 && m_strip.contains(point))
        return kHoverStrip;
    return kHoverNone;
}
