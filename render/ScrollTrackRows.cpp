#include "render/ScrollTrackRows.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "render/NotationPainter.h"

#include <algorithm>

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
int LyricRoom(const midi::CMidiTrack& track) {
    const midi::NotationSettings& notation = track.GetNotation();
    const int verses = notation.showLyrics != 0 ? track.Lyrics().VersesInUse() : 0;
    if (verses <= 0)
        return 0;
    return notation.lyricDistance + verses * (track.FontMeasures().lyricHeight + notation.lyricLineSpacing);
}

// Lays out one track's rows into its metrics.
class CTrackRowsPlacer {
public:
    CTrackRowsPlacer(CNotationPainter& painter, midi::CMidiTrack& track, const NotationLayout& layout, int bars,
                     int scoreType, ScrollRowsFreeze freeze)
        : m_painter(painter), m_track(track), m_layout(layout), m_bars(bars), m_scoreType(scoreType), m_freeze(freeze),
          m_metrics(track.Settings().GetScrollRowMetrics()) {}

    // A row the track does not show stands without height where its rows
    // begin; the margins stay for a frozen layout.
    void Begin(int top) {
        m_metrics.numberedY = top;
        m_metrics.staffY = top;
        m_metrics.numberedHeight = 0;
        m_metrics.staffHeight = 0;
    }
    // Places the part from top; returns the y under it.
    int Place(ScrollRowPart part, int top, bool lower) {
        return part == ScrollRowPart::kNumbered ? PlaceNumbered(top, lower) : PlaceStaff(top, lower);
    }
    const midi::ScrollRowMetrics& Metrics() const { return m_metrics; }

private:
    int PlaceNumbered(int top, bool lower) {
        // More bars than a row holds: the row stays where it was and takes no
        // room, so the next row starts where this one would have.
        if (m_bars > kMaxScrollRowBars)
            return top;
        if (!m_freeze.noteDrag)
            m_metrics.numberedMargin = std::max(kDigitsAbove * m_track.FontMeasures().noteHeight, SymbolsTopMargin(1));
        m_metrics.numberedY = top + m_metrics.numberedMargin;
        m_metrics.numberedHeight = kRoomBelow + (lower ? LyricRoom(m_track) : 0);
        return m_metrics.numberedY + m_metrics.numberedHeight;
    }

    int PlaceStaff(int top, bool lower) {
        if (m_track.IsAccompaniment()) {
            if (m_scoreType != 1) {
                m_metrics.staffMargin = 0;
                m_metrics.staffHeight = 0;
                m_metrics.staffY = top;
                return top;
            }
            const int bottom = PlaceNumbered(top, lower);
            m_metrics.staffMargin = m_metrics.numberedMargin;
            m_metrics.staffY = m_metrics.numberedY;
            m_metrics.staffHeight = m_metrics.numberedHeight;
            return bottom;
        }
        if (!m_freeze.noteDrag) {
            const int margin =
                std::max(kStaffSpacesAbove * m_track.Settings().GetStaffLineSpacing(), SymbolsTopMargin(2));
            if (!m_freeze.rangeDrag || margin < m_metrics.staffMargin)
                m_metrics.staffMargin = margin;
        }
        m_metrics.staffY = top + m_metrics.staffMargin;
        // The staff's own lyrics start 3.5 spaces under its middle line.
        m_metrics.staffHeight =
            kStaffSpacesBelow * m_track.Settings().GetStaffLineSpacing() + (lower ? LyricRoom(m_track) : 0);
        return m_metrics.staffY + m_metrics.staffHeight;
    }

    // The room the track's notes and symbols take above the row of the mode.
    int SymbolsTopMargin(int mode) const {
        return m_track.RowExtents().GetSymbolsTopMargin(
            0, m_bars, mode, m_layout, m_painter.NumberedInk(m_track.GetNotation().noteFont));
    }

    CNotationPainter& m_painter;
    midi::CMidiTrack& m_track;
    const NotationLayout& m_layout;
    int m_bars;
    int m_scoreType;
    ScrollRowsFreeze m_freeze;
    midi::ScrollRowMetrics m_metrics;
};

} // namespace

std::vector<ScrollRowPart> GetScrollRowParts(int scoreType) {
    switch (scoreType) {
    case 1: return {ScrollRowPart::kStaff};
    case 2: return {ScrollRowPart::kNumbered, ScrollRowPart::kStaff};
    case 3: return {ScrollRowPart::kStaff, ScrollRowPart::kNumbered};
    default: return {ScrollRowPart::kNumbered};
    }
}

int LayoutScrollTrackRows(CNotationPainter& painter, CMusicScore& song, const NotationLayout& layout, int top,
                          int scrollPosition, ScrollRowsFreeze freeze) {
    const int scoreType = song.GetOptions().scoreType;
    const std::vector<ScrollRowPart> parts = GetScrollRowParts(scoreType);
    const int bars = song.GetBarCount();
    int y = top - scrollPosition;
    int bottom = y;
    for (const int index : song.GetVisibleTracks()) {
        midi::CMidiTrack* track = song.DerivedTrack(index);
        if (track == nullptr)
            continue;
        CTrackRowsPlacer placer(painter, *track, layout, bars, scoreType, freeze);
        placer.Begin(y);
        for (std::size_t p = 0; p < parts.size(); ++p)
            y = placer.Place(parts[p], y, p + 1 == parts.size());
        track->Settings().PlaceScrollRows(placer.Metrics());
        const midi::ScrollRowMetrics& metrics = placer.Metrics();
        bottom = parts.back() == ScrollRowPart::kNumbered ? metrics.numberedY + metrics.numberedHeight
                                                          : metrics.staffY + metrics.staffHeight;
    }
    return bottom;
}
