/*
 * Turns the note events of one track into measures, beats and entries of notation, counted in
 * splits of an eighth of a quarter note. Analyze picks the track and RunPasses runs the passes in
 * a fixed order: the first ones place, trim and cut the notes in m_work, BuildResultInto turns
 * that into the analysis, and the later ones join tied pieces and set their codes there. The
 * passes share m_track, m_firstMeasure and m_work, and each relies on what earlier ones left.
 * After an edit only the measures EditedMeasures finds are worked again.
 */
#include "model/MeasureAnalyzer.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "model/TrackSettling.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace {

// Hides a tie piece: its length went to an earlier piece of the same note.
void Hide(midi::AnalysisNote& entry) {
    // The length of -1 also tells CopyChordToTiePieces that the piece has given its time away.
    entry.StartSplit = 0;
    entry.DurSplit = -1;
}

// How many splits a note placed on the grid reaches past its ticks at most: its
// start rounded back by half a split and its length rounded up by half a split,
// or a note under half a split given a whole one.
constexpr int kRoundingSplits = 2;

// The first event at or after the tick.
midi::EventList::const_iterator FirstEventFrom(const midi::EventList& events, int tick) {
    // A binary search, so the events must be in tick order.
    return std::partition_point(events.begin(), events.end(),
                                [tick](const midi::CMidiEvent& event) { return event.GetTick() < tick; });
}

// For every event, the latest tick a note up to it sounds to; lowest int before
// the first note.
std::vector<int> NoteReach(const midi::EventList& events) {
    // The values never fall from one event to the next, so a walk backwards may stop at the first
    // value that is too low: no earlier note reaches further. Notes at tick 0 of length 1920 and
    // at tick 480 of length 240 both give 1920.
    std::vector<int> reach;
    reach.reserve(events.size());
    int latest = std::numeric_limits<int>::lowest();
    for (const midi::CMidiEvent& event : events) {
        const midi::CNoteOnMessage* note = midi::NoteOnOf(event);
        if (note != nullptr && note->GetSymbol() == 0)
            latest = std::max(latest, event.GetTick() + std::max(note->GetNoteLength(), 0));
        reach.push_back(latest);
    }
    return reach;
}

} // namespace

CMeasureAnalyzer::CMeasureAnalyzer(CMusicScore& song, std::shared_ptr<CHugePageArena> arena)
    : m_song(song), m_grid(song.DerivedMeasureInfo()), m_arena(std::move(arena)) {}

// Selects the track the passes work on. A number out of range throws, and the pointer may still be
// null afterwards, which Analyze checks for.
void CMeasureAnalyzer::SelectTrack(int index) {
    if (index < 0 || index >= m_song.GetTrackCount())
        throw std::out_of_range("no such track");
    m_track = m_song.DerivedTrack(index);
}

// The whole ticks of one split: 60 at 480 ticks per quarter, 12 at 100. It is used as a divisor,
// so 0 must not get out; Analyze turns the exception into a result of 0.
int CMeasureAnalyzer::SplitLength() const {
    const int length = static_cast<int>(m_song.GetPPQ() * 0.125);
    // A song below 8 ticks per quarter has no whole tick per split.
    if (length < 1)
        throw std::domain_error("ticks per quarter below 8");
    return length;
}

int CMeasureAnalyzer::SplitsPerBeat(int measure) const { return m_grid.GetMeasure(measure).nSplitsPerBeat; }

int CMeasureAnalyzer::AnalyzeTrack(int index) { return Analyze(index, std::nullopt); }

int CMeasureAnalyzer::AnalyzeTrackWithin(int index, const TickSpan& ticks) { return Analyze(index, ticks); }

// Returns 1 when the passes ran through and 0 for a missing track or when one of them threw.
// Callers see no standard exception from the passes.
int CMeasureAnalyzer::Analyze(int index, const std::optional<TickSpan>& ticks) {
    if (index < 0 || index >= m_song.GetTrackCount())
        return 0;
    try {
        // A track no edit settled (one read from a file) is settled before a
        // whole analysis, which only reads it.
        if (!ticks.has_value())
            m_song.SettleTrack(index);
        SelectTrack(index);
        if (m_track == nullptr)
            return 0;
        // EditedMeasures may answer with no range even for an edit, and the whole track is then
        // analysed.
        RunPasses(m_track->Accompaniment().GetKind() >= 0,
                  ticks.has_value() ? EditedMeasures(*ticks) : std::nullopt);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

// Runs the passes over the whole track, or over the range alone, whose result then replaces the
// same measures of the analysis. The order matters: TrimOverlaps needs the ranks, SplitAtBeats
// needs the trimmed lengths, and the passes after the build read the finished structure.
void CMeasureAnalyzer::RunPasses(bool accompaniment, const std::optional<MeasureRange>& range) {
    midi::CTrackAnalysis& analysis = m_track->Analysis();
    const int events = static_cast<int>(m_track->GetEvents().size());
    // How many events the track has gained or lost since the last analysis, 2 for 120 events after
    // 118. It has to be read before the stored count is overwritten below.
    const int shift = events - analysis.GetAnalysedEventCount();
    if (range.has_value())
        BuildWorkMeasures(range->first, range->count);
    else
        BuildMeasures();
    PlaceNotes();
    RankChordNotes();
    TrimOverlaps();
    // Accompaniment parts show their notes as written: no cutting, merging or rests.
    if (!accompaniment) {
        // Comes before FillRests because it skips beats that hold a rest, which at this point are
        // the beats without a note.
        SplitAtBeats();
        FillRests();
        SplitFiveSplitNotes();
    }
    if (range.has_value()) {
        BuildResultInto(m_range);
        // Marks the analysis as unfinished. If a later step throws, the count stays at -1 and the
        // next EditedMeasures asks for a whole analysis instead of building on half a result.
        analysis.SetAnalysedEventCount(-1);
        analysis.SpliceMeasures(static_cast<std::size_t>(range->first), static_cast<std::size_t>(range->count),
                                m_range, shift);
    } else {
        BuildResult();
    }
    // Looks at the whole track even after a splice, as the largest chord may lie outside the
    // range. CopyChordToTiePieces may run later, since it only repeats ranks counted here.
    SetMaxChordSize();
    if (accompaniment) {
        analysis.SetAnalysedEventCount(events);
        return;
    }
    // Joining comes first, because the chord notes are shared out by the final lengths of the
    // pieces and the duration codes are derived from those lengths.
    MergeTies();
    CopyChordToTiePieces();
    SetDurationCodes();
    m_staffClef = midi::StaffClef(*m_track);
    analysis.RebuildTripletGroups();
    LayoutMeasures(m_firstMeasure, m_firstMeasure + static_cast<int>(m_work.size()));
    analysis.SetAnalysedEventCount(events);
}

// Ticks before the song or past its end give the first or last measure, so callers may add their
// margins freely. The grid must have a measure, as clamp needs bounds in order; EditedMeasures
// returns earlier for an empty grid.
int CMeasureAnalyzer::MeasureHolding(int tick) const {
    int measure = 0;
    int beat = 0;
    int split = 0;
    TickToMeasureBeatStep(m_grid, std::max(tick, 0), GridRounding::kTruncate, measure, beat, split);
    return std::clamp(measure, 0, m_grid.GetMeasureCount() - 1);
}

// Looks for notes placed before the measure whose splits reach into it, and returns the first
// measure they start in and the last tick they sound to. It walks back from the last event before
// the measure and stops once the reach, with its rounding, cannot pass the boundary.
std::optional<CMeasureAnalyzer::HeldNotes> CMeasureAnalyzer::NotesHeldInto(int measure,
                                                                           const std::vector<int>& reach) const {
    const MeasureStepInfo& boundary = m_grid.GetMeasure(measure);
    const int splitLength = SplitLength();
    const midi::EventList& events = m_track->GetEvents();
    std::optional<HeldNotes> held;
    for (auto i = FirstEventFrom(events, boundary.nTicks) - events.begin() - 1;
         i >= 0 && reach[static_cast<std::size_t>(i)] + kRoundingSplits * splitLength > boundary.nTicks; --i) {
        const midi::CMidiEvent& event = events[static_cast<std::size_t>(i)];
        const std::optional<PlacedNote> placed = PlaceOf(event, splitLength);
        // A note just before the boundary may be rounded into the measure itself and is then not
        // held over.
        if (!placed.has_value() || placed->measure >= measure)
            continue;
        // Compared in splits from the start of the song, as the placing rounds and the ticks alone
        // could mislead. With 8 splits a beat and 60 ticks a split, a note at tick 1800 of length
        // 240 in a first measure of four beats ends at 24 + 6 + 4 = 34, past the boundary at 32.
        const MeasureStepInfo& record = m_grid.GetMeasure(placed->measure);
        if (record.firstSplit + placed->beat * record.nSplitsPerBeat + placed->split + placed->splits <=
            boundary.firstSplit)
            continue;
        const int end = event.GetTick() + std::max(placed->note->GetNoteLength(), 0);
        held = held.has_value()
                   ? HeldNotes{std::min(held->firstMeasure, placed->measure), std::max(held->lastTick, end)}
                   : HeldNotes{placed->measure, end};
    }
    return held;
}

// Finds the measures an edit can have changed, widened until no note crosses either end, so that
// the range can be analysed on its own. No value means the whole track has to be done.
std::optional<CMeasureAnalyzer::MeasureRange> CMeasureAnalyzer::EditedMeasures(const TickSpan& ticks) const {
    const midi::CTrackAnalysis& analysis = m_track->Analysis();
    const int count = m_grid.GetMeasureCount();
    // Without an automatic clef chosen yet, the staff's choice would count
    // every note; accompaniment parts have no staff layout.
    const bool clefToChoose = m_track->Accompaniment().GetKind() < 0 && m_track->Settings().GetTrackClef() == -1;
    // A range can only be spliced into a finished analysis with one measure for each measure of
    // the grid.
    if (count == 0 || analysis.GetAnalysedEventCount() < 0 ||
        analysis.GetStructure().size() != static_cast<std::size_t>(count) || clefToChoose)
        return std::nullopt;
    // The notes the edit took out are gone from the events: the range takes in
    // as far as their rounding to splits may have reached.
    const int margin = kRoundingSplits * SplitLength();
    // The margin is two splits, or 120 ticks at 480 ticks per quarter.
    int first = MeasureHolding(ticks.first - margin);
    int last = MeasureHolding(ticks.last + margin);
    const std::vector<int> reach = NoteReach(m_track->GetEvents());
    // Moving one end can bring in a note that crosses the other, so both are tried until neither
    // moves. The first measure only goes down and the last only up, so the loop ends.
    for (bool widened = true; widened;) {
        widened = false;
        if (const auto held = first > 0 ? NotesHeldInto(first, reach) : std::nullopt) {
            first = held->firstMeasure;
            widened = true;
        }
        if (const auto held = last + 1 < count ? NotesHeldInto(last + 1, reach) : std::nullopt) {
            // At least one measure further, even where the end tick lies before the boundary and
            // only the rounding crosses it; otherwise the loop could find the same note for ever.
            last = std::max(last + 1, MeasureHolding(held->lastTick + margin));
            widened = true;
        }
    }
    return MeasureRange{first, last - first + 1};
}

int CMeasureAnalyzer::BuildMeasures() {
    BuildWorkMeasures(0, std::max(m_grid.GetMeasureCount(), 0));
    return static_cast<int>(m_work.size());
}

// Prepares count empty measures from first on. Index w of m_work stands for measure m_firstMeasure
// + w of the grid, and the later passes convert between the two.
void CMeasureAnalyzer::BuildWorkMeasures(int first, int count) {
    // The work measures of the track analysed before keep their room, so that
    // analysing track after track allocates little.
    m_firstMeasure = first;
    m_work.resize(static_cast<std::size_t>(count));
    for (int w = 0; w < count; ++w) {
        const int m = first + w;
        const MeasureStepInfo& record = m_grid.GetMeasure(m);
        WorkMeasure& work = m_work[static_cast<std::size_t>(w)];
        work.key = m_grid.GetKey(m);
        work.beats.resize(static_cast<std::size_t>(std::max<int>(record.numerator, 0)));
        // A beat starts as one rest over its full length, with -1 for its event. PlaceNotes
        // overwrites it with the first note of the beat.
        for (ItemList& items : work.beats)
            items.assign(1, BeatItem{-1, 0, record.nSplitsPerBeat});
    }
}

// Puts each note of the range into the beat it starts in, with its full length, even where that
// passes the end of the beat. The cutting is left to SplitAtBeats.
void CMeasureAnalyzer::PlaceNotes() {
    const int splitLength = SplitLength();
    const midi::EventList& events = m_track->GetEvents();
    // A note half a split before the first measure is placed in it.
    const int from = m_work.empty() ? 0
                                    : static_cast<int>(FirstEventFrom(events, m_grid.GetMeasure(m_firstMeasure).nTicks -
                                                                                  splitLength) -
                                                       events.begin());
    for (int i = from; i < static_cast<int>(events.size()); ++i) {
        const std::optional<PlacedNote> placed = PlaceOf(events[static_cast<std::size_t>(i)], splitLength);
        if (!placed.has_value())
            continue;
        const int work = placed->measure - m_firstMeasure;
        // The events are in tick order, so the notes after this one lie past the work measures
        // too.
        if (placed->measure < 0 || work >= static_cast<int>(m_work.size()))
            return;
        // The search began a split early, so a note may still belong to the measure before the
        // range.
        if (work < 0)
            continue;
        ItemList& items = m_work[static_cast<std::size_t>(work)].beats.at(static_cast<std::size_t>(placed->beat));
        // The first note takes the place of the rest, and later ones are added behind it in event
        // order.
        if (!items.empty() && items.front().event == -1)
            items.front() = {i, placed->split, placed->splits};
        else
            items.push_back({i, placed->split, placed->splits});
    }
}

// No value for events that are not note-ons and for notes with a symbol, which get no place in the
// analysis.
std::optional<CMeasureAnalyzer::PlacedNote> CMeasureAnalyzer::PlaceOf(const midi::CMidiEvent& event,
                                                                      int splitLength) const {
    const midi::CNoteOnMessage* note = midi::NoteOnOf(event);
    if (note == nullptr || note->GetSymbol() != 0)
        return std::nullopt;
    PlacedNote placed{note};
    TickToBeatPosition(event.GetTick(), note->GetNoteLength(), splitLength, placed.measure, placed.beat,
                       placed.split, placed.splits);
    return placed;
}

// Gives the place of a note on the grid, its start rounded to the nearest split.
void CMeasureAnalyzer::TickToBeatPosition(int tick, int length, int splitLength, int& measure, int& beat,
                                          int& split, int& splits) const {
    if (m_grid.GetMeasureCount() > 0 && tick >= 0) {
        TickToMeasureBeatStep(m_grid, tick, GridRounding::kNearest, measure, beat, split);
        // Rounded half up, then raised to one split so that no note vanishes. At 60 ticks a split,
        // 89 ticks give 1, 90 give 2, and 20 first give 0 and then 1.
        splits = static_cast<int>(static_cast<double>(length) / splitLength + 0.5);
        if (splits == 0)
            splits = 1;
        // A note past the last measure gets a fixed length of 8; PlaceNotes stops at such a note.
        if (measure >= m_grid.GetMeasureCount())
            splits = 8;
        return;
    }
    // Without measures, or before tick 0, the note goes to the very start and its length is cut
    // down to whole splits.
    measure = 0;
    beat = 0;
    split = 0;
    splits = length / splitLength;
}

void CMeasureAnalyzer::RankChordNotes() {
    // The notes of a beat that start together form a chord, ranked from the
    // lowest key up; of equal keys the one placed later ranks lower.
    struct Member {
        int start;
        int key;
        int placed;
        BeatItem* item;
    };
    constexpr int kMaxStart = 32;
    const midi::EventList& events = m_track->GetEvents();
    std::vector<Member> members;
    for (WorkMeasure& work : m_work) {
        for (ItemList& items : work.beats) {
            members.clear();
            for (BeatItem& item : items) {
                if (item.event < 0)
                    continue;
                // Ends the analysis: Analyze catches this and returns 0.
                if (item.start < 0 || item.start >= kMaxStart)
                    throw std::out_of_range("a note starts past its beat");
                const midi::CNoteOnMessage* note = midi::NoteOnOf(events.at(static_cast<std::size_t>(item.event)));
                // The pointers into the beat hold because no item is added or removed in this
                // pass.
                members.push_back({item.start, note->GetKey(), static_cast<int>(members.size()), &item});
            }
            // For keys 60, 64 and 60 placed in this order at one start, the third note gets rank
            // 0, the first rank 1 and key 64 rank 2. The note of rank 0 stands for the chord in
            // the passes that trim and cut.
            std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
                if (a.start != b.start)
                    return a.start < b.start;
                return a.key != b.key ? a.key < b.key : a.placed > b.placed;
            });
            for (std::size_t first = 0; first < members.size();) {
                std::size_t end = first;
                for (; end < members.size() && members[end].start == members[first].start; ++end)
                    members[end].item->rank = static_cast<int>(end - first);
                first = end;
            }
        }
    }
}

// Accompaniment parts, and tracks without chords, get 1.
void CMeasureAnalyzer::SetMaxChordSize() {
    // A chord's members carry their ranks: its size is its top rank and one.
    int largest = 1;
    if (!m_track->IsAccompaniment()) {
        for (const midi::AnalysisMeasure& measure : m_track->GetNotationStructure()) {
            for (const midi::AnalysisBeat& beat : measure.beats) {
                for (const midi::AnalysisNote& entry : beat.entries) {
                    for (const midi::AnalysisChordNote& member : entry.members)
                        largest = std::max(largest, member.UpLayer + 1);
                }
            }
        }
    }
    m_track->Analysis().SetMaxChordSize(largest);
}

// Shortens a note that still sounds when the next one starts, across beats and bar lines. Only the
// notes of rank 0 are compared; the other notes of a chord get their lengths from their own ticks
// in BuildResultInto.
void CMeasureAnalyzer::TrimOverlaps() {
    BeatItem* previous = nullptr;
    int previousStart = 0;
    for (int w = 0; w < static_cast<int>(m_work.size()); ++w) {
        const int spb = SplitsPerBeat(m_firstMeasure + w);
        const int measureStart = m_grid.GetMeasure(m_firstMeasure + w).firstSplit;
        for (std::size_t b = 0; b < m_work[static_cast<std::size_t>(w)].beats.size(); ++b) {
            for (BeatItem& item : m_work[static_cast<std::size_t>(w)].beats[b]) {
                if (item.event < 0 || item.rank != 0)
                    continue;
                // Counted from the start of the song, so that notes of different measures can be
                // compared.
                const int start = item.start + static_cast<int>(b) * spb + measureStart;
                // A note of 16 splits at split 0 followed by one at split 8 is cut to 8. No length
                // falls below one split.
                if (previous != nullptr && previousStart + previous->length > start)
                    previous->length = std::max(start - previousStart, 1);
                previous = &item;
                previousStart = start;
            }
        }
    }
}

// Cuts notes at the ends of beats and hands the remainder on to the next beat, over bar lines as
// well. With 8 splits a beat, 20 splits from the start of a beat become 8, 8 and 4. The pieces
// keep the same event, by which MergeTies and CopyChordToTiePieces recognise them.
void CMeasureAnalyzer::SplitAtBeats() {
    bool carrying = false;
    BeatItem carry;
    for (int w = 0; w < static_cast<int>(m_work.size()); ++w) {
        const int spb = SplitsPerBeat(m_firstMeasure + w);
        for (ItemList& items : m_work[static_cast<std::size_t>(w)].beats) {
            // The remainder takes the place of the rest in a beat without notes and otherwise goes
            // in front. TrimOverlaps has ended it before the first note of the beat, so the two do
            // not collide.
            if (carrying) {
                if (!items.empty() && items.front().event == -1)
                    items.front() = carry;
                else
                    items.insert(items.begin(), carry);
                carrying = false;
            }
            const bool hasRest = std::any_of(items.begin(), items.end(),
                                             [](const BeatItem& item) { return item.event == -1; });
            if (hasRest)
                continue;
            // The items are in the order of their starts, so this finds the last main note. After
            // the trimming it is the only one that can pass the end of the beat.
            BeatItem* last = nullptr;
            for (BeatItem& item : items) {
                if (item.rank == 0)
                    last = &item;
            }
            if (last != nullptr && last->start + last->length > spb) {
                // Worked out from the full length, so it must come before the length is cut below.
                carry = {last->event, 0, last->start + last->length - spb};
                carrying = true;
                last->length = spb - last->start;
            }
        }
    }
}

// Fills the time of each beat that no main item covers. With 8 splits a beat, a note at 2 of
// length 4 gets a rest of 2 before it and another of 2 from split 6 on.
void CMeasureAnalyzer::FillRests() {
    for (int w = 0; w < static_cast<int>(m_work.size()); ++w) {
        const int spb = SplitsPerBeat(m_firstMeasure + w);
        for (ItemList& items : m_work[static_cast<std::size_t>(w)].beats) {
            int end = 0;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (!IsMainItem(items[i]))
                    continue;
                if (items[i].start > end) {
                    items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), BeatItem{-1, end, items[i].start - end});
                    // The insertion moved the item one place up; the index follows it, so that its
                    // own end is read next.
                    ++i;
                }
                end = items[i].start + items[i].length;
            }
            if (end < spb)
                items.push_back({-1, end, spb - end});
        }
    }
}

// Five splits fit no single note value, plain or dotted, so such an item becomes one of 4 and one
// of 1. Only measures counted in whole, half or quarter notes are treated.
void CMeasureAnalyzer::SplitFiveSplitNotes() {
    for (int w = 0; w < static_cast<int>(m_work.size()); ++w) {
        const int denominator = m_grid.GetMeasure(m_firstMeasure + w).denominator;
        if (denominator != 1 && denominator != 2 && denominator != 4)
            continue;
        for (ItemList& items : m_work[static_cast<std::size_t>(w)].beats) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (!IsMainItem(items[i]) || items[i].length != 5)
                    continue;
                items[i].length = 4;
                // Despite its name this need not be a silence: it is the remaining split and keeps
                // the event of the item, so that a note's two parts count as tied.
                const BeatItem rest{items[i].event, items[i].start + 4, 1};
                items.insert(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
                // Steps over the piece just added.
                ++i;
            }
        }
    }
}

// The order in which BuildResultInto stores the members of a chord.
void CMeasureAnalyzer::SortChordMembers(std::vector<midi::AnalysisChordNote>& members) {
    // The lowest layer first; of equal layers the later member first. A chord
    // has few members: an insertion sort, stable over the reversed order.
    std::reverse(members.begin(), members.end());
    for (std::size_t i = 1; i < members.size(); ++i) {
        const midi::AnalysisChordNote member = members[i];
        std::size_t j = i;
        for (; j > 0 && members[j - 1].UpLayer > member.UpLayer; --j)
            members[j] = members[j - 1];
        members[j] = member;
    }
}

void CMeasureAnalyzer::BuildResult() {
    m_track->Analysis().Clear();
    midi::NotationStructure& structure = m_track->GetNotationStructure();
    // Without an arena the analysis is built in the room it already has.
    if (m_arena != nullptr)
        structure.Reset(m_arena);
    BuildResultInto(structure);
}

// Writes the work measures into the structure: a main item becomes an entry, and the other notes
// of its chord become members of that entry.
void CMeasureAnalyzer::BuildResultInto(midi::NotationStructure& structure) {
    structure.clear();
    std::size_t beats = 0;
    std::size_t entries = 0;
    std::size_t members = 0;
    // Counts everything first, so that the room is reserved once before the structure is filled.
    for (const WorkMeasure& work : m_work) {
        beats += work.beats.size();
        for (const ItemList& items : work.beats) {
            for (const BeatItem& item : items)
                ++(IsMainItem(item) ? entries : members);
        }
    }
    structure.reserve(m_work.size(), beats, entries, members);
    // Kept as a fraction, where SplitLength cuts it: 12.5 instead of 12 at 100 ticks per quarter.
    const double splitLength = m_song.GetPPQ() * 0.125;
    const midi::EventList& events = m_track->GetEvents();
    std::vector<midi::AnalysisChordNote> chord;
    for (int m = 0; m < static_cast<int>(m_work.size()); ++m) {
        const WorkMeasure& work = m_work[static_cast<std::size_t>(m)];
        midi::AnalysisMeasure& measure = structure.AddMeasure();
        measure.key = m_grid.GetKey(m_firstMeasure + m);
        for (const ItemList& items : work.beats) {
            structure.AddBeat();
            for (const BeatItem& item : items) {
                if (!IsMainItem(item))
                    continue;
                midi::AnalysisNote entry;
                entry.StartSplit = item.start;
                entry.DurSplit = item.length;
                entry.EvIndex = item.event;
                structure.AddEntry(entry);
                if (item.event < 0)
                    continue;
                chord.clear();
                // Members are matched by their start within the beat. A piece carried over from
                // the beat before finds none here and gets them from CopyChordToTiePieces.
                for (const BeatItem& other : items) {
                    if (other.event < 0 || other.start != item.start || other.rank == 0)
                        continue;
                    const midi::CNoteOnMessage* note = midi::NoteOnOf(events.at(static_cast<std::size_t>(other.event)));
                    midi::AnalysisChordNote member;
                    member.UpLayer = other.rank;
                    // The full length of the member, neither trimmed nor cut at the beat, rounded
                    // to the nearest split and at least 1: 480 ticks at 60 a split give 8.
                    member.DurSplit =
                        std::max(static_cast<int>((note->GetNoteLength() + splitLength / 2) / splitLength), 1);
                    member.EvIndex = other.event;
                    chord.push_back(member);
                }
                SortChordMembers(chord);
                for (const midi::AnalysisChordNote& member : chord)
                    structure.AddMember(member);
            }
        }
    }
}

// The part of the analysis that belongs to m_work, so that after a splice the later passes leave
// the other measures alone. The structure must already hold these measures, so this is of use only
// after the build or the splice.
std::span<midi::AnalysisMeasure> CMeasureAnalyzer::WorkedMeasures() {
    midi::NotationStructure& structure = m_track->GetNotationStructure();
    if (static_cast<std::size_t>(m_firstMeasure) + m_work.size() > structure.size())
        throw std::out_of_range("the work measures lie past the analysis");
    return {structure.begin() + m_firstMeasure, m_work.size()};
}

// Collects runs of neighbouring entries with the same event, the pieces of one cut note, and lets
// MergeTieRun join them where a single value can show them. A run ends at a rest, at another note
// and at the bar line. In eighth and sixteenth measures it also ends after each beat group of two
// or more beats. Other denominators keep their pieces as cut.
void CMeasureAnalyzer::MergeTies() {
    const std::span<midi::AnalysisMeasure> measures = WorkedMeasures();
    for (int m = 0; m < static_cast<int>(measures.size()); ++m) {
        midi::AnalysisMeasure& measure = measures[static_cast<std::size_t>(m)];
        const MeasureStepInfo& record = m_grid.GetMeasure(m_firstMeasure + m);
        const int numerator = record.numerator;
        const int denominator = record.denominator;
        TieRun run;
        int runEvent = -1;
        // A single piece needs no joining. Clearing the event makes the next note start a run of
        // its own.
        const auto close = [&] {
            if (run.size() >= 2)
                MergeTieRun(measure, run, numerator, denominator);
            run.clear();
            runEvent = -1;
        };
        const auto visitBeat = [&](int b) {
            const midi::AnalysisRange<midi::AnalysisNote>& entries = measure.beats.at(static_cast<std::size_t>(b)).entries;
            for (int e = 0; e < static_cast<int>(entries.size()); ++e) {
                const midi::AnalysisNote& entry = entries[static_cast<std::size_t>(e)];
                if (entry.IsRest() || entry.EvIndex != runEvent) {
                    close();
                    if (entry.IsRest())
                        continue;
                    runEvent = entry.EvIndex;
                }
                run.push_back({b, e, entry.DurSplit, entry.StartSplit});
            }
        };
        if (denominator == 1 || denominator == 2 || denominator == 4) {
            for (int b = 0; b < static_cast<int>(measure.beats.size()); ++b)
                visitBeat(b);
        } else if (denominator == 8 || denominator == 16) {
            std::vector<int> groups;
            CMusicScore::GetBeatGroups(groups, numerator, denominator, 0);
            int beat = 0;
            for (int size : groups) {
                for (int i = 0; i < size; ++i)
                    visitBeat(beat++);
                // Groups of a single beat do not end the run, so a note may be joined across them.
                if (size >= 2)
                    close();
            }
        } else {
            continue;
        }
        close();
    }
}

// Chooses the rules by the beat unit. A denominator of 1 has none, so its runs stay as cut.
void CMeasureAnalyzer::MergeTieRun(midi::AnalysisMeasure& measure, const TieRun& run, int numerator,
                                   int denominator) {
    switch (denominator) {
    case 2:
    case 4:
        MergeTieRunQuarters(measure, run);
        break;
    case 8:
        if (numerator == 4)
            MergeTieRunFourEighths(measure, run);
        else
            MergeTieRunEighths(measure, run);
        break;
    case 16:
        MergeTieRunSixteenths(measure, run);
        break;
    default:
        break;
    }
}

namespace {

midi::AnalysisNote& EntryOf(midi::AnalysisMeasure& measure, int beat, int entry) {
    return measure.beats.at(static_cast<std::size_t>(beat)).entries.at(static_cast<std::size_t>(entry));
}

} // namespace

// Joins pieces in half and quarter measures. Runs that match no case, such as 8 + 8, stay as tied
// pieces.
void CMeasureAnalyzer::MergeTieRunQuarters(midi::AnalysisMeasure& measure, const TieRun& run) {
    const auto piece = [&](int i) -> midi::AnalysisNote& {
        return EntryOf(measure, run.at(static_cast<std::size_t>(i)).beat, run[static_cast<std::size_t>(i)].entry);
    };
    const auto length = [&](int i) { return run.at(static_cast<std::size_t>(i)).length; };
    const auto start = [&](int i) { return run.at(static_cast<std::size_t>(i)).start; };
    if (run.size() == 2) {
        // With 8 splits a beat, 4 + 4 from the middle of a beat becomes 8, 8 + 4 or 4 + 8 becomes
        // 12, and 8 + 6 becomes 14. The start tells a join that is wanted from one of the same sum
        // that begins elsewhere.
        const int sum = length(0) + length(1);
        if ((sum == 8 && start(0) == 4) || (sum == 12 && (start(0) == 0 || start(0) == 4)) ||
            (sum == 14 && start(0) == 0)) {
            piece(0).DurSplit = sum;
            Hide(piece(1));
        }
    } else if (run.size() == 3 && length(0) == 4 && length(2) == 4 && start(0) == 4) {
        // For 4 + 8 + 4 from the middle of a beat the first piece stays, and the other two become
        // one of 12 at the start of the next beat.
        piece(1).StartSplit = 0;
        piece(1).DurSplit = 12;
        Hide(piece(2));
    }
}

// Joins pieces in eighth measures, where a full beat is 4 splits. Whole beats are put together,
// and a shorter piece at either end of a run of three or more stays by itself.
void CMeasureAnalyzer::MergeTieRunEighths(midi::AnalysisMeasure& measure, const TieRun& run) {
    const auto piece = [&](int i) -> midi::AnalysisNote& {
        return EntryOf(measure, run.at(static_cast<std::size_t>(i)).beat, run[static_cast<std::size_t>(i)].entry);
    };
    const auto length = [&](int i) { return run.at(static_cast<std::size_t>(i)).length; };
    const auto keep = [&](int i, int splits) {
        piece(i).StartSplit = 0;
        piece(i).DurSplit = splits;
    };
    switch (run.size()) {
    case 2: {
        const int sum = length(0) + length(1);
        if (sum == 4 || sum == 6 || sum == 8) {
            piece(0).DurSplit = sum;
            piece(1).DurSplit = -1;
        }
        break;
    }
    case 3:
        // 4 + 4 + 4 becomes 12, 4 + 4 + 2 becomes 8 + 2, and 2 + 4 + 4 becomes 2 + 8. With short
        // pieces at both ends, as in 2 + 4 + 2, nothing changes.
        if (length(0) == 4 && length(2) == 4) {
            piece(0).DurSplit = 12;
            Hide(piece(1));
            Hide(piece(2));
        } else if (length(0) == 4) {
            keep(0, 8);
            Hide(piece(1));
        } else if (length(2) == 4) {
            keep(1, 8);
            Hide(piece(2));
        }
        break;
    case 4:
        // Four full beats become 8 + 8, 4 + 4 + 4 + 2 becomes 12 + 2, 2 + 4 + 4 + 4 becomes 2 +
        // 12, and 2 + 4 + 4 + 2 becomes 2 + 8 + 2.
        if (length(0) == 4 && length(3) == 4) {
            keep(0, 8);
            Hide(piece(1));
            keep(2, 8);
            Hide(piece(3));
        } else if (length(0) == 4) {
            keep(0, 12);
            Hide(piece(1));
            Hide(piece(2));
        } else if (length(3) == 4) {
            keep(1, 12);
            Hide(piece(2));
            Hide(piece(3));
        } else {
            keep(1, 8);
            Hide(piece(2));
        }
        break;
    default:
        break;
    }
}

// In measures of four eighths a first piece that starts inside its beat stays apart and all the
// rest become one: 2 + 4 + 4 gives 2 + 8, while 4 + 4 + 4 from the start of a beat gives 12. The
// run must have two pieces or more, which MergeTies makes sure of.
void CMeasureAnalyzer::MergeTieRunFourEighths(midi::AnalysisMeasure& measure, const TieRun& run) {
    const std::size_t first = run.front().start == 0 ? 0 : 1;
    int sum = 0;
    for (std::size_t i = first; i < run.size(); ++i)
        sum += run[i].length;
    EntryOf(measure, run.at(first).beat, run.at(first).entry).DurSplit = sum;
    for (std::size_t i = first + 1; i < run.size(); ++i)
        Hide(EntryOf(measure, run[i].beat, run[i].entry));
}

// The first piece takes the length of the whole run, wherever it starts: 2 + 2 + 2 gives 6.
void CMeasureAnalyzer::MergeTieRunSixteenths(midi::AnalysisMeasure& measure, const TieRun& run) {
    int sum = 0;
    for (const RunRecord& record : run)
        sum += record.length;
    EntryOf(measure, run.front().beat, run.front().entry).DurSplit = sum;
    for (std::size_t i = 1; i < run.size(); ++i)
        Hide(EntryOf(measure, run[i].beat, run[i].entry));
}

// Gives the later pieces of a cut chord their members, which BuildResultInto stored with the first
// piece only, and shares the length of each member out over the pieces. It follows ties over bar
// lines, and a rest ends the chord.
void CMeasureAnalyzer::CopyChordToTiePieces() {
    midi::NotationStructure& structure = m_track->GetNotationStructure();
    midi::AnalysisNote* previous = nullptr;
    int rememberedNote = -1;
    int previousLength = 0;
    std::vector<midi::AnalysisChordNote> copies;
    for (midi::AnalysisMeasure& measure : WorkedMeasures()) {
        for (midi::AnalysisBeat& beat : measure.beats) {
            for (midi::AnalysisNote& entry : beat.entries) {
                if (entry.IsRest()) {
                    rememberedNote = -1;
                } else if (previous != nullptr && entry.EvIndex == rememberedNote) {
                    copies.clear();
                    for (midi::AnalysisChordNote& member : previous->members) {
                        const int full = member.DurSplit;
                        int copyLength = 0;
                        // The member has ended within the previous piece, so its copy is hidden. A
                        // member of 6 splits beside a piece of 8 ends this way, and a copy already
                        // at -1 stays hidden through the pieces after it.
                        if (previousLength >= full) {
                            copyLength = -1;
                        } else if (previousLength == -1) {
                            // The previous piece was hidden by the joining and takes no time, so
                            // the whole length moves on. Setting previousLength to 0 sends the
                            // other members to the last branch, which does the same for them.
                            member.DurSplit = 0;
                            previousLength = 0;
                            copyLength = full;
                        } else {
                            // The previous piece keeps its part and the copy takes the remainder:
                            // a member of 12 beside a piece of 8 leaves 8 there and passes 4 on.
                            member.DurSplit = previousLength;
                            copyLength = full - previousLength;
                        }
                        midi::AnalysisChordNote copy;
                        copy.UpLayer = member.UpLayer;
                        copy.DurSplit = copyLength;
                        copy.EvIndex = member.EvIndex;
                        copies.push_back(copy);
                    }
                    // Added only after the loop over the members of the previous piece is done, so
                    // the structure does not grow while it is being read.
                    structure.AppendMembers(entry, copies);
                } else {
                    rememberedNote = entry.EvIndex;
                }
                previous = &entry;
                previousLength = entry.DurSplit;
            }
        }
    }
}

// Derives the codes from the final lengths of entries and members, so it must run after the
// joining and the sharing out. A member gets its dots but no line count.
void CMeasureAnalyzer::SetDurationCodes() {
    for (midi::AnalysisMeasure& measure : WorkedMeasures()) {
        for (midi::AnalysisBeat& beat : measure.beats) {
            for (midi::AnalysisNote& entry : beat.entries) {
                const auto [dots, lines] = CMusicScore::DecodeBeatSplit(entry.DurSplit);
                entry.DurX = static_cast<std::int8_t>(dots);
                entry.Lines = static_cast<std::int8_t>(lines);
                for (midi::AnalysisChordNote& member : entry.members)
                    member.DurX = static_cast<std::int8_t>(CMusicScore::DecodeBeatSplit(member.DurSplit).first);
            }
        }
    }
}

// Writes m_work as text, replacing the file, and does nothing if the file cannot be opened.
// Measures are numbered from the start of the work range, so after a partial analysis 0 is the
// first measure of that range.
void CMeasureAnalyzer::DumpWorkMeasures(const std::filesystem::path& path, int trackNumber) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        return;
    out << "\n----------------------------Track" << trackNumber
        << " begin------------------------------------------\n";
    for (std::size_t i = 0; i < m_work.size(); ++i) {
        out << "\n\n nMeasure=" << i << "--------------\n";
        for (std::size_t k = 0; k < m_work[i].beats.size(); ++k) {
            out << "  Beat=" << k << ":\n";
            for (const BeatItem& item : m_work[i].beats[k]) {
                out << "         EvIndex=" << item.event << ",    StartSplit=" << item.start
                    << ",    DurSplit=" << item.length << ",    Layer=" << item.rank << "\n";
            }
        }
    }
    out << "Track" << trackNumber << " end---\n\n";
}

// Writes the finished analysis of all tracks, in contrast to DumpWorkMeasures, which shows the
// items before the tied pieces are joined. Entries are printed with layer 0 and their chord
// members with their own.
void DumpBeatAnalysis(const CMusicScore& song, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        return;
    out << "\n";
    for (int i = 0; i < song.GetTrackCount(); ++i) {
        const midi::CMidiTrack& track = *song.GetTrack(i);
        out << "----------------------------Track" << i << " begin------------------------------------------\n";
        const midi::NotationStructure& structure = track.GetNotationStructure();
        for (std::size_t m = 0; m < structure.size(); ++m) {
            out << "\n\nnMeasue=" << m << ",  nBeat=" << structure[m].beats.size()
                << ",nKey=" << song.GetMeasureInfo().GetKey(static_cast<int>(m)) << ":\n";
            for (std::size_t b = 0; b < structure[m].beats.size(); ++b) {
                out << "BeatIndex=" << b << ":\n";
                for (const midi::AnalysisNote& entry : structure[m].beats[b].entries) {
                    out << "            EvIndex=" << entry.EvIndex << ",    StartSplit=" << entry.StartSplit
                        << ",    DurSplit=" << entry.DurSplit << ",    DurX=" << int(entry.DurX)
                        << ",    Layer=" << 0 << "\n";
                    for (const midi::AnalysisChordNote& member : entry.members) {
                        // The key is looked up through the event number, so the events must still
                        // be those the analysis was made from. A negative number prints -1.
                        const int key = member.EvIndex >= 0
                                            ? track.GetEvents().at(static_cast<std::size_t>(member.EvIndex))
                                                  .AsChannelMessage()->GetData1()
                                            : -1;
                        std::string index = std::to_string(member.EvIndex);
                        // Pads the number to four places to keep the columns in line; longer
                        // numbers are not cut.
                        index.resize(std::max<std::size_t>(index.size(), 4), ' ');
                        out << "            EvIndex=" << index << ",    nData1=" << key
                            << ",    DurSplit=" << member.DurSplit << ",    nY1hStf=" << member.nY1hStf
                            << ",    bTwoStf=" << int(member.bTwoStf) << ",    UpLayer=" << member.UpLayer << "\n";
                    }
                }
            }
        }
        out << "Track" << i << " end---\n\n";
    }
}
