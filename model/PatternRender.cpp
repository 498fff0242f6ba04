// Rendering a pattern into a track, capturing one from a track, and the key
// mapping both share.
#include "model/ChordBase.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"

#include "platform/DebugLog.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>

namespace midi {
namespace {

// Render and CaptureFromTrack use this grid as the literal 96.0f, so a change here has to reach
// both.
constexpr int kPatternTicksPerQuarter = 96;
// A note must start this many pattern ticks before the window's end to play.
constexpr std::int64_t kLead = 8;
// Used when header.bFixed is set. With a window ending at 384, a note on at 377 plays in a fixed
// pattern but not in another; at 378 it plays in neither.
constexpr std::int64_t kFixedLead = 6;
// A note off this close after the window's start belongs to a note before it.
constexpr std::int64_t kStartSlack = 6;
// A note whose off falls on its on sounds this long.
constexpr int kShortestNote = 11;
constexpr int kModulation = 1;

// A tick computed from a file's values, kept inside the song's tick range.
int ClampTick(double tick) {
    return static_cast<int>(std::clamp(tick, -static_cast<double>(kMaxTick), static_cast<double>(kMaxTick)));
}
int ClampTick(std::int64_t tick) { return static_cast<int>(std::clamp<std::int64_t>(tick, -kMaxTick, kMaxTick)); }

// The bar is limited to -1 up to the measure count; callers add nBars in 64 bits, so the sum
// cannot overflow first.
int BarStart(const CMeasureInfo& grid, std::int64_t bar) {
    return MeasureBeatStepToTick(grid, static_cast<int>(std::clamp<std::int64_t>(bar, -1, grid.GetMeasureCount())),
                                 0, 0);
}

// A bar past the last takes the last bar's length. The grid needs at least one measure, or clamp
// gets its bounds in the wrong order.
int BarLength(const CMeasureInfo& grid, int bar) {
    return grid.GetMeasureTicks(std::clamp(bar, 0, grid.GetMeasureCount() - 1));
}

} // namespace

// Looks at nData1 of the whole pattern, whatever the event type, and gives 0 when no C from 12 to
// 120 occurs.
int CChordBase::FindHighestC() const {
    int highest = 0;
    for (const PatternEvent& event : ArrDatas) {
        const int key = event.nData1;
        if (key >= 12 && key <= 120 && key % 12 == 0)
            highest = std::max(highest, key);
    }
    return highest;
}

// In major, key 63 becomes 64 and 70 becomes 71; in minor, 64 becomes 63 and 71 becomes 70. Fixed
// patterns keep their keys.
int CChordBase::AdaptKeyToMode(int key, int mode, bool adaptToMode) const {
    if (!adaptToMode || header.bFixed != 0)
        return key;
    const int pitchClass = key % 12;
    if (mode == kMajorMode && (pitchClass == 3 || pitchClass == 10))
        return key + 1;
    if (mode == kMinorMode && (pitchClass == 4 || pitchClass == 11))
        return key - 1;
    return key;
}

// Looks up a move of at most a semitone by pitch class. In major, 65 goes to 64; 68 goes to 67 if
// the source chord is a seventh and stays otherwise.
int CChordBase::MapSourceNote(int key, int chordKind, bool adaptToMode) const {
    if (!adaptToMode || header.bFixed != 0 || (chordKind != kMajorMode && chordKind != kMinorMode))
        return key;
    // Per pitch class: the move onto the triad, and where a seventh source chord
    // moves it otherwise.
    struct Move {
        int plain;
        int seventh;
    };
    constexpr std::array<Move, 12> kMajor = {{{0, 0}, {-1, -1}, {0, 0}, {1, 1}, {0, 0}, {-1, -1},
                                              {1, 1}, {0, 0}, {0, -1}, {0, 0}, {0, 0}, {0, 0}}};
    constexpr std::array<Move, 12> kMinor = {{{0, 0}, {-1, -1}, {0, 0}, {0, 0}, {-1, -1}, {0, 0},
                                              {1, 1}, {0, 0}, {0, -1}, {0, 1}, {0, 0}, {0, -1}}};
    const Move move = (chordKind == kMajorMode ? kMajor : kMinor)[static_cast<std::size_t>(key % 12)];
    return key + (IsSeventhSource(ChannelTable.SourceChordType()) ? move.seventh : move.plain);
}

// Tests in order, since they overlap: some destination channels, and rule 1 with table 0 or 128,
// keep the key; table 1 or 129, or rule 0, gives the mapped key; rule 1 with another table folds
// it; other rules keep the key.
int CChordBase::MapNoteThroughTable(int key, int keySignature, int highestC, bool adaptToMode) const {
    const int destination = ChannelTable.DestinationChannel();
    if (destination == 8 || destination == 9 || destination == 16)
        return key;
    const int rule = ChannelTable.TranspositionRule();
    const int table = ChannelTable.TranspositionTable();
    if (rule == 1 && (table == 0 || table == 128))
        return key;
    const int mapped = std::clamp(MapSourceNote(key, nChordKind, adaptToMode) + header.nRoot +
                                      TonicOffset(keySignature),
                                  0, 127);
    if (table == 1 || table == 129 || rule == 0)
        return mapped;
    if (rule != 1 || mapped == key)
        return key;
    // A fixed root folds the notes that passed the highest C back under it.
    if (mapped == highestC + 12)
        return highestC;
    // With a highest C of 72, mapped key 84 becomes 72 and 83 becomes 71; 82 and 85 stay.
    if (mapped == highestC + 11)
        return highestC - 1;
    return mapped;
}

bool CChordBase::IsMainWindow() const {
    return (header.nSectionKind == kSectionMainA || header.nSectionKind == kSectionMainB) && header.nBars >= 1;
}

namespace {

// Pattern ticks per beat in quarters: a beat unit that is not positive would
// divide by zero or turn the window round, so it counts as a quarter.
double BeatScale(int beatUnit) { return beatUnit > 0 ? 4.0 / beatUnit : 1.0; }

} // namespace

// With 6 beats of unit 8 and nBarIndex 1, 576 ticks times 4/8 give a start of 288.
int CChordBase::GetWindowStart() const {
    if (!IsMainWindow())
        return 0;
    const int ticks = header.nBarIndex * header.nBeatsPerBar * kPatternTicksPerQuarter;
    return ClampTick(static_cast<float>(ticks) * BeatScale(header.nBeatUnit));
}

// For a main section, nLength 0 ends the window after the pattern's last bar, a negative value one
// bar after its start, and a positive one that many beats after it: start 384 with nLength 2 in
// quarters gives 192 + 384 = 576.
int CChordBase::GetWindowEnd() const {
    const int barTicks = header.nBars * header.nBeatsPerBar * kPatternTicksPerQuarter;
    if (!IsMainWindow())
        return barTicks;
    const double scale = BeatScale(header.nBeatUnit);
    if (header.nLength == 0)
        return ClampTick(static_cast<float>(barTicks) * scale);
    const double beats = header.nLength < 0 ? header.nBeatsPerBar : header.nLength;
    return ClampTick(beats * kPatternTicksPerQuarter * scale + GetWindowStart());
}

void CChordBase::GetEventWindow(int& start, int& end) const {
    start = GetWindowStart();
    end = GetWindowEnd();
}

// Gives the last tick inside the placement, hence the 1 taken off. nLength 0 covers nBars bars, a
// negative value the rest of the start's bar, a positive one that many quarters: 2 quarters of 480
// from tick 0 give 959.
int CChordBase::GetEndTickUncapped(const CMeasureInfo& grid, int startTick) const {
    const int measure = grid.TickToMeasure(startTick);
    std::int64_t end = 0;
    if (header.nLength == 0)
        end = BarStart(grid, static_cast<std::int64_t>(measure) + header.nBars);
    else if (header.nLength < 0)
        end = BarStart(grid, static_cast<std::int64_t>(measure) + 1);
    else
        end = static_cast<std::int64_t>(startTick) + static_cast<std::int64_t>(header.nLength) * grid.TicksPerQuarter();
    return ClampTick(end - 1);
}

// Intros and endings keep their full length; other sections stop after one bar's length. With bars
// of 1920 ticks, a placement at 1920 ends at 3839 at the latest.
int CChordBase::GetEndTick(const CMeasureInfo& grid, int startTick, int bar) const {
    const int end = GetEndTickUncapped(grid, startTick);
    if (header.nSectionKind == kSectionIntro || header.nSectionKind == kSectionEnding)
        return end;
    return static_cast<int>(std::min<std::int64_t>(end, static_cast<std::int64_t>(startTick) - 1 + BarLength(grid, bar)));
}

// Counts from header.nStartTick, which Render sets to its start tick.
int CChordBase::GetBarStartTick(int ticksPerQuarter) const {
    return ClampTick(static_cast<std::int64_t>(header.nStartTick) +
                     static_cast<std::int64_t>(header.nBarIndex) * header.nBeatsPerBar * ticksPerQuarter);
}

// Marks events first and lists them afterwards, so the indices ascend, which Render needs to find
// a note's off further down. A note on is taken together with the first free off of its key after
// it, or not at all.
std::vector<int> CChordBase::SelectEvents() const {
    std::vector<int> selected;
    if (ArrDatas.empty())
        return selected;
    int start = 0;
    int end = 0;
    GetEventWindow(start, end);
    const std::int64_t lead = header.bFixed != 0 ? kFixedLead : kLead;
    std::vector<char> taken(ArrDatas.size(), 0);
    for (std::size_t i = 0; i < ArrDatas.size(); ++i) {
        const PatternEvent& event = ArrDatas[i];
        if (event.nType == PatternEvent::kNoteOn) {
            if (event.nTicks >= end || static_cast<std::int64_t>(end) - event.nTicks <= lead)
                continue;
            for (std::size_t j = i + 1; j < ArrDatas.size(); ++j) {
                const PatternEvent& off = ArrDatas[j];
                if (off.nType != PatternEvent::kNoteOff || off.nData1 != event.nData1 || off.nData2 != 0 ||
                    taken[j] != 0)
                    continue;
                // With a start of 384, a note from 300 to 390 is left out, as 6 ticks are not
                // enough, and one ending at 391 is taken. A note starting in the window needs no
                // such reach.
                const bool reachesWindow =
                    off.nTicks >= start && (static_cast<std::int64_t>(off.nTicks) - start > kStartSlack ||
                                            event.nTicks >= start);
                if (reachesWindow)
                    taken[i] = taken[j] = 1;
                break;
            }
        } else if (event.nType == PatternEvent::kPitchBend ||
                   (event.nType == PatternEvent::kController && event.nData1 == kModulation)) {
            if (event.nTicks >= start && event.nTicks < end)
                taken[i] = 1;
        }
    }
    for (std::size_t i = 0; i < taken.size(); ++i)
        if (taken[i] != 0)
            selected.push_back(static_cast<int>(i));
    return selected;
}

// Drums keep the source key, a pattern with a channel table goes through MapNoteThroughTable, and
// others move by mode, root and tonic.
int CChordBase::RenderedKey(int sourceKey, int keySignature, int highestC, bool drums, bool adaptToMode) const {
    if (drums)
        return sourceKey;
    if (ChannelTable.HasTable())
        return MapNoteThroughTable(sourceKey, keySignature, highestC, adaptToMode);
    return std::clamp(AdaptKeyToMode(sourceKey, header.nMode, adaptToMode) + header.nRoot + TonicOffset(keySignature),
                      0, 127);
}

void CChordBase::RenderToTrack(CMidiTrack& track, int startTick, bool adaptToMode) {
    Render(track, startTick, false, adaptToMode);
}

// Drum keys select instruments rather than pitches, so nothing is transposed; the flag also leaves
// out bends and modulation.
void CDrum::RenderToTrack(CMidiTrack& track, int startTick, bool) { Render(track, startTick, true, false); }

// Picks events with SelectEvents, moves them to song ticks and cuts notes to the placement. It
// changes the header: a negative nBarIndex becomes 0 and nStartTick takes the start tick.
void CChordBase::Render(CMidiTrack& track, int startTick, bool drums, bool adaptToMode) {
    const CMusicScore* song = track.GetSong();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0 || startTick < 0 || startTick > kMaxTick)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    // Has to come before SelectEvents, whose window start is reckoned from it.
    header.nBarIndex = std::max<std::int8_t>(header.nBarIndex, 0);
    const std::vector<int> list = SelectEvents();
    if (list.empty())
        return;
    const int channel = track.Properties().MessageChannel();
    const float scale = static_cast<float>(grid.TicksPerQuarter()) / 96.0f;

    int bar = 0;
    int beat = 0;
    int tickInBeat = 0;
    grid.TickToMeasureBeatTick(startTick, bar, beat, tickInBeat);
    // A placement from the middle of a bar on takes the next bar's key and length.
    if (beat >= 2)
        ++bar;
    const int keySignature = grid.GetKey(bar);
    header.nStartTick = startTick;
    const int end = GetEndTick(grid, startTick, bar);
    // Takes back the bars before the window. In 4/4 at 480 ticks per quarter, with nBarIndex 1 and
    // a start at 1920, it is 3840 - 1920 = 1920; pattern tick 384 scales to 1920 and so lands on
    // the start.
    const std::int64_t offset = static_cast<std::int64_t>(BarStart(grid, bar + header.nBarIndex)) - startTick;
    const int highestC = FindHighestC();
    const auto songTick = [&](const PatternEvent& event) {
        return static_cast<std::int64_t>(startTick) +
               ClampTick(static_cast<double>(static_cast<float>(event.nTicks) * scale - static_cast<float>(offset)));
    };

    std::vector<char> consumed(list.size(), 0);
    for (std::size_t at = 0; at < list.size(); ++at) {
        if (consumed[at] != 0)
            continue;
        const PatternEvent& event = ArrDatas[static_cast<std::size_t>(list[at])];
        const std::int64_t tick = songTick(event);
        if (event.nType == PatternEvent::kNoteOn) {
            // A note on without velocity would be a note off in the track.
            if (event.nData2 == 0 || tick > end)
                continue;
            std::size_t offAt = at + 1;
            while (offAt < list.size() &&
                   (consumed[offAt] != 0 || ArrDatas[static_cast<std::size_t>(list[offAt])].nData1 != event.nData1 ||
                    ArrDatas[static_cast<std::size_t>(list[offAt])].nData2 != 0))
                ++offAt;
            if (offAt == list.size())
                continue;
            consumed[offAt] = 1;
            const std::int64_t offTick = songTick(ArrDatas[static_cast<std::size_t>(list[offAt])]);
            const int key = RenderedKey(event.nData1, keySignature, highestC, drums, adaptToMode);
            // Drum keys are not limited and the fold can give -1 when the pattern holds no C, so
            // the key is tested here.
            if (offTick < startTick || key < 0 || key > 127)
                continue;
            // A note from 1900 to 2000 placed at 1920 is cut to 1920 to 2000.
            const int on = static_cast<int>(std::max<std::int64_t>(tick, startTick));
            // The end tick is still inside the placement. A note left without length gets
            // kShortestNote even if that passes the end.
            int off = static_cast<int>(std::min<std::int64_t>(offTick, end));
            if (off == on)
                off = on + kShortestNote;
            // A note off before its note on (a damaged pattern) would end another note.
            if (off < on || off > kMaxTick)
                continue;
            auto noteOn = std::make_unique<CNoteOnMessage>(0x90, channel, key, std::min<int>(event.nData2, 127),
                                                           off - on);
            // Has to be made before noteOn is moved into its event, which leaves the pointer null.
            auto noteOff = noteOn->MakeNoteOff();
            track.InsertEvent(on, CMidiEvent(std::move(noteOn), 0, on), 1);
            track.InsertEvent(off, CMidiEvent(std::move(noteOff), 0, off), 1);
        } else if (!drums && event.nType != PatternEvent::kNoteOff && tick >= 0 && tick <= kMaxTick) {
            // A pitch bend or modulation; a note off left over from a note that
            // did not play is nothing.
            const int eventTick = static_cast<int>(tick);
            auto message = event.nType == PatternEvent::kPitchBend
                               ? std::make_unique<CChannelMessage>(0xE0, channel, event.nData1 & 0x7F,
                                                                   event.nData2 & 0x7F)
                               : std::make_unique<CChannelMessage>(0xB0, channel, kModulation, event.nData2 & 0x7F);
            track.InsertEvent(eventTick, CMidiEvent(std::move(message), 0, eventTick), 1);
        }
    }
}

// The range, toTick excluded, is tested on the note on; its off comes along wherever it lies. A
// note without an off is left out.
std::vector<int> CChordBase::CollectTrackEventIndices(const CMidiTrack& track, int fromTick, int toTick,
                                                      bool withBendAndModulation) {
    std::vector<int> indices;
    const EventList& events = track.GetEvents();
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        const CMidiEvent& event = events[static_cast<std::size_t>(i)];
        if (event.GetTick() < fromTick || event.GetTick() >= toTick)
            continue;
        if (const CNoteOnMessage* noteOn = event.IsNoteOn() ? NoteOnOf(event) : nullptr) {
            const int noteOff = track.Events().FindNoteOff(*noteOn, i);
            if (noteOff >= 0) {
                indices.push_back(i);
                indices.push_back(noteOff);
            }
        } else if (withBendAndModulation && (event.IsPitchBend() || event.IsModulation())) {
            indices.push_back(i);
        }
    }
    // Notes at 3 and 4 with offs at 9 and 7 come in as 3, 9, 4, 7; sorting restores track order.
    std::sort(indices.begin(), indices.end());
    return indices;
}

// Replaces ArrDatas with the notes starting in shape.nBars bars from firstBar; when there are none
// the old events stay. Keys adapt to shape.nMode, yet this pattern's own header.bFixed still
// decides whether they adapt at all.
void CChordBase::CaptureFromTrack(const CMidiTrack& track, int firstBar, const PatternHeader& shape,
                                  bool adaptToMode) {
    const CMusicScore* song = track.GetSong();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const int from = BarStart(grid, firstBar);
    const int to = BarStart(grid, static_cast<std::int64_t>(firstBar) + shape.nBars);
    const std::vector<int> indices = CollectTrackEventIndices(track, from, to, false);
    if (indices.empty())
        return;
    const float scale = 96.0f / static_cast<float>(grid.TicksPerQuarter());
    ArrDatas.clear();
    for (int index : indices) {
        const CMidiEvent& event = track.GetEvents()[static_cast<std::size_t>(index)];
        const CChannelMessage* message = event.AsChannelMessage();
        PatternEvent captured;
        captured.nType = event.IsNoteOn() ? PatternEvent::kNoteOn : PatternEvent::kNoteOff;
        // On and off go through the same mapping, so they still match by key in SelectEvents.
        captured.nData1 = static_cast<std::uint8_t>(AdaptKeyToMode(message->GetData1(), shape.nMode, adaptToMode));
        // A release velocity is dropped, because SelectEvents and Render accept a note off by its
        // nData2 of 0.
        captured.nData2 = event.IsNoteOn() ? static_cast<std::uint8_t>(message->GetData2()) : 0;
        captured.nTick = ClampTick(static_cast<double>(static_cast<float>(static_cast<unsigned>(event.GetDelta())) *
                                                       scale));
        captured.nTicks = ClampTick(static_cast<double>(static_cast<float>(event.GetTick() - from) * scale));
        ArrDatas.push_back(captured);
    }
}

bool CChordBase::DumpEvents(const std::filesystem::path& path) const {
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    if (!os) {
        WriteDebugLog("Can't open file " + path.string());
        return false;
    }
    os << "---------------ArrDatas Count=" << ArrDatas.size() << '\n';
    for (const PatternEvent& event : ArrDatas) {
        std::array<char, 160> line{};
        std::snprintf(line.data(), line.size(), "nType: %4d nData1: %4d nData2: %4d nTicks: %4d nTick: %4d\n",
                      event.nType, event.nData1, event.nData2, event.nTicks, event.nTick);
        os << line.data();
    }
    // Flushed before the test, so that a failure in writing buffered text is noticed.
    os.flush();
    if (!os) {
        WriteDebugLog("Can't write file " + path.string());
        return false;
    }
    return true;
}

} // namespace midi
