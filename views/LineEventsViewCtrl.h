#pragma once

#include "editing/LineEventsModel.h"
#include "model/TimeGrid.h"

#include <QWidget>

#include <cstdint>

class CDrawContext;
class CWorkState;
namespace gdi {
class CDcState;
}

// The controller lane's window: the values of the current track's chosen
// kind (the model's) over the song's time ruler, in a value area between a
// top and a bottom line with the zero line of the bars between or on them.
// Its x is the scroll view's: ticks convert with the scroll view's zoom from
// the bar grid's first visible bar, so a scroll of the score (which rebuilds
// the lane through the views host) moves it with the score. The view stands
// right of its window's control column, so it measures ticks from the scroll
// view's origin less its own left edge: a bar lies at the same x of the window
// as in the piano roll above it, whose view starts at its window's left.
//
// In note input a controller kind is drawn freehand: each mouse move while
// the button is down is one sample of the stroke, which the release writes
// back as values at the bar grid's points. In delete mode a drag marks the
// range whose values the release deletes. User-interface thread only.
class CLineEventsViewCtrl final : public QWidget {
public:
    static constexpr std::uint32_t kBackground = 0xDEDCD7;
    static constexpr std::uint32_t kValueLineColour = 0xFFAAA0;
    static constexpr std::uint32_t kFrameColour = 0x968677;
    // The range of the stroke being drawn, and of a delete drag.
    static constexpr std::uint32_t kStrokeRangeColour = 0xB4AAA0;
    static constexpr std::uint32_t kDeleteRangeColour = 0xB4AAFA;
    // The value area: this far below the client top (the maximum) and above
    // the client bottom (the minimum).
    static constexpr int kValueTopMargin = 40;
    static constexpr int kValueBottomMargin = 10;

    // The model and the work state outlive the view; the view tells the model
    // its client height and origin.
    CLineEventsViewCtrl(CWorkState& work, CLineEventsModel& model, QWidget* parent = nullptr);

    // The drawing context the time ruler and the values are laid out in (not
    // owned); nothing is drawn over the background until one is handed.
    void SetDrawContext(CDrawContext& context) { m_context = &context; }

    // The client x the lane's ticks are measured from.
    int OriginX() const { return kScrollViewOriginX - x(); }
    // The value area's top and bottom lines in client pixels.
    int ValueTop() const { return kValueTopMargin; }
    int ValueBottom() const { return height() - kValueBottomMargin; }

    // The values again from the current track, repainted at once; nothing
    // while the work state has the lane hidden.
    void UpdateFromTrack();

    // What a paint draws, onto any surface (a recording for tests).
    void PaintLane(gdi::CDcState& dc);
    // The first and last index of the values a paint draws: from the last
    // one at or before the first visible bar (the first value when none is)
    // to the first one at or after the bar at the client's right edge (the
    // last value when none is). False when there are none or no song.
    bool GetVisibleSymbolRange(int& first, int& last) const;

    // One sample of a stroke at x, its y held to the value area [top, bottom];
    // the samples strictly between it and the one before are dropped, so that
    // the values drawn last win. An x outside the client width (the mouse is
    // captured while the button is down) is no sample.
    void AddPathPoint(int x, int y, int top, int bottom);
    const LanePath& Path() const { return m_path; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Whether the mouse draws a stroke: note input with a controller kind.
    bool IsStroking() const;
    bool IsDeleting() const;
    // The stroke's or delete drag's range filled, with the stroke's samples.
    void DrawRangeOverlay(gdi::CDcState& dc);

    CWorkState& m_work;
    CLineEventsModel& m_model;
    CDrawContext* m_context = nullptr;
    LanePath m_path;
    // The x of the stroke's previous sample.
    int m_lastX = 0;
};
