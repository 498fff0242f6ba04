// The song's section plan and its section edits.
#include "accomp/SectionPlanner.h"

#include "accomp/MelodyChords.h"
#include "accomp/MeterStyles.h"
#include "accomp/PartTrackHost.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NotationStructure.h"
#include "model/NoteOnMessage.h"

#include <algorithm>
#include <array>

namespace midi {
namespace {

// A bar that is not listed gives 0 and so adds nothing to a candidate's weight.
int PercentAt(const std::vector<CSectionPlanner::BarPercent>& bars, int bar) {
    const auto at = std::find_if(bars.begin(), bars.end(),
                                 [bar](const CSectionPlanner::BarPercent& each) { return each.bar == bar; });
    return at != bars.end() ? at->percent : 0;
}

} // namespace

// Uses the song host without a test, so callers must make sure there is one.
std::vector<SectionPlanEntry>& CSectionPlanner::Plan() { return m_hosts.song->SongAccompaniment().GetSectionPlan(); }

const std::vector<SectionPlanEntry>* CSectionPlanner::SectionPlan() const {
    return m_hosts.song != nullptr ? &m_hosts.song->SongAccompaniment().GetSectionPlan() : nullptr;
}

// The result is one past the last bar in use. A melody of 30 bars with an ending at bar 30 that
// lasts 4 bars in the style gives 34.
int CSectionPlanner::GetLastUsedBar() {
    if (m_hosts.song == nullptr)
        return 0;
    const CMusicScore& song = m_hosts.song->Song();
    int melodyBars = 0;
    if (m_settings.nMelodyTrack >= 0 && m_settings.nMelodyTrack < song.GetTrackCount())
        melodyBars = song.GetTrack(m_settings.nMelodyTrack)->Events().GetBarCount();
    int last = std::max(melodyBars, song.GetUsedBarCount());
    const std::vector<SectionPlanEntry>& plan = Plan();
    // Only the plan's last entry can extend the song. Its length is asked of the style and not
    // read from barCount, because SetSectionAtBar uses this result to work out the bar counts.
    if (!plan.empty() && plan.back().kind == kSectionEnding) {
        const SectionPlanEntry& ending = plan.back();
        last = std::max(last, ending.firstBar + m_styles.GetSectionBarCountAtBar(ending.firstBar, kSectionEnding,
                                                                        ending.variation));
    }
    return last;
}

void CSectionPlanner::AddPlanEntry(const SectionPlanEntry& entry) {
    if (m_hosts.song != nullptr)
        Plan().push_back(entry);
}

void CSectionPlanner::AddIntroEntry(int firstBar, int barCount, int variation) {
    AddPlanEntry({kSectionIntro, 0, variation, 0, firstBar, barCount});
}

void CSectionPlanner::AddEndingEntry(int firstBar, int barCount) {
    if (firstBar >= 1)
        AddPlanEntry({kSectionEnding, 0, 0, 0, firstBar, barCount});
}

// With 2 intro bars, bar 9 gives a fill at 9 and the main section from 10, while bar 2 starts the
// main section at once, with no fill. The bar count of -1 is a placeholder until
// UpdatePlanBarCounts runs.
void CSectionPlanner::AddMainEntry(int bar, int, int mode) {
    if (m_hosts.song == nullptr)
        return;
    const int introBars = m_hosts.song->SongAccompaniment().nIntroBars;
    int start = bar;
    if (bar > introBars) {
        AddPlanEntry({kSectionFill, 0, 0, 0, bar, 1});
        start = bar + 1;
    }
    AddPlanEntry({mode == 1 ? kSectionMainA : kSectionMainB, -1, 0, 0, start, -1});
}

// Ordinals count separately for each kind: main A, fill, main B, fill, main A get 0, 0, 0, 1, 1. A
// setVariation of 1 copies the ordinal into the variation, so repeats of a kind move through its
// variations. A non-zero reset puts both back to 0 instead.
void CSectionPlanner::NumberPlanEntries(int reset, int setVariation) {
    if (m_hosts.song == nullptr)
        return;
    std::array<int, StyleMeterSet::kGroupCount> seen{};
    for (SectionPlanEntry& entry : Plan()) {
        if (reset != 0) {
            entry.ordinal = 0;
            entry.variation = 0;
            continue;
        }
        int ordinal = 0;
        // A kind outside the groups keeps ordinal 0 and must not index the counters.
        if (entry.kind >= 0 && entry.kind < StyleMeterSet::kGroupCount)
            ordinal = seen[static_cast<std::size_t>(entry.kind)]++;
        entry.ordinal = ordinal;
        if (setVariation == 1)
            entry.variation = ordinal;
    }
}

void CSectionPlanner::ClearPlan() {
    if (m_hosts.song == nullptr)
        return;
    Plan().clear();
    m_hosts.song->SongAccompaniment().GetStyleMeterFiles().clear();
}

// Walks backwards so that each entry ends where the next begins. Entries at bars 0, 4 and 5 with
// endBar 13 get 4, 1 and 8 bars. The plan must be in bar order, and stored counts are overwritten
// whatever they were.
void CSectionPlanner::UpdatePlanBarCounts(int endBar) {
    std::vector<SectionPlanEntry>& plan = Plan();
    int next = endBar;
    for (auto entry = plan.rbegin(); entry != plan.rend(); ++entry) {
        // An entry set past the end covers nothing rather than a negative run.
        entry->barCount = std::max(next - entry->firstBar, 0);
        next = entry->firstBar;
    }
}

// Gives the first note that is long enough, not the longest one. In a bar of 384 ticks a note of
// 288 ticks makes 75 percent. The length is not cut at the bar line, so a held note can give more
// than 100.
int CSectionPlanner::FindLongNotePercent(const CMidiTrack& track, int bar, int minPercent) const {
    const CMusicScore* song = track.GetSong();
    if (song == nullptr || bar < 0 || bar >= song->GetMeasureInfo().GetMeasureCount())
        return -1;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const int barLength = grid.GetMeasureTicks(bar);
    if (barLength <= 0)
        return -1;
    std::vector<int> notes;
    melodychords::CollectBarNotes(track, grid.GetMeasure(bar).nTicks, grid.GetMeasure(bar).nTicks + barLength, notes);
    for (const int index : notes) {
        const CNoteOnMessage* note = NoteOnOf(track.GetEvents()[static_cast<std::size_t>(index)]);
        const int percent = static_cast<int>(note->GetNoteLength() * 100.0 / barLength);
        if (percent >= minPercent)
            return percent;
    }
    return -1;
}

// Beats of rest, note, rest, rest count 1, 0, 1, 2 and give 50 percent; rest, rest, note, rest
// count 1, 2, 2, 3 and give 75.
int CSectionPlanner::RestRunPercent(const CMidiTrack& track, int bar, int minPercent) const {
    const NotationStructure& structure = track.GetNotationStructure();
    if (bar < 0 || static_cast<std::size_t>(bar) >= structure.size())
        return -1;
    const AnalysisRange<AnalysisBeat>& beats = structure[static_cast<std::size_t>(bar)].beats;
    if (beats.empty())
        return -1;
    // A beat that is one rest counts; a note after a single resting beat
    // forgets it, longer runs are kept.
    int resting = 0;
    for (const AnalysisBeat& beat : beats) {
        // A beat without entries ends the count, yet the percentage is still taken over all beats
        // of the bar.
        if (beat.entries.empty())
            break;
        if (beat.entries.size() == 1 && beat.entries[0].IsRest())
            ++resting;
        else if (resting == 1)
            resting = 0;
    }
    const int percent = static_cast<int>(resting * 100.0 / static_cast<double>(beats.size()));
    return percent >= minPercent ? percent : -1;
}

// Scores the wanted bar and two neighbours on each side, using the long notes and rests that
// MakeSectionPlan gathered. The direction decides which side is favoured: for bar 9, direction 1
// tries 9, 8, 10, 7, 11 with base weights 5 down to 1, and another direction tries 9, 10, 8, 11,
// 7.
int CSectionPlanner::WeighSectionStart(int bar, int direction) const {
    struct Candidate {
        int bar, weight;
    };
    const int first = direction == 1 ? -1 : 1;
    std::array<Candidate, 5> candidates = {
        {{bar, 5}, {bar + first, 4}, {bar - first, 3}, {bar + 2 * first, 2}, {bar - 2 * first, 1}}};
    const std::vector<MeterKeyEntry>& changes = m_hosts.song->Song().GetMeasureInfo().GetChanges();
    int best = bar;
    int bestWeight = -1;
    for (Candidate& candidate : candidates) {
        // A section cannot start before the song.
        if (candidate.bar < 0)
            continue;
        if (candidate.bar == 0) {
            candidate.weight += kFirstBarWeight;
        } else {
            // Each full ten percent adds one point. A 75 percent note in the bar before, under
            // direction 1, makes 4 + 7 = 11 and beats a plain wanted bar with 5.
            candidate.weight += static_cast<int>(PercentAt(m_longNoteBars, candidate.bar) / 10.0);
            candidate.weight += static_cast<int>(PercentAt(m_restBars, candidate.bar) / 10.0);
            // The section itself starts on the bar after the fill.
            const bool change = std::any_of(changes.begin(), changes.end(), [&](const MeterKeyEntry& entry) {
                return entry.nMeasureStart == candidate.bar + 1;
            });
            if (change)
                candidate.weight += kChangeWeight;
        }
        // On equal weights the earlier candidate in the list wins, that is, the one with the
        // higher base weight.
        if (candidate.weight > bestWeight) {
            bestWeight = candidate.weight;
            best = candidate.bar;
        }
    }
    return best;
}

// A section right after the intro is not moved, as that would leave a gap or an overlap. Elsewhere
// the returned bar is the one weighed, which after the intro holds the fill, so the main section
// begins a bar later.
int CSectionPlanner::ChooseSectionStart(int bar, int mode, int direction) {
    if (m_hosts.song == nullptr)
        return bar;
    const int winner = bar == m_hosts.song->SongAccompaniment().nIntroBars ? bar : WeighSectionStart(bar, direction);
    AddMainEntry(winner, 0, mode);
    return winner;
}

// Gathers the melody's long notes and rests, then lays out intro, main sections with fills, and
// ending. The old plan is cleared and the intro length stored even when only the analysis is
// wanted.
int CSectionPlanner::MakeSectionPlan(int melodyIndex, int introBars, int analyseOnly, int variationMode) {
    if (m_hosts.song == nullptr)
        return 0;
    const CMusicScore& song = m_hosts.song->Song();
    if (melodyIndex < 0 || melodyIndex >= song.GetTrackCount())
        return 0;
    const CMidiTrack& melody = *song.GetTrack(melodyIndex);
    CSongAccompaniment& accompaniment = m_hosts.song->SongAccompaniment();
    Plan().clear();
    accompaniment.nIntroBars = introBars;
    // The bars needed to reach the melody's last event, as the builder counts them.
    const int bars = song.GetMeasureInfo().GetTrackMeasureCount(melody);
    m_longNoteBars.clear();
    m_restBars.clear();
    for (int bar = introBars; bar < bars; ++bar) {
        const int longNote = FindLongNotePercent(melody, bar, kLongNotePercent);
        if (longNote >= 0)
            m_longNoteBars.push_back({bar, longNote});
        const int rests = RestRunPercent(melody, bar, kRestPercent);
        if (rests >= 0)
            m_restBars.push_back({bar, rests});
    }
    if (analyseOnly != 0)
        return 1;
    // The chunk is the spacing of the section changes, chosen by the length of the melody after
    // the intro.
    const int chunk = bars - introBars > kShortMelodyBars ? kLongChunk : kShortChunk;
    const int groups = bars / chunk;
    const int half = static_cast<int>(groups * 0.5);
    int start = 0;
    // A planned intro takes the place of the first group, so the steps begin at 2.
    int firstStep = 1;
    if (accompaniment.nIntroBars >= 1 && m_settings.nIntroOption == 1) {
        AddIntroEntry(0, accompaniment.nIntroBars, m_settings.nIntroVariation);
        start = accompaniment.nIntroBars;
        firstStep = 2;
    }
    ChooseSectionStart(start, 1, 1);
    int direction = 1;
    for (int step = firstStep, offset = chunk; step <= groups; ++step, offset += chunk) {
        // The first part of the song plays main A and the rest main B: with 6 groups, half is 3,
        // so steps 1 and 2 take A and steps 3 to 6 take B.
        const int mode = step < half ? 1 : 0;
        // One bar before the boundary, leaving room for the fill. With 4 intro bars and an offset
        // of 8 the fill is aimed at bar 11 and the section at bar 12.
        const int candidate = accompaniment.nIntroBars - 1 + offset;
        // Keeps the aimed fill and section clear of the ending. With 40 bars and an ending of 4,
        // candidates from bar 35 on are dropped; 34 would still leave bar 35 to the main section.
        if (candidate >= bars - accompaniment.nEndingBars - 1)
            break;
        const int chosen = ChooseSectionStart(candidate, mode, direction);
        // The next search leans the way this one moved: earlier after an early choice, later
        // otherwise.
        direction = chosen < candidate ? 1 : 0;
    }
    if (accompaniment.nEndingBars > 0 && bars - accompaniment.nEndingBars > 0)
        AddEndingEntry(bars - accompaniment.nEndingBars, accompaniment.nEndingBars);
    // Runs only once all entries are in, since each length depends on the entry that follows.
    UpdatePlanBarCounts(bars);
    NumberPlanEntries(variationMode, 1);
    return 1;
}

// Changes the plan at one bar, then merges equal neighbours and recomputes lengths and ordinals.
// The loop stops at the first entry that takes the change. Asking for what the bar already plays
// leaves the plan untouched.
void CSectionPlanner::SetSectionAtBar(int bar, int kind, int variation) {
    if (m_hosts.song == nullptr || bar < 0)
        return;
    std::vector<SectionPlanEntry>& plan = Plan();
    const SectionPlanEntry added{kind, 0, variation, 0, bar, 0};
    const auto same = [&](const SectionPlanEntry& entry) { return entry.kind == kind && entry.variation == variation; };
    bool placed = false;
    for (std::size_t i = 0; i < plan.size() && !placed; ++i) {
        SectionPlanEntry& entry = plan[i];
        if (entry.firstBar == bar) {
            if (same(entry))
                return;
            placed = true;
            // A fill at bar 8 on a section of bars 8 to 15 leaves the section bars 9 to 15. A
            // section of a single bar has nothing left to move, so it is replaced instead.
            if (kind == kSectionFill && entry.kind != kSectionFill && entry.barCount != 1) {
                // A fill at a section's first bar goes before it.
                ++entry.firstBar;
                --entry.barCount;
                plan.insert(plan.begin() + static_cast<std::ptrdiff_t>(i), added);
            } else {
                entry.kind = kind;
                entry.variation = variation;
            }
        } else if (bar > entry.firstBar && bar < entry.firstBar + entry.barCount) {
            // Entries are compared by kind and variation only, so a bar in the middle of the same
            // section needs no new entry.
            if (same(entry))
                return;
            placed = true;
            // Copied because the insert can move the plan's elements and leave the entry reference
            // invalid.
            const SectionPlanEntry old = entry;
            plan.insert(plan.begin() + static_cast<std::ptrdiff_t>(i) + 1, added);
            // A fill inside a section splits it: the section goes on after the fill.
            if (kind == kSectionFill && bar != old.firstBar + old.barCount - 1) {
                // For a section of bars 8 to 15 with a fill at 11, the entries start at 8, 11 and
                // 12. The copied bar count is wrong until UpdatePlanBarCounts runs. Any other kind
                // has no such split and plays up to the next entry.
                SectionPlanEntry rest = old;
                rest.firstBar = bar + 1;
                plan.insert(plan.begin() + static_cast<std::ptrdiff_t>(i) + 2, rest);
            }
        }
    }
    if (!placed) {
        // Outside every entry: in bar order (after the last one in the usual case).
        const auto at = std::find_if(plan.begin(), plan.end(),
                                     [bar](const SectionPlanEntry& entry) { return entry.firstBar > bar; });
        plan.insert(at, added);
    }
    // Neighbours that play the same merge into the first.
    std::size_t kept = 0;
    // Compares with the last entry kept, so a whole run of equals folds into its first: A, A, A,
    // B, A becomes A, B, A. The others are only marked here and erased afterwards, which keeps the
    // indexes steady.
    for (std::size_t i = 1; i < plan.size(); ++i) {
        if (plan[i].kind == plan[kept].kind && plan[i].variation == plan[kept].variation)
            plan[i].kind = -1;
        else
            kept = i;
    }
    std::erase_if(plan, [](const SectionPlanEntry& entry) { return entry.kind == -1; });
    // After the merge, because the first of a run must take over the bars of those removed.
    UpdatePlanBarCounts(GetLastUsedBar());
    // With nPlanNumbering at 0 only the ordinals are renewed, and the variation just chosen stays.
    NumberPlanEntries(m_settings.nPlanNumbering, 0);
}

// The last entry that starts at or before the bar wins, whatever its bar count, so a bar past the
// plan's end reports the last entry. The result is 1 in either case: a null meterSet is the sign
// that nothing was found. Kind and variation keep the caller's values when there is no meter set
// or no entry starts that early.
int CSectionPlanner::GetPlanEntryAtBar(int bar, StyleMeterSet*& meterSet, int& kind, int& variation) {
    meterSet = m_styles.FindMeterSetOfBar(bar);
    if (meterSet == nullptr)
        return 1;
    for (const SectionPlanEntry& entry : Plan()) {
        if (entry.firstBar > bar)
            break;
        kind = entry.kind;
        variation = entry.variation;
    }
    return 1;
}

} // namespace midi
