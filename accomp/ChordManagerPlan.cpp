// The engine's section plan, its section edits and the chords of part tracks.
#include "accomp/ChordManager.h"
#include "accomp/PartTrackUtil.h"
#include "accomp/SongAccompaniment.h"

#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NotationStructure.h"
#include "model/NoteOnMessage.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <array>

namespace midi {

using parttracks::BarStartTick;
using parttracks::PatternStartingAt;
using parttracks::PlacePattern;

namespace {

// The planner's thresholds: a long note lasts more than 59 % of its bar, a
// resting bar rests on more than 49 % of its beats.
constexpr int kLongNotePercent = 60;
constexpr int kRestPercent = 50;
// Bars per chunk of the plan, for long and short melodies.
constexpr int kLongChunk = 8;
constexpr int kShortChunk = 4;
constexpr int kShortMelodyBars = 12;
// The weights of a section start: bar 0, a time or key change at the section's bar.
constexpr int kFirstBarWeight = 9;
constexpr int kChangeWeight = 15;

constexpr int kNoChordChosenRow = 1500;
constexpr int kErrorCaptionRow = 1501;

// A bar that was not recorded gives 0, so it adds nothing to a candidate's weight in
// WeighSectionStart.
int PercentAt(const std::vector<CChordManager::BarPercent>& bars, int bar) {
    const auto at = std::find_if(bars.begin(), bars.end(),
                                 [bar](const CChordManager::BarPercent& each) { return each.bar == bar; });
    return at != bars.end() ? at->percent : 0;
}

// Modes 0 to 2 count as major and 3 to 5 as minor. A mode outside 0 to 5 is neither, and
// FindLibraryPair then pairs the pattern with itself.
bool IsMinorLibraryMode(int mode) { return mode >= 3 && mode <= 5; }
bool IsMajorLibraryMode(int mode) { return mode >= 0 && mode <= 2; }

} // namespace

void CChordManager::AddPlanEntry(const SectionPlanEntry& entry) {
    if (m_songHost != nullptr)
        Plan().push_back(entry);
}

void CChordManager::AddIntroEntry(int firstBar, int barCount, int variation) {
    AddPlanEntry({kSectionIntro, 0, variation, 0, firstBar, barCount});
}

// An ending at bar 0 is refused, since it would leave no bar for the music before it.
void CChordManager::AddEndingEntry(int firstBar, int barCount) {
    if (firstBar >= 1)
        AddPlanEntry({kSectionEnding, 0, 0, 0, firstBar, barCount});
}

// Past the intro a section is entered through a one-bar fill at the given bar, and the main part
// starts one bar later: with 4 intro bars, bar 11 gives a fill at 11 and a main section at 12. At
// or before the intro's end there is no fill and the main part starts on the bar itself. The bar
// count of -1 is a placeholder that UpdatePlanBarCounts must replace.
void CChordManager::AddMainEntry(int bar, int, int mode) {
    if (m_songHost == nullptr)
        return;
    const int introBars = m_songHost->SongAccompaniment().nIntroBars;
    int start = bar;
    if (bar > introBars) {
        AddPlanEntry({kSectionFill, 0, 0, 0, bar, 1});
        start = bar + 1;
    }
    AddPlanEntry({mode == 1 ? kSectionMainA : kSectionMainB, -1, 0, 0, start, -1});
}

// Entries are counted separately per kind from 0 in plan order. With setVariation 1 the variation
// follows that count, so the third fill gets variation 2; with another value the variations stay
// as they are. A nonzero reset wins over both and sets every ordinal and variation to 0.
void CChordManager::NumberPlanEntries(int reset, int setVariation) {
    if (m_songHost == nullptr)
        return;
    std::array<int, StyleMeterSet::kGroupCount> seen{};
    for (SectionPlanEntry& entry : Plan()) {
        if (reset != 0) {
            entry.ordinal = 0;
            entry.variation = 0;
            continue;
        }
        // A kind outside the group range keeps ordinal 0 and must not index the counters.
        int ordinal = 0;
        if (entry.kind >= 0 && entry.kind < StyleMeterSet::kGroupCount)
            ordinal = seen[static_cast<std::size_t>(entry.kind)]++;
        entry.ordinal = ordinal;
        if (setVariation == 1)
            entry.variation = ordinal;
    }
}

// The style names per time signature go together with the plan, so LoadStyle has nothing to load
// until that list is filled again.
void CChordManager::ClearPlan() {
    if (m_songHost == nullptr)
        return;
    Plan().clear();
    m_songHost->SongAccompaniment().GetStyleMeterFiles().clear();
}

// Walks backwards and lets each entry run up to the start of the one after it, the last one up to
// endBar. Entries at bars 0, 4 and 11 with endBar 16 get 4, 7 and 5 bars. The plan must be in bar
// order, and the callers have already checked m_songHost.
void CChordManager::UpdatePlanBarCounts(int endBar) {
    std::vector<SectionPlanEntry>& plan = Plan();
    int next = endBar;
    for (auto entry = plan.rbegin(); entry != plan.rend(); ++entry) {
        // An entry set past the end covers nothing rather than a negative run.
        entry->barCount = std::max(next - entry->firstBar, 0);
        next = entry->firstBar;
    }
}

// Gives the share of the bar taken by the first collected note that reaches minPercent, which need
// not be the longest one. The result is -1 when no note qualifies or the bar is outside the song.
// The length is not cut at the bar line, so a note held over can give more than 100.
int CChordManager::FindLongNotePercent(const CMidiTrack& track, int bar, int minPercent) const {
    const CMusicScore* song = track.GetSong();
    if (song == nullptr || bar < 0 || bar >= song->GetMeasureInfo().GetMeasureCount())
        return -1;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const int barLength = grid.GetMeasureTicks(bar);
    if (barLength <= 0)
        return -1;
    std::vector<int> notes;
    CollectBarNotes(track, grid.GetMeasure(bar).nTicks, grid.GetMeasure(bar).nTicks + barLength, notes);
    for (const int index : notes) {
        const CNoteOnMessage* note = NoteOnOf(track.GetEvents()[static_cast<std::size_t>(index)]);
        // The cast drops the fraction: a length of 1200 in a bar of 1920 is 62.5 and counts as 62.
        const int percent = static_cast<int>(note->GetNoteLength() * 100.0 / barLength);
        if (percent >= minPercent)
            return percent;
    }
    return -1;
}

// Gives the share of resting beats in the bar, or -1 below minPercent. In four beats, rest, note,
// rest, rest forgets the first rest and ends at 2, which is 50 %; rest, rest, note, rest keeps all
// three and gives 75 %; rest, note, rest, note gives 0.
int CChordManager::RestRunPercent(const CMidiTrack& track, int bar, int minPercent) const {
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
        // A beat without entries ends the count, but it and the beats after it still belong to the
        // divisor.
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

// Compares the wanted bar with two neighbours on either side and returns the heaviest. The base
// weights of 5 down to 1 favour the wanted bar and then the nearer ones; direction 1 puts the
// earlier neighbour first, another value the later one. It reads m_longNoteBars and m_restBars, so
// MakeSectionPlan must fill them first, and it needs a song host, which ChooseSectionStart checks.
int CChordManager::WeighSectionStart(int bar, int direction) const {
    struct Candidate {
        int bar, weight;
    };
    const int first = direction == 1 ? -1 : 1;
    std::array<Candidate, 5> candidates = {
        {{bar, 5}, {bar + first, 4}, {bar - first, 3}, {bar + 2 * first, 2}, {bar - 2 * first, 1}}};
    const std::vector<MeterKeyEntry>& changes = m_songHost->Song().GetMeasureInfo().GetChanges();
    int best = bar;
    int bestWeight = -1;
    for (Candidate& candidate : candidates) {
        // A section cannot start before the song.
        if (candidate.bar < 0)
            continue;
        // Bar 0 gets its fixed bonus instead of the note, rest and change weights, so as the
        // wanted bar it weighs 5 + 9 = 14.
        if (candidate.bar == 0) {
            candidate.weight += kFirstBarWeight;
        } else {
            // Every full 10 % adds one point. A bar next to the wanted one with a note of 100 %
            // reaches 4 + 10 = 14 and beats an unmarked wanted bar with 5.
            candidate.weight += static_cast<int>(PercentAt(m_longNoteBars, candidate.bar) / 10.0);
            candidate.weight += static_cast<int>(PercentAt(m_restBars, candidate.bar) / 10.0);
            // The section itself starts on the bar after the fill.
            const bool change = std::any_of(changes.begin(), changes.end(), [&](const MeterKeyEntry& entry) {
                return entry.nMeasureStart == candidate.bar + 1;
            });
            // The bonus is larger than the base weights together with a full-bar note: for wanted
            // bar 11 and direction 1, a change at bar 13 lifts candidate 12 to 3 + 15 = 18.
            if (change)
                candidate.weight += kChangeWeight;
        }
        // The strict comparison leaves a tie to the candidate listed first, which is the one with
        // the higher base weight.
        if (candidate.weight > bestWeight) {
            bestWeight = candidate.weight;
            best = candidate.bar;
        }
    }
    return best;
}

// A section that follows the intro directly is not moved, as that would leave a gap or an overlap.
// The returned bar is the one chosen, which past the intro is the fill's bar and not the first bar
// of the main section; MakeSectionPlan compares it with the bar it asked for.
int CChordManager::ChooseSectionStart(int bar, int mode, int direction) {
    if (m_songHost == nullptr)
        return bar;
    const int winner = bar == m_songHost->SongAccompaniment().nIntroBars ? bar : WeighSectionStart(bar, direction);
    AddMainEntry(winner, 0, mode);
    return winner;
}

// Builds the plan in steps: collect the long notes and rests of the melody, place the intro, the
// main sections and the ending, then set lengths and numbers. The ending's length is only read
// here, so UpdateEndingBars or LoadStyle must have run before. It returns 0 without a song host or
// with a bad melody index, and in that case the old plan stays.
int CChordManager::MakeSectionPlan(int melodyIndex, int introBars, int analyseOnly, int variationMode) {
    if (m_songHost == nullptr)
        return 0;
    const CMusicScore& song = m_songHost->Song();
    if (melodyIndex < 0 || melodyIndex >= song.GetTrackCount())
        return 0;
    const CMidiTrack& melody = *song.GetTrack(melodyIndex);
    CSongAccompaniment& accompaniment = m_songHost->SongAccompaniment();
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
    // An analysis alone still leaves the plan empty and the new intro length stored; only the bar
    // lists are filled.
    if (analyseOnly != 0)
        return 1;
    // With 32 bars, no intro and no ending, the chunk is 8, giving 4 groups and a half of 2. The
    // wanted bars are 7, 15 and 23; step 1 is main A and the later steps main B, and bar 31 ends
    // the loop. If no weight moves them, the sections start at 0, 8, 16 and 24.
    const int chunk = bars - introBars > kShortMelodyBars ? kLongChunk : kShortChunk;
    const int groups = bars / chunk;
    const int half = static_cast<int>(groups * 0.5);
    int start = 0;
    int firstStep = 1;
    if (accompaniment.nIntroBars >= 1 && nIntroOption == 1) {
        AddIntroEntry(0, accompaniment.nIntroBars, nIntroVariation);
        start = accompaniment.nIntroBars;
        // The intro uses up one group, so the loop makes one step less, while the offset still
        // begins at a single chunk.
        firstStep = 2;
    }
    ChooseSectionStart(start, 1, 1);
    int direction = 1;
    for (int step = firstStep, offset = chunk; step <= groups; ++step, offset += chunk) {
        const int mode = step < half ? 1 : 0;
        // This is the last bar of a chunk, because AddMainEntry puts the fill there and the
        // section on the next bar.
        const int candidate = accompaniment.nIntroBars - 1 + offset;
        // Stops early enough for the fill and at least one bar of its section to fit before the
        // ending.
        if (candidate >= bars - accompaniment.nEndingBars - 1)
            break;
        const int chosen = ChooseSectionStart(candidate, mode, direction);
        // A section that moved earlier makes the next one prefer earlier bars too; one that stayed
        // or moved later makes it prefer later bars.
        direction = chosen < candidate ? 1 : 0;
    }
    if (accompaniment.nEndingBars > 0 && bars - accompaniment.nEndingBars > 0)
        AddEndingEntry(bars - accompaniment.nEndingBars, accompaniment.nEndingBars);
    // The lengths can be set only now, since each depends on the entry that follows. A nonzero
    // variationMode clears all ordinals and variations.
    UpdatePlanBarCounts(bars);
    NumberPlanEntries(variationMode, 1);
    return 1;
}

// Puts a section or fill at a bar by one of three ways: at the first bar of an entry, inside an
// entry, or outside all of them. Asking for what already plays there changes nothing. Afterwards
// equal neighbours are merged and the lengths and ordinals are worked out again.
void CChordManager::SetSectionAtBar(int bar, int kind, int variation) {
    if (m_songHost == nullptr || bar < 0)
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
            // A fill at bar 8 of a section covering 8 to 15 takes bar 8 and the section goes on
            // from 9. A one-bar section has nothing to give up and is replaced instead. The entry
            // is changed before the insert, because the insert makes the reference invalid.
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
            if (same(entry))
                return;
            placed = true;
            // A copy is needed, since the insert below may move the entries and the old range is
            // still used after it.
            const SectionPlanEntry old = entry;
            plan.insert(plan.begin() + static_cast<std::ptrdiff_t>(i) + 1, added);
            // A fill inside a section splits it: the section goes on after the fill.
            if (kind == kSectionFill && bar != old.firstBar + old.barCount - 1) {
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
    // The comparison is with the last entry kept, so a whole row of equal entries shrinks to its
    // first. Merged ones are only marked here and erased after the loop, which keeps the indexes
    // valid.
    for (std::size_t i = 1; i < plan.size(); ++i) {
        if (plan[i].kind == plan[kept].kind && plan[i].variation == plan[kept].variation)
            plan[i].kind = -1;
        else
            kept = i;
    }
    std::erase_if(plan, [](const SectionPlanEntry& entry) { return entry.kind == -1; });
    UpdatePlanBarCounts(GetLastUsedBar());
    // Passing 0 keeps the variation the caller chose, unless nPlanNumbering asks for a reset.
    NumberPlanEntries(nPlanNumbering, 0);
}

// The last entry starting at or before the bar wins, which relies on bar order. The result is 1 in
// every case: kind and variation stay untouched when no meter set or entry is found, so the caller
// must preset them.
int CChordManager::GetPlanEntryAtBar(int bar, StyleMeterSet*& meterSet, int& kind, int& variation) {
    meterSet = FindMeterSetOfBar(bar);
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

// The outputs stay untouched when no pattern starts at the bar, although the result is still 1.
// The search does not stop at a hit, so the last matching track decides.
int CChordManager::GetBarChordInfo(int bar, int& root, int& mode, int& chordKind) {
    if (m_songHost == nullptr)
        return 1;
    CMusicScore& song = m_songHost->Song();
    const int barTick = BarStartTick(song, bar);
    if (barTick < 0)
        return 1;
    for (int i = 1; i < song.GetTrackCount(); ++i) {
        CMidiTrack& track = *song.GetTrack(i);
        if (!track.IsAccompaniment() || track.GetChannel() == kDrumChannel)
            continue;
        const CChord* pattern = PatternStartingAt(track.Accompaniment().GetChordPatterns(), barTick);
        if (pattern == nullptr)
            continue;
        // Brings a negative root into 0 to 11 as well: -1 becomes 11.
        root = (pattern->header.nRoot % 12 + 12) % 12;
        mode = pattern->header.nMode != 0 ? CChordBase::kMinorMode : 0;
        chordKind = pattern->nChordKind;
    }
    return 1;
}

// Changes the chord in every accompaniment track, apart from drums and track 0, that has a pattern
// starting at this bar. It adds no patterns, so a bar without one gives 0 and nothing is
// committed.
int CChordManager::SetBarChord(int bar, int root, int minor, int chordKind) {
    if (m_songHost == nullptr)
        return 0;
    const int barTick = BarStartTick(m_songHost->Song(), bar);
    if (barTick < 0)
        return 0;
    CSongEdit edit = m_songHost->EditSong(QString());
    for (int i = 1; i < edit.ReadSong().GetTrackCount(); ++i) {
        const CMidiTrack& live = *edit.ReadSong().GetTrack(i);
        if (!live.IsAccompaniment() || live.GetChannel() == kDrumChannel ||
            PatternStartingAt(live.Accompaniment().GetChordPatterns(), barTick) == nullptr)
            continue;
        // The track is asked for editing only after the read-only test has passed. The pattern is
        // then looked up again, because the one found through ReadSong is constant.
        CMidiTrack& track = *edit.Track(i);
        CChord& pattern = *PatternStartingAt(track.Accompaniment().GetChordPatterns(), barTick);
        pattern.header.nRoot = static_cast<std::int8_t>(root);
        pattern.header.nMode = static_cast<std::int8_t>(minor != 0 ? CChordBase::kMinorMode : 0);
        pattern.nChordKind = chordKind;
        // Rendering comes after the new root, mode and kind are stored, so that it works from
        // them.
        RenderPartTrack(track, false);
    }
    if (!edit.HasChanges())
        return 0;
    edit.Commit();
    if (m_host != nullptr)
        m_host->RefreshViews();
    return 1;
}

// Finds the major and minor versions that belong to a library pattern. The first other pattern of
// the same name, ignoring case, is the partner; its own mode is not checked. Without a namesake, a
// major pattern at 6 pairs with 7 and a minor one at 7 with 6. A bad index returns 0 and leaves
// the outputs alone.
int CChordManager::FindLibraryPair(int libraryIndex, int& majorIndex, int& minorIndex) const {
    const int count = static_cast<int>(ChordLibrary.size());
    if (libraryIndex < 0 || libraryIndex >= count)
        return 0;
    majorIndex = -1;
    minorIndex = -1;
    const CChord& chosen = ChordLibrary[static_cast<std::size_t>(libraryIndex)];
    const int mode = chosen.header.nMode;
    const bool major = IsMajorLibraryMode(mode);
    if (!major && !IsMinorLibraryMode(mode)) {
        majorIndex = minorIndex = libraryIndex;
        return 1;
    }
    int partner = -1;
    for (int i = 0; i < count && partner < 0; ++i) {
        if (i != libraryIndex &&
            ChordLibrary[static_cast<std::size_t>(i)].strName.compare(chosen.strName, Qt::CaseInsensitive) == 0)
            partner = i;
    }
    if (partner < 0) {
        // Without a namesake the neighbour is the other version, or the pattern
        // itself at either end of the library.
        partner = major ? libraryIndex + 1 : libraryIndex - 1;
        if (partner < 0 || partner >= count)
            partner = libraryIndex;
    }
    majorIndex = major ? libraryIndex : partner;
    minorIndex = major ? partner : libraryIndex;
    return 1;
}

// Chooses a chord for each bar from the melody and places the major or minor library version in
// the part track. The library index is checked first, so a missing choice is reported even without
// a song; the other failures return 0 without a message.
platform::Reported<int> CChordManager::FillTrackWithLibraryChords(int melodyIndex, int partTrackIndex,
                                                                  int libraryIndex, int fromBar, int barCount,
                                                                  bool toTrackEnd) {
    int majorIndex = -1;
    int minorIndex = -1;
    if (FindLibraryPair(libraryIndex, majorIndex, minorIndex) == 0)
        return {0, platform::MessageBoxRequest{g_LangTexts().Row(kNoChordChosenRow),
                                               g_LangTexts().Row(kErrorCaptionRow)}};
    if (m_songHost == nullptr)
        return {0, std::nullopt};
    const CMusicScore& song = m_songHost->Song();
    const int tracks = song.GetTrackCount();
    if (melodyIndex < 0 || melodyIndex >= tracks || partTrackIndex < 1 || partTrackIndex >= tracks ||
        fromBar < 0 || song.GetTrack(partTrackIndex)->Accompaniment().GetKind() == 0)
        return {0, std::nullopt};
    const CMidiTrack& melody = *song.GetTrack(melodyIndex);
    const CMeasureInfo& grid = song.GetMeasureInfo();
    // With toTrackEnd the bar count is ignored. Otherwise fromBar 4 and barCount 8 cover bars 4 to
    // 11, cut at the song's end.
    const int end = toTrackEnd ? grid.GetTrackMeasureCount(melody)
                               : std::min(grid.GetSongMeasureCount(), fromBar + barCount);
    if (end <= fromBar)
        return {0, std::nullopt};
    // The key is found once for the whole melody, so all bars read their degrees in the same key.
    const int majorKey = DetectKeyMode(melody);
    CSongEdit edit = m_songHost->EditSong(QString());
    CMidiTrack& track = *edit.Track(partTrackIndex);
    CTrackAccompaniment& parts = track.Accompaniment();
    if (!parts.IsAccompaniment())
        parts.SetKind(kPianoPart);
    for (int bar = fromBar; bar < end; ++bar) {
        const int barTick = BarStartTick(edit.ReadSong(), bar);
        // Bars placed before this point are kept and still rendered and committed.
        if (barTick < 0)
            break;
        // The chord is forced to the tonic at the song's first bar and at the range's last.
        const int degree = bar == 0 || bar == end - 1 ? 1 : DetectBarChord(melody, bar, majorKey);
        const int mode = DegreeMode(degree, majorKey);
        const CChord& source =
            ChordLibrary[static_cast<std::size_t>(mode == CChordBase::kMinorMode ? minorIndex : majorIndex)];
        // Root and degree are set on the placed copy, which leaves the library pattern as it is
        // for the next bar.
        CChord& copy = PlacePattern(parts.GetChordPatterns(), source, barTick, barTick);
        copy.header.nRoot = static_cast<std::int8_t>(DegreeToRoot(degree, majorKey));
        copy.header.nDegree = static_cast<std::int8_t>(degree);
    }
    // One rendering after the loop serves all the placed patterns.
    RenderPartTrack(track, false);
    edit.Commit();
    if (m_host != nullptr)
        m_host->RefreshViews();
    return {1, std::nullopt};
}

} // namespace midi
