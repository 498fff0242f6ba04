#pragma once

#include "model/NotationLayout.h"

#include <cstdint>
#include <vector>

class CDrawContext;
class CMultiRow;
class CSongAccess;
class CWorkState;
namespace gdi {
class CDcState;
}
namespace midi {
class CMidiTrack;
}

// How the open song's score is drawn: the numbered-notation layout a score
// file carries, the beam and text measures, the bar-number offset, the key
// signatures as transposed tracks show them and the bar lines of the
// instrument groups. User-interface thread only.
class CScoreDrawing {
public:
    CScoreDrawing(const CSongAccess& song, const CWorkState& work) : m_song(song), m_work(work) {}

    // How numbered notation is drawn; score files carry it.
    const NotationLayout& GetNotationLayout() const { return m_values.notationLayout; }
    void SetNotationLayout(const NotationLayout& layout) { m_values.notationLayout = layout; }
    // The factor beam groups are drawn with, and the gap around texts: kind 1
    // always has 6 pixels, the others the text gap in whole pixels.
    float BeamScale() const { return m_values.beamScale; }
    int GetTextGap(int kind) const { return kind == 1 ? 6 : static_cast<int>(m_values.textGap); }
    // The layout, beam scale and text gap a start begins with.
    void InitDefaults();

    // Added to the place of every bar number on the pages, in pixels.
    float BarNumberDX() const { return m_values.barNumberDX; }
    float BarNumberDY() const { return m_values.barNumberDY; }
    void SetBarNumberOffset(float dx, float dy) {
        m_values.barNumberDX = dx;
        m_values.barNumberDY = dy;
    }
    // The measure from which bar lines are left out while previewing; the
    // score rows set it to the song's measure count before they draw.
    std::int32_t LastMeasureToDraw() const { return m_values.lastMeasureToDraw; }
    void SetLastMeasureToDraw(std::int32_t measure) { m_values.lastMeasureToDraw = measure; }

    // 1: key signatures of a track are shown transposed by its transposition.
    std::int32_t TransposedDisplay() const { return m_values.transposedDisplay; }
    void SetTransposedDisplay(std::int32_t flag) { m_values.transposedDisplay = flag; }
    // The key signature of a measure as the track shows it: transposed by the
    // track's transposition while transposed display is on.
    int GetTrackMeasureKey(int measure, const midi::CMidiTrack* track) const;
    // The indices of the track's symbols of the placement (a SymbolRowBinding)
    // that meet the measures (midi::CMidiTrack::CollectSymbolsInMeasures).
    void CollectTrackSymbols(std::vector<int>& out, int firstMeasure, int lastMeasure, const midi::CMidiTrack& track,
                             int placement) const;

    // The bar lines of the instrument groups. In the scroll view, over the
    // visible bars [firstBar, endBar): a group of kind 1 gets one line through
    // all its tracks, every other track its own. On a page system also the
    // group brackets and names and the line that joins the system's rows;
    // nothing while previewing a system that starts past the song's end.
    // Nothing without a document.
    void DrawScrollGroupBarLines(const CDrawContext& context, gdi::CDcState& graphics, int firstBar, int endBar) const;
    void DrawSystemGroupBarLines(const CDrawContext& context, gdi::CDcState& graphics, CMultiRow& system) const;

    // Everything above as one value, saved and restored as a whole.
    struct Values {
        NotationLayout notationLayout;
        float beamScale = 1.0f;
        float textGap = 10.0f;
        float barNumberDX = 0.0f;
        float barNumberDY = 0.0f;
        std::int32_t lastMeasureToDraw = 0;
        std::int32_t transposedDisplay = 1;
    };
    const Values& GetValues() const { return m_values; }
    void SetValues(const Values& values) { m_values = values; }

private:
    const CSongAccess& m_song;
    const CWorkState& m_work;
    Values m_values;
};
