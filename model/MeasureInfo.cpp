/*
 * Keeps a song's meter and key changes in one ordered list and derives from it a record per
 * measure, then answers tick, measure and beat questions from both. Signature events enter by
 * tick; UpdateMeterKeyMeasures turns the ticks into measure numbers and NormalizeChangeFlags
 * settles which entries count as changes. UpdateMeasureCount then sizes the grid and lets
 * ApplyMeterKey fill it, and WriteMeterKeyEvents carries the list back to track 0. The list has to
 * stay sorted by position. Lookups through the records see an edited change only after
 * ApplyMeterKey has run, while GetMeasureCountForTick reads the list itself.
 */
#include "model/MeasureInfo.h"

#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {

// Stays below 128 because ApplyMeterKey narrows the numerator to an int8_t.
constexpr int kMaxNumerator = 99;
// With the default 32 splits per whole note, a denominator of 32 still leaves one split per beat.
// A larger one would give 0, and TickToMeasureBeatTick divides by that count.
constexpr int kMaxDenominator = 32;

// Meters the grid cannot divide fall back to 4: a numerator of at least 1 and a
// denominator of 1 to 32 keep measure lengths and splits per beat defined.
void SanitizeMeter(std::int32_t& numerator, std::int32_t& denominator) {
    if (numerator < 1 || numerator > kMaxNumerator)
        numerator = 4;
    if (denominator < 1 || denominator > kMaxDenominator)
        denominator = 4;
}

// The length may be at most 4, the size of the zero buffer. The callers ask for 4 and 2 bytes and
// set the real values afterwards.
std::unique_ptr<midi::CMetaMessage> NewMeta(int type, int length) {
    const std::uint8_t zeros[4] = {0, 0, 0, 0};
    return std::make_unique<midi::CMetaMessage>(type, zeros, length);
}

} // namespace

CMeasureInfo::CMeasureInfo(CMusicScore& song) : m_song(song) {}

// The song reference and the width reset flag stay too. Ticks are copied without rescaling, so
// they remain in the other song's resolution, while later calculations use this song's PPQ.
void CMeasureInfo::CopyFrom(const CMeasureInfo& other) {
    m_layoutMode = other.m_layoutMode;
    m_showChanges = other.m_showChanges;
    m_originMeasure = other.m_originMeasure;
    m_splitsPerWholeNote = other.m_splitsPerWholeNote;
    m_fixedWidthMode = other.m_fixedWidthMode;
    m_minNoteSpacing = other.m_minNoteSpacing;
    m_beatGap = other.m_beatGap;
    m_changes = other.m_changes;
    m_barLines = other.m_barLines;
    m_measures = other.m_measures;
}

int CMeasureInfo::TicksPerQuarter() const { return m_song.GetPPQ(); }

// At 480 ticks per quarter, 6/8 gives 4.0 / 8 * 2880 = 1440 ticks. The floor of 1 matters for very
// low resolutions: the loops that add measure lengths until they reach a tick would never end with
// a length of 0.
int CMeasureInfo::MeterTicks(int numerator, int denominator, int ticksPerQuarter) {
    return std::max(1, static_cast<int>(4.0 / denominator * (ticksPerQuarter * numerator)));
}

// Inserts the entry at its sorted place, or merges it into the one already there. The order is
// judged by tick when byTick is nonzero, otherwise by measure; the other position field is stored
// as it comes and needs a later update.
void CMeasureInfo::SetMeterKey(MeterKeyEntry entry, int byTick) {
    SanitizeMeter(entry.numerator, entry.denominator);
    const auto place = [byTick](const MeterKeyEntry& e) { return byTick != 0 ? e.nTicks : e.nMeasureStart; };
    for (auto it = m_changes.begin(); it != m_changes.end(); ++it) {
        if (place(*it) < place(entry))
            continue;
        // Two changes at one position share an entry, and just the flagged half is taken over. A
        // key signature at tick 0 therefore leaves the 3/4 set there by an earlier time signature
        // untouched.
        if (place(*it) == place(entry)) {
            if (entry.bMeter != 0) {
                it->bMeter = entry.bMeter;
                it->numerator = entry.numerator;
                it->denominator = entry.denominator;
            }
            if (entry.bKey != 0) {
                it->bKey = entry.bKey;
                it->key = entry.key;
                it->keySecond = entry.keySecond;
            }
            return;
        }
        m_changes.insert(it, entry);
        return;
    }
    m_changes.push_back(entry);
}

void CMeasureInfo::ResetMeterKey(int key, int numerator, int denominator) {
    m_changes.clear();
    // In field order: the meter with its flag, the key with second value 0 and its flag, then
    // measure 0 and tick 0.
    m_changes.push_back({numerator, denominator, 1, key, 0, 1, 0, 0});
}

// An index outside the list is ignored. Later entries keep their measure numbers, but their ticks
// were computed with the removed meter and stay so until UpdateMeterKeyTicks runs.
void CMeasureInfo::RemoveMeterKey(int index) {
    if (index >= 0 && index < static_cast<int>(m_changes.size()))
        m_changes.erase(m_changes.begin() + index);
}

int CMeasureInfo::SetKeyOfAllChanges(int key) {
    for (MeterKeyEntry& entry : m_changes)
        entry.key = key;
    return static_cast<int>(m_changes.size());
}

// Lists each meter once, in order of first appearance. Meters are compared as pairs, so 2/4 and
// 4/8 count as two although they last equally long.
int CMeasureInfo::GetMeterList(std::vector<std::pair<int, int>>& meters) const {
    meters.clear();
    for (const MeterKeyEntry& entry : m_changes) {
        const std::pair<int, int> meter(entry.numerator, entry.denominator);
        if (std::find(meters.begin(), meters.end(), meter) == meters.end())
            meters.push_back(meter);
    }
    return static_cast<int>(meters.size());
}

// A pickup is a first measure followed at once by a change to a longer one: 1/4 then 4/4 compares
// 1.0 > 0.25 and qualifies, 4/4 then 3/4 does not. Measure numbers must be up to date.
bool CMeasureInfo::HasPickupMeasure() const {
    if (m_changes.size() < 2 || m_changes[1].nMeasureStart != 1)
        return false;
    const float first = static_cast<float>(m_changes[0].numerator) / static_cast<float>(m_changes[0].denominator);
    const float second = static_cast<float>(m_changes[1].numerator) / static_cast<float>(m_changes[1].denominator);
    return second > first;
}

// Derives ticks from measure numbers by adding the length of the measures between neighbouring
// changes. At PPQ 480, 4/4 at measure 0, 3/4 at 2 and 4/4 at 4 give ticks 0, 3840 and 3840 + 2 *
// 1440 = 6720. The meter of an entry is used whatever its flag says, so a key-only entry has to
// carry the meter in force.
void CMeasureInfo::UpdateMeterKeyTicks() {
    const int ppq = TicksPerQuarter();
    int tick = 0;
    int length = ppq * 4;
    int previousStart = 0;
    for (MeterKeyEntry& entry : m_changes) {
        tick += length * (entry.nMeasureStart - previousStart);
        entry.nTicks = tick;
        length = MeterTicks(entry.numerator, entry.denominator, ppq);
        previousStart = entry.nMeasureStart;
    }
    NormalizeChangeFlags();
}

void CMeasureInfo::UpdateMeterKeyMeasures(int ticksPerQuarter) {
    int tick = 0;
    int count = 0;
    int length = ticksPerQuarter * 4;
    for (MeterKeyEntry& entry : m_changes) {
        // A change inside a measure moves to the next bar line. At PPQ 480 in 4/4, tick 2000 is
        // passed by 1920 and reached by 3840, which gives measure 2. The entry's own tick is left
        // as it was.
        while (tick < entry.nTicks) {
            tick += length;
            ++count;
        }
        entry.nMeasureStart = count;
        if (entry.bMeter != 0)
            length = MeterTicks(entry.numerator, entry.denominator, ticksPerQuarter);
    }
}

void CMeasureInfo::NormalizeChangeFlags() {
    if (m_changes.empty())
        return;
    // The first entry ends up with both flags set, so the song has a meter and a key to begin
    // with.
    MeterKeyEntry& first = m_changes.front();
    std::pair<int, int> meter(4, 4);
    int key = 0;
    if (first.bMeter == 0)
        first.bMeter = 1;
    else
        meter = {first.numerator, first.denominator};
    if (first.bKey == 0)
        first.bKey = 1;
    else
        key = first.key;
    for (std::size_t i = 1; i < m_changes.size(); ++i) {
        MeterKeyEntry& entry = m_changes[i];
        const std::pair<int, int> own(entry.numerator, entry.denominator);
        // The incoming meter flag is not consulted here: a later entry counts as a meter change
        // exactly when its meter differs from that of the entry before it.
        entry.bMeter = own != meter ? 1 : 0;
        meter = own;
        if (entry.bKey == 1) {
            entry.bKey = entry.key != key ? 1 : 0;
            key = entry.key;
        } else {
            entry.key = key;
            entry.bKey = 1;
        }
    }
}

namespace {

// Adds a change for every time and key signature event of the song; returns
// whether there was any.
bool CollectSignatureEvents(CMeasureInfo& grid, const CMusicScore& song) {
    // Reused for all events, so an entry made for a key signature also carries the meter read
    // last, and the reverse. The flags tell SetMeterKey which half is news.
    MeterKeyEntry working;
    working.bMeter = 0;
    working.bKey = 0;
    bool found = false;
    for (int t = 0; t < song.GetTrackCount(); ++t) {
        for (const midi::CMidiEvent& event : song.GetTrack(t)->GetEvents()) {
            const midi::CMetaMessage* meta = event.AsMetaMessage();
            if (meta == nullptr)
                continue;
            if (meta->GetType() == midi::CMetaMessage::kTimeSignature) {
                working.bMeter = 1;
                working.bKey = 0;
                meta->GetTimeSignature(working.numerator, working.denominator);
            } else if (meta->GetType() == midi::CMetaMessage::kKeySignature) {
                working.bKey = 1;
                working.bMeter = 0;
                meta->GetKeySignature(working.key, working.keySecond);
            } else {
                continue;
            }
            working.nTicks = event.GetTick();
            // Placed by tick because measure numbers are not known yet. A later track's event of
            // the same kind at the same tick replaces the earlier one.
            grid.SetMeterKey(working, 1);
            found = true;
        }
    }
    return found;
}

} // namespace

// Takes both events and PPQ from the given song and leaves the from-events flag alone. Without any
// events it starts from an unflagged 4/4 with key 0, whose flags NormalizeChangeFlags then sets.
void CMeasureInfo::LoadMeterKeyFromTracks(const CMusicScore& song) {
    m_changes.clear();
    if (!CollectSignatureEvents(*this, song))
        m_changes.push_back({4, 4, 0, 0, 0, 0, 0, 0});
    UpdateMeterKeyMeasures(song.GetPPQ());
    NormalizeChangeFlags();
}

void CMeasureInfo::LoadMeterKeyFromSong() {
    m_changes.clear();
    m_meterKeyFromEvents = CollectSignatureEvents(*this, m_song) ? 1 : 0;
    if (m_changes.empty())
        m_changes.push_back({4, 4, 0, 0, 0, 0, 0, 0});
    UpdateMeterKeyMeasures(m_song.GetPPQ());
    NormalizeChangeFlags();
}

int CMeasureInfo::UpdateMeasureCount(int clearFirst, int extra, int layoutMeasures) {
    if (clearFirst != 0)
        RemoveAllMeasures();
    const int old = GetMeasureCount();
    // An empty list gets a 4/4 entry first, since the size below depends on the last change.
    if (m_changes.empty())
        ResetMeterKey(0, 4, 4);
    const int limit = m_song.GetOptions().measureLimit;
    const int songMeasures = GetSongMeasureCount();
    // With a song of 20 measures, a last change at measure 24 within the limit and a layout of 10,
    // this is 24; an extra of 60 then makes a grid of 84.
    const int need =
        std::min(std::max({std::min(m_changes.back().nMeasureStart, limit), songMeasures, layoutMeasures}),
                 kMaxMeasures);
    const int total = need + extra;
    int result = -1;
    // The grid is never cut here. Existing records keep their widths and display modes when it
    // grows, and ApplyMeterKey runs even when the size stays the same, so edited changes still
    // reach them.
    if (old <= total) {
        m_measures.resize(static_cast<std::size_t>(total));
        // A grid built from nothing hides the key and meter changes of its first measure. Later
        // growth leaves these modes as they have been set since.
        if (old == 0 && !m_measures.empty()) {
            m_measures.front().keyDisplayMode = 2;
            m_measures.front().meterDisplayMode = 2;
        }
        ApplyMeterKey();
        result = old;
    }
    // The final bar line stays at the last measure in use.
    if (songMeasures >= 1 && !m_barLines.empty())
        m_barLines.back().measure = songMeasures - 1;
    return result;
}

void CMeasureInfo::ApplyMeterKey() {
    // Marks from an earlier run must go first, or the last pass would take a removed change for a
    // current one.
    for (MeasureStepInfo& record : m_measures) {
        record.keyChanged = 0;
        record.meterChanged = 0;
    }
    if (m_changes.empty())
        ResetMeterKey(0, 4, 4);
    // Entries that do not change the meter take over the one in force, starting from 4/4.
    std::pair<int, int> meter(4, 4);
    for (MeterKeyEntry& entry : m_changes) {
        if (entry.bMeter != 0) {
            meter = {entry.numerator, entry.denominator};
        } else {
            entry.numerator = meter.first;
            entry.denominator = meter.second;
        }
    }
    for (const MeterKeyEntry& entry : m_changes) {
        // A change past the measure limit has no measure in the grid to mark.
        if (entry.nMeasureStart < 0 || entry.nMeasureStart >= GetMeasureCount())
            continue;
        MeasureStepInfo& record = GetMeasure(entry.nMeasureStart);
        if (entry.bKey != 0) {
            record.key = static_cast<std::int8_t>(entry.key);
            record.keyChanged = 1;
        }
        if (entry.bMeter != 0) {
            record.meterChanged = 1;
            record.numerator = static_cast<std::int8_t>(entry.numerator);
            record.denominator = static_cast<std::int8_t>(entry.denominator);
            record.nTicks = entry.nTicks;
        }
    }
    const int ppq = TicksPerQuarter();
    int key = 0;
    int numerator = 4;
    int denominator = 4;
    int splitsPerBeat = 8;
    int length = ppq * 4;
    int start = 0;
    int firstSplit = 0;
    // Carries key, meter and start position forward from each marked measure. At PPQ 480, two
    // measures of 4/4 followed by 3/4 start at ticks 0, 1920, 3840 and 5280, with first splits 0,
    // 32, 64 and 88.
    for (MeasureStepInfo& record : m_measures) {
        if (record.keyChanged != 0)
            key = record.key;
        if (record.meterChanged != 0) {
            numerator = record.numerator;
            denominator = record.denominator;
            // A split is a thirty-second note by default: 32 / 4 gives 8 per quarter beat, 32 / 8
            // gives 4 per eighth beat.
            splitsPerBeat = m_splitsPerWholeNote / denominator;
            length = MeterTicks(numerator, denominator, ppq);
        }
        record.key = static_cast<std::int8_t>(key);
        record.numerator = static_cast<std::int8_t>(numerator);
        record.denominator = static_cast<std::int8_t>(denominator);
        record.nSplitsPerBeat = static_cast<std::int8_t>(splitsPerBeat);
        record.nTicks = start;
        record.firstSplit = firstSplit;
        start += length;
        firstSplit += numerator * splitsPerBeat;
    }
}

int CMeasureInfo::MeasureIndexOf(int tick) const {
    // The measures' start ticks rise, so the measure is found by halving: the
    // last one that starts at or before the tick. A tick before the first
    // measure, like one past the last, gives the last measure.
    const auto after = std::upper_bound(m_measures.begin(), m_measures.end(), tick,
                                        [](int t, const MeasureStepInfo& record) { return t < record.nTicks; });
    // An empty grid also ends here and gives 0, which is then not a valid index for GetMeasure.
    if (after == m_measures.begin())
        return std::max(GetMeasureCount() - 1, 0);
    // A tick exactly on a bar line belongs to the measure starting there: with starts 0, 1920 and
    // 3840, tick 1920 gives measure 1.
    return static_cast<int>(after - m_measures.begin()) - 1;
}

int CMeasureInfo::SetFirstMeasureByTick(int tick) {
    m_originMeasure = MeasureIndexOf(tick);
    return m_originMeasure;
}

int CMeasureInfo::GetMeasureTicks(int m) const {
    const MeasureStepInfo& record = GetMeasure(m);
    return static_cast<int>(record.numerator * TicksPerQuarter() * 4.0 / record.denominator);
}

int CMeasureInfo::TickToMeasure(int tick) const { return MeasureIndexOf(tick); }

void CMeasureInfo::TickToMeasureBeatTick(int tick, int& measure, int& beat, int& tickInBeat) const {
    measure = 0;
    beat = 0;
    tickInBeat = 0;
    if (m_measures.empty())
        return;
    const int ppq = TicksPerQuarter();
    measure = TickToMeasure(tick);
    const MeasureStepInfo& record = GetMeasure(measure);
    // A tick far past the last measure lies far from its start: eight times the
    // distance needs more than an int.
    const std::int64_t offset = std::int64_t{tick} - record.nTicks;
    // A beat lasts PPQ * splits per beat / 8 ticks. At PPQ 480 in 4/4, tick 2500 lies 580 into
    // measure 1, so the beat is 580 * 8 / 3840 = 1 with 100 ticks left. Past the last measure the
    // beat may exceed the numerator.
    beat = static_cast<int>(offset * 8 / (ppq * record.nSplitsPerBeat));
    tickInBeat =
        static_cast<int>(static_cast<double>(offset) - static_cast<double>(beat) * ppq * record.nSplitsPerBeat * 0.125);
}

// Counts the measures needed to reach a tick, a started one in full: at PPQ 480 in 4/4, tick 1920
// gives 1 and 1921 gives 2. It works from the change list, so it also serves ticks beyond the grid
// and can size a grid not built yet.
int CMeasureInfo::GetMeasureCountForTick(int tick) const {
    if (tick == 0)
        return 0;
    const int ppq = TicksPerQuarter();
    int running = 0;
    int count = 0;
    int length = ppq * 4;
    for (const MeterKeyEntry& entry : m_changes) {
        if (tick < entry.nTicks)
            break;
        running = entry.nTicks;
        count = entry.nMeasureStart;
        length = MeterTicks(entry.numerator, entry.denominator, ppq);
    }
    while (running < tick) {
        running += length;
        ++count;
    }
    return count;
}

int CMeasureInfo::GetTrackMeasureCount(const midi::CMidiTrack& track) const {
    const midi::EventList& events = track.GetEvents();
    // The last event is passed over, so a closing end-of-track event does not lengthen the track.
    // Fewer than two events count as no measures.
    return events.size() >= 2 ? GetMeasureCountForTick(events[events.size() - 2].GetTick()) : 0;
}

int CMeasureInfo::GetSongMeasureCount() const {
    return m_song.GetOptions().LimitMeasureCount(GetUncappedSongMeasureCount());
}

int CMeasureInfo::GetDrawnMeasureEnd() const {
    const int songMeasures = GetSongMeasureCount();
    return songMeasures > 0 ? songMeasures : GetMeasureCount();
}

int CMeasureInfo::GetUncappedSongMeasureCount() const {
    if (m_song.GetTrackCount() == 0)
        return 0;
    return GetMeasureCountForTick(m_song.GetLastTick());
}

// Measure m itself is included: after 4/4 and 3/4, m = 1 gives 7. A negative m gives 0, and one
// past the end gives the whole grid.
int CMeasureInfo::GetBeatsUpTo(int m) const {
    int beats = 0;
    for (int i = 0; i <= m && i < GetMeasureCount(); ++i)
        beats += m_measures[static_cast<std::size_t>(i)].numerator;
    return beats;
}

int CMeasureInfo::GetKey(int m) const {
    if (m_measures.empty())
        return 0;
    // Past the end the last measure's key holds on; a negative m makes GetMeasure throw.
    return GetMeasure(std::min(m, GetMeasureCount() - 1)).key;
}

bool CMeasureInfo::IsWideKey(int key) { return key == 6 || key == 7 || (key <= -2 && key >= -7); }

// Maps a major tonic, in semitones from C, to its signature: sharps positive, flats negative. G
// (7) gives 1 and E flat (3) gives -3. B flat and B are expected as -2 and -1, below C.
int CMeasureInfo::KeyForTonic(int semitones) {
    switch (semitones) {
    case 1: return 7;
    case 2: return 2;
    case 3: return -3;
    case 4: return 4;
    case 5: return -1;
    case 6: return 6;
    case 7: return 1;
    case 8: return -4;
    case 9: return 3;
    case -2: return -2;
    case -1: return 5;
    default: return 0;
    }
}

void CMeasureInfo::WriteMeterKeyEvents() {
    midi::CMidiTrack* tempoTrack = m_song.OwnTrack(0);
    if (tempoTrack == nullptr)
        return;
    // Runs backwards so that a deletion does not shift the events still to be checked.
    for (int i = tempoTrack->GetEventCount() - 1; i >= 0; --i) {
        const midi::CMidiEvent& event = tempoTrack->GetEvents()[static_cast<std::size_t>(i)];
        if (event.IsTimeSignature() || event.IsKeySignature())
            tempoTrack->Events().DeleteEvent(i, 0);
    }
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) {
        const MeterKeyEntry entry = *it;
        if (entry.bMeter != 0) {
            // GetMeasure throws outside the grid, so the grid is first rebuilt to cover the last
            // change, as far as the measure limit allows, plus 60 measures. The rebuild discards
            // the records' widths and display modes.
            if (entry.nMeasureStart >= GetMeasureCount())
                UpdateMeasureCount(1, 60);
            // The tick comes from the measure record, not from the entry, so the event lands on
            // the bar line even if the change was read from inside a measure.
            InsertTimeSignatureAt(GetMeasure(entry.nMeasureStart).nTicks, entry.numerator, entry.denominator);
        }
        if (entry.bKey != 0) {
            if (entry.nMeasureStart >= GetMeasureCount())
                UpdateMeasureCount(1, 60);
            InsertKeySignatureAt(GetMeasure(entry.nMeasureStart).nTicks, entry.key, entry.keySecond);
        }
    }
}

void CMeasureInfo::InsertTimeSignatureAt(int tick, int numerator, int denominator) {
    midi::CMidiTrack* tempoTrack = m_song.OwnTrack(0);
    if (tempoTrack == nullptr)
        return;
    // A MIDI time signature holds four data bytes, a key signature two; the message is created at
    // that size before its values are set.
    auto meta = NewMeta(midi::CMetaMessage::kTimeSignature, 4);
    meta->SetTimeSignature(numerator, denominator, TicksPerQuarter());
    tempoTrack->InsertEvent(tick, midi::CMidiEvent(std::move(meta), 0, tick), 1);
}

void CMeasureInfo::InsertKeySignatureAt(int tick, int key, int secondValue) {
    midi::CMidiTrack* tempoTrack = m_song.OwnTrack(0);
    if (tempoTrack == nullptr)
        return;
    auto meta = NewMeta(midi::CMetaMessage::kKeySignature, 2);
    meta->SetKeySignature(key, secondValue);
    tempoTrack->InsertEvent(tick, midi::CMidiEvent(std::move(meta), 0, tick), 1);
}

void CMeasureInfo::DumpToFile(const std::string& path) const {
    // If the file cannot be opened, the output goes nowhere and the caller is not told.
    std::ofstream out(path, std::ios::binary);
    out << "\n\n----------------------------MeterKey----------------------------\n";
    for (const MeterKeyEntry& entry : m_changes) {
        out << " nMeasureStart= " << entry.nMeasureStart + 1 << " nTicks= " << entry.nTicks
            << "   bMeter= " << entry.bMeter << "(" << entry.numerator << "," << entry.denominator
            << ")" << "   bKey= " << entry.bKey << " (" << entry.key << "," << entry.keySecond << ")\n";
    }
    out << "\n\n----------------------------Measure StepInfos ----------------------------\n";
    for (int m = 0; m < GetMeasureCount(); ++m) {
        const MeasureStepInfo& record = GetMeasure(m);
        // Measures are numbered from 0 in memory but printed from 1. The int conversions are
        // needed because a stream prints an int8_t as a character.
        out << "nM=" << m + 1 << " nTicks=" << record.nTicks << "   KeySteps= " << "("
            << int(record.key) << ")" << "   MeterSteps= " << " (" << int(record.numerator) << ","
            << int(record.denominator) << ")" << "     nSplitsPerBeat=" << int(record.nSplitsPerBeat)
            << "\n";
    }
}
