// The staff layout pass of the beat analysis: drawing codes, beams, positions,
// stems, beam lines, seconds and dots of the track's notation structure.
#include "model/MeasureAnalyzer.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/StaffPosition.h"
#include "model/TimeGrid.h"
#include "model/TrackSettling.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

using midi::AnalysisBeat;
using midi::AnalysisMeasure;
using midi::AnalysisNote;

// A note the staff shows: a placed note that is not a merged tie piece.
bool IsShownNote(const AnalysisNote& entry) { return entry.EvIndex != -1 && entry.DrawCode != -1; }

// The staff glyph of a note held from a beat's start for this many half beats
// (a quarter, a dotted quarter, a half, a dotted half, a double-dotted half, a
// whole); -1 when no glyph fits.
int LongNoteCode(int halves) {
    // Counts such as 5 and 9 have no single glyph, so SetLongNoteCodes breaks such a run into two
    // heads.
    switch (halves) {
    case 2: return 0;
    case 3: return 1;
    case 4: return 3;
    case 6: return 4;
    case 7: return 5;
    case 8: return 8;
    default: return -1;
    }
}
// A run longer than a whole note, without a glyph, goes on after a whole.
constexpr int kWholeHalves = 8;

// Counts a piece in half beats of four splits: 8 splits give 2 and 4 splits give 1, the two
// lengths a run is built from.
int HalvesOf(const AnalysisNote& piece) { return piece.DurSplit / 4; }

// The highest note of an entry: its top chord member, else its own note.
int HighestNote(const AnalysisNote& entry) {
    return entry.members.empty() ? entry.nY1hStf : midi::FindChordNoteY(entry.members);
}

// Extra stem length of a beamed group by its largest line count.
float ExtraStemLength(const std::vector<CMeasureAnalyzer::StemRecord>& records, int mode) {
    if (records.size() < 2)
        return 0.0f;
    // Up to two lines add nothing; three, four and five lines lengthen the stems by 1.3, 2.8 and
    // 3.6, and a higher count adds nothing. Mode 1 takes one unit off, so three lines add about
    // 0.3.
    int lines = 2;
    for (const CMeasureAnalyzer::StemRecord& record : records)
        lines = std::max(lines, record.lines);
    float extra = lines == 3 ? 1.3f : lines == 4 ? 2.8f : lines == 5 ? 3.6f : 0.0f;
    if (mode == 1 && extra != 0.0f)
        extra -= 1.0f;
    return extra;
}

} // namespace

int CMeasureAnalyzer::StaffLineOf(int clef, int event) const {
    // A negative index stands for an entry without an event and gives the middle line, 0. An index
    // past the track's events throws from at().
    if (event < 0)
        return 0;
    return NoteStaffLine(clef, m_track, midi::NoteOnOf(m_track->GetEvents().at(static_cast<std::size_t>(event))));
}

int CMeasureAnalyzer::LayoutStaff() {
    // Must be set before the measures are laid out: StemDirection reads it to recognise
    // percussion, and PositionNotesEighths places its notes by it.
    m_staffClef = midi::StaffClef(*m_track);
    // The measures' extents are placed again.
    m_track->Analysis().ForgetReach();
    LayoutMeasures(0, static_cast<int>(m_track->GetNotationStructure().size()));
    return 1;
}

// Lays out the half-open range [first, end), which must lie within the notation structure. The
// order matters: draw codes are reset, long notes and rests rewrite them, beaming reads them to
// see which notes and rests are drawn, and positioning reads the beaming to form stem groups.
// Seconds and dots come last because they need final staff positions, stem directions and draw
// codes.
void CMeasureAnalyzer::LayoutMeasures(int first, int end) {
    midi::NotationStructure& structure = m_track->GetNotationStructure();
    const std::span<AnalysisMeasure> measures(structure.begin() + first, structure.begin() + end);
    // One scratch set serves the whole range, so its vectors keep their capacity; each step that
    // fills them leaves them empty again.
    StemScratch scratch;
    for (int m = first; m < end; ++m) {
        AnalysisMeasure& measure = structure[static_cast<std::size_t>(m)];
        const MeasureStepInfo& grid = m_grid.GetMeasure(m);
        CopyDrawCodes(measure);
        SetLongNoteCodes(measure);
        SetRestCodes(measure, grid.numerator, grid.denominator, grid.nSplitsPerBeat);
        if (grid.denominator == 2 || grid.denominator == 4)
            MarkBeaming(measure);
        else if (grid.denominator == 8)
            MarkBeamingEighths(measure, grid.numerator);
        // Measures over 16 are positioned beat by beat too, but get no beam marks here, so their
        // BeamAlone values stay as they were.
        if (grid.denominator == 2 || grid.denominator == 4 || grid.denominator == 16)
            PositionNotes(measure, m, GridPointXs(m), scratch);
        else if (grid.denominator == 8)
            PositionNotesEighths(measure, m, grid.numerator, GridPointXs(m), scratch);
    }
    for (AnalysisMeasure& measure : measures) {
        for (AnalysisBeat& beat : measure.beats) {
            for (AnalysisNote& entry : beat.entries)
                DisplaceSeconds(entry);
        }
    }
    for (AnalysisMeasure& measure : measures) {
        for (AnalysisBeat& beat : measure.beats) {
            for (AnalysisNote& entry : beat.entries)
                PlaceDots(entry);
        }
    }
}

// Starts each layout from the analysis values, so that a -1 written by an earlier pass to hide a
// piece or a rest does not carry over.
void CMeasureAnalyzer::CopyDrawCodes(AnalysisMeasure& measure) {
    for (AnalysisBeat& beat : measure.beats) {
        for (AnalysisNote& entry : beat.entries) {
            entry.DrawCode = entry.DurX;
            entry.DrawLines = entry.Lines;
            if (entry.DurX == -1 || entry.EvIndex == -1)
                continue;
            for (midi::AnalysisChordNote& member : entry.members) {
                member.DrawCode = member.DurX;
                // Chord members hang on the entry's stem, hence they take its line count.
                member.Lines = entry.Lines;
            }
        }
    }
}

// A run grows while pieces start on a beat, belong to one event and follow a whole-beat piece; a
// half-beat piece is its last, and any other entry closes it. The measure's end closes it too, so
// a note tied over the barline starts a new run. CopyDrawCodes must run first, since only the
// codes of run pieces are written here.
void CMeasureAnalyzer::SetLongNoteCodes(AnalysisMeasure& measure) {
    // A run of whole-beat pieces of one note, perhaps ending in a half-beat
    // piece, is what the numbered row draws as a digit with extension dashes
    // and a tied eighth. The staff draws it as few heads as glyphs allow: each
    // head takes the code of the pieces it stands for and hides the others, so
    // that both rows give the note one length.
    std::vector<AnalysisNote*> run;
    const auto halves = [&](std::size_t first, std::size_t end) {
        int sum = 0;
        for (std::size_t i = first; i < end; ++i)
            sum += HalvesOf(*run[i]);
        return sum;
    };
    const auto close = [&] {
        for (std::size_t first = 0; first < run.size();) {
            // Each turn takes the pieces one head can show. With 5 half beats left it takes one
            // piece as a quarter and leaves 3, a dotted quarter. With 10 left it takes four pieces
            // as a whole and leaves 2. With 9 left a whole would leave one half beat, which has no
            // glyph here, so it takes a quarter and leaves 7, a double-dotted half.
            const int rest = halves(first, run.size());
            const std::size_t count = LongNoteCode(rest) >= 0 ? run.size() - first
                                      : rest > kWholeHalves + 1 ? kWholeHalves / 2
                                                                : 1;
            if (const int code = LongNoteCode(halves(first, first + count)); code >= 0)
                run[first]->DrawCode = static_cast<std::int8_t>(code);
            // A code of -1 makes IsShownNote false, so these pieces take no part in note counts,
            // beam lines or extents.
            for (std::size_t i = first + 1; i < first + count; ++i)
                run[i]->DrawCode = -1;
            first += count;
        }
        run.clear();
    };
    for (AnalysisBeat& beat : measure.beats) {
        for (AnalysisNote& entry : beat.entries) {
            const bool fromBeat = !entry.IsRest() && entry.StartSplit == 0;
            // Only a whole-beat piece can be continued, and the event index tells a tied piece
            // from a new note.
            const bool held = !run.empty() && HalvesOf(*run.back()) == 2 && entry.EvIndex == run.back()->EvIndex;
            if (fromBeat && entry.DurSplit == 8) {
                if (!held)
                    close();
                run.push_back(&entry);
            } else if (fromBeat && entry.DurSplit == 4 && held) {
                run.push_back(&entry);
                close();
            } else {
                close();
            }
        }
    }
    close();
}

// Flags the beats that begin with a rest of the required length, lets GroupRests merge them, and
// writes the result into DrawLines of each flagged beat's first entry, where -1 hides the rest.
// Other rests keep the value from CopyDrawCodes.
void CMeasureAnalyzer::SetRestCodes(AnalysisMeasure& measure, int numerator, int denominator,
                                    int splitsPerBeat) const {
    // Half and whole beats take only a rest that fills the beat; shorter beats
    // a rest of a quarter (eighth beats: an eighth) at the beat's start.
    const int restLength = denominator <= 2 ? splitsPerBeat : (denominator < 8 ? 8 : 4);
    std::vector<bool> flags(measure.beats.size(), false);
    for (std::size_t b = 0; b < measure.beats.size(); ++b) {
        const auto& entries = measure.beats[b].entries;
        flags[b] = !entries.empty() && entries.front().IsRest() && entries.front().StartSplit == 0 &&
                   entries.front().DurSplit == restLength;
    }
    // Beats past the numerator keep their codes.
    flags.resize(static_cast<std::size_t>(std::max(numerator, 0)), false);
    // The resize also pads with false when the analysis has fewer beats than the numerator, so the
    // grouping judges the full meter and a short measure does not pass as wholly empty.
    const std::vector<int> codes = GroupRests(flags, denominator);
    const std::size_t count = std::min(measure.beats.size(), flags.size());
    for (std::size_t b = 0; b < count; ++b) {
        if (flags[b])
            measure.beats[b].entries.front().DrawLines = static_cast<std::int8_t>(codes[b]);
    }
}

// Returns a code for each beat: 0 for a quarter rest, 1 for an eighth, 7 for a half, 8 for a
// whole, and -1 for a beat covered by another rest. Codes on unflagged beats carry no meaning, as
// SetRestCodes skips them.
std::vector<int> CMeasureAnalyzer::GroupRests(const std::vector<bool>& flags, int denominator) {
    const int n = static_cast<int>(flags.size());
    // Reads as false past the last beat, so the patterns below can look ahead from j without
    // bounds checks of their own.
    const auto flag = [&](int b) { return b < n && flags[static_cast<std::size_t>(b)]; };
    // A whole-beat rest in half and whole beats is a half or a whole rest;
    // in eighth meters of up to four beats an eighth rest.
    const int single = denominator == 2 ? 7 : denominator == 1 ? 8 : (denominator == 8 && n <= 4) ? 1 : 0;
    std::vector<int> codes(static_cast<std::size_t>(n) + 4, 0);
    for (int b = 0; b < n; ++b) {
        if (flag(b))
            codes[static_cast<std::size_t>(b)] = single;
    }
    // The n > 0 test is needed because all_of is true for an empty vector. When every beat is
    // empty, one rest on the first beat stands for the measure and no meter-specific grouping
    // takes place.
    if (n > 0 && std::all_of(flags.begin(), flags.end(), [](bool f) { return f; })) {
        std::fill(codes.begin(), codes.end(), -1);
        codes[0] = 9;
        return codes;
    }
    const auto set = [&](int b, int code) { codes[static_cast<std::size_t>(b)] = code; };
    if (denominator == 4 && (n == 4 || n == 5 || n == 7)) {
        // With four or five beats, pairs start only on even beats counted from 0: rests on beats 1
        // and 2 stay two quarters, while rests on 2 and 3 merge into a half. With seven, a
        // sounding beat moves the search by one, so a pair can also start on an odd beat.
        for (int j = 0; j < n;) {
            if (flag(j) && flag(j + 1)) {
                set(j, 7);
                set(j + 1, -1);
                j += 2;
            } else if (flag(j) || n != 7) {
                j += 2;
            } else {
                j += 1;
            }
        }
    } else if (denominator == 4 && (n == 8 || n == 10 || n == 11 || n == 13 || n == 14 || n == 16)) {
        // Four empty beats in a row become a whole rest. Flags x x x . give 7, -1, 0: a half rest
        // and a quarter, after which the search jumps past all four beats. Otherwise it moves on
        // by one, so a whole rest need not start on a multiple of four.
        for (int j = 0; j < n;) {
            if (flag(j) && flag(j + 1) && flag(j + 2) && flag(j + 3)) {
                set(j, 8);
                set(j + 1, -1);
                set(j + 2, -1);
                set(j + 3, -1);
                j += 4;
            } else if (flag(j) && flag(j + 1) && (flag(j + 2) || flag(j + 3))) {
                set(j, 7);
                set(j + 1, -1);
                j += 4;
            } else {
                j += 1;
            }
        }
    } else if (denominator == 8 && n >= 5) {
        // These are the same beat groups that MarkBeamingEighths uses, so a merged rest stays
        // within one beam group.
        std::vector<int> groups;
        CMusicScore::GetBeatGroups(groups, n, 8, 0);
        int first = 0;
        for (const int size : groups) {
            RestPatternCodes(flags, first, size, codes);
            first += size;
        }
    }
    return codes;
}

// Writes the codes of one beat group, overwriting the single-beat codes from GroupRests. Groups of
// a size other than 2 or 3 keep those codes.
void CMeasureAnalyzer::RestPatternCodes(const std::vector<bool>& flags, int first, int size,
                                        std::vector<int>& codes) {
    const auto flag = [&](int i) {
        const std::size_t b = static_cast<std::size_t>(first + i);
        return b < flags.size() && flags[b];
    };
    const auto put = [&](std::initializer_list<int> values) {
        int i = 0;
        for (const int value : values)
            codes.at(static_cast<std::size_t>(first + i++)) = value;
    };
    if (size == 2) {
        // A pair of eighth beats: a quarter rest, or an eighth rest where only one is empty.
        if (flag(0) && flag(1))
            put({0, -1});
        else
            put({flag(0) ? 1 : -1, flag(1) && !flag(0) ? 1 : -1});
        return;
    }
    if (size != 3)
        return;
    // The first beat is the highest bit, so the table rows read like the beats from left to right.
    // Beats 0 and 1 empty give 4 + 2 = 6, a quarter rest; beats 1 and 2 empty give 3 and stay two
    // eighth rests.
    const int pattern = (flag(0) ? 4 : 0) | (flag(1) ? 2 : 0) | (flag(2) ? 1 : 0);
    static constexpr int kCodes[8][3] = {
        {-1, -1, -1}, // . . .
        {-1, -1, 1},  // . . x
        {-1, 1, -1},  // . x .
        {-1, 1, 1},   // . x x
        {1, -1, -1},  // x . .
        {1, -1, 1},   // x . x
        {0, -1, -1},  // x x .
        {0, -1, 1},   // x x x
    };
    put({kCodes[pattern][0], kCodes[pattern][1], kCodes[pattern][2]});
}

// A chord is one entry and counts once; merged tie pieces do not count. The result is an int
// because it goes straight into BeamAlone. A range without notes gives 0, just as one with several
// does.
int CMeasureAnalyzer::ExactlyOneNote(const AnalysisMeasure& measure, int firstBeat, int beatCount) {
    int notes = 0;
    for (int b = firstBeat; b < firstBeat + beatCount; ++b) {
        for (const AnalysisNote& entry : measure.beats.at(static_cast<std::size_t>(b)).entries)
            notes += IsShownNote(entry) ? 1 : 0;
    }
    return notes == 1 ? 1 : 0;
}

// A nonzero mark takes the entries out of the beams: the stem passes close the running group
// before such an entry and give it a group of its own.
void CMeasureAnalyzer::SetBeamAlone(AnalysisBeat& beat, int alone) {
    for (AnalysisNote& entry : beat.entries)
        entry.BeamAlone = alone;
}

// Finds the first entry that starts at split 4 and lasts 8 or 12 splits. fewBefore tells whether
// at most one shown note precedes it, and is false when there is no such entry.
int CMeasureAnalyzer::FindSyncopation(const AnalysisBeat& beat, bool& fewBefore) {
    int notesBefore = 0;
    for (std::size_t i = 0; i < beat.entries.size(); ++i) {
        const AnalysisNote& entry = beat.entries[i];
        if (entry.StartSplit == 4 && (entry.DurSplit == 8 || entry.DurSplit == 12)) {
            fewBefore = notesBefore <= 1;
            return static_cast<int>(i);
        }
        notesBefore += IsShownNote(entry) ? 1 : 0;
    }
    fewBefore = false;
    return -1;
}

// Each beat is judged by itself, so these beams do not cross beats. Splitting at rests comes last
// because it reads the marks set by the steps before it.
void CMeasureAnalyzer::MarkBeaming(AnalysisMeasure& measure) {
    for (int b = 0; b < static_cast<int>(measure.beats.size()); ++b) {
        AnalysisBeat& beat = measure.beats[static_cast<std::size_t>(b)];
        const int alone = ExactlyOneNote(measure, b, 1);
        SetBeamAlone(beat, alone);
        if (alone != 0)
            continue;
        bool fewBefore = false;
        const int syncopated = FindSyncopation(beat, fewBefore);
        if (syncopated >= 0) {
            // From the syncopated note on, every entry stands alone. Notes before it keep their
            // beam only when there are at least two: a single note of 4 splits takes a flag, a
            // pair of 2 splits each stays beamed.
            for (int i = 0; i < static_cast<int>(beat.entries.size()); ++i)
                beat.entries[static_cast<std::size_t>(i)].BeamAlone = i < syncopated ? (fewBefore ? 1 : 0) : 1;
        }
        SplitBeamsAtRests(beat);
    }
}

void CMeasureAnalyzer::SplitBeamsAtRests(AnalysisBeat& beat) {
    // A beam over a rest would run through it: a drawn rest ends the beam, and
    // a note left without beamed neighbours takes its flag.
    AnalysisNote* only = nullptr;
    int count = 0;
    // Ends the part between two rests. For note, note, rest, note the first two stay beamed, while
    // the last is the only one in its part and is marked alone.
    const auto endPart = [&] {
        if (count == 1)
            only->BeamAlone = 1;
        only = nullptr;
        count = 0;
    };
    for (AnalysisNote& entry : beat.entries) {
        // A rest that GroupRests hid has DrawLines -1 and does not break the beam, which is why
        // SetRestCodes has to run before the beaming.
        if (entry.IsRest() && entry.DrawLines != -1) {
            entry.BeamAlone = 1;
            endPart();
        } else if (IsShownNote(entry) && entry.BeamAlone == 0) {
            only = &entry;
            ++count;
        }
    }
    endPart();
}

// Marks beams by beat group in two passes: a group with a single shown note stands alone, then
// groups of three are refined by the length of each beat's first entry, where 4 splits are one
// eighth beat and 8 are two. Each beat of a group must exist, and in groups of three must hold an
// entry, or at() throws.
void CMeasureAnalyzer::MarkBeamingEighths(AnalysisMeasure& measure, int numerator) {
    std::vector<int> groups;
    CMusicScore::GetBeatGroups(groups, numerator, 8, 0);
    const auto beat = [&](int b) -> AnalysisBeat& { return measure.beats.at(static_cast<std::size_t>(b)); };
    const auto firstEntry = [&](int b) -> AnalysisNote& { return beat(b).entries.at(0); };
    int first = 0;
    for (const int size : groups) {
        const int alone = ExactlyOneNote(measure, first, size);
        for (int b = first; b < first + size; ++b)
            SetBeamAlone(beat(b), alone);
        first += size;
    }
    first = 0;
    for (const int size : groups) {
        const int b0 = first;
        first += size;
        if (size != 3)
            continue;
        const int d0 = firstEntry(b0).DurSplit;
        const int d1 = firstEntry(b0 + 1).DurSplit;
        const int d2 = firstEntry(b0 + 2).DurSplit;
        // An eighth and a quarter, in either order, fill the group and leave nothing to beam, so
        // the first entry of each beat is marked alone.
        if ((d0 == 4 && d1 == 8) || (d0 == 8 && d2 == 4)) {
            for (int b = b0; b < b0 + 3; ++b)
                firstEntry(b).BeamAlone = 1;
        }
        // After a leading quarter, a third beat that does not start with a plain eighth is beamed
        // within itself, unless it has just one note.
        if (d0 == 8 && d2 != 4) {
            firstEntry(b0).BeamAlone = 1;
            SetBeamAlone(beat(b0 + 2), ExactlyOneNote(measure, b0 + 2, 1));
        }
        if (d0 == 4)
            continue;
        // The mirrored case: a quarter on the second beat stands alone, and the first beat, which
        // does not start with a plain eighth, is beamed within itself.
        if (d1 == 8) {
            SetBeamAlone(beat(b0), ExactlyOneNote(measure, b0, 1));
            firstEntry(b0 + 1).BeamAlone = 1;
        }
    }
}

// True once the grid holds a width for each beat and each split, for example 3 and 24 for three
// beats of eight splits. Until then grid offsets are not asked for.
bool CMeasureAnalyzer::HasLaidOutWidths(int measure) const {
    const MeasureStepInfo& record = m_grid.GetMeasure(measure);
    const std::size_t beats = static_cast<std::size_t>(std::max<int>(record.numerator, 0));
    return record.beatWidths.size() >= beats &&
           record.splitWidths.size() >= beats * static_cast<std::size_t>(record.nSplitsPerBeat);
}

namespace {

// The x of a point of the measure in the scroll view's grid at zoom 1, counted
// from the measure's own start: only the proportions of x within a measure
// matter to the beam slopes, and so a measure's analysis does not depend on the
// widths of the measures before it.
int MeasureLocalX(const CMeasureInfo& grid, int measure, int offset) {
    // The measure serves as its own reference, which makes the offset local. The cast cuts the
    // scaled sum to a whole number.
    return static_cast<int>(static_cast<float>(grid.OffsetFromReference(measure, offset, measure)) *
                                grid.GetScrollScale() +
                            static_cast<float>(kScrollViewOriginX));
}

} // namespace

// Gives a single point where the list from GridPointXs has no value. With even splits, eight to a
// beat, beat 1 and split 4 lie 12 split widths from the origin.
int CMeasureAnalyzer::GridPointX(int measure, int beat, int split) const {
    // Before the bar widths are first laid out, even splits stand in.
    if (!HasLaidOutWidths(measure))
        return kScrollViewOriginX + (beat * SplitsPerBeat(measure) + split) * kEvenSplitWidth;
    return MeasureLocalX(m_grid, measure,
                         m_grid.GetPointOffsetInMeasure(measure, beat, split, CMeasureInfo::kGridPoint));
}

// Fills a measure's list on first use. An empty list means not yet computed: a measure without
// widths stays empty, is tried again on the next call, and sends PositionBeat to GridPointX. The
// lists are dropped only when the measure count changes, so they hold only while the grid's widths
// stay the same.
const std::vector<int>& CMeasureAnalyzer::GridPointXs(int measure) {
    // Every track of one analysis shares the grid, which the analysis leaves as it is.
    if (m_gridPointXs.size() != static_cast<std::size_t>(m_grid.GetMeasureCount()))
        m_gridPointXs.assign(static_cast<std::size_t>(m_grid.GetMeasureCount()), {});
    std::vector<int>& xs = m_gridPointXs.at(static_cast<std::size_t>(measure));
    if (xs.empty() && HasLaidOutWidths(measure)) {
        m_grid.GetGridPointOffsets(measure, xs);
        for (int& x : xs)
            x = MeasureLocalX(m_grid, measure, x);
    }
    return xs;
}

void CMeasureAnalyzer::PositionBeat(AnalysisMeasure& measure, int measureIndex, int beat, int clef,
                                    const std::vector<int>& pointXs) const {
    const int splits = SplitsPerBeat(measureIndex);
    for (AnalysisNote& entry : measure.beats.at(static_cast<std::size_t>(beat)).entries) {
        // The list runs through the measure split by split: with eight splits per beat, beat 2 and
        // split 4 are point 20. A start outside its beat would hit another beat's point, so it
        // goes to GridPointX instead.
        const std::size_t point = static_cast<std::size_t>(beat * splits + entry.StartSplit);
        entry.X = entry.StartSplit >= 0 && entry.StartSplit < splits && point < pointXs.size()
                      ? pointXs[point]
                      : GridPointX(measureIndex, beat, entry.StartSplit);
        entry.nY1hStf = static_cast<std::int16_t>(StaffLineOf(clef, entry.EvIndex));
        if (entry.EvIndex == -1)
            continue;
        for (midi::AnalysisChordNote& member : entry.members)
            member.nY1hStf = static_cast<std::int16_t>(StaffLineOf(clef, member.EvIndex));
    }
}

// Treats each beat as its own stem group. Directions must be set before beam lines, which choose
// the measured chord note and the side of the stem by StemUp.
void CMeasureAnalyzer::PositionNotes(AnalysisMeasure& measure, int measureIndex, const std::vector<int>& pointXs,
                                     StemScratch& scratch) const {
    const int clef = m_track->Settings().GetClefChange(measureIndex);
    const int beats = static_cast<int>(measure.beats.size());
    for (int b = 0; b < beats; ++b)
        PositionBeat(measure, measureIndex, b, clef, pointXs);
    for (int b = 0; b < beats; ++b) {
        SetStemDirections(measure, measureIndex, b, b + 1, scratch);
        SetBeamLines(measure, b, b + 1, scratch);
    }
}

// Takes the same steps over the beat groups that MarkBeamingEighths marked, so a beam can span all
// beats of a group.
void CMeasureAnalyzer::PositionNotesEighths(AnalysisMeasure& measure, int measureIndex, int numerator,
                                            const std::vector<int>& pointXs, StemScratch& scratch) const {
    const int clef = m_staffClef;
    std::vector<int> groups;
    CMusicScore::GetBeatGroups(groups, numerator, 8, 0);
    int first = 0;
    for (const int size : groups) {
        for (int b = first; b < first + size; ++b)
            PositionBeat(measure, measureIndex, b, clef, pointXs);
        SetStemDirections(measure, measureIndex, first, first + size, scratch);
        SetBeamLines(measure, first, first + size, scratch);
        first += size;
    }
}

// Gives the notes of a beam group one direction. An entry marked alone closes the group before it
// and, if visible, forms a group of one. Merged tie pieces take part as well, since only event and
// length are tested here.
void CMeasureAnalyzer::SetStemDirections(AnalysisMeasure& measure, int measureIndex, int firstBeat, int endBeat,
                                         StemScratch& scratch) const {
    std::vector<AnalysisNote*>& notes = scratch.notes;
    std::vector<std::pair<int, int>>& positions = scratch.positions;
    const auto decide = [&] {
        const int up = StemDirection(positions, measureIndex);
        for (AnalysisNote* note : notes)
            note->StemUp = up;
        notes.clear();
        positions.clear();
    };
    for (int b = firstBeat; b < endBeat; ++b) {
        for (AnalysisNote& entry : measure.beats.at(static_cast<std::size_t>(b)).entries) {
            const bool visible = entry.EvIndex != -1 && entry.DurSplit != -1;
            const bool alone = entry.BeamAlone != 0 || entry.TripletAlone != 0;
            if (alone)
                decide();
            if (!visible)
                continue;
            notes.push_back(&entry);
            positions.emplace_back(HighestNote(entry), entry.nY1hStf);
            if (alone)
                decide();
        }
    }
    // Settles the notes still open and leaves the scratch vectors empty for the next group.
    decide();
}

// A bar setting of 1 forces stems down, even for percussion; a setting of 2 forces them up.
int CMeasureAnalyzer::StemDirection(const std::vector<std::pair<int, int>>& group, int measureIndex) const {
    const int setting = m_track->Settings().GetBarStemSetting(measureIndex);
    if (setting == 1)
        return 0;
    if (setting == 2 || m_staffClef == ClefItem::kPercussion)
        return 1;
    // Both distances are counted from the middle line, 0. A highest note of 3 and a lowest of -4
    // give depth 4 against top 3, so stems go up; equal distances give stems down.
    int top = 0;
    int depth = 0;
    for (const auto& [highest, lowest] : group) {
        top = std::max(top, highest);
        depth = std::max(depth, -lowest);
    }
    return depth > top ? 1 : 0;
}

// Collects a record for each shown note, lets BeamLine compute the stem ends and writes them back
// through the beat and entry indices. Groups break at the same entries as in SetStemDirections, so
// the records of a group share one direction, which BeamLine reads from the first record alone.
void CMeasureAnalyzer::SetBeamLines(AnalysisMeasure& measure, int firstBeat, int endBeat, StemScratch& scratch) {
    std::vector<StemRecord>& records = scratch.records;
    const auto close = [&] {
        BeamLine(records, 0);
        for (const StemRecord& record : records) {
            measure.beats.at(static_cast<std::size_t>(record.beat))
                .entries.at(static_cast<std::size_t>(record.entry))
                .StemEnd = record.result;
        }
        records.clear();
    };
    for (int b = firstBeat; b < endBeat; ++b) {
        const auto& entries = measure.beats.at(static_cast<std::size_t>(b)).entries;
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            const AnalysisNote& entry = entries[static_cast<std::size_t>(i)];
            const bool alone = entry.BeamAlone != 0 || entry.TripletAlone != 0;
            if (alone)
                close();
            if (!IsShownNote(entry))
                continue;
            // The height is that of the chord note nearest the stem's end: the highest for stems
            // up, the entry's own note for stems down.
            records.push_back({entry.StemUp != 0 ? HighestNote(entry) : entry.nY1hStf, entry.X, b, i, entry.DrawLines,
                               0.0f, entry.StemUp});
            if (alone)
                close();
        }
    }
    close();
    // Scans the whole measure, so the call after the last group leaves the final extents; earlier
    // calls can still read beats that are not laid out.
    SetExtents(measure);
}

void CMeasureAnalyzer::SetExtents(AnalysisMeasure& measure) {
    // The extents cover at least the five staff lines, whose outer ones lie 4 positions from the
    // middle.
    float top = 4.0f;
    float bottom = -4.0f;
    const auto take = [&](float value) {
        top = std::max(top, value);
        bottom = std::min(bottom, value);
    };
    for (const AnalysisBeat& beat : measure.beats) {
        for (const AnalysisNote& entry : beat.entries) {
            if (!IsShownNote(entry))
                continue;
            take(static_cast<float>(entry.nY1hStf));
            take(entry.StemUp != 0 ? entry.StemEnd
                                   : static_cast<float>(midi::FindChordNoteY(entry.members)));
        }
    }
    measure.TopExtent = top;
    measure.BottomExtent = bottom;
}

// Computes stem ends in staff positions for a lone stem, a flat beam or a slanted one. Mode 1 uses
// shorter stems and half the slant. Returns 0 for an empty group, else 1.
int CMeasureAnalyzer::BeamLine(std::vector<StemRecord>& records, int mode) {
    if (records.empty())
        return 0;
    const float stem = static_cast<float>(StemLength(mode));
    const float slope = mode == 1 ? 0.5f : 1.0f;
    const float extra = ExtraStemLength(records, mode);
    const bool up = records.front().up != 0;
    if (records.size() == 1) {
        // In mode 0 a note at -9 with its stem up would end at -2 and is raised to 0. The extra
        // length is 0 for a single record.
        StemRecord& record = records.front();
        record.result = up ? static_cast<float>(record.y) + stem + extra : static_cast<float>(record.y) - stem - extra;
        // A lone stem reaches at least the middle line.
        if (mode == 0 && (up ? record.result < 0.0f : record.result > 0.0f))
            record.result = 0.0f;
        return 1;
    }
    const float distance = extra + (mode == 1 ? 3.5f : 5.0f);
    const auto [lowest, highest] = std::minmax_element(
        records.begin(), records.end(), [](const StemRecord& a, const StemRecord& b) { return a.y < b.y; });
    // Measured from the note nearest the beam, so the other stems only get longer. Stems up over
    // notes at 1 and 3 with up to two lines give 3 + 5 = 8.
    float base = up ? static_cast<float>(highest->y) + distance : static_cast<float>(lowest->y) - distance;
    if (mode == 0 && (up ? base < 0.0f : base > 0.0f))
        base = 0.0f;
    const StemRecord& first = records.front();
    const StemRecord& last = records.back();
    const bool rising = last.y > first.y;
    const bool falling = last.y < first.y;
    bool flat = first.y == last.y;
    // Three notes also get a flat beam when two equal neighbours are the ones nearest it: with
    // stems up, 2, 2, 0 is flat while 0, 0, 2 slants.
    if (records.size() == 3) {
        const int y0 = records[0].y;
        const int y1 = records[1].y;
        const int y2 = records[2].y;
        flat = flat || (up ? (y0 == y1 && falling) || (y1 == y2 && rising)
                           : (y0 == y1 && rising) || (y1 == y2 && falling));
    }
    const float span = static_cast<float>(last.x - first.x);
    // The span test also keeps the divisions below from dividing by zero when first and last share
    // an x.
    if (flat || span == 0.0f) {
        const float offset = up ? (mode == 1 ? 0.5f : 1.0f) : (mode == 1 ? -0.5f : -1.5f);
        for (StemRecord& record : records)
            record.result = base + offset;
        return 1;
    }
    // The beam leans from base away from the notes, by slope in total however wide the interval
    // is. Stems up over 1 and 3 end at 8 and 9; a note halfway between them in x would end at 8.5.
    for (StemRecord& record : records) {
        const float fromFirst = static_cast<float>(record.x - first.x) / span;
        const float toLast = static_cast<float>(last.x - record.x) / span;
        if (rising)
            record.result = up ? base + slope * fromFirst : base - slope * toLast;
        else
            record.result = up ? base + slope * toLast : base - slope * fromFirst;
    }
    return 1;
}

// Needs final positions and stem directions, and members sorted from low to high. In a chord of 0,
// 1, 2 only the middle note moves: its neighbour on the far side stays because the note before it
// has already moved.
void CMeasureAnalyzer::DisplaceSeconds(AnalysisNote& entry) {
    entry.bTwoStf = 0;
    if (entry.members.empty())
        return;
    // Walks the chord from the note at the stem's foot towards its end; a note a
    // step beyond a note kept in place moves to the stem's other side.
    const int direction = entry.StemUp != 0 ? 1 : -1;
    const auto place = [direction](std::int8_t& shifted, int position, int& previous, int& previousShift) {
        // Only a distance of exactly one step counts, so unisons and thirds stay in place.
        shifted = ((position - previous) * direction == 1 && previousShift == 0) ? 1 : 0;
        previous = position;
        previousShift = shifted;
    };
    if (entry.StemUp != 0) {
        int previous = entry.nY1hStf;
        int previousShift = 0;
        for (midi::AnalysisChordNote& member : entry.members)
            place(member.bTwoStf, member.nY1hStf, previous, previousShift);
        return;
    }
    // With the stem down the walk starts here, so this note stays in place and its flag is cleared
    // directly; the entry's own note comes last.
    midi::AnalysisChordNote& highest = entry.members.back();
    highest.bTwoStf = 0;
    int previous = highest.nY1hStf;
    int previousShift = 0;
    for (auto it = entry.members.rbegin() + 1; it != entry.members.rend(); ++it)
        place(it->bTwoStf, it->nY1hStf, previous, previousShift);
    place(entry.bTwoStf, entry.nY1hStf, previous, previousShift);
}

void CMeasureAnalyzer::PlaceDots(AnalysisNote& entry) {
    // Codes 1, 4 and 5 are the dotted lengths of LongNoteCode. For a code outside this test,
    // DotShift keeps its value.
    const int code = entry.DrawCode;
    if (code != 1 && code != 2 && code != 4 && code != 5)
        return;
    if (entry.IsRest())
        return;
    // Even positions are lines, counted from the middle line at 0. Comparing with 0 also works
    // below it, where an odd position leaves -1.
    const auto onLine = [](int position) { return position % 2 == 0; };
    if (entry.members.empty()) {
        entry.DotShift = onLine(entry.nY1hStf) ? 1 : 0;
        return;
    }
    // From the top note down: a dot on a line moves into the space above, or
    // below when the space above is taken.
    const auto shift = [&](int position, int above, int aboveShift) -> int {
        // For a chord of 0, 1, 2 from the top: 2 is on a line and its dot goes up to 3; 1 keeps
        // its dot in its own space; 0 is on a line with the space above taken, so its dot goes
        // down to -1.
        const int gap = above - position;
        // A dot in a space moves only when the note one or two steps above has sent its own dot
        // down into that space.
        if (!onLine(position))
            return ((gap == 1 || gap == 2) && aboveShift == -1) ? -1 : 0;
        if ((gap == 1 && aboveShift != 1) || (gap == 2 && aboveShift == -1))
            return -1;
        return 1;
    };
    // A pretended neighbour two steps higher, without a shift, meets none of the exceptions, so
    // the top note's dot goes up from a line or stays in its space.
    int above = entry.members.back().nY1hStf + 2;
    int aboveShift = 0;
    for (auto it = entry.members.rbegin(); it != entry.members.rend(); ++it) {
        it->DotShift = static_cast<std::int8_t>(shift(it->nY1hStf, above, aboveShift));
        above = it->nY1hStf;
        aboveShift = it->DotShift;
    }
    entry.DotShift = static_cast<std::int8_t>(shift(entry.nY1hStf, above, aboveShift));
}
