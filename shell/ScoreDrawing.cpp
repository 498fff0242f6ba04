// How the score is drawn: the key a track shows, and the bar lines, brackets
// and names of the instrument groups in the scroll view and on the systems of
// the page view.

#include "layout/MultiRow.h"
#include "layout/SongPages.h"
#include "layout/TrackName.h"
#include "model/InstrumentGroups.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "platform/gdi/ColorRef.h"
#include "render/NotationPainter.h"
#include "render/StaffElements.h"
#include "shell/ScoreDrawing.h"
#include "shell/SongAccess.h"
#include "shell/SongDocument.h"
#include "shell/WorkState.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

// The bar line at the right edge of every measure of [first, end).
std::vector<BarLinePlacement> CollectBars(const CDrawContext& context, const CMeasureInfo& grid, int first, int end,
                                          const CScoreRowGeometry* row, int x0) {
    std::vector<BarLinePlacement> bars;
    const GridXScale scale = context.XScale();
    // The range is clipped to the song's measures, so a negative first starts at 0, an end past
    // the last measure stops there, and an empty or reversed range gives an empty list.
    for (int m = std::max(first, 0); m < std::min(end, grid.GetMeasureCount()); ++m) {
        BarLinePlacement& bar = bars.emplace_back();
        bar.measure = m;
        // The right edge of measure m is taken as the left edge of measure m + 1: bars 2 and 3 are
        // placed at the starts of measures 3 and 4. For the last measure this asks for the
        // position at index GetMeasureCount(), one past the last.
        bar.x = MeasureToX(grid, m + 1, row, x0, scale);
        CStaffElements(context).GetMeasureBarLine(m, bar.kind, bar.mark);
    }
    return bars;
}

ColoredBarStaff ColoredStaffOf(const TrackRowSpan::Half& half) {
    return {half.top, half.bottom, half.middle, static_cast<std::uint32_t>(half.colour)};
}

// The bar line of each shown half of a track's rows, in the track's colour;
// the numbered half moved by the offset.
void DrawSpanBarLine(const CDrawContext& context, gdi::CDcState& graphics, const BarLinePlacement& bar,
                     const TrackRowSpan& span, int numberedOffset) {
    // The two halves are tested separately, so a track showing both gets two lines and one showing
    // neither gets none. The staff half passes 0 because the offset belongs to the numbered
    // notation.
    if (span.staff.shown != 0)
        CStaffElements(context).DrawMeasureBarLineColored(graphics, bar, ColoredStaffOf(span.staff), 0);
    if (span.numbered.shown != 0)
        CStaffElements(context).DrawMeasureBarLineColored(graphics, bar, ColoredStaffOf(span.numbered), numberedOffset);
}

// One pair per span, in the order of the spans, numbered half first. A hidden half stays in its
// pair with a false flag instead of being dropped, so pair n still belongs to span n.
std::vector<BarLineStaffPair> StavesOf(const GroupSpanList& list) {
    std::vector<BarLineStaffPair> staves;
    for (const TrackRowSpan& span : list.spans)
        staves.push_back({BarLineStaff{span.numbered.middle, span.numbered.shown != 0},
                          BarLineStaff{span.staff.middle, span.staff.shown != 0}});
    return staves;
}

// A group's bar lines: one through the whole group (kind 1) or each track's own.
void DrawGroupBarLine(const CDrawContext& context, gdi::CDcState& graphics, const BarLinePlacement& bar,
                      const InstrumentGroup& group, const GroupSpanList& list, std::span<const BarLineStaffPair> staves,
                      std::uint32_t colour) {
    // Only mode 1 uses the staves, the group colour and the span from list.top to list.bottom. Any
    // other mode draws track by track in the tracks' own colours.
    if (group.barLineMode == 1) {
        CStaffElements(context).DrawMeasureBarLine(graphics, list.top, list.bottom, bar, staves, colour);
        return;
    }
    for (const TrackRowSpan& span : list.spans)
        DrawSpanBarLine(context, graphics, bar, span, 0);
}

// Group rows are counted without track 0, so a track's index is its row plus 1. The smaller row is
// taken because either end may be stored first: topRow 4 with bottomRow 2 gives track 3.
int FirstTrackOf(const InstrumentGroup& group) { return std::min(group.topRow, group.bottomRow) + 1; }

const midi::TrackBarRecord* BarRecordOf(const midi::CMidiTrack* track, int bar) {
    // A missing track and a bar outside the records both give null, which the two helpers below
    // read as "nothing set for this bar".
    if (track == nullptr || bar < 0 || bar >= track->Settings().GetBarRecordCount())
        return nullptr;
    return &track->Settings().GetBarRecord(bar);
}

// A hidden bar, or one whose row hides its bar lines, ends without a bar line.
bool IsBarLineHidden(const midi::CMidiTrack* track, int bar) {
    // Either word is enough to hide the line. Without a record the bar line is shown.
    const midi::TrackBarRecord* record = BarRecordOf(track, bar);
    return record != nullptr && (record->values[midi::TrackBarRecord::kHiddenWord] != 0 ||
                                 record->values[midi::TrackBarRecord::kBarLineHiddenWord] != 0);
}

// How far the bar's numbered notation stands moved; 0 for a bar without a record.
int NumberedBarOffset(const midi::CMidiTrack* track, int bar) {
    // The record test also covers a null track, so it has to come before the track is
    // dereferenced.
    return BarRecordOf(track, bar) != nullptr ? track->Settings().GetBarYOffset(bar, 1) : 0;
}

// The bracket of a group at the system's left edge, unless the group shows one
// row part here and is not bracketed for that.
void DrawBracket(CNotationPainter& painter, gdi::CDcState& graphics, const CMultiRow& system,
                 const InstrumentGroup& group, const GroupSpanList& list, std::uint32_t colour) {
    if (list.singleRow != 0 && group.bracketForSingleRow == 0)
        return;
    const SystemBracketStyle style{group.bracket, group.bracketDistance, group.bracketTopAdjust,
                                   group.bracketBottomAdjust};
    painter.DrawSystemBracket(graphics, system.GetLeft(), list.top, list.bottom, style, colour);
}

} // namespace

// Resets just these three values. The bar-number offset, the last measure to draw and the
// transposed display keep what they had.
void CScoreDrawing::InitDefaults() {
    m_values.notationLayout = NotationLayout{};
    m_values.beamScale = 1.0f;
    m_values.textGap = 10.0f;
}

int CScoreDrawing::GetTrackMeasureKey(int measure, const midi::CMidiTrack* track) const {
    // The song's key is returned unchanged when there is no track or transposed display is off;
    // otherwise it passes through the track's transposition.
    const int key = m_song.GetMeasureKey(measure);
    if (track == nullptr || TransposedDisplay() == 0)
        return key;
    return track->GetTranspose().TransposeKey(key);
}

void CScoreDrawing::CollectTrackSymbols(std::vector<int>& out, int firstMeasure, int lastMeasure,
                                        const midi::CMidiTrack& track, int placement) const {
    track.Symbols().CollectInMeasures(out, m_song.GetMeasureInfo(), firstMeasure, lastMeasure, placement);
}

void CScoreDrawing::DrawScrollGroupBarLines(const CDrawContext& context, gdi::CDcState& graphics, int firstBar,
                                            int endBar) const {
    CSongDocument* document = m_song.Document();
    if (document == nullptr)
        return;
    const CMusicScore& song = document->Song();
    CInstrumentGroups& groups = document->Groups();
    // The bars are collected once and reused for every track and group. There is no system row in
    // the scroll view, hence the null geometry.
    const std::vector<BarLinePlacement> bars =
        CollectBars(context, song.GetMeasureInfo(), firstBar, endBar, nullptr, kScrollViewOriginX);
    // The list of ungrouped tracks is brought up to date before its size is read. The loop then
    // counts positions in that list, because GetUngroupedTrackSpan takes the position n and not
    // the track index.
    groups.UpdateUngroupedTracks(song);
    const int ungrouped = static_cast<int>(groups.GetUngroupedTracks().size());
    for (int n = 0; n < ungrouped; ++n) {
        // Track 0 holds the tempo map and has no rows in the scroll view.
        const int index = groups.GetUngroupedTracks()[static_cast<std::size_t>(n)];
        const midi::CMidiTrack* track = song.GetTrack(index);
        TrackRowSpan span;
        // The order of the tests matters: the track is checked for null before its settings are
        // read, and the last call fills the span that the drawing below uses.
        if (index <= 0 || track == nullptr || track->Settings().GetVisible() == 0 ||
            groups.GetUngroupedTrackSpan(song, n, span) == 0)
            continue;
        for (const BarLinePlacement& bar : bars)
            DrawSpanBarLine(context, graphics, bar, span, 0);
    }
    const int groupCount = static_cast<int>(groups.GetGroups().size());
    for (int g = 0; g < groupCount; ++g) {
        GroupSpanList list;
        std::uint32_t colour = 0;
        if (groups.CollectGroupSpans(song, g, list, colour) == 0 || list.spans.empty())
            continue;
        // Built once per group, since the staves are the same for each bar.
        const std::vector<BarLineStaffPair> staves = StavesOf(list);
        for (const BarLinePlacement& bar : bars)
            DrawGroupBarLine(context, graphics, bar, groups.GetGroups()[static_cast<std::size_t>(g)], list, staves,
                             colour);
    }
}

void CScoreDrawing::DrawSystemGroupBarLines(const CDrawContext& context, gdi::CDcState& graphics,
                                            CMultiRow& system) const {
    CSongDocument* document = m_song.Document();
    if (document == nullptr)
        return;
    // The qualified name settles which base's GetFirstBar runs and bypasses virtual dispatch.
    const int firstBar = system.CRgnSelCtrl::GetFirstBar();
    // In preview with a last measure of 20, a system starting at bar 20 draws nothing at all,
    // brackets and names included, while one starting at bar 16 goes on.
    if (m_work.PreviewMode() != 0 && firstBar >= LastMeasureToDraw())
        return;
    CMusicScore& song = document->Song();
    CInstrumentGroups& groups = document->Groups();
    // The bars that fill up the song's last line after its final bar line
    // stand without staff lines: they get no bar lines either.
    const int endBar = std::min(system.GetEndBar(), song.GetMeasureInfo().GetDrawnMeasureEnd());
    // The system's own geometry is passed, so the x positions are worked out for this system. The
    // cast names the base through which it converts to the row geometry.
    const std::vector<BarLinePlacement> bars = CollectBars(context, song.GetMeasureInfo(), firstBar, endBar,
                                                           static_cast<const CRowSystem*>(&system), kScrollViewOriginX);

    groups.UpdateUngroupedTracks(song);
    for (const int index : groups.GetUngroupedTracks()) {
        // A negative row means the track has no row in this system; GetRowSpan is called only
        // after that has been ruled out.
        const int row = system.FindTrackRow(index);
        const midi::CMidiTrack* track = song.GetTrack(index);
        if (row < 0 || track == nullptr || track->Settings().GetVisible() == 0)
            continue;
        TrackRowSpan span;
        system.GetRowSpan(row, span);
        for (const BarLinePlacement& bar : bars) {
            // Hiding and offset are both looked up for each bar, so one track can lack a line at
            // one bar and have a shifted one at the next.
            if (!IsBarLineHidden(track, bar.measure))
                DrawSpanBarLine(context, graphics, bar, span, NumberedBarOffset(track, bar.measure));
        }
    }

    // Turns off the group brackets, the line joining the rows and the bracket around all tracks.
    // Bar lines and group names are still drawn.
    const bool bracketed = system.HidesStaffSymbols() == 0;
    const int groupCount = static_cast<int>(groups.GetGroups().size());
    for (int g = 0; g < groupCount; ++g) {
        const InstrumentGroup& group = groups.GetGroups()[static_cast<std::size_t>(g)];
        GroupSpanList list;
        std::uint32_t colour = 0;
        if (groups.CollectGroupSpansInSystem(song, g, list, system, colour) == 0 || list.spans.empty())
            continue;
        // The group's first track alone decides at which bars the lines are hidden, even when each
        // track draws its own. If that track is null, no bar counts as hidden.
        const midi::CMidiTrack* first = song.GetTrack(FirstTrackOf(group));
        const std::vector<BarLineStaffPair> staves = StavesOf(list);
        for (const BarLinePlacement& bar : bars) {
            if (!IsBarLineHidden(first, bar.measure))
                DrawGroupBarLine(context, graphics, bar, group, list, staves, colour);
        }
        if (bracketed)
            DrawBracket(context.Painter(), graphics, system, group, list, colour);
        if (group.showName != 0) {
            // Only the system that begins with the song's first bar shows the full name; later
            // ones show the short name.
            const QString& name = firstBar == 0 ? group.fullName : group.shortName;
            // The name is placed from the group's vertical middle, and nameOffsetY is subtracted:
            // with top 100, bottom 300 and an offset of 10, y is 190.
            context.Painter().DrawTextGdiPlus(graphics, system.GetLeft() + group.nameOffsetX,
                                      (list.top + list.bottom) / 2 - group.nameOffsetY, name,
                                      SongPages(song).GetTrackName().GetFont(), colour, 0);
        }
    }

    // A single shown row needs no joining line. Leaving here also skips the bracket around all
    // tracks.
    if (!bracketed || system.CountShownRows() < 2)
        return;
    int top = 0;
    int bottom = 0;
    system.GetRowsSpan(top, bottom);
    const std::uint32_t colour = system.GetFirstShownTrackColor();
    // The line is given by its bottom end and its length: rows from 100 to 300 pass 300 and 200.
    context.Painter().DrawVerticalLine(graphics, static_cast<float>(system.GetLeft()), static_cast<float>(bottom),
                               static_cast<float>(bottom - top), 1.0f, ColorFromColorRef(colour).rgba());
    // The bracket around all tracks stands in only when the document has no groups and its flag is
    // set. Two tracks are the minimum, because track 0 takes no row and one row must remain.
    if (!groups.GetGroups().empty() || groups.GetOneGroupFlag() == 0 || song.GetTrackCount() < 2)
        return;
    // Every track as one group, for its bracket alone.
    CInstrumentGroups allTracks;
    // The group goes into a local list, so the document's own groups stay unchanged.
    InstrumentGroup all;
    all.topRow = 0;
    // Rows run from 0 to the track count minus 2: five tracks give rows 0 to 3, which are tracks 1
    // to 4.
    all.bottomRow = song.GetTrackCount() - 2;
    allTracks.AddGroup(all);
    GroupSpanList list;
    std::uint32_t allColour = 0;
    // The local list holds just this group, hence index 0. DrawBracket still applies its
    // single-row rule here.
    if (allTracks.CollectGroupSpansInSystem(song, 0, list, system, allColour) != 0 && !list.spans.empty())
        DrawBracket(context.Painter(), graphics, system, allTracks.GetGroups().front(), list, allColour);
}
