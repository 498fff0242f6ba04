/*
 * Works out how far apart the notes of neighbouring syllables must stand for their texts, and how
 * far apart the grid has them now. Gaps measures the texts and yields pairs with the room they
 * need, and Distance reads the present widths of the grid. The constructor of CLyricLineFit
 * divides the one by the other and sorts the shares by the bar a gap ends in, the order
 * TightestShare searches by. The pairs hold pointers into the song's verses, so they must be used
 * before those verses change.
 */
#include "model/LyricRoom.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TextDraw.h"
#include "model/TrackLyrics.h"
#include "platform/gdi/DcState.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

// Compares bar, beat and step in that order, so bar 3 beat 0 is after bar 2 beat 3. Two syllables
// at the same place are not after each other.
bool IsAfter(const midi::LyricSyllable& later, const midi::LyricSyllable& earlier) {
    return std::tie(later.measure, later.beat, later.step) > std::tie(earlier.measure, earlier.beat, earlier.step);
}

} // namespace

std::vector<LyricGap> CLyricRoom::Gaps(const CMusicScore& song) const {
    std::vector<LyricGap> gaps;
    if (m_grid.GetFixedWidthMode() != 0 || m_grid.GetLayoutMode() == CMeasureInfo::kEqualMode)
        return gaps;
    // One surface measures every syllable.
    gdi::CDcState surface;
    // Room in pixels is room in layout units at the scale the grid is shown at.
    const float unitsPerPixel = 1.0f / std::max(m_grid.GetScrollScale(), 0.01f);
    for (int index : song.GetVisibleTracks()) {
        const midi::CMidiTrack* track = song.GetTrack(index);
        if (track == nullptr || track->Accompaniment().GetKind() >= 0)
            continue;
        const midi::NotationSettings& notation = track->GetNotation();
        const CScoreFont& font = notation.lyricFont;
        // A track without syllables measures nothing: no font is made for it.
        if (notation.showLyrics == 0 || track->Lyrics().CountUsedVerses() == 0 || font.IsVertical() != 0)
            continue;
        const auto width = [&font, &surface](const QString& text) {
            return ScoreTextExtent(&surface, font, text).width();
        };
        const int gap = width(QStringLiteral(" "));
        for (const midi::LyricVerse& verse : track->Lyrics().GetVerses()) {
            const midi::LyricSyllable* previous = nullptr;
            int previousWidth = 0;
            for (const midi::LyricSyllable& syllable : verse.syllables) {
                const QString text = syllable.ShownText();
                // A skipped syllable leaves previous as it is, so the next one with a text is
                // paired across it.
                if (text.isEmpty() || syllable.measure < 0 || syllable.measure >= m_grid.GetMeasureCount())
                    continue;
                const int textWidth = width(text);
                if (previous != nullptr && IsAfter(syllable, *previous)) {
                    const int pixels = midi::LyricPlacement::Room(previousWidth, textWidth, track->FontMeasures().noteWidth, gap);
                    // Rounded up, since a unit too few would let the texts come closer than the
                    // space: 15 pixels at half a unit each need 8 units.
                    gaps.push_back({previous, &syllable,
                                    static_cast<int>(std::ceil(static_cast<float>(pixels) * unitsPerPixel))});
                }
                // Done even when no gap was made, so the next syllable is measured from this one.
                previous = &syllable;
                previousWidth = textWidth;
            }
        }
    }
    return gaps;
}

// The two offsets count from the start of their own bars, so the widths of the bars in between,
// the first one included, are added: from 30 in a bar 100 wide to 10 in the next gives 10 - 30 +
// 100 = 80.
int CLyricRoom::Distance(const midi::LyricSyllable& from, const midi::LyricSyllable& to, int enough) const {
    int distance = m_grid.GetPointOffsetInMeasure(to.measure, to.beat, to.step, CMeasureInfo::kGridPoint) -
                   m_grid.GetPointOffsetInMeasure(from.measure, from.beat, from.step, CMeasureInfo::kGridPoint);
    for (int m = from.measure; m < to.measure && distance <= enough; ++m)
        distance += m_grid.GetMeasureWidth(m);
    return distance;
}

CLyricLineFit::CLyricLineFit(CMusicScore& song) {
    const CLyricRoom room(song.GetMeasureInfo());
    for (const LyricGap& gap : room.Gaps(song)) {
        // The largest int as the limit keeps the sum from stopping early, as the share needs the
        // full distance.
        const int distance = room.Distance(*gap.from, *gap.to, std::numeric_limits<int>::max());
        if (distance > 0)
            m_needs.push_back({gap.from->measure, gap.to->measure,
                               static_cast<float>(gap.units) / static_cast<float>(distance)});
    }
    // TightestShare finds its bar by binary search and relies on this order.
    std::sort(m_needs.begin(), m_needs.end(), [](const Need& a, const Need& b) { return a.toBar < b.toBar; });
}

float CLyricLineFit::TightestShare(int firstBar, int bar) const {
    const auto first = std::lower_bound(m_needs.begin(), m_needs.end(), bar,
                                        [](const Need& need, int toBar) { return need.toBar < toBar; });
    float tightest = 0.0f;
    for (auto need = first; need != m_needs.end() && need->toBar == bar; ++need)
        if (need->fromBar >= firstBar)
            tightest = std::max(tightest, need->share);
    return tightest;
}
