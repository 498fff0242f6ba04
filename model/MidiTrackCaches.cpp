// What a track derives from its edit list: the play list, the export order over
// play ranges, the notes' notation, and queries on its notation structure.
#include "model/MidiTrack.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace midi {

// The note off is looked up before the pitch changes, because FindNoteOff matches on the note's
// current key and length. Once the key had moved, the pair could no longer be found and the old
// key would never be released. A note without a matching note off keeps its pitch.
void CMidiTrack::UpdatePitchesFromNotation() {
    for (int i = 0; i < GetEventCount(); ++i) {
        CNoteOnMessage* note = NoteOnOf(m_events[static_cast<std::size_t>(i)]);
        if (note == nullptr)
            continue;
        const int offIndex = FindNoteOff(*note, i);
        if (offIndex < 0)
            continue;
        note->UpdatePitchFromNotation(note->GetEntryKey());
        m_events[static_cast<std::size_t>(offIndex)].AsChannelMessage()->SetData1(note->GetKey());
    }
}

// The play list holds bare pointers, some of them into m_symbolPlayEvents, which owns the events
// made for symbols. Both are emptied together so that no pointer outlives its event.
void CMidiTrack::ClearPlayList() {
    m_playList.clear();
    m_symbolPlayEvents.clear();
}

// Copies no events: the list points straight at the elements of m_events. An insertion or deletion
// in the edit list can move those elements, so the play list has to be built again after such an
// edit. Returns the number of entries, symbol events included.
int CMidiTrack::BuildPlayList() {
    ClearPlayList();
    m_playList.reserve(m_events.size());
    for (const CMidiEvent& event : m_events)
        m_playList.push_back(&event);
    // Symbols come after the track's own events, because AddPlayNote places notes by a binary
    // search over a list already sorted by tick.
    for (const auto& symbol : m_symbols)
        symbol->AppendPlayEvents(*this);
    return static_cast<int>(m_playList.size());
}

namespace {

// Where an event of the tick goes in the play list: after the events of its tick
// (afterEqual) or before them, and always before an End of Track, which the list
// keeps last.
std::size_t PlayListIndex(const PlayList& list, int tick, bool afterEqual) {
    // Leaving a closing End of Track out of the search keeps it last even when it shares the tick.
    // With ticks 0, 480, 480 and an End of Track at 480, tick 480 gives index 3 with afterEqual
    // and index 1 without.
    const auto end = !list.empty() && list.back()->IsEndOfTrack() ? list.end() - 1 : list.end();
    const auto at = afterEqual ? std::upper_bound(list.begin(), end, tick,
                                                  [](int t, const CMidiEvent* e) { return t < e->GetTick(); })
                               : std::lower_bound(list.begin(), end, tick,
                                                  [](const CMidiEvent* e, int t) { return e->GetTick() < t; });
    return static_cast<std::size_t>(at - list.begin());
}

} // namespace

// Each event is allocated on its own, so its address holds while m_symbolPlayEvents grows. The
// returned pointer is valid until ClearPlayList.
const CMidiEvent* CMidiTrack::KeepPlayEvent(CMidiEvent&& event) {
    return m_symbolPlayEvents.emplace_back(std::make_unique<CMidiEvent>(std::move(event))).get();
}

// Adds a note on and a matching note off to the play list only; the edit list stays as it is.
// Returns the index of the note on, or -1 when the event is not a note on, in which case nothing
// is added.
int CMidiTrack::AddPlayNote(int tick, CMidiEvent&& note) {
    const CNoteOnMessage* noteOn = NoteOnOf(note);
    if (noteOn == nullptr)
        return -1;
    const int length = noteOn->GetNoteLength();
    const auto add = [this](int at, CMidiEvent&& event, bool afterEqual) {
        event.SetTick(at);
        event.SetDelta(0);
        const std::size_t index = PlayListIndex(m_playList, at, afterEqual);
        const CMidiEvent* added = KeepPlayEvent(std::move(event));
        m_playList.insert(m_playList.begin() + static_cast<std::ptrdiff_t>(index), added);
        return index;
    };
    // Moving the event hands over its message without relocating it, so noteOn can still build the
    // note off below. With a length of zero or more the note off lands behind the note on, and
    // this index stays right.
    const std::size_t index = add(tick, std::move(note), true);
    // A note off with a length goes before the events of its tick, so that a note
    // of the same key starting there sounds.
    add(tick + length, CMidiEvent(noteOn->MakeNoteOff(), 0, 0), length <= 0);
    // The End of Track follows the last event, as in an edit list.
    if (m_playList.size() >= 2 && m_playList.back()->IsEndOfTrack() &&
        m_playList.back()->GetTick() < m_playList[m_playList.size() - 2]->GetTick()) {
        // The entry may point into the edit list, which must not change here, so a clone takes its
        // place at the later tick. With an End of Track at 960 and a note at 900 of length 120,
        // the note off falls on 1020 and so does the clone.
        const CMidiEvent& endOfTrack = *m_playList.back();
        m_playList.back() =
            KeepPlayEvent(CMidiEvent(endOfTrack.GetMessage()->Clone(), 0, m_playList[m_playList.size() - 2]->GetTick()));
    }
    return static_cast<int>(index);
}

// Gives the first and last event index of a range whose ends may come in either order, or -1 where
// none is found. The whole window is moved a sixteenth of a quarter earlier, so a note played
// slightly ahead of a bar line counts to the bar it leads into. At 480 ticks per quarter the slack
// is 30, and the range 1920 to 3840 takes ticks 1890 to 3809.
void CMidiTrack::FindEventsInRange(int a, int b, int& first, int& last) const {
    const int slack = TicksPerQuarter() / 16;
    const int lower = std::min(a, b) - slack;
    const int upper = std::max(a, b) - slack;
    first = -1;
    last = -1;
    for (int i = 0; i < GetEventCount(); ++i) {
        const int tick = m_events[static_cast<std::size_t>(i)].GetTick();
        if (tick >= lower && tick < upper) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return;
    // The End of Track is left out of this search. If it was the only event found above, last
    // stays -1, so callers have to test both results.
    for (int i = first; i < GetEventCount() - 1; ++i) {
        if (m_events[static_cast<std::size_t>(i)].GetTick() < upper)
            last = i;
    }
}

namespace {

// Places an entry by tick: after the entries of its tick, or before them.
void AddExportEntry(std::vector<ExportEventRef>& list, int tick, int event, bool afterEqual) {
    const auto at = afterEqual ? std::upper_bound(list.begin(), list.end(), tick,
                                                  [](int t, const ExportEventRef& e) { return t < e.tick; })
                               : std::lower_bound(list.begin(), list.end(), tick,
                                                  [](const ExportEventRef& e, int t) { return e.tick < t; });
    list.insert(at, ExportEventRef{tick, 0, event});
}

} // namespace

// Lays the ranges and their repeats end to end on a new time line, as entries that refer to
// m_events by index. If the first range is 1920 to 3840 with two repeats, an event at 2400 appears
// at 480 and again at 2400. The indices hold only while the edit list is unchanged, which is why
// Normalize runs before any are taken.
void CMidiTrack::BuildExportList(const std::vector<PlayRange>& order) {
    Normalize();
    m_exportList.clear();
    int offset = 0;
    int lastTick = 0;
    for (const PlayRange& range : order) {
        int first = -1;
        int last = -1;
        FindEventsInRange(range.startTick, range.endTick, first, last);
        if (first < 0 || last < 0)
            continue;
        for (int pass = 0; pass < range.repeatCount; ++pass) {
            for (int i = first; i <= last; ++i) {
                const CMidiEvent& event = m_events[static_cast<std::size_t>(i)];
                const int tick = event.GetTick() - range.startTick + offset;
                // Note offs are added with their note on, so a note held past the end of the range
                // still gets its release. The End of Track is added once, after all ranges.
                if (event.IsEndOfTrack() || event.IsNoteOff() || (event.IsTrackName() && lastTick != 0))
                    continue;
                if (const CNoteOnMessage* note = NoteOnOf(event)) {
                    const int noteOff = FindNoteOff(*note, i);
                    if (noteOff < 0)
                        continue;
                    AddExportEntry(m_exportList, tick, i, true);
                    // A note off with a length goes in front of the entries of its tick, so that
                    // the same key struck again there is not cut off at once.
                    AddExportEntry(m_exportList, tick + note->GetNoteLength(), noteOff, note->GetNoteLength() <= 0);
                    lastTick = tick;
                    continue;
                }
                // Once the offset has advanced, only notes, pitch bends and program changes are
                // carried over. Controllers and meta events come from the pass at offset 0.
                if (!event.IsPitchBend() && !event.IsProgramChange() && offset != 0)
                    continue;
                AddExportEntry(m_exportList, tick, i, true);
                lastTick = tick;
            }
            offset += range.endTick - range.startTick;
        }
    }
    const int endTick = m_exportList.empty() ? 0 : m_exportList.back().tick;
    AddExportEntry(m_exportList, endTick, GetEventCount() - 1, true);
    // Deltas are worked out last, since each insertion changes the distance between its
    // neighbours.
    for (std::size_t i = 0; i < m_exportList.size(); ++i)
        m_exportList[i].delta = i == 0 ? 0 : m_exportList[i].tick - m_exportList[i - 1].tick;
}

// With fewer than two ranges the edit list is written as it stands; otherwise the export list
// decides order and timing. One write state is passed through all messages, so they have to be
// written in sequence.
void CMidiTrack::WriteMidiEvents(std::ostream& os, const std::vector<PlayRange>& order) {
    MidiWriteState state;
    if (order.size() < 2) {
        // Ticks are the reference: the deltas written are their distances. An
        // event before the one written last (the tempo track's end of track
        // stands at tick 0) is written at its tick, as a file can only go on.
        int previous = 0;
        for (const CMidiEvent& event : m_events) {
            const int tick = std::max(event.GetTick(), previous);
            CFileOperater::WriteVarLen(os, tick - previous);
            previous = tick;
            event.GetMessage()->WriteMidi(os, state);
        }
        return;
    }
    BuildExportList(order);
    for (const ExportEventRef& entry : m_exportList) {
        CFileOperater::WriteVarLen(os, entry.delta);
        m_events.at(static_cast<std::size_t>(entry.event)).GetMessage()->WriteMidi(os, state);
    }
    // The entries are indices into the edit list and would go stale with the next edit, so they do
    // not outlast the writing.
    m_exportList.clear();
}

// In the output, "ticks" is the absolute position and "tick" the distance from the entry before.
void CMidiTrack::DumpExportList(std::ostream& os) const {
    for (std::size_t i = 0; i < m_exportList.size(); ++i) {
        os << "index=" << i << "  nEvIndex=" << m_exportList[i].event << "  ticks=" << m_exportList[i].tick
           << "  tick=" << m_exportList[i].delta << "\n";
    }
}

void CMidiTrack::RebuildTripletGroups() {
    m_tripletGroups.SetOwner(this);
    m_tripletGroups.Rebuild(Options().findTriplets);
}

// Entries with a negative event index do not count as content. A bar outside the table gives 0,
// the same answer as a bar with notes.
int CMidiTrack::IsBarEmpty(int bar) const {
    if (bar < 0 || bar >= static_cast<int>(m_notationStructure.size()))
        return 0;
    for (const AnalysisBeat& beat : m_notationStructure[static_cast<std::size_t>(bar)].beats) {
        for (const AnalysisNote& entry : beat.entries) {
            if (entry.EvIndex >= 0)
                return 0;
        }
    }
    return 1;
}

// Both ends are first pulled back to the last bar of the table, and a span that then covers a
// single bar gives 0. In a table of 8 bars, 6 to 12 tests bars 6 and 7, while 9 to 12 shrinks to
// bar 7 alone and gives 0.
int CMidiTrack::AreBarsEmpty(int firstBar, int lastBar) const {
    const int lastInTable = static_cast<int>(m_notationStructure.size()) - 1;
    firstBar = std::min(firstBar, lastInTable);
    lastBar = std::min(lastBar, lastInTable);
    if (firstBar == lastBar || lastBar <= 0)
        return 0;
    for (int bar = std::max(firstBar, 0); bar <= lastBar; ++bar) {
        if (IsBarEmpty(bar) == 0)
            return 0;
    }
    return 1;
}

// Compares the note's key with the entries that start at the step and with their chord members. A
// bar out of range gives 0, but a beat out of range throws, so the beat must exist in the bar.
int CMidiTrack::BeatHasPitch(int bar, int beat, int step, const CNoteOnMessage& note) const {
    if (bar < 0 || bar >= static_cast<int>(m_notationStructure.size()))
        return 0;
    // An entry without an event yields -1, which equals no MIDI key.
    const auto keyOf = [this](int event) {
        return event < 0 ? -1 : m_events.at(static_cast<std::size_t>(event)).AsChannelMessage()->GetData1();
    };
    for (const AnalysisNote& entry : m_notationStructure[static_cast<std::size_t>(bar)].beats.at(static_cast<std::size_t>(beat)).entries) {
        if (entry.StartSplit != step)
            continue;
        if (keyOf(entry.EvIndex) == note.GetKey())
            return 1;
        for (const AnalysisChordNote& member : entry.members) {
            if (keyOf(member.EvIndex) == note.GetKey())
                return 1;
        }
    }
    return 0;
}

// Picks the member whose UpLayer equals the size of the chord, so 3 in a chord of three. Gives -1
// when there is none or the list is empty.
int CMidiTrack::FindChordNoteY(std::span<const AnalysisChordNote> members) {
    for (const AnalysisChordNote& member : members) {
        if (member.UpLayer == static_cast<int>(members.size()))
            return member.nY1hStf;
    }
    return -1;
}

// The mode is tested before the bar, so an unknown bar throws only in mode 1. GetBarStemSetting
// answers 0 in that case.
int CMidiTrack::GetBarYOffset(int bar, int mode) const {
    if (mode != 1)
        return 0;
    if (bar < 0 || bar >= static_cast<int>(m_barRecords.size()))
        throw std::invalid_argument("no record for the bar");
    return m_barRecords[static_cast<std::size_t>(bar)].rowOffset;
}

int CMidiTrack::GetBarStemSetting(int bar) const {
    if (bar < 0 || bar >= static_cast<int>(m_barRecords.size()))
        return 0;
    return m_barRecords[static_cast<std::size_t>(bar)].values[3];
}

// Extents are signed distances in half line spacings, positive upwards. They start at 4 either
// way, the outer lines of a five-line staff seen from its middle line. With a spacing of 10 and a
// highest extent of 6, the result above is 5 * 6 + 5 = 35.
int CMidiTrack::GetStaffExtent(int firstBar, int lastBar, bool above) const {
    const int bars = static_cast<int>(m_notationStructure.size());
    if (bars == 0 || firstBar >= bars)
        return 21;
    lastBar = std::min(lastBar, bars - 1);
    const int half = static_cast<int>(m_staffLineSpacing * 0.5);
    float extent = above ? 4.0f : -4.0f;
    for (int bar = std::max(firstBar, 0); bar <= lastBar; ++bar) {
        const AnalysisMeasure& measure = m_notationStructure[static_cast<std::size_t>(bar)];
        extent = above ? std::max(extent, measure.TopExtent) : std::min(extent, measure.BottomExtent);
    }
    return std::abs(static_cast<int>(static_cast<float>(half) * extent)) + (above ? 5 : 2);
}

// Part 1 is the numbered row, part 0 follows the score type, and other values give the staff row.
// Only left and right come from the source; top and bottom come from the baselines.
platform::Rect CMidiTrack::GetRowRect(const platform::Rect& source, int part) const {
    const int numberedTop = m_notation.numberedBaseline - m_notation.numberedAbove;
    const int numberedBottom = numberedTop + m_notation.numberedAbove + m_notation.numberedBelow;
    const int staffTop = m_staffBaseline - m_staffAbove;
    const int staffBottom = staffTop + m_staffAbove + m_staffBelow;
    if (part == 0) {
        const int scoreType = Options().scoreType;
        if (scoreType == 0 || IsAccompaniment())
            part = 1;
        else if (scoreType == 1)
            part = 2;
        else if (scoreType == 2)
            return {source.left, numberedTop, source.right, staffBottom};
        else
            return {source.left, staffTop, source.right, numberedBottom};
    }
    return part == 1 ? platform::Rect{source.left, numberedTop, source.right, numberedBottom}
                     : platform::Rect{source.left, staffTop, source.right, staffBottom};
}

// Overwrites the fields that GetRowRect and FillRowGeometry read, so row rectangles asked for
// afterwards follow the scroll layout.
void CMidiTrack::PlaceScrollRows(const ScrollRowMetrics& metrics) {
    m_scrollRows = metrics;
    m_notation.numberedBaseline = metrics.numberedY;
    m_notation.numberedAbove = metrics.numberedMargin;
    m_notation.numberedBelow = metrics.numberedHeight;
    m_staffBaseline = metrics.staffY;
    m_staffAbove = metrics.staffMargin;
    m_staffBelow = metrics.staffHeight;
}

// The header ends at the fixed x of 100 where GetRowBodyRect begins, so the two meet without
// overlap. Changing one value means changing the other.
platform::Rect CMidiTrack::GetRowHeaderRect(const platform::Rect& source, int part) const {
    platform::Rect rect = GetRowRect(source, part);
    rect.right = 100;
    return rect;
}

platform::Rect CMidiTrack::GetRowBodyRect(const platform::Rect& source, int part) const {
    platform::Rect rect = GetRowRect(source, part);
    rect.left = 100;
    return rect;
}

// With a baseline of 200 and a metric of 20, the numbered row runs from 180 to 205 with its centre
// at 192.
void CMidiTrack::FillRowGeometry(TrackRowSpan& span, int numberedOnly, int value) const {
    const int baseline = m_notation.numberedBaseline;
    const int top = baseline - m_notation.secondSymbolMetric;
    const auto colour = static_cast<std::int32_t>(GetNoteColor());
    span.numbered = {value, baseline, top, baseline + 5, (top + baseline + 5) / 2, 0, 0, colour};
    span.staff = {value, m_staffBaseline, m_staffBaseline - 16, m_staffBaseline + 16, m_staffBaseline, 1, 0, colour};
    const int scoreType = Options().scoreType;
    // Score type 1 shows the staff alone, types 2 and 3 show both rows, and other types the
    // numbered row alone. A nonzero numberedOnly overrides this and hides the staff.
    span.numbered.shown = numberedOnly != 0 || scoreType != 1 ? 1 : 0;
    span.staff.shown = numberedOnly == 0 && (scoreType == 1 || scoreType == 2 || scoreType == 3) ? 1 : 0;
}

} // namespace midi
