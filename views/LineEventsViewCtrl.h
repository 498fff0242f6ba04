#pragma once

#include "editing/LineEventsModel.h"
#include "editing/LineEventsSymbolEditor.h"
#include "editing/SymbolEditorWindow.h"
#include "model/TimeGrid.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class CDrawContext;
class CEditSelection;
class CMeasureWidthPopup;
class CNotationPainter;
class CPianoRollModel;
class CShellServices;
class CWorkState;
class QRubberBand;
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
// range whose values the release deletes. In normal mode, and in note input
// with the velocities, a press on a value's line takes it to the symbol
// editor, whose drag sets it and whose release writes it back as one undo
// step; a click on empty lane deselects the lane, the piano roll and the edit
// selection. User-interface thread only.
class CLineEventsViewCtrl final : public QWidget, public CUnscrolledEditorWindow {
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

    // What the lane reaches beside its own model: the piano roll's notes, whose
    // selection a click beside the values clears, the edit selection and the
    // measure-width window.
    struct Peers {
        CPianoRollModel& pianoRoll;
        CEditSelection& selection;
        CMeasureWidthPopup& measureWidth;
    };

    // The model, the peers, the services and the painter outlive the view; the
    // view tells the model its client height and origin.
    CLineEventsViewCtrl(CShellServices& services, CNotationPainter& painter, CLineEventsModel& model,
                        const Peers& peers,
                        QWidget* parent = nullptr);
    ~CLineEventsViewCtrl() override;
    CLineEventsViewCtrl(const CLineEventsViewCtrl&) = delete;
    CLineEventsViewCtrl& operator=(const CLineEventsViewCtrl&) = delete;

    // The drawing context the time ruler and the values are laid out in (not
    // owned); nothing is drawn over the background and nothing is edited
    // until one is handed.
    void SetDrawContext(CDrawContext& context);
    // What shows the work mode's button pressed on the scroll window's bar
    // again after a click changed the selection (empty: nothing).
    void SetToolButtonsUpdate(std::function<void()> update) { m_updateToolButtons = std::move(update); }
    CLineEventsSymbolEditor& Editor() { return m_editor; }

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

    // The index of the first value whose bounds (normalised, edges included)
    // hold the point; -1 for none.
    int HitTestSymbols(QPoint point) const;
    // The indices of the selected values.
    std::vector<int> CollectSelected() const;
    void DeselectAll();
    // The stroke, or the dragged values, written back; the selected
    // velocities written back. Each one undo step when the track changed.
    bool CommitPath();
    bool CommitVelocities();

    // CSymbolEditorWindow: the client area, which does not scroll; the band
    // is a rubber band over the lane.
    QSize GetClientSize() const override { return size(); }
    void Redraw() override { repaint(); }
    void SetCursor(const QCursor& shape) override { setCursor(shape); }
    void ShowBand(const QRect& band) override;
    void HideBand() override;
    QObject* DialogParent() override { return this; }
    CDrawContext& DrawContext() const override { return *m_context; }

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
    // Whether the mouse takes values to the editor: normal mode, and note
    // input with the velocities.
    bool IsSelecting() const;
    // The piano roll's notes deselected with the lane's, both drawn again.
    void DeselectWithPianoRoll();
    // The cursor of the work mode: the hand over a value in normal mode, the
    // pen in note input, the editor's while adding symbols, the eraser in
    // delete mode (crossed over a value), as the piano roll shows them.
    void UpdateCursor();
    void HideMeasureWidthPopup();
    // The stroke's or delete drag's range filled, with the stroke's samples.
    void DrawRangeOverlay(gdi::CDcState& dc);

    CShellServices& m_services;
    CWorkState& m_work;
    CNotationPainter& m_painter;
    CLineEventsModel& m_model;
    const Peers m_peers;
    CDrawContext* m_context = nullptr;
    CLineEventsSymbolEditor m_editor;
    std::function<void()> m_updateToolButtons;
    QRubberBand* m_band = nullptr;
    LanePath m_path;
    // The x of the stroke's previous sample.
    int m_lastX = 0;
    // Set by a move without the button over a value (in delete mode by any
    // move); a drag keeps the press's, so that the release commits what the
    // press took.
    bool m_hover = false;
};
