#pragma once

#include "render/ScoreHost.h"

class CPageContainerCtrl;
class CPageViewCtrl;
class QWidget;

// The score views as the glyph painter reaches them: the page view in its
// container, and the scroll window, still a plain document window whose redraw
// repaints it and which does not scroll. The main frame owns it and installs it
// in the painter. User-interface thread only.
class CFrameScoreViews final : public CScoreViews {
public:
    CFrameScoreViews(QWidget& scrollWindow, CPageViewCtrl& pageView, CPageContainerCtrl& pageContainer)
        : m_scroll(scrollWindow), m_page(pageView), m_pageContainer(pageContainer) {}

    void RedrawScrollView() override;
    void RedrawPageView() override;
    // Neither the controller lane nor the piano roll has a window yet.
    void UpdateLineEventsView() override {}
    void UpdatePianoRollView() override {}
    int GetScrollClientWidth() const override;
    int GetScrollClientHeight() const override;
    int GetScrollTop() const override { return 0; }
    // The window is repainted whole every time.
    void SetScrollFullRepaint(bool) override {}
    // The scroll position is the grid's first visible measure, which the window
    // shows when it repaints.
    void ScrollToMeasure(int) override { RedrawScrollView(); }
    void UpdateHorizontalScroll() override { RedrawScrollView(); }
    void SetPageChanged(bool) override {}
    void RepaintPageViewNow() override;
    // The page container keeps the row in view.
    void ScrollPageIntoView(const platform::Rect& rect) override;
    float GetPageZoom() const override;
    int GetPageScrollTop() const override;
    // The frame's page layout.
    CPageLayoutAccess* GetPageLayout() override;
    // The rows lie one under the other from top; the window does not scroll.
    void LayoutTrackRows(int scrollPosition, int top) override;

private:
    QWidget& m_scroll;
    CPageViewCtrl& m_page;
    CPageContainerCtrl& m_pageContainer;
};
