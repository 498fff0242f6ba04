#pragma once

#include <QString>

#include <vector>

class CMusicScore;
namespace midi {
class CMidiTrack;
}

// One Marker meta event of a song.
struct MarkerRef {
    int track = 0;
    int event = 0;
    QString text;
};

// The song's Marker meta events, in track order, then event order.
class CMarkerList {
public:
    void Collect(const CMusicScore& song);
    void Clear() { m_markers.clear(); }
    const std::vector<MarkerRef>& GetMarkers() const { return m_markers; }

private:
    std::vector<MarkerRef> m_markers;
};

// Inserts a Marker event of the text (in the ANSI code page) into the track at
// the tick, after the events of that tick. Returns 1 + the number of the track's
// markers at or before the tick, counted before the insertion: the new marker's
// place among the track's markers, from 1.
int InsertMarkerEvent(midi::CMidiTrack& track, int tick, const QString& text);
