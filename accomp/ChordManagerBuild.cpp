// The engine's chord of every bar and the accompaniment builder.
#include "accomp/ChordManager.h"
#include "accomp/PartTrackUtil.h"
#include "accomp/SongAccompaniment.h"

#include "model/EventList.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace midi {

using parttracks::BarStartTick;

namespace {

constexpr int kDegreeCount = 7;

// Per scale step 1..7: the degrees (1..7) whose root, third and fifth it is.
struct StepDegrees {
    // A field names the degree in whose triad the step has that place. In the major table step 5
    // has {5, 3, 1}: it is the root of V, the third of iii and the fifth of I.
    int root, third, fifth;
};
constexpr std::array<StepDegrees, kDegreeCount> kMajorStepDegrees = {
    {{1, 6, 4}, {2, 7, 5}, {3, 1, 6}, {4, 2, 7}, {5, 3, 1}, {6, 4, 2}, {7, 5, 3}}};
// In a minor key degree 1 stands on step 6.
constexpr std::array<StepDegrees, kDegreeCount> kMinorStepDegrees = {
    {{3, 6, 1}, {4, 7, 5}, {5, 1, 3}, {6, 2, 4}, {7, 3, 6}, {1, 4, 2}, {2, 5, 7}}};
// Added to the sums of degrees 1..7 so that equal evidence prefers
// I, V, IV, iii, vii, ii, vi.
constexpr std::array<double, kDegreeCount> kTieOffsets = {0.007, 0.002, 0.004, 0.005, 0.006, 0.001, 0.003};

// Semitones from scale step 1 to the root of each degree, folded into -5 to 5 so that roots stay
// near the tonic. Degree 5 lies 7 semitones up and is stored as 12 less, -5. The minor row counts
// from the same step 1, so its degree 1, on step 6, is -3.
constexpr std::array<int, kDegreeCount> kMajorRoots = {0, 2, 4, 5, -5, -3, -1};
constexpr std::array<int, kDegreeCount> kMinorRoots = {-3, -1, 0, 2, 4, 5, -5};

// Degrees count from 1 and the tables from 0. Degree 0 means that no chord was found, so it must
// be tested before DegreeAt, where it would wrap to a huge index.
bool IsDegree(int degree) { return degree >= 1 && degree <= kDegreeCount; }
std::size_t DegreeAt(int degree) { return static_cast<std::size_t>(degree - 1); }

bool IsMainKind(int kind) { return kind == kSectionMainA || kind == kSectionMainB; }
// Guards the use of a kind as an index into a meter set's groups; a plan entry's kind is tested
// with this or IsMainKind before it gets there.
bool IsGroupKind(int kind) { return kind >= 0 && kind < StyleMeterSet::kGroupCount; }

// The position of the variation-th major pattern of the list; -1 when there
// are not that many.
template <class Pattern>
int MajorPatternIndex(const std::vector<Pattern>& list, int variation) {
    if (variation < 0)
        return -1;
    // Minor versions stand in the same list but are not counted. With modes 0, 1, 0, variation 0
    // is at position 0 and variation 1 at position 2.
    int seen = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].header.nMode != 0)
            continue;
        if (seen == variation)
            return static_cast<int>(i);
        ++seen;
    }
    return -1;
}

// The index must come from CollectBarNotes on the same, unchanged track: that guarantees a note-on
// event, and the callers use the result without a null test.
const CNoteOnMessage* NoteAt(const CMidiTrack& track, int index) {
    return NoteOnOf(track.GetEvents()[static_cast<std::size_t>(index)]);
}

// The copy of a style pattern placed at a bar: the chord it plays there. A
// major pattern that stands in for a missing minor version plays minor notes.
template <class Pattern>
Pattern PlacedCopy(const Pattern& source, int chordMode, int degree, int root, int startTick, int sectionKind) {
    Pattern copy(source);
    // nChordKind holds the mode of the chord, while header.nMode holds that of the pattern. The
    // copy takes all changes, so the style's own pattern stays as it was and can be placed again
    // at other bars.
    copy.nChordKind = chordMode;
    if (chordMode == CChordBase::kMinorMode && copy.header.nMode != CChordBase::kMinorMode)
        copy.header.nMode = CChordBase::kMinorMode;
    copy.header.nRoot = static_cast<std::int8_t>(root);
    copy.header.nDegree = static_cast<std::int8_t>(degree);
    copy.header.nStartTick = startTick;
    copy.header.nSectionKind = sectionKind;
    return copy;
}

} // namespace

// Needs a song host, which the callers test first; SectionPlan is the form that answers null
// without one.
std::vector<SectionPlanEntry>& CChordManager::Plan() { return m_songHost->SongAccompaniment().GetSectionPlan(); }

const std::vector<SectionPlanEntry>* CChordManager::SectionPlan() const {
    return m_songHost != nullptr ? &m_songHost->SongAccompaniment().GetSectionPlan() : nullptr;
}

// Both ends of the bar move forward by a sixteenth of a quarter note, so neighbouring bars neither
// share a note nor lose one between them. At 480 ticks a quarter the shift is 30: a bar from 1920
// to 3840 takes the notes from 1890 to 3809, and a note at 3810 belongs to the next bar.
void CChordManager::CollectBarNotes(const CMidiTrack& track, int fromTick, int toTick, std::vector<int>& indices) {
    indices.clear();
    // A note played a little early still belongs to the bar it leads into.
    const int early = static_cast<int>(track.TicksPerQuarter() * 0.0625);
    const EventList& events = track.GetEvents();
    // The events are in tick order: find the first one of the bar by halving.
    std::size_t first = 0;
    std::size_t count = events.size();
    // Events before first lie ahead of the bar, and those from first + count on do not. Each round
    // keeps this true while count shrinks, so first ends on the first event of the bar, or on the
    // list's size when there is none.
    while (count > 0) {
        const std::size_t half = count / 2;
        if (events[first + half].GetTick() < fromTick - early) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    for (std::size_t i = first; i < events.size() && events[i].GetTick() < toTick - early; ++i) {
        // The result holds positions in the event list, not pitches, and loses its meaning once
        // the track's events change.
        if (NoteOnOf(events[i]) != nullptr)
            indices.push_back(static_cast<int>(i));
    }
}

// Returns 1 for major and 0 for minor. It walks back from the end of the song to the last bar that
// holds a note of the melody and weighs that bar alone. Without a song or without notes the answer
// is major.
int CChordManager::DetectKeyMode(const CMidiTrack& melody) const {
    const CMusicScore* song = melody.GetSong();
    if (song == nullptr)
        return 1;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    // The smaller of the two counts keeps the bar inside both the song and the measure table that
    // GetMeasure reads.
    const int songBars = std::min(grid.GetSongMeasureCount(), grid.GetMeasureCount());
    const int ppq = melody.TicksPerQuarter();
    std::vector<int> notes;
    int bar = songBars - 1;
    for (; bar >= 0; --bar) {
        CollectBarNotes(melody, grid.GetMeasure(bar).nTicks,
                        grid.GetMeasure(bar).nTicks + grid.GetMeasureTicks(bar), notes);
        if (!notes.empty())
            break;
    }
    if (bar < 0)
        return 1;
    // The last bar with notes tells the key: the major or the minor tonic triad.
    const int barLength = grid.GetMeasureTicks(bar);
    float major = 0.0f;
    float minor = 0.0f;
    for (const int index : notes) {
        const CNoteOnMessage* note = NoteAt(melody, index);
        // Length adds 0.3 for a quarter note, on top of the fixed weight of the step, and is cut
        // at one bar so that a long held note does not swamp the others. A quarter on step 1 adds
        // 2.3 to major; a half note on step 6 adds 2.6 to minor.
        const float weight = static_cast<float>(std::min(note->GetNoteLength(), barLength) * 0.3 / ppq);
        switch (note->GetStep()) {
        case 1:
            major = static_cast<float>(major + (2.0 + weight));
            break;
        case 3:
        case 5:
            major = static_cast<float>(major + (1.0 + weight));
            break;
        case 6:
            minor = static_cast<float>(minor + (2.0 + weight));
            break;
        case 2:
        case 4:
            minor = static_cast<float>(minor + (1.0 + weight));
            break;
        case 7:
            minor = static_cast<float>(minor + (0.8 + weight));
            break;
        default:
            break;
        }
    }
    // Equal sums count as minor. That includes two zero sums, when no note of the bar stands on
    // steps 1 to 7.
    return major > minor ? 1 : 0;
}

// Returns the degree, 1 to 7, whose triad fits the bar's notes best, or 0 when the bar is out of
// range or has no notes. Each note on a scale step votes for the three triads that contain it,
// most strongly for the one it is the root of.
int CChordManager::DetectBarChord(const CMidiTrack& melody, int bar, int majorKey) const {
    const CMusicScore* song = melody.GetSong();
    if (song == nullptr || bar < 0)
        return 0;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    if (bar > grid.GetSongMeasureCount() - 1 || bar >= grid.GetMeasureCount())
        return 0;
    const int start = grid.GetMeasure(bar).nTicks;
    const int barLength = grid.GetMeasureTicks(bar);
    std::vector<int> notes;
    CollectBarNotes(melody, start, start + barLength, notes);
    if (notes.empty())
        return 0;
    const auto& table = majorKey != 0 ? kMajorStepDegrees : kMinorStepDegrees;
    const float ppq = static_cast<float>(melody.TicksPerQuarter());
    std::array<float, kDegreeCount> sums{};
    for (const int index : notes) {
        const CNoteOnMessage* note = NoteAt(melody, index);
        const int step = note->GetStep();
        if (step < 1 || step > kDegreeCount)
            continue;
        // The length in quarter notes plus one: a short note still counts.
        const float quarters = static_cast<float>(std::min(note->GetNoteLength(), barLength)) / ppq;
        const float length = static_cast<float>(static_cast<double>(quarters) + 1.0);
        const StepDegrees& degrees = table[static_cast<std::size_t>(step - 1)];
        // In a major key, half notes on steps 1 and 3 each have length 2 + 1 = 3. Step 1 gives 6
        // to degree 1, 3 to degree 6 and 2.4 to degree 4; step 3 gives 6 to degree 3, 3 to degree
        // 1 and 2.4 to degree 6. Degree 1 wins with 9.
        sums[DegreeAt(degrees.root)] += length + length;
        sums[DegreeAt(degrees.third)] += length;
        sums[DegreeAt(degrees.fifth)] += 0.8f * length;
    }
    int best = 0;
    float bestSum = 0.0f;
    // The offsets are all above zero, so some degree wins even when no note stood on a scale step:
    // the sums are then the offsets alone and degree 1 wins with 0.007. They stay far below the
    // 0.8 or more that a note adds to a triad.
    for (int degree = 1; degree <= kDegreeCount; ++degree) {
        const float sum = static_cast<float>(sums[DegreeAt(degree)] + kTieOffsets[DegreeAt(degree)]);
        if (sum > bestSum) {
            bestSum = sum;
            best = degree;
        }
    }
    return best;
}

int CChordManager::DetectBarChordMajor(const CMidiTrack& melody, int bar) const {
    return DetectBarChord(melody, bar, 1);
}

int CChordManager::DetectBarChordMinor(const CMidiTrack& melody, int bar) const {
    return DetectBarChord(melody, bar, 0);
}

// A degree outside 1 to 7, such as the 0 of a bar without notes, falls back to the root of degree
// 1: 0 in a major key and -3 in a minor one.
int CChordManager::DegreeToRoot(int degree, int majorKey) {
    const auto& roots = majorKey != 0 ? kMajorRoots : kMinorRoots;
    return roots[IsDegree(degree) ? DegreeAt(degree) : 0];
}

// In a major key degree 0 gives the major mode and in a minor key the minor mode. This matches the
// fallback in DegreeToRoot, so a bar without notes plays the tonic chord of the key.
int CChordManager::DegreeMode(int degree, int majorKey) {
    if (majorKey != 0)
        return degree == 2 || degree == 3 || degree == 6 || degree == 7 ? CChordBase::kMinorMode : 0;
    return degree == 3 || degree == 6 || degree == 7 ? 0 : CChordBase::kMinorMode;
}

// Bars that take the tonic chord whatever the melody plays: the first and last melody bars and
// those of the intro and ending. With 32 melody bars and an ending of 2, bars 30 and 31 are fixed,
// and so are bars past the melody, as the ending has no upper limit here.
int CChordManager::IsFixedChordBar(int bar, int melodyBars) const {
    int introBars = 0;
    int endingBars = 0;
    if (m_songHost != nullptr) {
        introBars = m_songHost->SongAccompaniment().nIntroBars;
        endingBars = m_songHost->SongAccompaniment().nEndingBars;
    }
    const bool inIntro = introBars > 0 && bar >= 0 && bar < introBars;
    const bool inEnding = endingBars > 0 && bar >= melodyBars - endingBars;
    return inIntro || inEnding || bar == 0 || bar == melodyBars - 1 ? 1 : 0;
}

// Used for sections other than the main ones. Main sections call DetectBarChord directly, so their
// first and last bars follow the melody too.
int CChordManager::OtherSectionDegree(const CMidiTrack& melody, int bar, int melodyBars, int majorKey) const {
    return IsFixedChordBar(bar, melodyBars) != 0 ? 1 : DetectBarChord(melody, bar, majorKey);
}

// The bass list fixes the position for all chord parts, so the other part lists must run parallel
// to it. Null when the part is out of range, the variation does not exist or the part's own list
// is too short. The pointer leads into the style, so its lists must not change while it is in use.
const CChord* CChordManager::GetPartPattern(const StyleSectionGroup& group, int variation, int mode, int part) {
    if (part < 1 || part > StyleSectionGroup::kPartListCount)
        return nullptr;
    const std::vector<CChord>& bass = group.PartList(1);
    int index = MajorPatternIndex(bass, variation);
    if (index < 0)
        return nullptr;
    // A minor version stands right after its major pattern. With bass modes 0, 1, 0, a minor chord
    // takes position 1 for variation 0. Variation 1 has no minor version and stays at position 2,
    // where PlacedCopy then turns the copy to minor.
    const std::size_t next = static_cast<std::size_t>(index) + 1;
    if (mode != 0 && next < bass.size() && bass[next].header.nMode == CChordBase::kMinorMode)
        ++index;
    const std::vector<CChord>& list = group.PartList(part);
    return static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)] : nullptr;
}

// Looks in the drum list itself, not at the bass positions. Without a minor neighbour the major
// pattern serves both modes, so null means that the variation has no major drum pattern.
const CDrum* CChordManager::GetDrumPattern(const StyleSectionGroup& group, int variation, int mode) {
    const int index = MajorPatternIndex(group.drums, variation);
    if (index < 0)
        return nullptr;
    const std::size_t next = static_cast<std::size_t>(index) + 1;
    if (mode != 0 && next < group.drums.size() && group.drums[next].header.nMode == mode)
        return &group.drums[next];
    return &group.drums[static_cast<std::size_t>(index)];
}

// The bar count of the major bass pattern stands for the whole variation, drums included, which
// keeps the parts in step. 0 means there is no such variation, and the callers skip the bar.
int CChordManager::GetVariationBars(const StyleSectionGroup& group, int variation) {
    const std::vector<CChord>& bass = group.PartList(1);
    const int index = MajorPatternIndex(bass, variation);
    return index < 0 ? 0 : bass[static_cast<std::size_t>(index)].header.nBars;
}

int CChordManager::CountVariations(const StyleSectionGroup& group) {
    const std::vector<CChord>& bass = group.PartList(1);
    return static_cast<int>(
        std::count_if(bass.begin(), bass.end(), [](const CChord& each) { return each.header.nMode == 0; }));
}

// An intro takes the variation chosen in the settings. Other sections keep theirs while it exists
// and otherwise share out the existing ones by ordinal: with 2 variations, an entry with variation
// 3 and ordinal 5 gets 5 % 2 = 1.
void CChordManager::NormaliseVariation(const StyleMeterSet& meterSet, SectionPlanEntry& entry) const {
    if (!IsGroupKind(entry.kind))
        return;
    if (entry.kind == kSectionIntro) {
        entry.variation = nIntroVariation;
        return;
    }
    const int count = CountVariations(meterSet.groups[static_cast<std::size_t>(entry.kind)]);
    if (count == 0)
        entry.variation = 0;
    else if (entry.variation >= count)
        entry.variation = entry.ordinal % count;
}

// The first set with exactly this meter; 6/8 does not match 3/4. The pointer leads into the song's
// list of sets, so it must not be kept across a change of that list.
StyleMeterSet* CChordManager::FindMeterSet(int numerator, int denominator) {
    if (m_songHost == nullptr)
        return nullptr;
    for (StyleMeterSet& set : m_songHost->SongAccompaniment().GetMeterSets()) {
        if (set.numerator == numerator && set.denominator == denominator)
            return &set;
    }
    return nullptr;
}

StyleMeterSet* CChordManager::FindMeterSetOfBar(int bar) {
    if (m_songHost == nullptr)
        return nullptr;
    const CMeasureInfo& grid = m_songHost->Song().GetMeasureInfo();
    // Bars past the end of the measure table have no meter to look up, so they give null and the
    // section loops step over them.
    if (bar < 0 || bar >= grid.GetMeasureCount())
        return nullptr;
    const MeasureStepInfo& measure = grid.GetMeasure(bar);
    return FindMeterSet(measure.numerator, measure.denominator);
}

// Null when the meter has no style, the kind has no group or the group has no such variation, so
// callers need just one test.
const CChord* CChordManager::GetChordPatternOfMeter(int numerator, int denominator, const SectionPlanEntry& entry,
                                                    int mode, int part) {
    const StyleMeterSet* set = FindMeterSet(numerator, denominator);
    if (set == nullptr || !IsGroupKind(entry.kind))
        return nullptr;
    return GetPartPattern(set->groups[static_cast<std::size_t>(entry.kind)], entry.variation, mode, part);
}

const CDrum* CChordManager::GetDrumPatternOfMeter(int numerator, int denominator, const SectionPlanEntry& entry,
                                                  int mode) {
    const StyleMeterSet* set = FindMeterSet(numerator, denominator);
    if (set == nullptr || !IsGroupKind(entry.kind))
        return nullptr;
    return GetDrumPattern(set->groups[static_cast<std::size_t>(entry.kind)], entry.variation, mode);
}

int CChordManager::GetSectionBarCountAtBar(int bar, int kind, int variation) {
    const StyleMeterSet* set = FindMeterSetOfBar(bar);
    if (set == nullptr || !IsGroupKind(kind))
        return 0;
    return GetVariationBars(set->groups[static_cast<std::size_t>(kind)], variation);
}

// Bars count from 0, so first bar plus length gives the bar after the section: an ending at bar 30
// with 4 bars yields 34. The result is the largest of this, the melody's bars and the song's used
// bars.
int CChordManager::GetLastUsedBar() {
    if (m_songHost == nullptr)
        return 0;
    const CMusicScore& song = m_songHost->Song();
    int melodyBars = 0;
    if (nMelodyTrack >= 0 && nMelodyTrack < song.GetTrackCount())
        melodyBars = song.GetTrack(nMelodyTrack)->Events().GetBarCount();
    int last = std::max(melodyBars, song.GetUsedBarCount());
    const std::vector<SectionPlanEntry>& plan = Plan();
    // Only the last entry of the plan is looked at, since an ending closes the song; its length
    // comes from the style of the meter at its first bar.
    if (!plan.empty() && plan.back().kind == kSectionEnding) {
        const SectionPlanEntry& ending = plan.back();
        last = std::max(last, ending.firstBar + GetSectionBarCountAtBar(ending.firstBar, kSectionEnding,
                                                                        ending.variation));
    }
    return last;
}

void CChordManager::AddSectionChordPatterns(const CMidiTrack& melody, CMidiTrack& partTrack, int part,
                                            const SectionPlanEntry& entry, int melodyBars, int majorKey) {
    if (!IsMainKind(entry.kind)) {
        AddOtherSectionChordPatterns(melody, partTrack, part, entry, melodyBars, majorKey);
        return;
    }
    const CMusicScore& song = *melody.GetSong();
    std::vector<CChord>& placed = partTrack.Accompaniment().GetChordPatterns();
    int bar = std::max(entry.firstBar, 0);
    const int end = bar + entry.barCount;
    while (bar < end) {
        // The set is looked up again for each run of the pattern, as the meter can change within a
        // section. A bar whose meter has no usable variation is passed over singly, which also
        // keeps the loop moving.
        const StyleMeterSet* set = FindMeterSetOfBar(bar);
        const int bars = set != nullptr ? GetVariationBars(set->groups[static_cast<std::size_t>(entry.kind)],
                                                           entry.variation)
                                        : 0;
        if (bars < 1) {
            ++bar;
            continue;
        }
        const StyleSectionGroup& group = set->groups[static_cast<std::size_t>(entry.kind)];
        // A multi-bar main pattern plays its bars in turn, each on its own chord.
        const int groupEnd = std::min(bar + bars, end);
        // For 6 bars from bar 4 with a 4-bar pattern, bars 4 to 7 get indices 0 to 3, and bars 8
        // and 9 get 0 and 1 because the section ends at 10. A bar without a pattern still advances
        // both counters, so later bars keep their place in the pattern.
        for (int barIndex = 0; bar < groupEnd; ++bar, ++barIndex) {
            const int degree = DetectBarChord(melody, bar, majorKey);
            const int mode = DegreeMode(degree, majorKey);
            const CChord* pattern = GetPartPattern(group, entry.variation, mode, part);
            if (pattern == nullptr)
                continue;
            CChord copy = PlacedCopy(*pattern, mode, degree, DegreeToRoot(degree, majorKey),
                                     BarStartTick(song, bar), entry.kind);
            copy.header.nLevel = CChordBase::kCurrentLevel;
            // Each copy stands for one bar, and this index tells which bar of the pattern it
            // plays.
            copy.header.nBarIndex = static_cast<std::int8_t>(barIndex);
            copy.header.nLength = 0;
            copy.strName = copy.GetDisplayName(entry.variation);
            placed.push_back(std::move(copy));
        }
    }
}

// Places whole patterns instead of single bars. The chord is taken at the bar where the pattern
// starts and holds for all the bars it covers.
void CChordManager::AddOtherSectionChordPatterns(const CMidiTrack& melody, CMidiTrack& partTrack, int part,
                                                 const SectionPlanEntry& entry, int melodyBars, int majorKey) {
    if (!IsGroupKind(entry.kind))
        return;
    const CMusicScore& song = *melody.GetSong();
    std::vector<CChord>& placed = partTrack.Accompaniment().GetChordPatterns();
    for (int bar = entry.firstBar; bar < entry.firstBar + entry.barCount;) {
        const StyleMeterSet* set = FindMeterSetOfBar(bar);
        const int degree = OtherSectionDegree(melody, bar, melodyBars, majorKey);
        const int mode = DegreeMode(degree, majorKey);
        const CChord* pattern = set != nullptr ? GetPartPattern(set->groups[static_cast<std::size_t>(entry.kind)],
                                                                entry.variation, mode, part)
                                               : nullptr;
        if (pattern == nullptr) {
            ++bar;
            continue;
        }
        CChord copy = PlacedCopy(*pattern, mode, degree, DegreeToRoot(degree, majorKey), BarStartTick(song, bar),
                                 entry.kind);
        // A pattern that states no bars counts as one bar, so the placed copy has a real length
        // and the loop moves on.
        if (copy.header.nBars == 0)
            copy.header.nBars = 1;
        // A fill, intro or ending is placed once and covers its bars.
        bar += std::max<int>(copy.header.nBars, 1);
        placed.push_back(std::move(copy));
    }
}

// The entry is not const because its variation is corrected to one the style has; the caller's
// plan keeps the new value, which the chord parts then read.
void CChordManager::AddSectionDrumPatterns(const CMidiTrack& melody, CMidiTrack& drumTrack, SectionPlanEntry& entry,
                                           int melodyBars, int majorKey) {
    if (!IsMainKind(entry.kind)) {
        AddOtherSectionDrumPatterns(melody, drumTrack, entry, melodyBars, majorKey);
        return;
    }
    const CMusicScore& song = *melody.GetSong();
    std::vector<CDrum>& placed = drumTrack.Accompaniment().GetDrumPatterns();
    int bar = std::max(entry.firstBar, 0);
    const int end = bar + entry.barCount;
    while (bar < end) {
        const StyleMeterSet* set = FindMeterSetOfBar(bar);
        if (set == nullptr) {
            ++bar;
            continue;
        }
        NormaliseVariation(*set, entry);
        const StyleSectionGroup& group = set->groups[static_cast<std::size_t>(entry.kind)];
        // The length comes from the bass list, not the drum pattern's header, so drum runs break
        // at the same bars as the chord parts.
        const int bars = GetVariationBars(group, entry.variation);
        if (bars < 1) {
            ++bar;
            continue;
        }
        const int groupEnd = std::min(bar + bars, end);
        for (int barIndex = 0; bar < groupEnd; ++bar, ++barIndex) {
            const int degree = DetectBarChord(melody, bar, majorKey);
            const int mode = DegreeMode(degree, majorKey);
            const CDrum* pattern = GetDrumPattern(group, entry.variation, mode);
            if (pattern == nullptr)
                continue;
            // The chord's mode has done its work in choosing the pattern. Passing 0 here leaves
            // the copy's own mode alone and marks its chord kind as 0.
            CDrum copy = PlacedCopy(*pattern, 0, degree, DegreeToRoot(degree, majorKey), BarStartTick(song, bar),
                                    entry.kind);
            copy.header.nLevel = CChordBase::kCurrentLevel;
            copy.header.nBarIndex = static_cast<std::int8_t>(barIndex);
            copy.header.nLength = 0;
            copy.strName = copy.GetDisplayName(entry.variation);
            placed.push_back(std::move(copy));
        }
    }
}

void CChordManager::AddOtherSectionDrumPatterns(const CMidiTrack& melody, CMidiTrack& drumTrack,
                                                SectionPlanEntry& entry, int melodyBars, int majorKey) {
    if (!IsGroupKind(entry.kind))
        return;
    const CMusicScore& song = *melody.GetSong();
    std::vector<CDrum>& placed = drumTrack.Accompaniment().GetDrumPatterns();
    for (int bar = entry.firstBar; bar < entry.firstBar + entry.barCount;) {
        const StyleMeterSet* set = FindMeterSetOfBar(bar);
        if (set == nullptr) {
            ++bar;
            continue;
        }
        // Must come before the pattern is fetched, since it may change entry.variation. It is
        // repeated at each placement because the meter, and with it the number of variations, may
        // differ there.
        NormaliseVariation(*set, entry);
        const int mode = DegreeMode(OtherSectionDegree(melody, bar, melodyBars, majorKey), majorKey);
        const CDrum* pattern = GetDrumPattern(set->groups[static_cast<std::size_t>(entry.kind)], entry.variation, mode);
        if (pattern == nullptr) {
            ++bar;
            continue;
        }
        // Only the section kind, the start tick and, if needed, the bar count are set; degree and
        // root stay as they are in the style.
        CDrum copy(*pattern);
        copy.header.nSectionKind = entry.kind;
        copy.header.nStartTick = BarStartTick(song, bar);
        if (copy.header.nBars == 0)
            copy.header.nBars = 1;
        bar += std::max<int>(copy.header.nBars, 1);
        placed.push_back(std::move(copy));
    }
}

// Both pattern lists are emptied before the plan is placed, so a rebuild does not pile new
// patterns on old ones. Rendering comes last because it works from the placed patterns.
void CChordManager::BuildDrumTrack(const CMidiTrack& melody, CMidiTrack& drumTrack, int majorKey,
                                   std::vector<SectionPlanEntry>& plan) {
    if (m_songHost == nullptr || melody.GetSong() == nullptr)
        return;
    const int melodyBars = melody.GetSong()->GetMeasureInfo().GetTrackMeasureCount(melody);
    CTrackAccompaniment& parts = drumTrack.Accompaniment();
    parts.SetKind(kDrumPart);
    parts.GetDrumPatterns().clear();
    parts.GetChordPatterns().clear();
    for (SectionPlanEntry& entry : plan)
        AddSectionDrumPatterns(melody, drumTrack, entry, melodyBars, majorKey);
    RenderDrumPartTrack(drumTrack);
}

// Takes the plan as const: variations are read here but not corrected. As with the drums, the kind
// is set and the old patterns cleared before the new ones are placed and rendered.
void CChordManager::BuildPartTrack(const CMidiTrack& melody, CMidiTrack& partTrack, int part, int melodyBars,
                                   int majorKey, const std::vector<SectionPlanEntry>& plan) {
    if (m_songHost == nullptr || melody.GetSong() == nullptr)
        return;
    CTrackAccompaniment& parts = partTrack.Accompaniment();
    parts.SetKind(part);
    parts.GetDrumPatterns().clear();
    parts.GetChordPatterns().clear();
    for (const SectionPlanEntry& entry : plan)
        AddSectionChordPatterns(melody, partTrack, part, entry, melodyBars, majorKey);
    RenderPartTrackWithProgram(partTrack, part);
}

// Rebuilds the part tracks that are switched on from the melody track. Returns 0, with nothing
// changed, when there is no song or the index does not name an ordinary track. An accompaniment
// track is refused as melody because the build removes those tracks.
int CChordManager::BuildAccompaniment(int melodyIndex) {
    if (m_songHost == nullptr)
        return 0;
    CMusicScore& live = m_songHost->Song();
    if (melodyIndex < 0 || melodyIndex >= live.GetTrackCount() || live.GetTrack(melodyIndex)->IsAccompaniment())
        return 0;
    // The song keeps the melody's track while the part tracks come and go.
    const CMidiTrack& melody = *live.GetTrack(melodyIndex);
    const int majorKey = DetectKeyMode(melody);
    const int melodyBars = live.GetMeasureInfo().GetTrackMeasureCount(melody);
    CSongEdit edit = m_songHost->EditSong(QString());
    edit.Song().RemoveAccompanimentTracks();
    // The plan lives beside the song, outside the edit: the build normalises a
    // copy, which the song takes only with the edit, so a build that stops
    // halfway leaves the plan as it was.
    std::vector<SectionPlanEntry> plan = Plan();
    // The drums go first: they normalise the plan's variations for the rest.
    if (PartSettings[kDrumPart].on != 0) {
        if (CMidiTrack* drums = GetOrCreatePartTrack(edit, kDrumPart))
            BuildDrumTrack(melody, *drums, majorKey, plan);
    }
    // Part 0, the drums, is done above. A part that is switched off gets no new track, and as its
    // old one was removed at the start, it disappears from the song.
    for (int part = 1; part < kPartCount; ++part) {
        if (PartSettings[static_cast<std::size_t>(part)].on == 0)
            continue;
        if (CMidiTrack* track = GetOrCreatePartTrack(edit, part))
            BuildPartTrack(melody, *track, part, melodyBars, majorKey, plan);
    }
    // Moved only after the last part has read it. The views refresh after the commit, so they draw
    // the finished tracks.
    Plan() = std::move(plan);
    edit.Commit();
    if (m_host != nullptr)
        m_host->RefreshViews();
    return 1;
}

} // namespace midi
