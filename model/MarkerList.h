#pragma once

#include <QString>

#include <vector>

class CMusicScore;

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
