#pragma once

#include <QString>

#include <vector>

class CMusicScore;
class CSongEdit;
namespace midi {
class CMidiTrack;
}

// One Marker meta event of a song.
struct MarkerRef {
    int track = 0;
    int event = 0;
    QString text;
};

// A section of a style song, found from its marker.
struct MarkerSection {
    int marker = -1;
    int firstBar = 0;
    int barCount = 0;
    // PatternSectionKind; -1 none.
    int kind = -1;

    friend bool operator==(const MarkerSection&, const MarkerSection&) = default;
};

// The song's Marker meta events, in track order, then event order, and the
// style sections they mark.
class CMarkerList {
public:
    // Returns the count.
    int Collect(const CMusicScore& song);
    void Clear() { m_markers.clear(); }
    const std::vector<MarkerRef>& GetMarkers() const { return m_markers; }

    // The sections of the markers that name a section kind, each up to the
    // next one (the last to the song's end); mains keep at most 4 bars, fills
    // 1. Returns their count.
    int BuildSections(const CMusicScore& song);
    const std::vector<MarkerSection>& GetSections() const { return m_sections; }
    // The tick of a marker's event; -1 when the marker, its track or its event is not there.
    int GetMarkerTick(int index, const CMusicScore& song) const;

private:
    std::vector<MarkerRef> m_markers;
    std::vector<MarkerSection> m_sections;
};

// The section kind a marker names ("Main A", "MainA1", "Fill In AA", "Fill1",
// "Intro A", "Intro1", "Ending A", "Ending1" and their kin, case counting); -1 none.
int SectionKindOfMarker(const QString& text);
// Deletes every Marker event of the edit's song, in the edit's tracks.
void RemoveMarkerEvents(CSongEdit& edit);
// The Marker events of the track up to and at the tick; 0 for a track that is not there.
int CountMarkersUpTo(int tick, int trackIndex, const CMusicScore& song);

// Inserts a Marker event of the text (in the ANSI code page) into the track at
// the tick, after the events of that tick. Returns 1 + the number of the track's
// markers at or before the tick, counted before the insertion: the new marker's
// place among the track's markers, from 1.
int InsertMarkerEvent(midi::CMidiTrack& track, int tick, const QString& text);
