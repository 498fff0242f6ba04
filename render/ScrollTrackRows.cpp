#include "render/ScrollTrackRows.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"

namespace {
// Above the base line: the digit and two chord notes over it with their dots
// and arcs; below it: the duration lines and low octave dots.
constexpr int kDigitsAbove = 4;
constexpr int kRoomBelow = 30;
// Staff spaces from the middle line to a row's edge: the two to the outer
// line and three for ledger lines, stems and beams beyond it; above, two more
// for a triplet bracket and its number.
constexpr int kStaffSpacesBelow = 5;
constexpr int kStaffSpacesAbove = kStaffSpacesBelow + 2;

// The room under a row for the track's lyric verses.
int LyricRoom(midi::CMidiTrack& track) {
    midi::NotationSettings& notation = track.GetNotation();
    if (notation.showLyrics == 0)
        return 0;
    track.UpdateVerseCount();
    if (notation.versesInUse <= 0)
        return 0;
    return notation.lyricDistance + notation.versesInUse * (notation.lyricHeight + notation.lyricLineSpacing);
}

// Places a row part from top into the metrics; returns the y under it.
int PlacePart(midi::CMidiTrack& track, ScrollRowPart part, int top, bool lyrics, midi::ScrollRowMetrics& metrics) {
    const int room = lyrics ? LyricRoom(track) : 0;
    if (part == ScrollRowPart::kNumbered) {
        metrics.numberedY = top + kDigitsAbove * track.GetNotation().noteHeight;
        metrics.numberedHeight = kRoomBelow + room;
        return metrics.numberedY + metrics.numberedHeight;
    }
    metrics.staffY = top + kStaffSpacesAbove * track.GetStaffLineSpacing();
    // The staff's own lyrics start 3.5 spaces under its middle line.
    metrics.staffHeight = kStaffSpacesBelow * track.GetStaffLineSpacing() + room;
    return metrics.staffY + metrics.staffHeight;
}

} // namespace

std::vector<ScrollRowPart> GetScrollRowParts(int scoreType) {
    switch (scoreType) {
    case 1: return {ScrollRowPart::kStaff};
    case 2: return {ScrollRowPart::kNumbered, ScrollRowPart::kStaff};
    case 3: return {ScrollRowPart::kStaff, ScrollRowPart::kNumbered};
    default: return {ScrollRowPart::kNumbered};
    }
}

bool HasScrollTrackRow(const CMusicScore& song, int trackIndex) {
    const midi::CMidiTrack* track = song.GetTrack(trackIndex);
    return track != nullptr && track->GetVisible() != 0 && track->GetTempoTrackFlag() == 0;
}

int LayoutScrollTrackRows(CMusicScore& song, int top) {
    const std::vector<ScrollRowPart> parts = GetScrollRowParts(song.GetOptions().scoreType);
    int y = top;
    int bottom = top;
    for (int i = 0; i < song.GetTrackCount(); ++i) {
        if (!HasScrollTrackRow(song, i))
            continue;
        midi::CMidiTrack& track = *song.GetTrack(i);
        // A row the track does not show stands without height where it begins.
        midi::ScrollRowMetrics metrics;
        metrics.numberedY = y;
        metrics.staffY = y;
        for (std::size_t p = 0; p < parts.size(); ++p)
            y = PlacePart(track, parts[p], y, p + 1 == parts.size(), metrics);
        track.SetScrollRowMetrics(metrics);
        bottom = parts.back() == ScrollRowPart::kNumbered ? metrics.numberedY + metrics.numberedHeight
                                                          : metrics.staffY + metrics.staffHeight;
    }
    return bottom;
}
