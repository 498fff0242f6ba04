/*
 * Paints the controller lane and turns mouse input on it into strokes, selections, edits and range
 * deletions. The work mode and the model's kind decide which of these a gesture is, through the
 * small Is... queries that the painting and the handlers share. A left press starts a path, moves
 * extend it or go to the symbol editor, and the release commits the result and clears the path.
 * The hover flag, found while moving, decides whether a selecting press goes to the editor. The
 * draw context is handed in after construction, and the ruler and the values are painted only once
 * it is there and has a song.
 */
#include "views/LineEventsViewCtrl.h"

#include "editing/LineEventsModel.h"
#include "platform/gdi/DcState.h"
#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"
#include "render/DrawContext.h"
#include "render/GridQueries.h"
#include "render/NotationPainter.h"
#include "render/Rulers.h"
#include "editing/EditSelection.h"
#include "editing/PianoRollModel.h"
#include "shell/ShellServices.h"
#include "shell/WorkState.h"
#include "views/EditorKeyFlags.h"
#include "views/ProgramCursors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include <algorithm>
#include <cmath>

CLineEventsViewCtrl::CLineEventsViewCtrl(CShellServices& services, CNotationPainter& painter, CLineEventsModel& model,
                                         const Peers& peers, QWidget* parent)
    : QWidget(parent), m_services(services), m_work(services.Work()), m_painter(painter), m_model(model),
      m_peers(peers),
      m_editor(services, painter, model) {
    // Qt does not erase the widget before such a paint event, so PaintLane has to cover the whole
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The hand shows over a value before any button is pressed.
    setMouseTracking(true);
}

// The editor is a member and is destroyed only after this body, so it lets go of the window first.
CLineEventsViewCtrl::~CLineEventsViewCtrl() { m_editor.SetWindow(nullptr); }

void CLineEventsViewCtrl::SetDrawContext(CDrawContext& context) {
    m_context = &context;
    m_editor.SetWindow(this);
}

void CLineEventsViewCtrl::UpdateFromTrack() {
    if (m_work.LaneShown() == 0)
        return;
    m_model.RefreshLane();
}

void CLineEventsViewCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_model.SetClient(0, height(), OriginX());
}

// A move keeps the height, so the origin is the one value here that can differ from the last call.
void CLineEventsViewCtrl::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    m_model.SetClient(0, height(), OriginX());
}

void CLineEventsViewCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    gdi::CDcState dc(&painter);
    PaintLane(dc);
}

// Later steps cover earlier ones: background, ruler, guide lines, the range being dragged, and the
// values on top.
void CLineEventsViewCtrl::PaintLane(gdi::CDcState& dc) {
    const int right = width();
    const int bottom = height();
    // Only the top and left frame lines show: the rest is the background.
    m_painter.DrawRectFrame(&dc, 0, 0, right - 1, bottom - 1, kFrameColour, 1);
    // The last two arguments are a width and a height: in a view of 400 by 120 this covers columns
    // 1 to 399 and rows 1 to 119, and so paints over the frame's right and bottom lines.
    const QRect inside(1, 1, right - 1, bottom - 1);
    dc.FillRect(inside, kBackground);
    if (m_context != nullptr && m_context->Song() != nullptr)
        CRulerPainter(*m_context).DrawTimeRuler(dc, inside.left(), inside.top(), right, OriginX(), true);
    m_painter.SelectLinePen(&dc, kValueLineColour, 1);
    // The zero line of the shifted rectangle: a pixel below the middle of the
    // value area for pitch bend, a pixel below its bottom line otherwise.
    const int baseline = static_cast<int>(std::lround(m_model.GetBaselineY(inside.top(), bottom + 1)));
    for (int y : {ValueBottom(), ValueTop(), baseline})
        dc.DrawLine(0, y, right, y);
    DrawRangeOverlay(dc);
    int first = 0;
    int last = 0;
    if (!GetVisibleSymbolRange(first, last))
        return;
    // The range query returns false without a context or a song, which is why the context is used
    // here untested.
    const CSymbolScene& scene = m_context->Scene();
    CLineEventsModel::Symbols& symbols = m_model.LaneSymbols();
    for (int i = first; i <= last; ++i)
        symbols[i].DrawInRect(scene, dc, symbols[i].GetBounds(scene, nullptr));
}

// Relies on the values standing in tick order. The range takes in the last value at or before the
// start and the first at or after the end: with ticks 0, 900, 1000, 2000 and 3000, a start of 960
// and an end of 1920, it is 1 to 3.
bool CLineEventsViewCtrl::GetVisibleSymbolRange(int& first, int& last) const {
    const CLineEventsModel::Symbols& symbols = m_model.LaneSymbols();
    if (symbols.empty() || m_context == nullptr || m_context->Song() == nullptr)
        return false;
    const CMeasureInfo& grid = m_context->Song()->GetMeasureInfo();
    const int startTick = MeasureBeatStepToTick(grid, grid.GetOriginMeasure(), 0, 0);
    // The bar grid finds bars by x from the scroll view's origin.
    const int rightEdge = width() - OriginX() + kScrollViewOriginX;
    const int endTick = MeasureBeatStepToTick(grid, grid.GetMeasureAtX(rightEdge, m_context->XScale()), 0, 0);
    const int count = static_cast<int>(symbols.size());
    // The whole lane is the answer unless a value at or before the start, or at or after the end,
    // narrows it.
    first = 0;
    last = count - 1;
    for (int i = 0; i < count; ++i) {
        const int tick = symbols[i].GetTick();
        if (tick <= startTick)
            first = i;
        if (tick >= endTick) {
            last = i;
            break;
        }
    }
    return true;
}

void CLineEventsViewCtrl::DrawRangeOverlay(gdi::CDcState& dc) {
    // A press sets both ends to the same x, so nothing is shown until the pointer has moved
    // sideways.
    if (m_path.rangeEnd <= m_path.rangeStart)
        return;
    const QRect range(QPoint(m_path.rangeStart, ValueTop()), QPoint(m_path.rangeEnd, ValueBottom()));
    if (IsDeleting()) {
        dc.FillRect(range, kDeleteRangeColour);
        return;
    }
    if (!IsStroking())
        return;
    dc.FillRect(range, kStrokeRangeColour);
    // The samples are indexed by pixel column, so the index is also the x to draw at. A sample on
    // the bottom line means that the column has no point.
    for (int x = 0; x < static_cast<int>(m_path.y.size()); ++x) {
        if (m_path.y[x] < ValueBottom())
            m_painter.DrawDot(&dc, x, m_path.y[x]);
    }
}

// Velocity is left out here and taken up by IsSelecting, so the two are never true together.
bool CLineEventsViewCtrl::IsStroking() const {
    return m_work.GetWorkMode() == CWorkState::kWorkNoteInput && m_model.GetKind() != CLineEventsModel::kVelocity;
}

bool CLineEventsViewCtrl::IsDeleting() const { return m_work.GetWorkMode() == CWorkState::kWorkDelete; }

// Keeps one height for each pixel column. Columns skipped between two mouse events are set to the
// bottom line: going from x 10 to x 14 resets 11 to 13 and stores the height at 14 only. A point
// outside the view's width is dropped and leaves the last x as it was.
void CLineEventsViewCtrl::AddPathPoint(int x, int y, int top, int bottom) {
    if (x < 0 || x >= width())
        return;
    std::vector<std::int16_t>& samples = m_path.y;
    // New columns start on the bottom line, that is, without a point: x 120 with 100 samples grows
    // them to 170.
    if (x >= static_cast<int>(samples.size()))
        samples.resize(x + 50, static_cast<std::int16_t>(bottom));
    m_path.rangeStart = std::min(m_path.rangeStart, x);
    m_path.rangeEnd = std::max(m_path.rangeEnd, x);
    for (int between = std::min(m_lastX, x) + 1; between < std::max(m_lastX, x); ++between)
        samples[between] = static_cast<std::int16_t>(bottom);
    samples[x] = static_cast<std::int16_t>(std::clamp(y, top, bottom));
    m_lastX = x;
}

// Gives the index of the first value in lane order whose box holds the point, so where boxes
// overlap the earlier one wins; -1 stands for no hit or no scene.
int CLineEventsViewCtrl::HitTestSymbols(QPoint point) const {
    const CSymbolScene* scene = m_model.Scene();
    if (scene == nullptr)
        return -1;
    const CLineEventsModel::Symbols& values = m_model.LaneSymbols();
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        platform::Rect bounds = values[static_cast<std::size_t>(i)].GetBounds(*scene, nullptr);
        // The comparisons below need left before right and top above bottom. Only the local copy
        // is put in order.
        CSymbolEditor::NormalizeRect(bounds);
        // Edges included: a value on its zero line has no height.
        if (point.x() >= bounds.left && point.x() <= bounds.right && point.y() >= bounds.top &&
            point.y() <= bounds.bottom)
            return i;
    }
    return -1;
}

// The indices ascend and refer to the lane as it is now; once the lane is rebuilt they may point
// at other values.
std::vector<int> CLineEventsViewCtrl::CollectSelected() const {
    std::vector<int> selected;
    const CLineEventsModel::Symbols& values = m_model.LaneSymbols();
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        if (values[static_cast<std::size_t>(i)].GetSelected() != 0)
            selected.push_back(i);
    }
    return selected;
}

void CLineEventsViewCtrl::DeselectAll() { m_model.DeselectAll(); }

bool CLineEventsViewCtrl::CommitPath() { return m_model.CommitPath(m_path); }

bool CLineEventsViewCtrl::CommitVelocities() { return m_model.CommitVelocities(); }

// The band is made at first use and then kept, hidden between drags. Normalising lets a drag run
// up or to the left.
void CLineEventsViewCtrl::ShowBand(const QRect& band) {
    if (m_band == nullptr)
        m_band = new QRubberBand(QRubberBand::Rectangle, this);
    m_band->setGeometry(band.normalized());
    m_band->show();
}

void CLineEventsViewCtrl::HideBand() {
    if (m_band != nullptr)
        m_band->hide();
}

// Velocities are selected and dragged in note input mode too, where the other kinds are drawn as
// strokes.
bool CLineEventsViewCtrl::IsSelecting() const {
    const int mode = m_work.GetWorkMode();
    return mode == CWorkState::kWorkNormal ||
           (mode == CWorkState::kWorkNoteInput && m_model.GetKind() == CLineEventsModel::kVelocity);
}

void CLineEventsViewCtrl::DeselectWithPianoRoll() {
    DeselectAll();
    m_peers.pianoRoll.DeselectAll();
    if (m_context != nullptr) {
        m_context->Views().UpdatePianoRollView();
        m_context->Views().RedrawScrollView();
    }
}

void CLineEventsViewCtrl::HideMeasureWidthPopup() {
    m_peers.measureWidth.ShowPopup(false);
}

// Reads the hover flag, so it must run after the flag has been updated. Modes not listed keep the
// cursor they had.
void CLineEventsViewCtrl::UpdateCursor() {
    switch (m_work.GetWorkMode()) {
    case CWorkState::kWorkNormal:
        setCursor(m_hover ? Qt::PointingHandCursor : Qt::ArrowCursor);
        break;
    case CWorkState::kWorkNoteInput:
        setCursor(MakeProgramCursor(ProgramCursor::kPen));
        break;
    case CWorkState::kWorkSymbols:
        m_editor.OnSetCursor();
        break;
    case CWorkState::kWorkDelete:
        setCursor(MakeProgramCursor(m_hover ? ProgramCursor::kEraserOverTarget : ProgramCursor::kEraser));
        break;
    default:
        break;
    }
}

void CLineEventsViewCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const int x = point.x();
    m_lastX = x;
    // Both ends start at the press, which marks the range as empty; the release compares them to
    // tell a drag from a click.
    m_path.rangeStart = x;
    m_path.rangeEnd = x;
    setFocus();
    const int mode = m_work.GetWorkMode();
    if (IsStroking()) {
        if (m_context != nullptr && m_context->Song() != nullptr) {
            // The position cursor goes to the grid point under the press.
            const CMeasureInfo& grid = m_context->Song()->GetMeasureInfo();
            m_work.SetCursorTick(SnapTickToGrid(grid, XToTick(grid, x, nullptr, OriginX(), m_context->XScale())));
        }
        repaint();
    } else if (IsSelecting()) {
        // The flag comes from the last move without a button, so the press is not tested against
        // the values again.
        if (m_hover && m_context != nullptr)
            m_editor.OnLButtonDown(EditorKeyFlags(*event), point);
        else
            DeselectWithPianoRoll();
        repaint();
    } else if (mode == CWorkState::kWorkSymbols || mode == CWorkState::kWorkPlaying) {
        repaint();
    }
}

void CLineEventsViewCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const bool held = (event->buttons() & Qt::LeftButton) != 0;
    switch (m_work.GetWorkMode()) {
    case CWorkState::kWorkSymbols:
        HideMeasureWidthPopup();
        m_editor.OnMouseMove(EditorKeyFlags(*event), point);
        repaint();
        break;
    case CWorkState::kWorkLyrics:
        HideMeasureWidthPopup();
        break;
    case CWorkState::kWorkDelete:
        m_hover = HitTestSymbols(point) >= 0;
        if (held) {
            // Left of the start moves the start, right of it sets the end. After a press at 50, a
            // move to 80 gives 50 to 80, and going back to 60 shrinks it to 50 to 60.
            if (point.x() < m_path.rangeStart)
                m_path.rangeStart = point.x();
            else if (point.x() > m_path.rangeStart)
                m_path.rangeEnd = point.x();
            repaint();
        }
        break;
    default:
        if (IsStroking() && held) {
            AddPathPoint(point.x(), point.y(), ValueTop(), ValueBottom());
            repaint();
        } else if (IsSelecting() && !held) {
            // Tested only while no button is held, so a drag begun on a value stays with the
            // editor even when the pointer leaves that value.
            m_hover = HitTestSymbols(point) >= 0;
        } else if (IsSelecting() && m_hover) {
            m_editor.OnMouseMove(EditorKeyFlags(*event), point);
            repaint();
        }
        break;
    }
    UpdateCursor();
}

void CLineEventsViewCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // A click without sideways movement counts as not drawn, and then neither a stroke nor a range
    // deletion is committed.
    const bool drawn = m_path.rangeStart != m_path.rangeEnd;
    const int mode = m_work.GetWorkMode();
    if (IsSelecting()) {
        if (m_hover) {
            // The editor finishes its drag before the commit. The flag is dropped afterwards, so
            // the next move has to find a value anew.
            m_editor.OnLButtonUp(EditorKeyFlags(*event), point);
            CommitPath();
            m_hover = false;
        } else {
            DeselectAll();
            // In note input mode only the lane's own selection goes; the shared one is left alone.
            if (mode == CWorkState::kWorkNormal) {
                m_peers.selection.SetSelected(0);
                if (m_updateToolButtons)
                    m_updateToolButtons();
            }
        }
    } else if (IsStroking()) {
        if (drawn) {
            CommitPath();
            if (m_updateToolButtons)
                m_updateToolButtons();
        }
    } else if (mode == CWorkState::kWorkSymbols) {
        m_editor.OnLButtonUp(EditorKeyFlags(*event), point);
        if (m_updateToolButtons)
            m_updateToolButtons();
    } else if (IsDeleting() && drawn) {
        m_model.CommitRangeDelete(m_path);
        if (m_updateToolButtons)
            m_updateToolButtons();
    }
    // Comes after the commits, which read the path, and runs for every left release, so no old
    // range is painted or committed by the next gesture.
    m_path.Clear();
    update();
}
