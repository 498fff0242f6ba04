/*
 * Finds the Marker events of a song and turns those that name a section kind into sections
 * measured in bars. Collect must run before BuildSections and GetMarkerTick, which look the events
 * up again by the track and event numbers it stored. Inserting or deleting events makes these
 * numbers stale, so Collect has to run again after InsertMarkerEvent or RemoveMarkerEvents.
 */
#include "model/MarkerList.h"

#include "model/ChordBase.h"
#include "model/MeasureInfo.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongEdit.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr int kMainBarLimit = 4;
constexpr int kFillBarLimit = 1;

// The marker texts of each section kind, in kind order: A main, fill, B main, intro, ending.
constexpr std::array<std::array<std::string_view, 10>, 5> kKindMarkers = {{
    {"Main A", "Main B", "MainA1", "MainA2", "MainA3", "MainA4"},
    {"Fill In AA", "Fill In BB", "Fill In CC", "Fill In DD", "Fill In BA", "Fill1", "Fill2", "Fill3", "Fill4", "Fill5"},
    {"Main C", "Main D", "MainB1", "MainB2", "MainB3", "MainB4"},
    {"Intro A", "Intro B", "Intro C", "Intro D", "Intro1", "Intro2", "Intro3", "Intro4"},
    {"Ending A", "Ending B", "Ending C", "Ending D", "Ending1", "Ending2", "Ending3", "Ending4"},
}};

// Null when the stored numbers lie outside the song. A number still in range is taken as it is,
// even if another event has moved to that place.
const midi::CMidiEvent* MarkerEvent(const CMusicScore& song, const MarkerRef& marker) {
    if (marker.track < 0 || marker.track >= song.GetTrackCount())
        return nullptr;
    const midi::EventList& events = song.GetTrack(marker.track)->GetEvents();
    if (marker.event < 0 || marker.event >= static_cast<int>(events.size()))
        return nullptr;
    return &events[static_cast<std::size_t>(marker.event)];
}

} // namespace

// Starts the marker list afresh but leaves the sections as they were until BuildSections runs.
int CMarkerList::Collect(const CMusicScore& song) {
    m_markers.clear();
    for (int t = 0; t < song.GetTrackCount(); ++t) {
        const midi::EventList& events = song.GetTrack(t)->GetEvents();
        for (std::size_t e = 0; e < events.size(); ++e) {
            if (events[e].IsMarker())
                m_markers.push_back({t, static_cast<int>(e), events[e].AsMetaMessage()->GetText()});
        }
    }
    return static_cast<int>(m_markers.size());
}

int InsertMarkerEvent(midi::CMidiTrack& track, int tick, const QString& text) {
    const midi::EventList& events = track.GetEvents();
    // Counted before the insertion, or the new marker would count itself: with markers at ticks 0,
    // 480 and 960, one inserted at 480 finds two and gets place 3.
    const auto before = std::count_if(events.begin(), events.end(), [tick](const midi::CMidiEvent& event) {
        return event.IsMarker() && event.GetTick() <= tick;
    });
    track.InsertEvent(tick, midi::CMidiEvent(midi::CMetaMessage::CreateText(midi::CMetaMessage::kMarker, text), 0, tick),
                      1);
    return static_cast<int>(before) + 1;
}

int CMarkerList::BuildSections(const CMusicScore& song) {
    m_sections.clear();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    for (std::size_t i = 0; i < m_markers.size(); ++i) {
        const int kind = SectionKindOfMarker(m_markers[i].text);
        const midi::CMidiEvent* event = MarkerEvent(song, m_markers[i]);
        // A marker skipped here does not end the section before it either, as the lengths are
        // taken between the sections kept.
        if (kind == -1 || event == nullptr || event->GetTick() == -1)
            continue;
        m_sections.push_back({static_cast<int>(i), grid.TickToMeasure(event->GetTick()), 0, kind});
    }
    // The lengths are filled in from the back, since a section ends where the next one starts. In
    // a song of 20 bars with an intro at bar 0, a main at 4 and an ending at 16, the ending gets 4
    // bars, the main 12 cut to 4, and the intro 4.
    int end = song.GetBarCount();
    for (auto section = m_sections.rbegin(); section != m_sections.rend(); ++section) {
        section->barCount = end - section->firstBar;
        // Taken from the first bar and not from the cut length, so the bars a limit cuts off
        // belong to no section.
        end = section->firstBar;
        if (section->kind == midi::kSectionMainA || section->kind == midi::kSectionMainB)
            section->barCount = std::min(section->barCount, kMainBarLimit);
        else if (section->kind == midi::kSectionFill)
            section->barCount = std::min(section->barCount, kFillBarLimit);
    }
    return static_cast<int>(m_sections.size());
}

int CMarkerList::GetMarkerTick(int index, const CMusicScore& song) const {
    if (index < 0 || index >= static_cast<int>(m_markers.size()))
        return -1;
    const midi::CMidiEvent* event = MarkerEvent(song, m_markers[static_cast<std::size_t>(index)]);
    return event == nullptr ? -1 : event->GetTick();
}

// The row of the table that holds the exact text is the kind returned.
int SectionKindOfMarker(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const std::string_view name(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    for (std::size_t kind = 0; kind < kKindMarkers.size(); ++kind) {
        for (const std::string_view known : kKindMarkers[kind]) {
            // The shorter rows are padded with empty names, which must not match a marker without
            // text.
            if (!known.empty() && known == name)
                return static_cast<int>(kind);
        }
    }
    return -1;
}

void RemoveMarkerEvents(CSongEdit& edit) {
    for (int t = 0; t < edit.ReadSong().GetTrackCount(); ++t) {
        midi::CMidiTrack& track = *edit.Track(t);
        // The End of Track is never looked at.
        for (int e = static_cast<int>(track.GetEvents().size()) - 2; e >= 0; --e) {
            // Going from the back keeps the numbers of the events still to be looked at valid
            // after a deletion. A track of one event or none starts below 0 and is left alone.
            if (track.GetEvents()[static_cast<std::size_t>(e)].IsMarker())
                track.Events().DeleteEvent(e, 1);
        }
    }
}

int CountMarkersUpTo(int tick, int trackIndex, const CMusicScore& song) {
    if (trackIndex < 0 || trackIndex >= song.GetTrackCount())
        return 0;
    int count = 0;
    for (const midi::CMidiEvent& event : song.GetTrack(trackIndex)->GetEvents()) {
        // Stopping here relies on the events being in tick order.
        if (event.GetTick() > tick)
            break;
        if (event.IsMarker())
            ++count;
    }
    return count;
}
