#include "app/FrameScoreViews.h"

#include "render/NotationPainter.h"
#include "render/ScrollTrackRows.h"
#include "shell/Global.h"
#include "views/PageContainerCtrl.h"
#include "views/PageViewCtrl.h"

#include <QWidget>

void CFrameScoreViews::RedrawScrollView() { m_scroll.update(); }

void CFrameScoreViews::RedrawPageView() { m_page.Redraw(); }

int CFrameScoreViews::GetScrollClientWidth() const { return m_scroll.width(); }

int CFrameScoreViews::GetScrollClientHeight() const { return m_scroll.height(); }

void CFrameScoreViews::RepaintPageViewNow() { m_page.repaint(); }

void CFrameScoreViews::ScrollPageIntoView(const platform::Rect& rect) {
    m_pageContainer.EnsureRowVisible(rect.top, rect.bottom);
}

int CFrameScoreViews::GetPageScrollTop() const { return Global::Instance().PageScrollY(); }

CPageLayoutAccess* CFrameScoreViews::GetPageLayout() { return &Global::Instance().GetPagesManager(); }

float CFrameScoreViews::GetPageZoom() const { return Global::Instance().PageZoom(); }

void CFrameScoreViews::LayoutTrackRows(int /*scrollPosition*/, int top) {
    if (CMusicScore* song = g_NotationPainter().Song())
        LayoutScrollTrackRows(*song, top);
}
