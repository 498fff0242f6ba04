#pragma once

#include "dialogs/TracksListScroll.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <utility>
#include <vector>

class CTrackCtrlDlg;
class CTracksListContainer;

// The frame of one row of the tracks list: it holds the row dialog inside an
// edge, filled in the list's colour with a white outline. Expanded it shows the
// whole dialog; collapsed (as every row of the tracks manager is) it is
// 24 pixels and two edges high. It passes presses and drags on the dialog's
// background to the list, so that they scroll it; the dialog still gets them.
class CTracksListCtrlBase : public QWidget {
public:
    // The system's edge size, across and down.
    static constexpr int kEdge = 2;
    static constexpr int kCollapsedHeight = 24 + 2 * kEdge;
    // COLORREF values.
    static constexpr std::uint32_t kFillColor = 0x00AE9990;
    static constexpr std::uint32_t kFrameColor = 0x00FFFFFF;

    bool IsExpanded() const { return m_expanded; }
    void Expand() { SetExpanded(true); }
    void Collapse() { SetExpanded(false); }
    void ToggleExpanded() { SetExpanded(!m_expanded); }
    // The row's size expanded (the dialog grown by the edge on every side) or collapsed.
    QSize ExpandedSize() const;
    QSize CollapsedSize() const { return {ExpandedSize().width(), kCollapsedHeight}; }
    QWidget* DialogWindow() const { return m_dialog; }

protected:
    explicit CTracksListCtrlBase(CTracksListContainer& list);
    // Takes the row dialog (a child of this row) and places it inside the edge.
    void Attach(QWidget* dialog);

    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetExpanded(bool expanded);

    CTracksListContainer& m_list;
    QWidget* m_dialog = nullptr;
    bool m_expanded = true;
};

// A row frame that makes its row dialog of type TDialog: the dialog is built
// with the arguments given and the row as its parent.
template <class TDialog>
class CTracksListCtrl : public CTracksListCtrlBase {
public:
    template <class... Args>
    explicit CTracksListCtrl(CTracksListContainer& list, Args&&... args) : CTracksListCtrlBase(list) {
        m_row = new TDialog(std::forward<Args>(args)..., this);
        Attach(m_row);
    }
    TDialog& Dialog() const { return *m_row; }

private:
    TDialog* m_row;
};

// The scrolling stack of the tracks list's rows: it places them one below the
// other with a small gap and scrolls them with its scroll bar, the wheel, or by
// dragging on the rows or in the strip beside them (CTracksListScroll says how).
// It owns its rows; entry r is the row of track r + 1. User-interface thread only.
class CTracksListContainer : public QAbstractScrollArea {
public:
    // COLORREF.
    static constexpr std::uint32_t kBackgroundColor = 0x00AE9990;
    // The system's dialog frame size, the gap around the rows.
    static constexpr int kGap = 3;

    explicit CTracksListContainer(QWidget* parent = nullptr);
    ~CTracksListContainer() override;

    // Where the rows' windows are made.
    QWidget* RowParent() const { return viewport(); }
    // Appends a row (its window, a child of RowParent, and its dialog), which the
    // list owns from now on; its index, laid out.
    int AddRow(CTracksListCtrlBase* rowWindow, CTrackCtrlDlg* row);
    // False for an index past the rows; else the row goes (window and dialog).
    bool RemoveRow(int index);
    void LayoutRows();
    void UpdateScrollRange();

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    CTrackCtrlDlg* Row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    CTracksListCtrlBase* RowWindow(int index) const { return m_rowWindows.at(static_cast<std::size_t>(index)); }
    const CTracksListScroll& Scroll() const { return m_scroll; }

    // A press or a drag on a row's background, at a point of the list's client area.
    void OnRowPress(QPoint point);
    void OnRowDrag(QPoint point);
    // A click on a row's frame: the rows are laid out, and an expanded row is
    // brought into view.
    void OnRowClicked(CTracksListCtrlBase& rowWindow);

protected:
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The rows go where the last layout put them; the scroll bar follows.
    void PlaceRows();
    void SyncScrollBar();
    void OnBarAction(int action);

    CTracksListScroll m_scroll{kGap};
    std::vector<CTracksListCtrlBase*> m_rowWindows;
    std::vector<CTrackCtrlDlg*> m_rows;
};
