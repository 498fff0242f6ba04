#include "render/ScrollTrackRows.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"

namespace {
// Above the base line: the digit and two chord notes over it with their dots
// and arcs; below it: the duration lines and low octave dots.
constexpr int kDigitsAbove = 4;
constexpr int kRoomBelow = 30;
} // namespace

bool HasScrollTrackRow(const CMusicScore& song, int trackIndex) {
    const midi::CMidiTrack* track = song.GetTrack(trackIndex);
    return track != nullptr && track->GetVisible() != 0 && track->GetTempoTrackFlag() == 0;
}

int LayoutScrollTrackRows(CMusicScore& song, int top) {
    int y = top;
    for (int i = 0; i < song.GetTrackCount(); ++i) {
        if (!HasScrollTrackRow(song, i))
            continue;
        midi::CMidiTrack& track = *song.GetTrack(i);
        midi::ScrollRowMetrics metrics;
        metrics.numberedY = y + kDigitsAbove * track.GetNotation().noteHeight;
        metrics.numberedHeight = kRoomBelow;
        metrics.staffY = metrics.numberedY + metrics.numberedHeight;
        track.SetScrollRowMetrics(metrics);
        y = metrics.numberedY + metrics.numberedHeight;
    }
    return y;
}
