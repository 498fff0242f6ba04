/*
 * Writes a track's events as the body of a MIDI file chunk. With fewer than two play ranges the
 * track's own list is written directly. Otherwise Build copies the events, lays them out over the
 * ranges and their repeats as a tick-ordered list of indexes into that copy, and Write emits the
 * list with its deltas. The indexes hold only as long as the copy is unchanged, so Write clears
 * both together.
 */
#include "model/TrackMidiExport.h"

#include "model/FileOperater.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"

#include <algorithm>
#include <ostream>

namespace midi {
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

CTrackMidiExport::CTrackMidiExport(const CMidiTrack& track) : m_track(track), m_events(track) {}

void CTrackMidiExport::Build(const std::vector<PlayRange>& order) {
    // The copy pairs its notes.
    m_events.CopyFrom(m_track.Events(), true);
    const CTrackEvents& edits = m_events;
    const EventList& events = edits.List();
    m_exportList.clear();
    int offset = 0;
    int lastTick = 0;
    for (const PlayRange& range : order) {
        int first = -1;
        int last = -1;
        edits.FindEventsInRange(range.startTick, range.endTick, first, last);
        if (first < 0 || last < 0)
            continue;
        for (int pass = 0; pass < range.repeatCount; ++pass) {
            for (int i = first; i <= last; ++i) {
                const CMidiEvent& event = events[static_cast<std::size_t>(i)];
                // Moves the event from its place in the range to its place in the output: tick
                // 1000 in a range starting at 960 comes out at 1960 when offset is 1920.
                const int tick = event.GetTick() - range.startTick + offset;
                // Note offs are added with their note ons below, and one End of Track is added
                // after all ranges. The track name is taken only while nothing later than tick 0
                // has been written.
                if (event.IsEndOfTrack() || event.IsNoteOff() || (event.IsTrackName() && lastTick != 0))
                    continue;
                if (const CNoteOnMessage* note = NoteOnOf(event)) {
                    const int noteOff = edits.FindNoteOff(*note, i);
                    if (noteOff < 0)
                        continue;
                    AddExportEntry(m_exportList, tick, i, true);
                    // A note off goes before what already stands at its tick, so a repeated key is
                    // released before it sounds again. At length 0 it goes after instead, or it
                    // would come before its own note on.
                    AddExportEntry(m_exportList, tick + note->GetNoteLength(), noteOff, note->GetNoteLength() <= 0);
                    lastTick = tick;
                    continue;
                }
                // Once offset has moved on, only notes, pitch bends and program changes are
                // written again; other events appear just in the first stretch.
                if (!event.IsPitchBend() && !event.IsProgramChange() && offset != 0)
                    continue;
                AddExportEntry(m_exportList, tick, i, true);
                lastTick = tick;
            }
            offset += range.endTick - range.startTick;
        }
    }
    const int endTick = m_exportList.empty() ? 0 : m_exportList.back().tick;
    // Takes the last event of the copy as the End of Track, so the list must end with one.
    AddExportEntry(m_exportList, endTick, edits.Count() - 1, true);
    // Deltas wait until the list is complete, since entries are also inserted in its middle. Ticks
    // 0, 480, 480 give 0, 480, 0.
    for (std::size_t i = 0; i < m_exportList.size(); ++i)
        m_exportList[i].delta = i == 0 ? 0 : m_exportList[i].tick - m_exportList[i - 1].tick;
}

void CTrackMidiExport::Write(std::ostream& os, const std::vector<PlayRange>& order) {
    MidiWriteState state;
    if (order.size() < 2) {
        const EventList& events = m_track.GetEvents();
        // Ticks are the reference: the deltas written are their distances. An
        // event before the one written last (the tempo track's end of track
        // stands at tick 0) is written at its tick, as a file can only go on.
        int previous = 0;
        for (const CMidiEvent& event : events) {
            const int tick = std::max(event.GetTick(), previous);
            CFileOperater::WriteVarLen(os, tick - previous);
            previous = tick;
            event.GetMessage()->WriteMidi(os, state);
        }
        return;
    }
    Build(order);
    const EventList& events = m_events.List();
    for (const ExportEventRef& entry : m_exportList) {
        CFileOperater::WriteVarLen(os, entry.delta);
        events.at(static_cast<std::size_t>(entry.event)).GetMessage()->WriteMidi(os, state);
    }
    m_exportList.clear();
    m_events.Clear();
}

void CTrackMidiExport::Dump(std::ostream& os) const {
    for (std::size_t i = 0; i < m_exportList.size(); ++i) {
        // The label "ticks" shows the absolute tick and "tick" the delta. After Write the list is
        // empty, so a dump is useful only after Build.
        os << "index=" << i << "  nEvIndex=" << m_exportList[i].event << "  ticks=" << m_exportList[i].tick
           << "  tick=" << m_exportList[i].delta << "\n";
    }
}

} // namespace midi
