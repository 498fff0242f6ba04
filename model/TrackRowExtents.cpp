#include "model/TrackRowExtents.h"

#include "model/ChordLayerSpacing.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NotationLayout.h"
#include "model/TimeGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace midi {

namespace {

// The spacing under a row in a song whose page layout has no record yet: the
// record's starting value.
constexpr int kStartingRowSpacing = 15;
// The share of a slur's height over a chord's top digit that the row reserves.
constexpr float kSlurRoomShare = 0.6f;

int RowSpacing(const CMusicScore* song) {
    const CSongPageRecords* pages = song != nullptr ? song->GetPageRecords() : nullptr;
    return pages != nullptr ? pages->GetRowSpacing() : kStartingRowSpacing;
}

// The first tick of the bar; a bar past the grid continues its last measure's
// length. 0 on a grid without measures.
int BarStartTick(const CMeasureInfo& grid, int bar) {
    const int count = grid.GetMeasureCount();
    if (count == 0 || bar <= 0)
        return 0;
    if (bar < count)
        return MeasureBeatStepToTick(grid, bar, 0, 0);
    const int last = count - 1;
    return MeasureBeatStepToTick(grid, last, 0, 0) + (bar - last) * grid.GetMeasureTicks(last);
}

// The number, from 1, of the last verse with a syllable of text in the bars; 0
// when none has one.
int LastVerseWithTextIn(const std::vector<LyricVerse>& verses, int firstBar, int lastBar) {
    int last = 0;
    for (std::size_t v = 0; v < verses.size(); ++v) {
        for (const LyricSyllable& syllable : verses[v].syllables) {
            if (syllable.measure > lastBar)
                break;
            if (syllable.measure >= firstBar && !syllable.text.isEmpty()) {
                last = static_cast<int>(v) + 1;
                break;
            }
        }
    }
    return last;
}

// The room under a row that holds that many lyric lines, the layout's spacing
// to the next row included.
int LyricRoom(const CMidiTrack& track, int lines, int rowSpacing) {
    const NotationSettings& notation = track.GetNotation();
    if (lines < 1)
        return notation.lyricDistance + rowSpacing;
    return notation.lyricDistance + lines * (notation.lyricLineSpacing + track.FontMeasures().lyricHeight) +
           rowSpacing - notation.lyricLineSpacing;
}

} // namespace

int CTrackRowExtents::GetNumberedTopExtent(int firstBar, int lastBar, const NotationLayout& layout,
                                            const NumberedGlyphInk& ink) const {
    const NotationStructure& structure = m_track.Analysis().GetStructure();
    const int bars = static_cast<int>(structure.size());
    const int digit = m_track.FontMeasures().noteHeight;
    const CChordLayerSpacing spacing(digit, layout, ink);
    // Empty bars keep a single digit's room.
    const ChordLayerNotes single{nullptr};
    float reach = spacing.Reach(single);
    std::size_t chordSize = 1;
    if (firstBar <= 0 && lastBar >= 0) {
        const CTrackAnalysis::BarChordReach most =
            m_track.Analysis().GetChordReachBefore(static_cast<std::size_t>(lastBar) + 1, spacing);
        reach = std::max(reach, most.reach);
        chordSize = std::max(chordSize, most.layers);
    } else {
        const std::vector<CTrackAnalysis::BarChordReach>& chords = m_track.Analysis().GetBarChordReach(spacing);
        for (int bar = std::max(firstBar, 0); bar <= lastBar && bar < bars; ++bar) {
            const CTrackAnalysis::BarChordReach& chord = chords[static_cast<std::size_t>(bar)];
            reach = std::max(reach, chord.reach);
            chordSize = std::max(chordSize, chord.layers);
        }
    }
    const int recordCount = m_track.Settings().GetBarRecordCount();
    const CMusicScore* song = m_track.GetSong();
    int arcLevels = 0;
    for (int bar = std::max(firstBar, 0); bar <= lastBar; ++bar) {
        if (bar >= recordCount) {
            arcLevels = 0;
            break;
        }
        arcLevels = std::max(arcLevels, song != nullptr ? song->ArcLevels().Level(m_track, bar)
                                                        : CDrawnArcLevels::StoredLevel(m_track, bar));
    }
    // A slur stands over the top digit: room for the part of it above the chord.
    if (arcLevels >= static_cast<int>(chordSize))
        reach += kSlurRoomShare * static_cast<float>(digit) * layout.slurHeightFactor;
    return static_cast<int>(reach);
}

int CTrackRowExtents::GetStaffExtent(int firstBar, int lastBar, bool above) const {
    const NotationStructure& structure = m_track.Analysis().GetStructure();
    const int bars = static_cast<int>(structure.size());
    if (bars == 0 || firstBar >= bars)
        return 21;
    lastBar = std::min(lastBar, bars - 1);
    const int half = static_cast<int>(m_track.Settings().GetStaffLineSpacing() * 0.5);
    float extent = above ? 4.0f : -4.0f;
    if (firstBar <= 0) {
        const CTrackAnalysis::StaffExtent most = m_track.Analysis().GetStaffExtentBefore(static_cast<std::size_t>(lastBar) + 1);
        extent = above ? most.top : most.bottom;
    } else {
        for (int bar = std::max(firstBar, 0); bar <= lastBar; ++bar) {
            const AnalysisMeasure& measure = structure[static_cast<std::size_t>(bar)];
            extent = above ? std::max(extent, measure.TopExtent) : std::min(extent, measure.BottomExtent);
        }
    }
    return std::abs(static_cast<int>(static_cast<float>(half) * extent)) + (above ? 5 : 2);
}

int CTrackRowExtents::SymbolsReachInBars(int firstBar, int lastBar, int placement) const {
    const CMusicScore* song = m_track.GetSong();
    if (song == nullptr)
        return 0;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    return m_track.Symbols().GetReach(BarStartTick(grid, firstBar), BarStartTick(grid, lastBar + 1), placement);
}

int CTrackRowExtents::GetSymbolsTopMargin(int firstBar, int lastBar, int mode, const NotationLayout& layout,
                                           const NumberedGlyphInk& ink) const {
    if (m_track.IsAccompaniment())
        return m_track.FontMeasures().noteHeight;
    const int notes =
        mode == 1 ? GetNumberedTopExtent(firstBar, lastBar, layout, ink) : GetStaffExtent(firstBar, lastBar, true);
    const CTrackSymbols& symbols = m_track.Symbols();
    std::vector<int> indices;
    if (const CMusicScore* song = m_track.GetSong())
        symbols.CollectInMeasures(indices, song->GetMeasureInfo(), firstBar, lastBar, mode);
    double top = 0.0;
    for (const int index : indices) {
        const CSymbolBase& symbol = *symbols.List()[static_cast<std::size_t>(index)];
        // A symbol of negative height reaches up from its offset.
        const double height = symbol.GetHeight();
        top = std::min(top, height < 0.0 ? symbol.GetYOffset() + height : symbol.GetYOffset());
    }
    return std::max(static_cast<int>(std::abs(top)), notes);
}

int CTrackRowExtents::GetRowTopExtent(int firstBar, int lastBar) const {
    const int digit = m_track.FontMeasures().noteHeight;
    if (m_track.IsAccompaniment())
        return digit;
    // Lyrics go under the lower of the rows shown: under the staff when it
    // stands below the numbered notation or alone.
    const int scoreType = m_track.Options().scoreType;
    const int room = scoreType == 1 || scoreType == 2
                         ? digit
                         : LyricRoom(m_track, LastVerseWithTextIn(m_track.Lyrics().GetVerses(), firstBar, lastBar),
                                     RowSpacing(m_track.GetSong()));
    return std::max(room, SymbolsReachInBars(firstBar, lastBar, 1));
}

int CTrackRowExtents::GetRowBottomExtent(int firstBar, int lastBar) const {
    if (m_track.IsAccompaniment())
        return 0;
    const int notes = GetStaffExtent(firstBar, lastBar, false);
    const int scoreType = m_track.Options().scoreType;
    const int lines =
        scoreType != 0 && scoreType != 3 ? LastVerseWithTextIn(m_track.Lyrics().GetVerses(), firstBar, lastBar) : 0;
    const int room = LyricRoom(m_track, lines, RowSpacing(m_track.GetSong())) + notes;
    return std::max(room, SymbolsReachInBars(firstBar, lastBar, 2));
}

} // namespace midi
