#pragma once

#include "model/PlayRange.h"
#include "model/TrackEvents.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace midi {

class CMidiTrack;

// One event of the export order of a track: the tick it is written at and its
// edit-list event.
struct ExportEventRef {
    std::int32_t tick = 0;
    std::int32_t delta = 0;
    std::int32_t event = 0;
};

// A track's chunk of a standard MIDI file: its events in the song's play order
// (PlayOrder, which the caller finds once for all tracks), each repeat written
// out. The track only is read: it is the one the undo history's and the
// player's snapshots share, which a player may be reading meanwhile, so the
// notes are paired in the export's own copy of the events.
class CTrackMidiExport {
public:
    explicit CTrackMidiExport(const CMidiTrack& track);
    CTrackMidiExport(const CTrackMidiExport&) = delete;
    CTrackMidiExport& operator=(const CTrackMidiExport&) = delete;

    // The export order over the play order, of the export's copy of the
    // track's events with their notes paired (Events).
    void Build(const std::vector<PlayRange>& order);
    const std::vector<ExportEventRef>& List() const { return m_exportList; }
    // The events the export list indexes, once built.
    const EventList& Events() const { return m_events.List(); }
    // The body of the chunk, which starts without a running status: the events
    // in the play order when it holds two or more ranges, else the edit list as
    // it stands.
    void Write(std::ostream& os, const std::vector<PlayRange>& order);
    // Developer dump.
    void Dump(std::ostream& os) const;

private:
    const CMidiTrack& m_track;
    CTrackEvents m_events;
    std::vector<ExportEventRef> m_exportList;
};

} // namespace midi
