// The horizontal layout of the bar grid: the widths of margins, signature areas,
// beats and splits, the measures' x positions, and the offsets of grid points.
#include "model/MeasureInfo.h"

#include "model/LyricSpacing.h"
#include "model/MeasureAnalyzer.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace {

constexpr int kDefaultSplitWidth = 20;
// The first split of a beat gets double room in split mode: with 4 splits a beat starts out as 40
// + 20 + 20 + 20 = 100 wide, against 4 * 20 = 80 in beat mode.
constexpr int kBeatStartSplitWidth = 40;
constexpr int kKeyAreaWidth = 320;
constexpr int kWideKeyAreaWidth = 416;
constexpr int kMeterAreaWidth = 136;
constexpr int kLeftMargin = 80;
constexpr int kRightMargin = 50;
constexpr int kEqualSplitWidth = 30;

// The room a note of the length (in splits) needs in beat mode and split mode.
int MinimumWidth(int splits, int layoutMode) {
    // The result is the width of one split, not of the whole note. A 1-split note in beat mode
    // asks for 60 per split, which makes a beat of 4 splits 240 wide. The fallback of 20 equals
    // the default split width, so it raises nothing after a reset.
    const bool beatMode = layoutMode == CMeasureInfo::kBeatMode;
    switch (splits) {
    case 1: return 60;
    case 2:
    case 3: return 50;
    case 4:
    case 6: return beatMode ? 30 : 48;
    case 5: return 20;
    case 7: return beatMode ? 30 : 50;
    case 8: return beatMode ? 20 : 40;
    default: return 20;
    }
}

// In beat mode, the offset of a step within its beat.
int BeatStepOffset(const MeasureStepInfo& record, int beat, int step) {
    // The beat's width is stored per split, so the step multiplies it directly: step 3 at width 30
    // and factor 1.5 gives 90 * 1.5 = 135. The fraction is cut off.
    return static_cast<int>(static_cast<float>(step * record.beatWidths.at(static_cast<std::size_t>(beat))) *
                            record.widthFactor);
}

// Mode 1 shows the sign whether or not it changed, mode 0 shows it only at a change while changes
// are switched on, and other modes hide it.
bool IsShown(int displayMode, int showChanges, int changed) {
    return displayMode == 1 || (displayMode == 0 && showChanges == 1 && changed != 0);
}

// The largest magnitude below which every whole number is a float.
constexpr std::int64_t kLargestExactFloat = std::int64_t{1} << 24;

// A running sum of a measure's widths with the next width, scaled by the factor.
int AddScaledWidth(int sum, std::int32_t width, float factor) {
    // The fraction is dropped at each addition, so the order and number of steps matter. Two
    // widths of 15 at factor 1.5 give 22 and then 44, not 45. Code that sums widths has to go
    // through the same steps to land on the same pixel.
    return static_cast<int>(static_cast<float>(sum) + static_cast<float>(width) * factor);
}

} // namespace

bool CMeasureInfo::IsKeyShown(int m) const {
    const MeasureStepInfo& record = GetMeasure(m);
    // In the measure after a pickup, a change to the key that the pickup already has does not
    // count, so the sign is not repeated. A really different key is still shown there.
    const bool changed = record.keyChanged != 0 && !(IsMarkedAtStart(m) && record.key == GetMeasure(0).key);
    return IsShown(record.keyDisplayMode, m_showChanges, changed ? 1 : 0);
}

bool CMeasureInfo::IsMeterShown(int m) const {
    const MeasureStepInfo& record = GetMeasure(m);
    // Unlike the key, a meter change right after a pickup is left out without comparing the
    // meters. Display mode 1 still shows it.
    return IsShown(record.meterDisplayMode, m_showChanges, record.meterChanged != 0 && !IsMarkedAtStart(m) ? 1 : 0);
}

bool CMeasureInfo::IsMarkedAtStart(int m) const { return m == 1 && HasPickupMeasure(); }

// The index counts beats in beat mode and splits in the other modes. A beat's stored width is per
// split, hence the factor nSplitsPerBeat: 4 splits of 20 add 80.
int CMeasureInfo::AddWidth(const MeasureStepInfo& record, int sum, int index) const {
    const std::size_t at = static_cast<std::size_t>(index);
    const std::int32_t width =
        m_layoutMode == kBeatMode ? record.nSplitsPerBeat * record.beatWidths.at(at) : record.splitWidths.at(at);
    return AddScaledWidth(sum, width, record.widthFactor);
}

int CMeasureInfo::SumWidths(const MeasureStepInfo& record, int count) const {
    if (count <= 0)
        return 0;
    // The mode and the range are asked once: every note placed on a page sums
    // the widths before it.
    const bool beats = m_layoutMode == kBeatMode;
    const std::vector<std::int32_t>& widths = beats ? record.beatWidths : record.splitWidths;
    // Checks the highest index once and throws if the list is too short, so that the loops below
    // can use unchecked indexing.
    static_cast<void>(widths.at(static_cast<std::size_t>(count - 1)));
    const std::int32_t perWidth = beats ? record.nSplitsPerBeat : 1;
    if (record.widthFactor == 1.0f) {
        // Unscaled, the float sum is the whole-number sum while every term and
        // every partial sum is a whole number a float holds exactly: add them as
        // integers, without a conversion chained through each step.
        std::int64_t whole = 0;
        bool exact = true;
        for (std::size_t index = 0; index < static_cast<std::size_t>(count); ++index) {
            const std::int64_t width = std::int64_t{perWidth} * widths[index];
            whole += width;
            // Partial sums are tested as well as terms: many small widths can together pass 2^24,
            // where the float sum starts to round. One miss sends the whole sum to the stepwise
            // loop.
            exact &= std::llabs(width) <= kLargestExactFloat && std::llabs(whole) <= kLargestExactFloat;
        }
        if (exact)
            return static_cast<int>(whole);
    }
    // The stepwise sum cuts off fractions exactly as AddWidth does, which keeps these sums equal
    // to the offsets from GetGridPointOffsets.
    int sum = 0;
    for (std::size_t index = 0; index < static_cast<std::size_t>(count); ++index)
        sum = AddScaledWidth(sum, perWidth * widths[index], record.widthFactor);
    return sum;
}

// Hidden signature areas take no room. With the widths that ResetWidths sets, a measure that shows
// both signs has 80 + 320 + 136 = 536 before its first beat.
int CMeasureInfo::GridLeadWidth(int m) const {
    const MeasureStepInfo& record = GetMeasure(m);
    return record.leftMargin + (IsKeyShown(m) ? record.keySteps : 0) + (IsMeterShown(m) ? record.meterSteps : 0);
}

// Gives in one pass the values that GetPointOffsetInMeasure finds one by one for kGridPoint,
// ordered by beat and then step. In beat mode with lead 80, 4 splits and width 20 the offsets are
// 80, 100, 120, 140, and the next beat starts at 160.
void CMeasureInfo::GetGridPointOffsets(int m, std::vector<int>& offsets) const {
    const MeasureStepInfo& record = GetMeasure(m);
    const int lead = GridLeadWidth(m);
    offsets.clear();
    int sum = 0;
    for (int beat = 0; beat < record.numerator; ++beat) {
        for (int step = 0; step < record.nSplitsPerBeat; ++step) {
            if (m_layoutMode == kBeatMode) {
                offsets.push_back(lead + sum + BeatStepOffset(record, beat, step));
            } else {
                // The offset is stored before its own split is added, since a grid point stands at
                // the left edge of its split.
                offsets.push_back(lead + sum);
                sum = AddWidth(record, sum, beat * record.nSplitsPerBeat + step);
            }
        }
        if (m_layoutMode == kBeatMode)
            sum = AddWidth(record, sum, beat);
    }
}

int CMeasureInfo::GetSplitCount(int m) const {
    const MeasureStepInfo& record = GetMeasure(m);
    return record.numerator * record.nSplitsPerBeat;
}

// The count passed on has to fit the list that SumWidths picks: beats in beat mode, otherwise all
// splits of the measure.
int CMeasureInfo::GetBeatsWidth(int m) const {
    const MeasureStepInfo& record = GetMeasure(m);
    return SumWidths(record, m_layoutMode == kBeatMode ? record.numerator : GetSplitCount(m));
}

// The width before scaling. UpdatePositions derives both x and scale from it, so it must not
// depend on either.
int CMeasureInfo::GetMeasureWidth(int m) const {
    const MeasureStepInfo& record = GetMeasure(m);
    return GridLeadWidth(m) + GetBeatsWidth(m) + record.rightMargin;
}

// Adds the plain widths first and applies factor and scale once at the end, so rounding can make
// it differ slightly from the distance between two grid points.
int CMeasureInfo::GetBeatWidth(int m, int beat) const {
    const MeasureStepInfo& record = GetMeasure(m);
    int width = 0;
    if (m_layoutMode == kBeatMode) {
        width = record.nSplitsPerBeat * record.beatWidths.at(static_cast<std::size_t>(beat));
    } else {
        for (int s = 0; s < record.nSplitsPerBeat; ++s)
            width += record.splitWidths.at(static_cast<std::size_t>(beat * record.nSplitsPerBeat + s));
    }
    return static_cast<int>(static_cast<float>(width) * record.widthFactor * record.scale);
}

// The stored width without factor or scale; in beat mode all steps of a beat share one value.
int CMeasureInfo::GetStepWidth(int m, int beat, int step) const {
    const MeasureStepInfo& record = GetMeasure(m);
    if (m_layoutMode == kBeatMode)
        return record.beatWidths.at(static_cast<std::size_t>(beat));
    return record.splitWidths.at(static_cast<std::size_t>(beat * record.nSplitsPerBeat + step));
}

int CMeasureInfo::GetPointOffsetInMeasure(int m, int beat, int step, int kind) const {
    const MeasureStepInfo& record = GetMeasure(m);
    switch (kind) {
    case kGridPoint:
        if (m_layoutMode == kBeatMode)
            return GridLeadWidth(m) + SumWidths(record, beat) + BeatStepOffset(record, beat, step);
        return GridLeadWidth(m) + SumWidths(record, beat * record.nSplitsPerBeat + step);
    case kMeasureEdge:
        return 0;
    case kAfterMargin:
        return record.leftMargin;
    case kAfterKey:
        return record.leftMargin + (IsKeyShown(m) ? record.keySteps : 0);
    case kBeatsEnd:
        // The distance between two measure starts is the full measure width, so taking off the
        // right margin leaves the end of the last beat. This relies on x values that
        // UpdatePositions has refreshed since the last width change.
        return GetMeasure(m + 1).x - record.x - record.rightMargin;
    default:
        return 0;
    }
}

int CMeasureInfo::GetPointOffset(int m, int beat, int step, int reference, int kind) const {
    return OffsetFromReference(m, GetPointOffsetInMeasure(m, beat, step, kind), reference);
}

int CMeasureInfo::OffsetFromReference(int m, int inMeasure, int reference) const {
    // With fixed widths, measures stand m_fixedWidth apart and only the part inside the measure is
    // scaled. For a fixed width of 1000 and scale 2, an inner offset of 80 two measures after the
    // reference gives 160 + 2000 = 2160. Otherwise the stored x values give the distance and scale
    // plays no part.
    if (m_fixedWidthMode != 0)
        return static_cast<int>(static_cast<float>(inMeasure) * GetMeasure(m).scale +
                                static_cast<float>(static_cast<int>(static_cast<float>(m - reference) * m_fixedWidth)));
    return GetMeasure(m).x - GetMeasure(reference).x + inMeasure;
}

// Lays the measures end to end from 0. It has to run after a change to widths, margins or shown
// signs, because x and scale are stored and not worked out on request.
void CMeasureInfo::UpdatePositions() {
    int x = 0;
    for (int m = 0; m < GetMeasureCount(); ++m) {
        MeasureStepInfo& record = GetMeasure(m);
        record.x = x;
        const int width = GetMeasureWidth(m);
        x += width;
        // The scale stretches or shrinks the measure to the fixed width: 1000 over a measure of
        // 500 gives 2. An empty measure keeps 1, which avoids a division by 0.
        record.scale = m_fixedWidthMode != 0 && width != 0 ? m_fixedWidth / static_cast<float>(width) : 1.0f;
    }
}

// Besides resetting values, this fits both lists to the measure's present meter, which the other
// width code relies on when it indexes them. It covers all measures from first to the end; a
// negative first counts as 0. Margins and width factor stay as they are.
int CMeasureInfo::ResetStepWidths(int first) {
    for (int m = std::max(first, 0); m < GetMeasureCount(); ++m) {
        MeasureStepInfo& record = GetMeasure(m);
        const int spb = record.nSplitsPerBeat;
        record.beatWidths.assign(static_cast<std::size_t>(record.numerator), kDefaultSplitWidth);
        record.splitWidths.assign(static_cast<std::size_t>(record.numerator * spb), kDefaultSplitWidth);
        // Steps from beat to beat: 3 beats of 4 splits give 12 entries, of which 0, 4 and 8 become
        // wide.
        for (std::size_t s = 0; s < record.splitWidths.size(); s += static_cast<std::size_t>(std::max(spb, 1)))
            record.splitWidths[s] = kBeatStartSplitWidth;
        record.keySteps = IsWideKey(record.key) ? kWideKeyAreaWidth : kKeyAreaWidth;
        record.meterSteps = kMeterAreaWidth;
    }
    return 1;
}

// Keeps the lengths of the lists and only refills them, so it does not adapt to a changed meter as
// ResetStepWidths does. It also gives beat starts and wide keys no extra room.
void CMeasureInfo::ResetWidths(int flag) {
    m_widthResetFlag = flag;
    for (MeasureStepInfo& record : m_measures) {
        std::fill(record.beatWidths.begin(), record.beatWidths.end(), kDefaultSplitWidth);
        std::fill(record.splitWidths.begin(), record.splitWidths.end(), kDefaultSplitWidth);
        record.widthFactor = 1.0f;
        record.keySteps = kKeyAreaWidth;
        record.meterSteps = kMeterAreaWidth;
        record.leftMargin = kLeftMargin;
        record.rightMargin = kRightMargin;
    }
}

void CMeasureInfo::AnalyzeTracks(int currentOnly, int lyricPass) {
    const std::vector<int>& visible = m_song.GetVisibleTracks();
    if (visible.empty())
        return;
    // This branch neither looks at the other tracks nor reapplies the verse texts, whatever
    // lyricPass says.
    if (currentOnly != 0) {
        if (m_song.GetCurrentTrack() >= 0)
            CMeasureAnalyzer(m_song).AnalyzeTrack(m_song.GetCurrentTrack());
        return;
    }
    // When no track has been analysed yet (an opened song), the analyses are
    // built together in the huge pages of one arena, which saves page faults.
    // Later runs analyse each track again in the room its analysis holds, so an
    // arena lives no longer than the tracks first analysed in it: a track that
    // an edit replaced keeps only its own analysis, as before, in the undo history.
    const bool fresh = std::all_of(visible.begin(), visible.end(), [this](int index) {
        // A missing track counts as not analysed, so it does not keep the others from sharing an
        // arena.
        const midi::CMidiTrack* track = m_song.GetTrack(index);
        return track == nullptr || track->GetNotationStructure().empty();
    });
    CMeasureAnalyzer analyzer(m_song, fresh ? std::make_shared<CHugePageArena>() : nullptr);
    for (int index : visible)
        analyzer.AnalyzeTrack(index);
    // Runs after the loop, when each visible track has been through the analyzer.
    if (lyricPass != 0)
        m_song.ReapplyVerseTexts();
}

// The order matters: the reset needs the final measure count, the minimum widths build on reset
// lists and on the analysis, and the positions sum up the finished widths.
void CMeasureInfo::AnalyzeAndPlace() {
    UpdateMeasureCount(0, 60);
    ResetStepWidths(0);
    AnalyzeTracks(0, 1);
    UpdateMinWidths();
    UpdatePositions();
}

void CMeasureInfo::RaiseWidthsFor(int m, midi::AnalysisMeasure& analysed) {
    MeasureStepInfo& record = GetMeasure(m);
    const int spb = record.nSplitsPerBeat;
    for (std::size_t e = 0; e < analysed.beats.size(); ++e) {
        for (midi::AnalysisNote& entry : analysed.beats[e].entries) {
            // A value other than -1 in reserved replaces the minimum taken from the note's length.
            // LayoutSplits leaves such entries alone.
            const int minimum = entry.reserved != -1 ? entry.reserved : MinimumWidth(entry.DurSplit, m_layoutMode);
            if (m_layoutMode == kBeatMode) {
                std::int32_t& width = record.beatWidths.at(e);
                // Widths only grow here, so across all notes and tracks the most demanding one
                // decides.
                width = std::max(width, minimum);
                continue;
            }
            // The new start is stored in the analysis itself, which is why the measure is passed
            // as non-const; LayoutSplits then reads the same start.
            if (entry.StartSplit < 0)
                entry.StartSplit = 4;
            std::int32_t& width =
                record.splitWidths.at(static_cast<std::size_t>(entry.StartSplit) + e * static_cast<std::size_t>(spb));
            // Compares the width as drawn but stores an unscaled one. For a 4-split note needing
            // 48, a width of 40 is enough at factor 1.5, since it is drawn as 60; at factor 1 it
            // becomes 48.
            if (static_cast<int>(static_cast<float>(width) * record.widthFactor) < minimum)
                width = minimum;
        }
    }
}

int CMeasureInfo::UpdateMinWidths() {
    // Equal mode ignores notes and lyrics: margins and signature areas vanish and each split is 30
    // wide. Only this branch places the measures directly.
    if (m_layoutMode == kEqualMode) {
        for (MeasureStepInfo& record : m_measures) {
            record.leftMargin = 0;
            record.rightMargin = 0;
            record.keySteps = 0;
            record.meterSteps = 0;
            std::fill(record.beatWidths.begin(), record.beatWidths.end(), kEqualSplitWidth);
            std::fill(record.splitWidths.begin(), record.splitWidths.end(), kEqualSplitWidth);
        }
        UpdatePositions();
        return 1;
    }
    // Both steps only raise widths, and the lyrics come last so that they start from the room the
    // notes already have. To let a measure get narrower, its widths must be reset beforehand.
    RaiseWidths(0, GetMeasureCount());
    LayoutSplits(m_minNoteSpacing, 0, GetMeasureCount());
    WidenForLyrics();
    return 1;
}

int CMeasureInfo::UpdateMinWidths(int first, int end) {
    first = std::max(first, 0);
    end = std::min(end, GetMeasureCount());
    // A reset of the step widths reaches past the measures: all are raised again.
    if (m_layoutMode == kEqualMode || first >= end || !RaiseWidths(first, end))
        return UpdateMinWidths();
    LayoutSplits(m_minNoteSpacing, first, end);
    WidenForLyrics();
    return 1;
}

bool CMeasureInfo::RaiseWidths(int first, int end) {
    bool kept = true;
    for (int index : m_song.GetVisibleTracks()) {
        midi::CMidiTrack* track = m_song.DerivedTrack(index);
        // Tracks with an accompaniment kind of 0 or more have no say in the widths, here and in
        // LayoutSplits.
        if (track == nullptr || track->Accompaniment().GetKind() >= 0)
            continue;
        midi::NotationStructure& structure = track->GetNotationStructure();
        // The analysis may cover fewer measures than asked for, so the loop stops at its end.
        const int measures = std::min(end, static_cast<int>(structure.size()));
        for (int m = first; m < measures; ++m) {
            midi::AnalysisMeasure& analysed = structure[static_cast<std::size_t>(m)];
            if (analysed.beats.size() != GetMeasure(m).beatWidths.size()) {
                // Repaired here; painting goes on, so this is reported without a box.
                std::cerr << "nBeatCount!=nMInfoBCount: track " << index << ", measure " << m << "\n";
                // This resets all measures from m onwards and so also wipes what earlier tracks
                // had raised there, even beyond end. The false result tells the ranged update to
                // start over.
                ResetStepWidths(m);
                kept = false;
            }
            RaiseWidthsFor(m, analysed);
        }
    }
    return kept;
}

void CMeasureInfo::WidenForLyrics() { CLyricSpacing(*this).WidenFor(m_song); }

// Gives split mode its spacing by note value on top of the minimum widths. Like RaiseWidthsFor, it
// takes the maximum, so the order of the tracks does not matter.
void CMeasureInfo::LayoutSplits(int spacing, int first, int endMeasure) {
    if (m_layoutMode != kSplitMode)
        return;
    const double gap = m_beatGap;
    for (int index : m_song.GetVisibleTracks()) {
        const midi::CMidiTrack* track = m_song.GetTrack(index);
        if (track == nullptr || track->Accompaniment().GetKind() >= 0)
            continue;
        const midi::NotationStructure& structure = track->GetNotationStructure();
        for (int m = first; m < std::min(endMeasure, static_cast<int>(structure.size())); ++m) {
            MeasureStepInfo& record = GetMeasure(m);
            const int spb = record.nSplitsPerBeat;
            const midi::AnalysisMeasure& analysed = structure[static_cast<std::size_t>(m)];
            for (int u = 0; u < static_cast<int>(analysed.beats.size()); ++u) {
                const auto& entries = analysed.beats[static_cast<std::size_t>(u)].entries;
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    const midi::AnalysisNote& entry = entries[i];
                    if (entry.reserved != -1)
                        continue;
                    const int idx = u * spb + entry.StartSplit;
                    // A dotted sixteenth takes room for its dot beside its flag.
                    const bool dotted = entry.DurX == 1 || entry.DurX == 2;
                    // With a spacing of 40, an entry with 2 lines gets 48, or 72 when dotted, one
                    // with 3 lines gets 52, and the rest get 40.
                    const int base = entry.Lines == 2 && dotted ? static_cast<int>(spacing * 1.8)
                                     : entry.Lines == 2         ? static_cast<int>(spacing * 1.2)
                                     : entry.Lines == 3         ? static_cast<int>(spacing * 1.3)
                                                                : spacing;
                    std::int32_t& width = record.splitWidths.at(static_cast<std::size_t>(idx));
                    width = std::max(width, base);
                    // Only the last entry of a beat goes on to receive the beat gap.
                    if (i + 1 != entries.size())
                        continue;
                    const int end = (u + 1) * spb;
                    // The closer the last note stands to the end of the beat, the fewer splits
                    // follow it to give room, so its own split gets more. With 4 splits, spacing
                    // 40 and gap 10, a last note on split 3 gets 70, on split 2 it gets 58, and
                    // earlier it gets 48.
                    const double wanted = idx == end - 1   ? spacing * 1.5 + gap
                                          : idx == end - 2 ? spacing * 1.2 + gap
                                                           : spacing + gap * 0.8;
                    width = std::max(width, static_cast<std::int32_t>(wanted));
                }
            }
        }
    }
}

int CMeasureInfo::GetMeasureAtX(int x, const GridXScale& scale) const {
    constexpr int kScrollOrigin = 100;
    int i = m_originMeasure;
    const int last = GetMeasureCount() - 1;
    // The test for the last measure comes first, so i + 1 stays within the grid. An x left of the
    // origin measure also yields the origin measure.
    if (i >= last || x <= MeasureToX(*this, i + 1, nullptr, kScrollOrigin, scale))
        return i;
    for (++i; i <= last; ++i) {
        if (MeasureToX(*this, i, nullptr, kScrollOrigin, scale) >= x)
            return i;
    }
    // An x beyond the start of the last measure belongs to the last measure.
    return last;
}
