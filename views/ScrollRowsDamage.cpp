/*
 * Decides whether edits can be repaired by drawing some rows' bands again or need the whole view.
 * Drawn stores the frame and forgets earlier edits, Edited gathers track indices until the next
 * drawing, and StaleArea turns them into a region while the frame still compares equal.
 */
#include "views/ScrollRowsDamage.h"

#include "model/MusicScore.h"
#include "views/ScrollRowPainter.h"

#include <algorithm>
#include <utility>

void CScrollRowsDamage::Drawn(ScrollRowsFrame frame) {
    m_drawn = std::move(frame);
    m_edited.clear();
    m_told = false;
}

void CScrollRowsDamage::Edited(const std::vector<int>& tracks) {
    m_edited.insert(m_edited.end(), tracks.begin(), tracks.end());
    m_told = true;
}

std::optional<QRegion> CScrollRowsDamage::StaleArea(const CMusicScore& song, const ScrollRowsFrame& now,
                                                    const std::optional<QRect>& chordStrip) const {
    // An edit told with no tracks passes this test and yields an empty region, which differs from
    // no answer.
    if (!m_told || !m_drawn || !(*m_drawn == now))
        return std::nullopt;
    QRegion stale;
    if (chordStrip && !m_edited.empty())
        stale += *chordStrip;
    for (const int index : m_edited) {
        const midi::CMidiTrack* track = song.GetTrack(index);
        if (track == nullptr || std::find(now.tracks.begin(), now.tracks.end(), index) == now.tracks.end())
            continue;
        const CScrollRowPainter::RowBand band = CScrollRowPainter::DrawnBand(*track, now.scoreType);
        // Both ends are inclusive: a band from 40 to 99 is 60 pixels high.
        if (band.top <= band.bottom)
            stale += QRect(0, band.top, now.client.width(), band.bottom - band.top + 1);
    }
    return stale.intersected(QRect(QPoint(0, 0), now.client));
}
