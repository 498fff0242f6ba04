#pragma once

#include <vector>

// The arithmetic of the scrolling tracks list, without windows: rows stacked
// one below the other with a gap above, between and beside them, a scroll
// offset (the pixels of content hidden above the top edge), and the vertical
// scroll bar, whose range follows the system's rule (positions 0 .. maximum −
// page + 1). The list window owns one and moves its rows where Layout says.
//
// Scrolling by the wheel or by dragging moves the offset in proportion to the
// content's height over the page's; with no page (height 0) nothing scrolls.
class CTracksListScroll {
public:
    // The scroll bar's range, page size and position.
    struct ScrollBar {
        int minimum = 0;
        int maximum = 0;
        int page = 0;
        int position = 0;
        // The largest position the range allows.
        int LastPosition() const { return maximum - minimum - page + 1; }
    };
    // The scroll bar's actions, as the scroll bar reports them.
    enum class BarAction { kLineUp, kLineDown, kPageUp, kPageDown, kThumbTrack, kThumbPosition, kTop, kBottom, kEnd };

    explicit CTracksListScroll(int gap);

    int Gap() const { return m_gap; }
    int Offset() const { return m_offset; }
    int ContentHeight() const { return m_contentHeight; }
    int PageHeight() const { return m_pageHeight; }
    int WidestRow() const { return m_widestRow; }
    int RowCount() const { return static_cast<int>(m_heights.size()); }
    const ScrollBar& Bar() const { return m_bar; }
    // The top of every row in the list's client area, from the last layout.
    const std::vector<int>& RowTops() const { return m_tops; }

    // A row of that size is appended; the rows are laid out. Its index.
    int AddRow(int width, int height);
    // A row's height changed (it was expanded or collapsed).
    void SetRowHeight(int index, int height);
    // False for an index past the rows; else the row goes and the rows are laid out.
    bool RemoveRow(int index);
    // Places every row from the offset; a list that fits its page is not scrolled.
    void Layout();
    // The scroll bar from the rows: range 0 .. max(page, rows × (gap + first row's
    // height) + 5), the page, the offset as position.
    void UpdateScrollRange();

    // The client area got a new size: the offset is kept inside the content.
    void OnSize(int width, int height);
    // A scroll-bar action; `thumb` is the thumb's position for the thumb actions.
    void OnBarAction(BarAction action, int thumb);
    // A wheel turn of `delta` (120 a notch, positive away from the user). The
    // rows move at once by the content's share of a quarter of the delta; the
    // scroll bar, and the offset the next layout uses, by a third of it.
    void OnWheel(int delta);
    // A left-button press at the point starts a drag.
    void OnPress(int x, int y);
    // The pointer moved to y with the button down: dragging the rows moves them
    // with the pointer; dragging in the strip right of the widest row works like
    // a scroll bar.
    void OnDrag(int y);
    // The rows are scrolled so that the span (client coordinates) shows.
    void MakeVisible(int top, int bottom);

private:
    bool Scrollable() const { return m_pageHeight > 0 && m_contentHeight > m_pageHeight; }
    // Moves the offset by the content's share of `step` pixels of the page;
    // true when it changed.
    bool ScrollInProportion(double step);
    int ClampToBar(int position) const;

    int m_gap;
    int m_clientWidth = 0;
    int m_pageHeight = 0;
    int m_widestRow = 0;
    int m_contentHeight;
    int m_offset = 0;
    int m_pressX = 0;
    int m_lastY = 0;
    ScrollBar m_bar;
    std::vector<int> m_heights;
    std::vector<int> m_tops;
};
