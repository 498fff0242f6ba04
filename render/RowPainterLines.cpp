// The row painter's triplets and the duration lines of a bar.
#include "render/RowPainter.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TripletGroups.h"
#include "platform/gdi/ColorRef.h"
#include "render/NotationPainter.h"

#include <algorithm>

namespace {

// A sixteenth triplet in a beat of a quarter or a half fills half the beat.
bool IsHalfBeat(int kind, int unit) { return kind == 0 && (unit == 2 || unit == 4); }

// A half-note triplet's digits are each followed by a dash this far right.
constexpr int kHalfTripletDashX = 12;
constexpr int kHalfTripletKind = 3;

} // namespace

// The number of beats a triplet covers, by which DrawTuplet and WalkBeatGroups move their beat
// counters. With unit 2 or 4, kinds 1, 2 and 3 give 1, 2 and 4 beats; with unit 8, kinds 0 to 3
// give 1, 2, 4 and 8; with unit 16, twice that. Zero stands both for a kind 0 triplet that fills
// only half a beat and for a kind or unit outside the table, so callers use IsHalfBeat to tell
// them apart.
int CRowPainter::GetTupletBeatSpan(int kind, int unit) {
    if (kind < 0 || kind > 3)
        return 0;
    switch (unit) {
    case 2:
    case 4: return kind == 0 ? 0 : 1 << (kind - 1);
    case 8: return 1 << kind;
    case 16: return 2 << kind;
    default: return 0;
    }
}

// Kind 0 gets two lines and kind 1 gets one. The longer kinds have none, so they break an
// underline run at level 0.
int CRowPainter::GetTupletLineCount(int kind) { return kind == 0 ? 2 : kind == 1 ? 1 : 0; }

int CRowPainter::DrawNumberedTuplet(gdi::CDcState& dc, const TripletGroup& group, int barType, int& cursor,
                                    int denominator) {
    return DrawTuplet(dc, group, barType, cursor, denominator, false);
}

// Draws the three slots and the arc or bracket over them, then moves the caller's beat cursor past
// the triplet. A result of 1 means that the triplet took only the first half of its beat: the span
// is 0 then, the cursor stays on that beat, and the second half is still to be drawn.
int CRowPainter::DrawTuplet(gdi::CDcState& dc, const TripletGroup& group, int barType, int& cursor, int denominator,
                            bool staff) {
    // After the row nothing is drawn, but the cursor still moves on by one beat, so a caller's
    // loop over the beats comes to its end.
    if (barType == kBarAfterRow) {
        ++cursor;
        return 0;
    }
    int x0 = 0;
    int x1 = 0;
    int x2 = 0;
    Queries().GetTupletNoteXs(group, x0, x1, x2, System());
    int slot = 0;
    for (const int x : {x0, x1, x2}) {
        if (staff)
            DrawStaffTupletNote(dc, group, slot++, x);
        else
            DrawTupletNote(dc, group, slot++, x);
    }
    if (staff) {
        DrawStaffTupletBracket(dc, group, x0, x1, x2);
    } else {
        const int y = GetTupletArcY(group);
        const float halfDigit = static_cast<float>(Painter().Metrics().DigitWidth) * 0.5f;
        // Half a digit is added to both ends because the note x is the digit's left edge; the arc
        // then runs from the middle of the first digit to the middle of the last, one pixel wider
        // on each side.
        Painter().DrawTupletArc(dc, static_cast<int>(static_cast<float>(x0 - 1) + halfDigit), y,
                                static_cast<int>(static_cast<float>(x2 + 1) + halfDigit), 0,
                                ColorFromColorRef(NoteColour()).rgba());
    }
    cursor += GetTupletBeatSpan(group.kind, denominator);
    return IsHalfBeat(group.kind, denominator) ? 1 : 0;
}

// Draws one slot as a digit for each note of its chord, or as a single digit with an empty note
// when the slot holds none. A half-note triplet gets a second mark to the right of each digit,
// without underlines.
void CRowPainter::DrawTupletNote(gdi::CDcState& dc, const TripletGroup& group, int slot, int x) {
    const auto y = static_cast<float>(BaseY(group.bar));
    const auto fx = static_cast<float>(x);
    const int lines = GetTupletLineCount(group.kind);
    const auto& notes = group.slotNotes.at(static_cast<std::size_t>(slot));
    const bool half = group.kind == kHalfTripletKind;
    if (notes.empty()) {
        DrawTupletDigit(dc, fx, y, {}, lines, false);
        if (half)
            DrawTupletDigit(dc, fx + kHalfTripletDashX, y, {}, 0, false);
        return;
    }
    const std::vector<float> layers = ChordLayerYs(SlotLayers(notes), y);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const EventNote note{NoteAt(notes[i].event), notes[i].event};
        const float at = layers[i];
        // Only the first layer carries the underlines; passing them for each layer would draw them
        // again inside the chord.
        DrawTupletDigit(dc, fx, at, note, i == 0 ? lines : 0, false);
        if (half)
            DrawTupletDigit(dc, fx + kHalfTripletDashX, at, note, 0, true);
    }
}

// Keeps the order and number of the slot's notes, since DrawTupletNote uses the same index for a
// note and for its layer's y.
std::vector<const midi::CNoteOnMessage*> CRowPainter::SlotLayers(const std::vector<TripletSlotNote>& notes) const {
    std::vector<const midi::CNoteOnMessage*> layers;
    layers.reserve(notes.size());
    for (const TripletSlotNote& note : notes)
        layers.push_back(NoteAt(note.event));
    return layers;
}

// Finds the height of the arc from the tallest chord of the three slots. It is more than a query:
// it also sets the bar's arc level, to one above the largest chord size, so a chord of three notes
// gives level 4.
int CRowPainter::GetTupletArcY(const TripletGroup& group) {
    std::size_t chord = 0;
    const auto base = static_cast<float>(BaseY(group.bar));
    // Y grows downwards, so the smallest value is the highest note. The last layer of a slot is
    // taken as its top one.
    float top = base;
    for (const auto& notes : group.slotNotes) {
        chord = std::max(chord, notes.size());
        if (!notes.empty())
            top = std::min(top, ChordLayerYs(SlotLayers(notes), base).back());
    }
    // The top notes of the outer slots decide how high the octave dots reach.
    int dots = 0;
    for (const std::size_t slot : {std::size_t{0}, std::size_t{2}}) {
        const auto& notes = group.slotNotes[slot];
        if (!notes.empty())
            dots = std::max(dots, GetHighOctaveDots(NoteAt(notes.back().event)));
    }
    SetArcLevel(group.bar, static_cast<int>(chord) + 1);
    const RowMetrics& metrics = Painter().Metrics();
    const NotationLayout& layout = Context().State().GetNotationLayout();
    float y = (chord == 0 ? base : top - ChordSpacing().EvenStep()) +
              metrics.ChordDownSpace - layout.slurNoteGap - static_cast<float>(dots) * metrics.OctDotSpace;
    // Octave dots set higher than by default lift the arc with them.
    if (dots > 0)
        y -= (layout.highOctaveDotOffsetY - 0.15f) * static_cast<float>(metrics.DigitHeight);
    return static_cast<int>(y);
}

// Adds the notes from first up to, but not including, limit. The limit is cut to the size of the
// beat, and entries whose DurX is -1 are left out, so they neither extend a run nor break it.
void CRowPainter::AddBeatItems(std::vector<UnderlineItem>& items, int measure, int beat, int first,
                               int limit) const {
    const auto& entries = Beat(measure, beat).entries;
    const int end = std::min(limit, static_cast<int>(entries.size()));
    for (int n = first; n < end; ++n) {
        const midi::AnalysisNote& entry = entries[static_cast<std::size_t>(n)];
        if (entry.DurX != -1)
            items.push_back({Queries().GetNoteX(measure, beat, entry, System()), entry.Lines});
    }
}

void CRowPainter::AddTupletItems(std::vector<UnderlineItem>& items, const TripletGroup& group, int lines) const {
    int x0 = 0;
    int x1 = 0;
    int x2 = 0;
    Queries().GetTupletNoteXs(group, x0, x1, x2, System());
    // The three items share one line count, so no run can break inside the triplet.
    items.insert(items.end(), {{x0, lines}, {x1, lines}, {x2, lines}});
}

// Gathers the underline items of one beat group at a time and draws them when the group ends. The
// items are cleared after each group, which is why a line never joins two groups.
void CRowPainter::DrawNumberedUnderlines(gdi::CDcState& dc, int measure,
                                         const std::vector<std::array<int, 2>>& pairs, int textWidth,
                                         int barType) {
    if (barType == kBarAfterRow)
        return;
    // A text width of zero means that the caller has none, and the width of a digit is used as the
    // length of the last stretch.
    const int segment = textWidth != 0 ? textWidth : Painter().Metrics().DigitWidth;
    const int y = BaseY(measure);
    const std::uint32_t argb = ColorFromColorRef(NoteColour()).rgba();
    std::vector<UnderlineItem> items;
    BeatGroupVisitor visit;
    // A triplet in a beat's second half is made of sixteenths.
    visit.tuplet = [&](const TripletGroup& group, bool second) {
        AddTupletItems(items, group, second ? 2 : GetTupletLineCount(group.kind));
    };
    visit.notes = [&](int beat, int first, int limit) { AddBeatItems(items, measure, beat, first, limit); };
    // The lines of a group run through its triplets.
    visit.breakRun = [] {};
    visit.endGroup = [&] {
        DrawUnderlineRuns(dc, items, segment, y, argb);
        items.clear();
    };
    WalkBeatGroups(measure, pairs, visit);
}

// Walks the bar beat by beat and reports triplets, note ranges and group ends to the visitor, in
// playing order. Each pair holds two indexes into the track's triplets, for a triplet at the start
// of the beat and one in its second half; a negative index means none. The visitor's four actions
// are called untested, so all of them must be set.
void CRowPainter::WalkBeatGroups(int measure, const std::vector<std::array<int, 2>>& pairs,
                                 const BeatGroupVisitor& visit) const {
    const int unit = Context().Song()->GetMeasureInfo().GetMeasure(measure).denominator;
    const auto& triplets = m_track->Analysis().GetTripletGroups().GetGroups();
    const int beats = static_cast<int>(pairs.size());
    int c = 0;
    for (const int size : GetBeatGroups(measure, pairs)) {
        const int end = c + size;
        while (c < end && c < beats) {
            const auto& pair = pairs[static_cast<std::size_t>(c)];
            int first = 0;
            bool firstHalf = false;
            if (pair[0] >= 0) {
                const TripletGroup& group = triplets.at(static_cast<std::size_t>(pair[0]));
                visit.tuplet(group, false);
                if (!IsHalfBeat(group.kind, unit)) {
                    // The span is 0 for a unit the table does not know; at least one beat is
                    // taken, or the loop would never leave this beat.
                    c += std::max(GetTupletBeatSpan(group.kind, unit), 1);
                    continue;
                }
                visit.breakRun();
                // The triplet has used up the first half, so the notes that follow start at the
                // second half.
                first = GetFirstNoteInSecondHalf(measure, c);
                firstHalf = true;
            }
            if (pair[1] >= 0) {
                // When a triplet also fills the first half, there are no plain notes between the
                // two triplets to report.
                if (!firstHalf)
                    visit.notes(c, 0, GetLastNoteAtHalf(measure, c));
                visit.breakRun();
                visit.tuplet(triplets.at(static_cast<std::size_t>(pair[1])), true);
                ++c;
                continue;
            }
            visit.notes(c, first, static_cast<int>(Beat(measure, c).entries.size()));
            ++c;
        }
        visit.endGroup();
    }
}

// Returns the group sizes in beats, which WalkBeatGroups adds up. Only the triplets at the start
// of a beat are handed over, as one in a second half stays within its beat.
std::vector<int> CRowPainter::GetBeatGroups(int measure, const std::vector<std::array<int, 2>>& pairs) const {
    const MeasureStepInfo& record = Context().Song()->GetMeasureInfo().GetMeasure(measure);
    std::vector<int> starts;
    starts.reserve(pairs.size());
    for (const auto& pair : pairs)
        starts.push_back(pair[0]);
    std::vector<int> groups;
    Context().Song()->GetBeatGroupsWithTriplets(*m_track, groups, record.numerator, record.denominator, starts);
    return groups;
}

// Draws up to three levels of lines, joining neighbouring items that have a line at that level.
// For items at x 10, 30, 50 and 70 with 1, 2, 2 and 1 lines and a segment width of 8, level 0 runs
// from 10 to 78, level 1 from 30 to 58, and level 2 stays empty.
void CRowPainter::DrawUnderlineRuns(gdi::CDcState& dc, std::span<const UnderlineItem> items, int segmentWidth, int y,
                                    std::uint32_t argb) {
    const RowMetrics& metrics = Painter().Metrics();
    for (int level = 0; level < 3; ++level) {
        const float lineY = UnderlineY(static_cast<float>(y), level);
        std::optional<std::pair<int, int>> run;
        const auto drawRun = [&] {
            if (run)
                Painter().FillBeamLine(dc, static_cast<float>(run->first), lineY, static_cast<float>(run->second),
                                       lineY, metrics.NoteLineWidth, argb);
            run.reset();
        };
        for (const UnderlineItem& item : items) {
            if (item.lines > level) {
                if (!run)
                    run.emplace(item.x, item.x);
                run->second = item.x + segmentWidth;
            } else {
                drawRun();
            }
        }
        // A run that reaches the last item has no shorter item after it to end it, so it is drawn
        // here.
        drawRun();
    }
}
