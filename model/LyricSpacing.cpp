#include "model/LyricSpacing.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/TextMeasure.h"
#include "model/TrackLyrics.h"
#include "platform/gdi/DcState.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

namespace {

bool IsAfter(const midi::LyricSyllable& later, const midi::LyricSyllable& earlier) {
    return std::tie(later.measure, later.beat, later.step) > std::tie(earlier.measure, earlier.beat, earlier.step);
}

// Rounding of the width factor can leave a raise a unit short: a few passes
// close it.
constexpr int kWidenPasses = 4;

} // namespace

bool CLyricSpacing::IsWidenable(const midi::LyricSyllable& syllable) const {
    return syllable.measure >= 0 && syllable.measure < m_grid.GetMeasureCount() && syllable.beat >= 0 &&
           syllable.step >= 0 && m_grid.GetMeasure(syllable.measure).widthFactor == 1.0f;
}

int CLyricSpacing::Distance(const midi::LyricSyllable& from, const midi::LyricSyllable& to, int enough) const {
    int distance = m_grid.GetPointOffsetInMeasure(to.measure, to.beat, to.step, CMeasureInfo::kGridPoint) -
                   m_grid.GetPointOffsetInMeasure(from.measure, from.beat, from.step, CMeasureInfo::kGridPoint);
    for (int m = from.measure; m < to.measure && distance <= enough; ++m)
        distance += m_grid.GetMeasureWidth(m);
    return distance;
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

void CLyricSpacing::WidenFor(midi::CMidiTrack& track) {
    midi::NotationSettings& notation = track.GetNotation();
    CScoreFont& font = notation.lyricFont;
    // A track without syllables measures nothing: no font is made for it.
    if (notation.showLyrics == 0 || track.Lyrics().CountUsedVerses() == 0 || font.IsVertical() != 0 ||
        m_grid.GetFixedWidthMode() != 0 || m_grid.GetLayoutMode() == CMeasureInfo::kEqualMode)
        return;
    const QFont& face = font.Font();
    // One surface measures every syllable.
    gdi::CDcState surface;
    const auto width = [&face, &surface](const QString& text) {
        return MeasureTextExtent(&surface, face, text).width();
    };
    const int gap = width(QStringLiteral(" "));
    // Room in pixels is room in layout units at the scale the grid is shown at.
    const float unitsPerPixel = 1.0f / std::max(m_grid.GetScrollScale(), 0.01f);
    for (const midi::LyricVerse& verse : track.Lyrics().GetVerses()) {
        const midi::LyricSyllable* previous = nullptr;
        int previousWidth = 0;
        for (const midi::LyricSyllable& syllable : verse.syllables) {
            const QString text = syllable.ShownText();
            if (text.isEmpty() || syllable.measure < 0 || syllable.measure >= m_grid.GetMeasureCount())
                continue;
            const int textWidth = width(text);
            if (previous != nullptr && IsWidenable(*previous) && IsAfter(syllable, *previous)) {
                const int pixels = midi::LyricPlacement::Room(previousWidth, textWidth, notation.noteWidth, gap);
                const int wanted = static_cast<int>(std::ceil(static_cast<float>(pixels) * unitsPerPixel));
                for (int pass = 0; pass < kWidenPasses; ++pass) {
                    const int shortBy = wanted - Distance(*previous, syllable, wanted);
                    if (shortBy <= 0 || !Widen(*previous, syllable, shortBy))
                        break;
                }
            }
            previous = &syllable;
            previousWidth = textWidth;
        }
    }
}
