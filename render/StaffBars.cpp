// The staff half of the row painter: a staff row's marks, notes, stems,
// flags and ties on the shared bar walk.
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SymbolRow.h"
#include "model/TripletGroups.h"
#include "platform/gdi/ColorRef.h"
#include "render/ClefChange.h"
#include "render/NotationPainter.h"
#include "render/RowPainter.h"
#include "render/StaffElements.h"

#include <QSize>
#include <QString>

#include <algorithm>

namespace {

// The staff start's width and line gap.
constexpr int kStaffStartWidth = 80;
constexpr int kStaffStartGap = 8;
// The draw code of a whole note, which has no stem.
constexpr int kWholeCode = 8;
// How far the flags start from the stem's end towards the head.
constexpr int kFlagOffset = 10;
// How far right of the stem a flag reaches.
constexpr int kFlagReach = 6;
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
// A triplet bracket keeps this far off the staff and the stem ends, and its
// right end reaches this far past the last head; its hooks are this long.
constexpr float kBracketClearance = 8.0f;
constexpr int kBracketOverhang = 11;
constexpr float kHookLength = 4.0f;
// An unbeamed triplet's bracket clears a note by this many staff positions:
// past its stem, or past its head when the stem points away.
constexpr int kStemClearance = 7;
constexpr int kHeadClearance = 1;
// How far a triplet's "3" stands off its bracket, or off the beam.
constexpr float kNumberClearanceBracket = 7.0f;
constexpr float kNumberClearance = 3.0f;

} // namespace

void CRowPainter::DrawStaffRow(const CDrawContext& context, gdi::CDcState& dc, const CSymbolRow& row) {
    LeaveRow();
    m_staffRow = &row;
    DrawPageRow(context, dc, row, true);
}

void CRowPainter::DrawStaffMarks(gdi::CDcState& dc, int measure, int size, const CScoreRowGeometry* system) {
    const CMeasureInfo& grid = Grid();
    if ((Context().State().IsPrintPreview() && measure >= Context().State().GetLastMeasureToDraw()) || measure < 0 ||
        measure >= grid.GetMeasureCount())
        return;
    const int y = StaffBaseY(measure);
    dc.SetTextColor(NoteColour());
    if (Context().Song()->GetOptions().scoreType == 0)
        return;
    // A pickup bar is written in the meter of the bars after it.
    const bool pickup = measure == 0 && grid.HasPickupMeasure() && grid.GetMeasureCount() > 1;
    DrawStaffMarksAt(dc, measure, y, m_track->Settings().GetClefChange(measure), pickup ? 1 : measure, size, system);
}

void CRowPainter::DrawStaffMarksAt(gdi::CDcState& dc, int measure, int y, int clef, int meterMeasure, int size,
                                   const CScoreRowGeometry* system) {
    const CMeasureInfo& grid = Grid();
    // A line's head shows the clef and key of its first bar.
    const bool keyInHead = system != nullptr && measure == system->GetFirstBar() && system->GetLeadInWidth() > 0;
    if (grid.IsKeyShown(measure) && !keyInHead)
        CStaffElements(Context()).DrawStaffStart(&dc, Queries().GetKeyAreaX(measure, system, kScrollViewOriginX), y,
                                                 kStaffStartWidth, kStaffStartGap, clef, measure, *m_track);
    if (grid.IsMeterShown(measure)) {
        const MeasureStepInfo& record = grid.GetMeasure(meterMeasure);
        Painter().DrawTimeSignatureOnDC(&dc, Queries().GetMeterAreaX(measure, system, kScrollViewOriginX), y,
                                        record.numerator, record.denominator, size, NoteColour());
    }
    DrawClefChange(Painter(), &dc, m_track->Settings().GetClefs(), measure, y, *m_track, PageRow(), Context().XScale());
}

void CRowPainter::DrawStaffNote(gdi::CDcState& dc, int measure, int beat, int note, bool dash, int barType) {
    if (barType == kBarAfterRow || dash)
        return;
    const midi::AnalysisNote& entry = Entry(measure, beat, note);
    if (entry.DrawCode == -1)
        return;
    StaffNoteDraw draw;
    draw.x = Queries().GetNoteX(measure, beat, entry, System());
    draw.y = StaffBaseY(measure);
    draw.value = entry.DrawCode;
    draw.rest = entry.DrawLines;
    draw.measure = measure;
    draw.stemUp = entry.StemUp != 0;
    draw.row = System();
    draw.staffKind = m_track->Settings().GetTrackClef();
    draw.restShift = m_track->Settings().GetBarStemSetting(measure);
    draw.dotClearance = StaffDotClearance(entry);
    const auto drawHead = [&](int event, int step, int twoStaff, int dotShift) {
        const EventNote note{NoteAt(event), event};
        draw.note = note.message;
        draw.step = step;
        draw.displaced = twoStaff != 0;
        draw.dotShift = dotShift;
        draw.colour = GetStaffNoteColour(note.message);
        RecordDrawn(CDrawnNotes::Kind::kStaff, note, CStaffElements(Context()).DrawStaffNoteHead(&dc, draw));
    };
    drawHead(entry.EvIndex, entry.nY1hStf, entry.bTwoStf, entry.DotShift);
    for (const midi::AnalysisChordNote& member : entry.members) {
        if (member.DurX == -1 || member.DurSplit == -1)
            continue;
        drawHead(member.EvIndex, member.nY1hStf, member.bTwoStf, member.DotShift);
    }
    midi::CNoteOnMessage* main = NoteAt(entry.EvIndex);
    if (main == nullptr || entry.DrawCode == kWholeCode)
        return;
    const bool unbeamed = entry.BeamAlone != 0 || entry.TripletAlone != 0;
    if (Context().State().IsPrintPreview() && main->GetShowNote() == 0 && unbeamed)
        return;
    DrawStem(dc, measure, beat, note, draw.x, GetStaffNoteColour(main));
}

int CRowPainter::StaffDotClearance(const midi::AnalysisNote& entry) const {
    if (entry.StemUp == 0 || entry.IsRest())
        return 0;
    // A second set right of the stem pushes the chord's dots past its head; a
    // flag hangs on the stem beside them.
    const bool second = entry.bTwoStf != 0 || std::any_of(entry.members.begin(), entry.members.end(),
                                                           [](const midi::AnalysisChordNote& m) { return m.bTwoStf != 0; });
    const bool flagged = (entry.BeamAlone != 0 || entry.TripletAlone != 0) && entry.DrawLines > 0;
    return std::max(second ? Context().State().GetNoteHeadWidth() : 0, flagged ? kFlagReach : 0);
}

void CRowPainter::DrawStem(gdi::CDcState& dc, int measure, int beat, int note, int x, std::uint32_t colour) {
    const midi::AnalysisNote& entry = Entry(measure, beat, note);
    const bool up = entry.StemUp != 0;
    const int half = HalfSpace();
    const int y0 = StaffBaseY(measure);
    // A stem up rises from the chord's lowest note, a stem down hangs from its
    // top note.
    const int attached =
        up || entry.members.empty() ? entry.nY1hStf : midi::FindChordNoteY(entry.members);
    const int dy = Context().State().GetNoteGlyphPos(*m_track, measure, beat, note, up).y();
    const auto endY = static_cast<int>(static_cast<float>(y0) - static_cast<float>(half) * entry.StemEnd);
    const bool unbeamed = entry.BeamAlone != 0 || entry.TripletAlone != 0;
    DrawStemLine(dc, x, up, dy - half * attached + y0, endY, unbeamed ? entry.DrawLines : 0, colour);
}

void CRowPainter::DrawStemLine(gdi::CDcState& dc, int x, bool up, int headY, int endY, int flags,
                               std::uint32_t colour) {
    // The stem stands on the head's right when it goes up, on its left when down.
    const int stemX = up ? x + Context().State().GetNoteHeadWidth() : x;
    Painter().SelectLinePen(&dc, colour, 1);
    dc.DrawLine(stemX, endY, stemX, headY);
    Painter().DrawNoteFlags(&dc, stemX, endY + (up ? kFlagOffset : -kFlagOffset), flags, up, false, false);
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
    SetArcLevel(measure, 1);
    DrawNoteArc(dc, *span, tieY(entry.nY1hStf), below, argb);
    for (const midi::AnalysisChordNote& member : entry.members) {
        if (member.DurSplit == -1)
            continue;
        DrawNoteArc(dc, *span, tieY(member.nY1hStf), below, argb);
        SetArcLevel(measure, member.UpLayer + 1);
    }
    m_tie.lastX = span->x;
    Painter().BeginDraw(dc);
    Painter().EndDraw(dc);
}

int CRowPainter::DrawStaffTuplet(gdi::CDcState& dc, const TripletGroup& group, int barType, int& cursor,
                                 int denominator) {
    return DrawTuplet(dc, group, barType, cursor, denominator, true);
}

void CRowPainter::DrawStaffTupletNote(gdi::CDcState& dc, const TripletGroup& group, int slot, int x) {
    const auto index = static_cast<std::size_t>(slot);
    const std::vector<TripletSlotNote>& notes = group.slotNotes.at(index);
    const bool up = group.slotStemsUp.at(index) != 0;
    StaffNoteDraw draw;
    draw.x = x;
    draw.y = StaffBaseY(group.bar);
    draw.value = group.headKind;
    draw.rest = group.beamCount;
    draw.measure = group.bar;
    draw.stemUp = up;
    draw.row = System();
    draw.staffKind = m_track->Settings().GetTrackClef();
    if (notes.empty()) {
        draw.colour = NoteColour();
        CStaffElements(Context()).DrawStaffNoteHead(&dc, draw);
        return;
    }
    for (const TripletSlotNote& chordNote : notes) {
        const EventNote note{NoteAt(chordNote.event), chordNote.event};
        draw.note = note.message;
        draw.step = chordNote.staffPosition;
        draw.colour = GetStaffNoteColour(draw.note);
        RecordDrawn(CDrawnNotes::Kind::kStaff, note, CStaffElements(Context()).DrawStaffNoteHead(&dc, draw));
    }
    // Slot notes run by pitch: a stem up rises from the lowest, a stem down
    // hangs from the top one.
    const int attached = up ? notes.front().staffPosition : notes.back().staffPosition;
    const float half = StaffSpace() * 0.5f;
    const auto y0 = static_cast<float>(draw.y);
    const int dy = Context().State().GetBeamGroupEndPos(group, slot, up).y();
    DrawStemLine(dc, x, up, static_cast<int>(y0 - static_cast<float>(attached) * half + static_cast<float>(dy)),
                 static_cast<int>(y0 - group.slotStemEnds.at(index) * half),
                 group.separateStems != 0 ? group.beamCount : 0, NoteColour());
}

void CRowPainter::DrawStaffTupletBracket(gdi::CDcState& dc, const TripletGroup& group, int x0, int x1, int x2) {
    const float space = StaffSpace();
    const auto y0 = static_cast<float>(StaffBaseY(group.bar));
    const auto staffTop = static_cast<float>(static_cast<int>(y0 - 2.0f * space - kBracketClearance));
    const auto staffBottom = static_cast<float>(static_cast<int>(y0 + 2.0f * space + kBracketClearance));
    const bool up = group.stemsUp != 0;
    const float d = up ? kBracketClearance : -kBracketClearance;
    const bool unbeamed = group.bracket == 1 && group.separateStems == 1;
    // How high each slot would put the bracket: off the notes themselves when
    // they stand alone, else off the stem ends of the beam.
    std::array<float, 3> heights{};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::vector<TripletSlotNote>& notes = group.slotNotes[i];
        if (!unbeamed) {
            heights[i] = y0 - group.slotStemEnds[i] * space * 0.5f - d;
        } else if (notes.empty()) {
            heights[i] = up ? staffTop : staffBottom;
        } else {
            // Clear of a stem on the bracket's side, a little off a head.
            const int away = (group.slotStemsUp[i] != 0) == up ? kStemClearance : kHeadClearance;
            const int p = up ? notes.back().staffPosition + away : notes.front().staffPosition - away;
            heights[i] = y0 - static_cast<float>(p) * space * 0.5f - d;
        }
    }
    float m = heights[1];
    if (group.bracket == 1) {
        for (float& height : heights)
            height = up ? std::min(height, staffTop) : std::max(height, staffBottom);
        const auto h = static_cast<float>(static_cast<int>(up ? *std::min_element(heights.begin(), heights.end())
                                                              : *std::max_element(heights.begin(), heights.end())));
        // A sloping bracket rises or falls by one staff space, its nearer end
        // staying where the notes leave room.
        float left = h;
        float right = h;
        if (group.slope > 0) {
            if (up)
                right -= space;
            else
                left += space;
        } else if (group.slope < 0) {
            if (up)
                left -= space;
            else
                right += space;
        }
        m = group.slope == 0 ? h : h + (up ? -0.5f : 0.5f) * space;
        const float xEnd = static_cast<float>(x2 + kBracketOverhang);
        const float hook = up ? kHookLength : -kHookLength;
        const std::uint32_t argb = ColorFromColorRef(NoteColour()).rgba();
        const auto fx0 = static_cast<float>(x0);
        Painter().FillBeamLine(dc, fx0, left, fx0, left + hook, 1.0f, argb);
        Painter().FillBeamLine(dc, fx0, left, xEnd, right, 1.0f, argb);
        Painter().FillBeamLine(dc, xEnd, right, xEnd, right + hook, 1.0f, argb);
    }
    const float k = group.bracket == 1 ? kNumberClearanceBracket : kNumberClearance;
    const float centre = up ? std::min(staffTop, m) - k : std::max(staffBottom, m) + k;
    const gdi::CDcState::SelectedFont previous = dc.SelectFont(Painter().Font(CNotationPainter::kTupletFont).Font());
    const QString three = QStringLiteral("3");
    const QSize size = dc.TextExtent(three);
    const int previousMode = dc.SetBkMode(gdi::kTransparent);
    const std::uint32_t previousColour = dc.SetTextColor(NoteColour());
    dc.TextOut(x1 - 1, static_cast<int>(centre - static_cast<float>(size.height()) * 0.5f), three);
    dc.SetTextColor(previousColour);
    dc.SetBkMode(previousMode);
    dc.SelectFont(previous);
}

void CRowPainter::DrawStaffBeams(gdi::CDcState& dc, int measure, const std::vector<std::array<int, 2>>& pairs,
                                 int barType) {
    if (barType == kBarAfterRow)
        return;
    const int y0 = StaffBaseY(measure);
    std::vector<BeamItem> items;
    const auto addItem = [&](int event, const BeamItem& item, int drawCode) {
        if (event >= 0 && drawCode != -1 && item.lines != -1 && !item.alone && item.stemEnd >= -kStemEndLimit &&
            item.stemEnd <= kStemEndLimit)
            items.push_back(item);
    };
    BeatGroupVisitor visit;
    visit.tuplet = [&](const TripletGroup& group, bool) {
        int x0 = 0;
        int x1 = 0;
        int x2 = 0;
        Queries().GetTupletNoteXs(group, x0, x1, x2, System());
        const std::array<int, 3> xs{x0, x1, x2};
        for (std::size_t slot = 0; slot < 3; ++slot) {
            const auto& notes = group.slotNotes[slot];
            addItem(notes.empty() ? -1 : notes.front().event,
                    {group.slotStemEnds[slot], xs[slot], group.beamCount, group.slotStemsUp[slot] != 0,
                     group.separateStems != 0},
                    group.headKind);
        }
    };
    visit.notes = [&](int beat, int first, int limit) {
        const auto& entries = Beat(measure, beat).entries;
        const int end = std::min(limit, static_cast<int>(entries.size()));
        for (int n = first; n < end; ++n) {
            const midi::AnalysisNote& entry = entries[static_cast<std::size_t>(n)];
            // The analysis ends a beam at a rest drawn between its notes.
            if (entry.IsRest() && entry.BeamAlone != 0) {
                DrawBeamRuns(dc, items, y0);
                items.clear();
                continue;
            }
            addItem(entry.EvIndex,
                    {entry.StemEnd, Queries().GetNoteX(measure, beat, entry, System()), entry.DrawLines,
                     entry.StemUp != 0, entry.BeamAlone == 1},
                    entry.DrawCode);
        }
    };
    // A half-beat triplet is beamed on its own, and one in a beat's second
    // half starts a run of its own.
    visit.breakRun = [&] {
        DrawBeamRuns(dc, items, y0);
        items.clear();
    };
    visit.endGroup = visit.breakRun;
    WalkBeatGroups(measure, pairs, visit);
}

void CRowPainter::DrawBeamRuns(gdi::CDcState& dc, std::span<const BeamItem> items, int y0) {
    if (items.size() < 2 || items.front().alone)
        return;
    const auto half = static_cast<float>(HalfSpace());
    const int headWidth = Context().State().GetNoteHeadWidth();
    const auto beamX = [&](const BeamItem& item) { return item.x + (item.stemUp ? headWidth : 0); };
    const auto beamY = [&](const BeamItem& item) { return static_cast<float>(y0) - half * item.stemEnd; };
    const int last = static_cast<int>(items.size()) - 1;
    const int spanX = beamX(items.back()) - beamX(items.front());
    const float dy = beamY(items.back()) - beamY(items.front());
    const float sign = dy > 0.0f ? 1.0f : dy < 0.0f ? -1.0f : 0.0f;
    const auto stub = static_cast<float>(std::min(static_cast<int>(kStubRatio * static_cast<float>(headWidth)), spanX));
    const float slope = spanX != 0 ? kBeamLevelStep * half * Context().State().GetNotationLayout().beamSlopeFactor /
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
            const bool left =
                endedBy > last || (endedBy >= 2 && items[static_cast<std::size_t>(endedBy)].lines <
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
    if (note == nullptr || Context().State().IsPrintPreview())
        return NoteColour();
    // Outside previews the staff marks selected and unprinted notes as the
    // digits do.
    return GetNumberedNoteColour(note, false).value_or(NoteColour());
}

int CRowPainter::StaffBaseY(int measure) const {
    const CSymbolRow* row = PageRow();
    if (row == nullptr)
        return m_track->Settings().GetScrollRowMetrics().staffY;
    return row->BaseLineY() - m_track->Settings().GetBarYOffset(measure, 2);
}

float CRowPainter::StaffSpace() const { return static_cast<float>(m_track->Settings().GetStaffLineSpacing()); }

int CRowPainter::HalfSpace() const {
    return static_cast<int>(static_cast<float>(m_track->Settings().GetStaffLineSpacing()) * 0.5f);
}
