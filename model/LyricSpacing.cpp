#include "model/LyricSpacing.h"

#include "model/MeasureInfo.h"
#include "model/TrackLyrics.h"

#include <cstddef>

namespace {

// Rounding of the width factor can leave a raise a unit short: a few passes
// close it.
constexpr int kWidenPasses = 4;

} // namespace

bool CLyricSpacing::IsWidenable(const midi::LyricSyllable& syllable) const {
    return syllable.measure >= 0 && syllable.measure < m_grid.GetMeasureCount() && syllable.beat >= 0 &&
           syllable.step >= 0 && m_grid.GetMeasure(syllable.measure).widthFactor == 1.0f;
}

bool CLyricSpacing::Widen(const midi::LyricSyllable& from, const midi::LyricSyllable& to, int units) {
    MeasureStepInfo& record = m_grid.GetMeasure(from.measure);
    const int spb = record.nSplitsPerBeat;
    if (from.beat >= record.numerator || from.step >= spb)
        return false;
    if (m_grid.GetLayoutMode() == CMeasureInfo::kBeatMode) {
        // Every step of the beat takes the beat's width: the raise is shared
        // by the steps between the two notes.
        const bool sameBeat = to.measure == from.measure && to.beat == from.beat;
        const int steps = sameBeat ? to.step - from.step : spb - from.step;
        if (steps <= 0)
            return false;
        record.beatWidths.at(static_cast<std::size_t>(from.beat)) += (units + steps - 1) / steps;
        return true;
    }
    record.splitWidths.at(static_cast<std::size_t>(from.beat * spb + from.step)) += units;
    return true;
}

void CLyricSpacing::WidenFor(CMusicScore& song) {
    for (const LyricGap& gap : m_room.Gaps(song)) {
        if (!IsWidenable(*gap.from))
            continue;
        for (int pass = 0; pass < kWidenPasses; ++pass) {
            const int shortBy = gap.units - m_room.Distance(*gap.from, *gap.to, gap.units);
            if (shortBy <= 0 || !Widen(*gap.from, *gap.to, shortBy))
                break;
        }
    }
}
