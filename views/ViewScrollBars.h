#pragma once

#include <QRegion>
#include <QSize>

#include <functional>

class QScrollBar;
class QWidget;

// A view's own two scroll bars, along the right and bottom edges of its client
// area and outside it. The view scrolls itself: a line or page step of a bar,
// or a move of its thumb, reaches the view as the position to scroll to (in the
// view's units: bars across, pixels down, say), and the bar is set back until
// the view, having scrolled, sets it again. The view changes the bars' ranges
// and values inside Quietly, so that they are not taken for the user's.
// User-interface thread only.
class CViewScrollBars {
public:
    // How far a line and a page step each bar.
    struct Steps {
        int horizontalLine;
        int horizontalPage;
        int verticalLine;
        int verticalPage;
    };
    // The view's positions and its scrolls to a position.
    struct Scrolls {
        std::function<int()> horizontalPosition;
        std::function<void(int)> scrollHorizontally;
        std::function<int()> verticalPosition;
        std::function<void(int)> scrollVertically;
    };

    // The bars are children of the view.
    CViewScrollBars(QWidget& view, const Steps& steps, Scrolls scrolls);
    CViewScrollBars(const CViewScrollBars&) = delete;
    CViewScrollBars& operator=(const CViewScrollBars&) = delete;

    QScrollBar& Horizontal() const { return *m_horizontal; }
    QScrollBar& Vertical() const { return *m_vertical; }
    // The view's size less the bars'.
    QSize ClientSize() const;
    // The bars along the client area, after the view's size changed.
    void Place();
    // The view less the bars shown, which repaint themselves.
    QRegion OwnArea() const;
    // Whether the vertical range is more than one position.
    bool CanScrollVertically() const;
    // Changes of the bars that are not the user's.
    void Quietly(const std::function<void()>& change);

private:
    void OnAction(QScrollBar& bar, int action, int line, int page, int position,
                  const std::function<void(int)>& scroll);

    QWidget& m_view;
    QScrollBar* m_horizontal;
    QScrollBar* m_vertical;
    Scrolls m_scrolls;
    bool m_setting = false;
};
