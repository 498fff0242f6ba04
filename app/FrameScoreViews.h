#pragma once

#include "render/ScoreHost.h"

class CPageContainerCtrl;
class CPageLayout;
class CLineEventsViewCtrl;
class CPageViewCtrl;
class CPianoRollViewCtrl;
class CScrollViewCtrl;

// The score views as the glyph painter reaches them: the page view in its
// container, the scroll view, the piano roll under it and the controller lane
// under that. The main frame owns it and installs it in the
// painter. User-interface thread only.
class CFrameScoreViews final : public CScoreViews {
public:
    CFrameScoreViews(CPageLayout& pages, CScrollViewCtrl& scrollView, CPageViewCtrl& pageView,
                     CPageContainerCtrl& pageContainer, CPianoRollViewCtrl& pianoRoll, CLineEventsViewCtrl& lane)
        : m_pages(pages), m_scroll(scrollView), m_page(pageView), m_pageContainer(pageContainer),
          m_pianoRoll(pianoRoll), m_lane(lane) {}

    void RedrawScrollView() override;
    void RedrawScrollViewTracks(const std::vector<int>& tracks) override;
    void RedrawPageView() override;
    // While the lane is shown: its values from the current track, drawn again.
    void UpdateLineEventsView() override;
    // While the piano roll is shown: its notes from the current track, drawn again.
    void UpdatePianoRollView() override;
    int GetScrollClientWidth() const override;
    int GetScrollClientHeight() const override;
    int GetScrollTop() const override;
    void SetScrollFullRepaint(bool full) override;
    void ScrollToMeasure(int measure) override;
    void UpdateHorizontalScroll() override;
    void SetPageChanged(bool) override {}
    void RepaintPageViewNow() override;
    // The page container keeps the row in view.
    void ScrollPageIntoView(const platform::Rect& rect) override;
    float GetPageZoom() const override;
    int GetPageScrollTop() const override;
    // The frame's page layout.
    CPageLayoutAccess* GetPageLayout() override;
    // The scroll view's one row layout.
    void LayoutTrackRows(int scrollPosition, int top) override;

private:
    CPageLayout& m_pages;
    CScrollViewCtrl& m_scroll;
    CPageViewCtrl& m_page;
    CPageContainerCtrl& m_pageContainer;
    CPianoRollViewCtrl& m_pianoRoll;
    CLineEventsViewCtrl& m_lane;
};
