/*
 * Resolves which song and zoom a drawing works on, and answers grid, key, track name and x scale
 * queries from them. Song() is evaluated afresh on each query, so a following context picks up a
 * new song in the state at once. Zoom goes through one pointer, so stepping a following context
 * changes the state's own value.
 */
#include "render/DrawContext.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "render/ScoreHost.h"

#include <stdexcept>

// Keeps the address of the state's scrollZoom, so the state must outlive the context.
CDrawContext::CDrawContext(CNotationPainter& painter, CScoreState& state, CScoreViews& views)
    : m_painter(&painter), m_state(&state), m_views(&views), m_zoom(&state.ViewState().scrollZoom) {}

CDrawContext::CDrawContext(CNotationPainter& painter, CMusicScore& song, CScoreState& state, CScoreViews& views,
                           float zoom)
    : m_painter(&painter), m_state(&state), m_views(&views), m_song(&song), m_ownZoom(zoom), m_zoom(&m_ownZoom) {}

CMusicScore* CDrawContext::Song() const { return m_song != nullptr ? m_song : m_state->GetSong(); }

const CMeasureInfo& CDrawContext::Grid() const {
    const CMusicScore* song = Song();
    if (song == nullptr)
        throw std::logic_error("the time grid needs a song");
    return song->GetMeasureInfo();
}

int CDrawContext::TrackMeasureKey(int measure, const midi::CMidiTrack* track) const {
    const CMusicScore* song = Song();
    return song != nullptr ? m_state->GetTrackMeasureKey(song->GetMeasureInfo(), measure, track) : 0;
}

bool CDrawContext::IsTrackNamesShown() const {
    CMusicScore* song = Song();
    return song != nullptr && m_state->IsTrackNamesShown(*song);
}

int CDrawContext::ZoomIn() {
    // The limit is tested before the step: a zoom of exactly 10 still goes to about 11, and the
    // next call is refused.
    if (*m_zoom > kMaxZoom)
        return 0;
    *m_zoom *= kZoomStep;
    return 1;
}

int CDrawContext::ZoomOut() {
    if (*m_zoom < kMinZoom)
        return 0;
    *m_zoom /= kZoomStep;
    return 1;
}

GridXScale CDrawContext::XScale() const {
    const CMusicScore* song = Song();
    // Without a song the lead-in flag is true, as for a nonzero score type.
    return {GetZoom(), song == nullptr || song->GetOptions().scoreType != 0};
}
