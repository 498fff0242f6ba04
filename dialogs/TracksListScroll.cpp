/*
 * Keeps the list's geometry as plain numbers: row heights go in, and Layout turns them and the
 * offset into row tops and a content height. Scroll input changes the offset, while the bar keeps
 * a position of its own, from which bar actions and the wheel start. SetRowHeight and
 * UpdateScrollRange do not lay out, so the tops stay as they were until Layout runs.
 */
#include "dialogs/TracksListScroll.h"

#include <algorithm>
#include <cmath>

namespace {
// What the range adds below the rows, and a line step of the scroll bar.
constexpr int kRangeSlack = 5;
constexpr int kLineStep = 10;
} // namespace

CTracksListScroll::CTracksListScroll(int gap) : m_gap(gap), m_contentHeight(2 * gap) {}

int CTracksListScroll::AddRow(int width, int height) {
    // The gap on both sides counts, as OnDrag compares the press with this edge; removing a row
    // does not narrow it.
    m_widestRow = std::max(m_widestRow, width + 2 * m_gap);
    m_heights.push_back(height);
    Layout();
    return RowCount() - 1;
}

void CTracksListScroll::SetRowHeight(int index, int height) {
    if (index >= 0 && index < RowCount())
        m_heights[static_cast<std::size_t>(index)] = height;
}

bool CTracksListScroll::RemoveRow(int index) {
    if (index < 0 || index >= RowCount())
        return false;
    m_heights.erase(m_heights.begin() + index);
    Layout();
    return true;
}

void CTracksListScroll::Layout() {
    for (;;) {
        m_tops.clear();
        int y = m_gap - m_offset;
        m_contentHeight = m_gap;
        for (const int height : m_heights) {
            m_tops.push_back(y);
            y += m_gap + height;
            m_contentHeight += m_gap + height;
        }
        m_contentHeight += m_gap;
        // A second pass runs when the content is too short for its offset: heights 28 and 28 with
        // gap 3 make 68, so on a page of 100 an offset of 10 becomes 0 and the tops 3 and 34.
        if (m_offset == 0 || m_contentHeight >= m_pageHeight)
            return;
        m_offset = 0;
    }
}

void CTracksListScroll::UpdateScrollRange() {
    // Ten rows of 28 with gap 3 give 315, so on a page of 200 the last position is 116, exactly
    // the content's 316 less the page.
    const int total = m_heights.empty() ? 0 : RowCount() * (m_gap + m_heights.front()) + kRangeSlack;
    m_bar = {0, std::max(m_pageHeight, total), m_pageHeight, m_offset};
}

void CTracksListScroll::OnSize(int width, int height) {
    m_clientWidth = width;
    m_pageHeight = height;
    if (m_offset + m_pageHeight > m_contentHeight)
        m_offset = m_contentHeight - m_pageHeight;
    UpdateScrollRange();
    Layout();
}

int CTracksListScroll::ClampToBar(int position) const { return std::clamp(position, 0, std::max(m_bar.LastPosition(), 0)); }

void CTracksListScroll::OnBarAction(BarAction action, int thumb) {
    int position = m_bar.position;
    switch (action) {
    case BarAction::kLineUp:
        position -= kLineStep;
        break;
    case BarAction::kLineDown:
        position += kLineStep;
        break;
    case BarAction::kPageUp:
        position -= m_pageHeight;
        break;
    case BarAction::kPageDown:
        position += m_pageHeight;
        break;
    case BarAction::kThumbTrack:
    case BarAction::kThumbPosition:
        position = thumb;
        break;
    case BarAction::kTop:
    case BarAction::kBottom:
        break;
    case BarAction::kEnd:
        return;
    }
    m_offset = ClampToBar(position);
    m_bar.position = m_offset;
    // The range of a list that fits still allows position 1, so the offset is cleared here.
    if (m_contentHeight <= m_pageHeight)
        m_offset = 0;
    Layout();
}

bool CTracksListScroll::ScrollInProportion(double step) {
    const int before = m_offset;
    const double share = static_cast<double>(m_contentHeight) / m_pageHeight;
    m_offset += static_cast<int>(std::trunc(share * step));
    // Callers check Scrollable first, as clamp needs content no shorter than the page.
    m_offset = std::clamp(m_offset, 0, m_contentHeight - m_pageHeight);
    return m_offset != before;
}

void CTracksListScroll::OnWheel(int delta) {
    if (m_pageHeight <= 0)
        return;
    if (Scrollable()) {
        if (delta / 4 != 0 && ScrollInProportion(-delta / 4))
            Layout();
    } else {
        m_offset = 0;
    }
    // From 100, with content 600 and page 200, a delta of 120 places the rows at offset 10, then
    // stores 60.
    m_offset = ClampToBar(m_bar.position + delta / -3);
    m_bar.position = m_offset;
}

void CTracksListScroll::OnPress(int x, int y) {
    m_pressX = x;
    m_lastY = y;
}

void CTracksListScroll::OnDrag(int y) {
    if (m_pageHeight <= 0)
        return;
    if (!Scrollable()) {
        m_offset = 0;
        return;
    }
    if (y == m_lastY)
        return;
    const int step = m_pressX >= m_widestRow ? y - m_lastY : m_lastY - y;
    m_lastY = y;
    if (ScrollInProportion(step))
        Layout();
}

void CTracksListScroll::MakeVisible(int top, int bottom) {
    // A top at -20 with gap 3 lowers the offset by 23, so the row lands at 3; a hidden top wins
    // over a hidden bottom.
    if (top < 0)
        m_offset += top - m_gap;
    else if (bottom > m_pageHeight)
        m_offset += bottom + m_gap - m_pageHeight;
    else
        return;
    Layout();
}
