#include "app/FrameScoreViews.h"

#include "shell/PageLayout.h"
#include "views/LineEventsViewCtrl.h"
#include "views/PageContainerCtrl.h"
#include "views/PageViewCtrl.h"
#include "views/PianoRollViewCtrl.h"
#include "views/ScrollViewCtrl.h"

// The refresh and the cursor's moves ask for redraws several times in one
// event; each view paints once, when the event is done.
void CFrameScoreViews::RedrawScrollView() { m_scroll.RedrawLater(); }

void CFrameScoreViews::RedrawScrollViewTracks(const std::vector<int>& tracks) { m_scroll.RedrawEditedTracks(tracks); }

void CFrameScoreViews::RedrawPageView() { m_page.RedrawLater(); }

int CFrameScoreViews::GetScrollClientWidth() const { return m_scroll.GetClientSize().width(); }

int CFrameScoreViews::GetScrollClientHeight() const { return m_scroll.GetClientSize().height(); }

int CFrameScoreViews::GetScrollTop() const { return m_scroll.GetVertScrollPos(); }

void CFrameScoreViews::SetScrollFullRepaint(bool full) { m_scroll.SetFullRepaint(full); }

// The piano roll shows the strip from the grid's origin as the scroll view does.
void CFrameScoreViews::ScrollToMeasure(int measure) {
    m_scroll.ShowFromBar(measure);
    m_pianoRoll.FollowGridOrigin();
}

void CFrameScoreViews::UpdateHorizontalScroll() {
    m_scroll.ShowFromBar(m_scroll.GetFirstVisibleBar());
    m_pianoRoll.FollowGridOrigin();
}

void CFrameScoreViews::UpdatePianoRollView() { m_pianoRoll.UpdateFromTrack(); }

void CFrameScoreViews::UpdateLineEventsView() { m_lane.UpdateFromTrack(); }

void CFrameScoreViews::RepaintPageViewNow() { m_page.repaint(); }

void CFrameScoreViews::ScrollPageIntoView(const platform::Rect& rect) {
    m_pageContainer.EnsureRowVisible(rect.top, rect.bottom);
}

int CFrameScoreViews::GetPageScrollTop() const { return m_pages.PageScrollY(); }

CPageLayoutAccess* CFrameScoreViews::GetPageLayout() { return &m_pages.GetPagesManager(); }

float CFrameScoreViews::GetPageZoom() const { return m_pages.PageZoom(); }

void CFrameScoreViews::LayoutTrackRows(int scrollPosition, int top) { m_scroll.LayoutTrackRows(scrollPosition, top); }
