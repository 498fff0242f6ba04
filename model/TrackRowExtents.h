#pragma once

struct NotationLayout;

namespace midi {

class CMidiTrack;
struct NumberedGlyphInk;

// What the page layout reserves for a track's rows over a bar range: above
// them for chords, high notes and score symbols, under them for low notes,
// lyric lines and score symbols. A view of the track, made where it is asked.
class CTrackRowExtents {
public:
    explicit CTrackRowExtents(const CMidiTrack& track) : m_track(track) {}

    // The room the track's chords take above the numbered-notation row's base
    // line, spaced as the row painter stands them by the layout and the note
    // font's ink.
    int GetNumberedTopExtent(int firstBar, int lastBar, const NotationLayout& layout,
                             const NumberedGlyphInk& ink) const;
    // The room the notes take above (or under) the staff row.
    int GetStaffExtent(int firstBar, int lastBar, bool above) const;
    // The room above a row (mode 1 numbered notation, 2 staff): its notes' or
    // its score symbols' of that row, whichever reach further up.
    int GetSymbolsTopMargin(int firstBar, int lastBar, int mode, const NotationLayout& layout,
                            const NumberedGlyphInk& ink) const;
    // The room under the numbered-notation row (lyrics, symbols) and under the
    // staff row (low notes, lyrics, symbols).
    int GetRowTopExtent(int firstBar, int lastBar) const;
    int GetRowBottomExtent(int firstBar, int lastBar) const;

private:
    // How far the track's symbols of the placement reach from their row in the bars.
    int SymbolsReachInBars(int firstBar, int lastBar, int placement) const;

    const CMidiTrack& m_track;
};

} // namespace midi
