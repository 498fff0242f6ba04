// The staff half of the row painter: a staff row's marks, notes, stems,
// flags and ties on the shared bar walk.
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SymbolRow.h"
#include "platform/gdi/ColorRef.h"
#include "render/ClefChange.h"
#include "render/NotationPainter.h"
#include "render/RowPainter.h"

#include <algorithm>

namespace {

CNotationPainter& Painter() { return g_NotationPainter(); }
const CMeasureInfo& Grid() { return Painter().Song()->GetMeasureInfo(); }

constexpr int kBarAfterRow = 2;
// The staff start's width and line gap.
constexpr int kStaffStartWidth = 80;
constexpr int kStaffStartGap = 8;
// The draw code of a whole note, which has no stem.
constexpr int kWholeCode = 8;
// How far the flags start from the stem's end towards the head.
constexpr int kFlagOffset = 10;
// A tie stands this far above a head whose stem is down, or below one whose
// stem is up.
constexpr int kTieAbove = 5;
constexpr int kTieBelow = 3;
// A beam's thickness, and how far apart its levels stand in half spaces.
constexpr float kBeamWidth = 4.0f;
constexpr float kBeamLevelStep = 1.5f;
// A stub's length against the note head's width.
constexpr float kStubRatio = 0.7f;
// Stem ends beyond this many half spaces are not beamed.
constexpr float kStemEndLimit = 500.0f;

} // namespace

void CRowPainter::DrawStaffRow(gdi::CDcState& dc, const CSymbolRow& row) {
    LeaveRow();
    m_staffRow = &row;
    DrawPageRow(dc, row, true);
}

void CRowPainter::DrawStaffMarks(gdi::CDcState& dc, int measure, int size, const CScoreRowGeometry* system) {
    const CMeasureInfo& grid = Grid();
    if ((Painter().State().IsPrintPreview() && measure >= Painter().State().GetLastMeasureToDraw()) || measure < 0 ||
        measure >= grid.GetMeasureCount())
        return;
    const int y = StaffBaseY(measure);
    dc.SetTextColor(NoteColour());
    if (Painter().Song()->GetOptions().scoreType == 0)
        return;
    // A pickup bar is written in the meter of the bars after it.
    const bool pickup = measure == 0 && grid.HasPickupMeasure() && grid.GetMeasureCount() > 1;
    DrawStaffMarksAt(dc, measure, y, m_track->GetClefChange(measure), pickup ? 1 : measure, size, system);
}

void CRowPainter::DrawStaffMarksAt(gdi::CDcState& dc, int measure, int y, int clef, int meterMeasure, int size,
                                   const CScoreRowGeometry* system) {
    const CMeasureInfo& grid = Grid();
    if (grid.IsKeyShown(measure))
        Painter().DrawStaffStart(&dc, Painter().GetKeyAreaX(measure, system, kScrollViewOriginX), y, kStaffStartWidth,
                                 kStaffStartGap, clef, measure, *m_track);
    if (grid.IsMeterShown(measure)) {
        const MeasureStepInfo& record = grid.GetMeasure(meterMeasure);
        Painter().DrawTimeSignatureOnDC(&dc, Painter().GetMeterAreaX(measure, system, kScrollViewOriginX), y,
                                        record.numerator, record.denominator, size, NoteColour());
    }
    DrawClefChange(&dc, m_track->GetClefs(), measure, y, *m_track, PageRow());
}

void CRowPainter::DrawStaffNote(gdi::CDcState& dc, int measure, int beat, int note, bool dash, int barType) {
    if (barType == kBarAfterRow || dash)
        return;
    const midi::AnalysisNote& entry = Entry(measure, beat, note);
    if (entry.DrawCode == -1)
        return;
    StaffNoteDraw draw;
    draw.x = Painter().GetNoteX(measure, beat, entry, System());
    draw.y = StaffBaseY(measure);
    draw.value = entry.DrawCode;
    draw.rest = entry.DrawLines;
    draw.measure = measure;
    draw.stemUp = entry.StemUp != 0;
    draw.row = System();
    draw.staffKind = m_track->GetTrackClef();
    draw.restShift = m_track->GetBarStemSetting(measure);
    const auto drawHead = [&](midi::CNoteOnMessage* message, int step, int twoStaff, int dotShift) {
        draw.note = message;
        draw.step = step;
        draw.displaced = twoStaff != 0;
        draw.dotShift = dotShift;
        draw.colour = GetStaffNoteColour(message);
        Painter().DrawStaffNoteHead(&dc, draw);
    };
    midi::CNoteOnMessage* main = NoteAt(entry.EvIndex);
    drawHead(main, entry.nY1hStf, entry.bTwoStf, entry.DotShift);
    for (const midi::AnalysisChordNote& member : entry.members) {
        if (member.DurX == -1 || member.DurSplit == -1)
            continue;
        drawHead(NoteAt(member.EvIndex), member.nY1hStf, member.bTwoStf, member.DotShift);
    }
    if (main == nullptr || entry.DrawCode == kWholeCode)
        return;
    const bool unbeamed = entry.BeamAlone != 0 || entry.TripletAlone != 0;
    if (Painter().State().IsPrintPreview() && main->GetShowNote() == 0 && unbeamed)
        return;
    DrawStem(dc, measure, entry, draw.x, GetStaffNoteColour(main));
}

void CRowPainter::DrawStem(gdi::CDcState& dc, int measure, const midi::AnalysisNote& entry, int x,
                           std::uint32_t colour) {
    const bool up = entry.StemUp != 0;
    const int half = HalfSpace();
    const int y0 = StaffBaseY(measure);
    // A stem up rises from the chord's lowest note on the head's right; a stem
    // down hangs from its top note on the left.
    const int attached =
        up || entry.members.empty() ? entry.nY1hStf : midi::CMidiTrack::FindChordNoteY(entry.members);
    const int stemX = up ? x + Painter().State().GetNoteHeadWidth() : x;
    const auto endY = static_cast<int>(static_cast<float>(y0) - static_cast<float>(half) * entry.StemEnd);
    Painter().SelectLinePen(&dc, colour, 1);
    dc.DrawLine(stemX, endY, stemX, y0 - half * attached);
    if (entry.BeamAlone != 0 || entry.TripletAlone != 0)
        Painter().DrawNoteFlags(&dc, stemX, endY + (up ? kFlagOffset : -kFlagOffset), entry.DrawLines, up, false,
                                false);
}

void CRowPainter::DrawStaffTie(gdi::CDcState& dc, int measure, int beat, int note, int barType) {
    const std::optional<TieSpan> span = GetTieSpan(measure, beat, note, barType);
    if (!span)
        return;
    const midi::AnalysisNote& entry = Entry(measure, beat, note);
    const bool below = entry.StemUp != 0;
    const int half = HalfSpace();
    const int y0 = StaffBaseY(measure);
    const auto tieY = [&](int step) { return y0 - half * step + (below ? kTieBelow : -kTieAbove); };
    // Chord members' ties take the note's colour like the lowest note's.
    const std::uint32_t argb = ColorFromColorRef(NoteColour()).rgba();
    ArcLevel(measure) = 1;
    DrawNoteArc(dc, *span, tieY(entry.nY1hStf), below, argb);
    for (const midi::AnalysisChordNote& member : entry.members) {
        if (member.DurSplit == -1)
            continue;
        DrawNoteArc(dc, *span, tieY(member.nY1hStf), below, argb);
        ArcLevel(measure) = member.UpLayer + 1;
    }
    m_tie.lastX = span->x;
    Painter().BeginDraw(dc);
    Painter().EndDraw(dc);
}

void CRowPainter::DrawStaffBeams(gdi::CDcState& dc, int measure, const std::vector<std::array<int, 2>>& pairs,
                                 int barType) {
    if (barType == kBarAfterRow)
        return;
    const int y0 = StaffBaseY(measure);
    const int beats = static_cast<int>(pairs.size());
    std::vector<BeamItem> items;
    int c = 0;
    for (const int size : GetBeatGroups(measure, pairs)) {
        items.clear();
        const int end = c + size;
        for (; c < end && c < beats; ++c) {
            const auto& pair = pairs[static_cast<std::size_t>(c)];
            if (pair[0] >= 0 || pair[1] >= 0) {
                DrawBeamRuns(dc, items, y0);
                items.clear();
                continue;
            }
            const auto& entries = Beat(measure, c).entries;
            for (const midi::AnalysisNote& entry : entries) {
                if (entry.IsRest() || entry.DrawCode == -1 || entry.DrawLines == -1 || entry.BeamAlone == 1 ||
                    entry.StemEnd < -kStemEndLimit || entry.StemEnd > kStemEndLimit)
                    continue;
                items.push_back({entry.StemEnd, Painter().GetNoteX(measure, c, entry, System()), entry.DrawLines,
                                 entry.StemUp != 0, entry.BeamAlone != 0});
            }
        }
        DrawBeamRuns(dc, items, y0);
    }
}

void CRowPainter::DrawBeamRuns(gdi::CDcState& dc, std::span<const BeamItem> items, int y0) {
    if (items.size() < 2 || items.front().alone)
        return;
    const auto half = static_cast<float>(HalfSpace());
    const int headWidth = Painter().State().GetNoteHeadWidth();
    const auto beamX = [&](const BeamItem& item) { return item.x + (item.stemUp ? headWidth : 0); };
    const auto beamY = [&](const BeamItem& item) { return static_cast<float>(y0) - half * item.stemEnd; };
    const int last = static_cast<int>(items.size()) - 1;
    const int spanX = beamX(items.back()) - beamX(items.front());
    const float dy = beamY(items.back()) - beamY(items.front());
    const float sign = dy > 0.0f ? 1.0f : dy < 0.0f ? -1.0f : 0.0f;
    const auto stub = static_cast<float>(std::min(static_cast<int>(kStubRatio * static_cast<float>(headWidth)), spanX));
    const float slope = spanX != 0 ? kBeamLevelStep * half * Painter().State().GetNotationLayout().beamSlopeFactor /
                                         static_cast<float>(spanX)
                                   : 0.0f;
    // Deeper levels stand nearer the heads: lower under stems up.
    const float levelStep = (items.front().stemUp ? 1.0f : -1.0f) * kBeamLevelStep * half;
    const std::uint32_t argb = ColorFromColorRef(NoteColour()).rgba();
    for (int level = 0; level < 3; ++level) {
        const float offset = levelStep * static_cast<float>(level);
        // Draws the run of items first..endedBy - 1.
        const auto drawRun = [&](int first, int endedBy) {
            const BeamItem& start = items[static_cast<std::size_t>(first)];
            const auto x = static_cast<float>(beamX(start));
            const float y = beamY(start) + offset;
            if (endedBy - 1 > first) {
                const BeamItem& finish = items[static_cast<std::size_t>(endedBy - 1)];
                Painter().FillBeamLine(dc, x, y, static_cast<float>(beamX(finish)), beamY(finish) + offset, kBeamWidth,
                                       argb);
                return;
            }
            const bool left = endedBy > last || (endedBy >= 2 && items[static_cast<std::size_t>(endedBy)].lines <
                                                                     items[static_cast<std::size_t>(endedBy - 2)].lines);
            const float direction = left ? -1.0f : 1.0f;
            Painter().FillBeamLine(dc, x, y, x + direction * stub, y + direction * sign * stub * slope, kBeamWidth,
                                   argb);
        };
        int runStart = -1;
        for (int i = 0; i <= last + 1; ++i) {
            const bool inRun = i <= last && items[static_cast<std::size_t>(i)].lines > level;
            if (inRun && runStart < 0)
                runStart = i;
            else if (!inRun && runStart >= 0) {
                drawRun(runStart, i);
                runStart = -1;
            }
        }
    }
}

std::uint32_t CRowPainter::GetStaffNoteColour(const midi::CNoteOnMessage* note) const {
    if (note == nullptr || Painter().State().IsPrintPreview())
        return NoteColour();
    // Outside previews the staff marks selected and unprinted notes as the
    // digits do.
    return GetNumberedNoteColour(note, false).value_or(NoteColour());
}

int CRowPainter::StaffBaseY(int measure) const {
    const CSymbolRow* row = PageRow();
    if (row == nullptr)
        return m_track->GetScrollRowMetrics().staffY;
    return row->BaseLineY(2) - m_track->GetBarYOffset(measure, 2);
}

int CRowPainter::HalfSpace() const {
    return static_cast<int>(static_cast<float>(m_track->GetStaffLineSpacing()) * 0.5f);
}
