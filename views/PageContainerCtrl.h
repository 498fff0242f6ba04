#pragma once

#include <QWidget>

class CPageLayout;
class QScrollBar;

// The window round the page view: a grey area in which the page view sits
// centred, at least 20 pixels in, and which scrolls the page by moving the page
// view (which never scrolls itself). It owns the two scroll bars; the scroll
// positions are the page layout's. A click on the grey area reaches the
// page view at the same height. User-interface thread only.
class CPageContainerCtrl final : public QWidget {
public:
    explicit CPageContainerCtrl(CPageLayout& pages, QWidget* parent = nullptr);

    // The page view it places (a child it does not own apart from Qt's
    // parenthood); null for none.
    void SetPageView(QWidget* view);
    // Places the page view for the page rectangle, the client size and the
    // scroll positions, and sets the scroll bars' ranges.
    void UpdateLayout();
    // While the song plays: scrolls so that the row (in the page's units, shown
    // at the view zoom) stays in view.
    void EnsureRowVisible(int top, int bottom);
    // The client area: the window less its scroll bars.
    QSize ClientSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // A scroll bar moved by the user: its position becomes the state's.
    void OnScrolled(Qt::Orientation orientation, int position);
    int PageWidth() const;
    int PageHeight() const;

    CPageLayout& m_pages;
    QScrollBar* m_horizontal;
    QScrollBar* m_vertical;
    QWidget* m_view = nullptr;
    bool m_placing = false;
};
