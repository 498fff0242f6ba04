/*
 * Lets the mouse select, drag and band-select the values of the controller lane. A press goes
 * through HitSelect and settles the mode: resize when it met a line, band when it met none, idle
 * when Ctrl toggled one. Moves then go to DragValue or DragBand by that mode, and the release
 * returns it to idle. The symbols live in the model's list, where a drag changes them; writing
 * them to the track is left to the model's commits.
 */
#include "editing/LineEventsSymbolEditor.h"

#include "editing/LineEventsModel.h"
#include "editing/SymbolEditorWindow.h"

#include <algorithm>

CLineEventsSymbolEditor::CLineEventsSymbolEditor(CShellServices& services, CNotationPainter& painter,
                                                 CLineEventsModel& model)
    : CSymbolEditor(services, painter), m_model(model) {}

void CLineEventsSymbolEditor::RedrawWindow() const {
    if (m_window != nullptr)
        m_window->Redraw();
}

// The pointer leads into the model's vector and is good only until the lane is rebuilt or a symbol
// is added or removed.
CLineEventCtrl* CLineEventsSymbolEditor::FindFirstSelected(int* index) const {
    CLineEventsModel::Symbols& values = m_model.LaneSymbols();
    const auto found = std::find_if(values.begin(), values.end(),
                                    [](const CLineEventCtrl& value) { return value.GetSelected() != 0; });
    if (index != nullptr)
        *index = found != values.end() ? static_cast<int>(found - values.begin()) : -1;
    return found != values.end() ? &*found : nullptr;
}

CSymbolEditor::SymbolRef CLineEventsSymbolEditor::FirstSelectedRef() const {
    int index = -1;
    CLineEventCtrl* value = FindFirstSelected(&index);
    return {value, -1, index};
}

bool CLineEventsSymbolEditor::HitSelect(QPoint point, int keyFlags) {
    const CSymbolScene* scene = m_model.Scene();
    if (scene == nullptr)
        return false;
    const bool control = (keyFlags & kControlKey) != 0;
    bool met = false;
    // The loop does not stop at the first hit. With Ctrl each line under the point is toggled;
    // without it each hit clears the ones before, so of overlapping lines the last in the list
    // ends up selected and taken.
    for (CLineEventCtrl& value : m_model.LaneSymbols()) {
        const platform::Rect bounds = value.GetBounds(*scene, nullptr);
        const int hit = value.HitTest(point, bounds);
        if (hit == kHitNone)
            continue;
        met = true;
        if (control) {
            m_model.SetSymbolSelected(value, value.GetSelected() != 0 ? 0 : 1);
            SetMode(kModeIdle, 0);
            continue;
        }
        m_model.DeselectAll();
        m_model.SetSymbolSelected(value, 1);
        SetMode(kModeResize, hit);
        // Where on the line it was taken: a drag straight up or down keeps the tick.
        m_grabOffset = {point.x() - bounds.left, 0};
        // DragValue compares with these to give back the exact value and tick.
        m_taken = {value.GetValue(), value.GetTick(), bounds};
    }
    return met;
}

// All lines under the point end up selected and the others deselected, whereas a plain click in
// HitSelect keeps just one.
void CLineEventsSymbolEditor::SelectAtPoint(QPoint point) {
    const CSymbolScene* scene = m_model.Scene();
    if (scene == nullptr)
        return;
    for (CLineEventCtrl& value : m_model.LaneSymbols())
        m_model.SetSymbolSelected(value, value.HitTest(point, value.GetBounds(*scene, nullptr)) != kHitNone ? 1 : 0);
    SetMode(kModeIdle, 0);
    RedrawWindow();
}

void CLineEventsSymbolEditor::OnLButtonDown(int keyFlags, QPoint point) {
    m_pressPoint = point;
    m_lastPoint = point;
    SetMode(kModeIdle, 0);
    // Ctrl keeps the selection, so a band started with it adds to what is selected.
    if ((keyFlags & kControlKey) == 0)
        m_model.DeselectAll();
    m_pressMetSymbol = HitSelect(point, keyFlags);
    if (!m_pressMetSymbol) {
        m_band = {point.x(), point.y(), point.x(), point.y()};
        SetMode(kModeBand, 0);
    }
    RedrawWindow();
}

void CLineEventsSymbolEditor::DragValue(QPoint point) {
    CLineEventCtrl* value = FindFirstSelected();
    const CSymbolScene* scene = m_model.Scene();
    if (value == nullptr || scene == nullptr || m_subMode != kHitTopLeft)
        return;
    const LaneArea& area = m_model.Area();
    double left = point.x() - m_grabOffset.x();
    double top = point.y();
    // Snapping comes before the limits below, so a line held at a limit may lie off the grid.
    if (m_settings.snapToGrid) {
        left = SnapX(static_cast<int>(left));
        top = SnapY(static_cast<int>(top));
    }
    const double right = value->GetRight(*scene, nullptr);
    const double bottom = value->GetBottom(*scene, nullptr);
    left = std::min(left, right - value->SizeLimits().minWidth);
    // A centred kind's zero line is the middle of the area: its values
    // below the centre lie under it.
    if (area.IsCentred())
        top = std::clamp(top, static_cast<double>(area.ValueTop()), static_cast<double>(area.ValueBottom()));
    else
        top = std::min(top, bottom - value->SizeLimits().minHeight);
    value->SetBounds(*scene, left, top, right, bottom, nullptr);
    // One pixel can stand for many values: 16383 spread over 100 pixels is about 164 each. Back at
    // the pixel where it was taken, the line therefore gets its stored value again; the tick below
    // follows the same rule.
    if (static_cast<int>(top) == m_taken.bounds.top)
        value->SetValue(m_taken.value);
    if (static_cast<int>(left) == m_taken.bounds.left)
        value->SetTick(m_taken.tick);
}

void CLineEventsSymbolEditor::DragBand(QPoint point) {
    m_band.right = point.x();
    m_band.bottom = point.y();
    // m_band keeps its raw corners, which are reversed when dragging up or left; only the
    // rectangle shown is normalized.
    if (m_window != nullptr)
        m_window->ShowBand(QRect(QPoint(m_band.left, m_band.top), QPoint(m_band.right, m_band.bottom)).normalized());
}

void CLineEventsSymbolEditor::OnMouseMove(int keyFlags, QPoint point) {
    (void)keyFlags;
    m_lastPoint = point;
    if (m_mode == kModeResize)
        DragValue(point);
    else if (m_mode == kModeBand)
        DragBand(point);
    else
        return;
    RedrawWindow();
}

void CLineEventsSymbolEditor::SnapSelected() {
    const CSymbolScene* scene = m_model.Scene();
    if (scene == nullptr)
        return;
    for (CLineEventCtrl& value : m_model.LaneSymbols()) {
        if (value.GetSelected() == 0)
            continue;
        const platform::Rect bounds = value.GetBounds(*scene, nullptr);
        value.SetBoundsInt(*scene, SnapX(bounds.left), SnapY(bounds.top), bounds.right, bounds.bottom, nullptr);
    }
}

void CLineEventsSymbolEditor::OnLButtonUp(int keyFlags, QPoint point) {
    (void)keyFlags;
    m_lastPoint = point;
    if (m_mode == kModeResize && m_subMode == kHitTopLeft && m_settings.snapToGrid)
        SnapSelected();
    else if (m_mode == kModeBand)
        FinishBand();
    SetMode(kModeIdle, 0);
    RedrawWindow();
}

void CLineEventsSymbolEditor::RefreshDocument(int) { m_model.DeselectAll(); }

void CLineEventsSymbolEditor::SelectSymbolsInBand(const platform::Rect& band) {
    const CSymbolScene* scene = m_model.Scene();
    if (scene == nullptr)
        return;
    // Only adds to the selection: lines outside the band keep their state.
    for (CLineEventCtrl& value : m_model.LaneSymbols()) {
        if (value.IntersectsRect(*scene, band) != 0)
            m_model.SetSymbolSelected(value, 1);
    }
}

void CLineEventsSymbolEditor::BandReleased() {
    if (m_window != nullptr)
        m_window->HideBand();
}

// Unlike a press, a miss starts no band and leaves selection and mode as they were.
void CLineEventsSymbolEditor::PickSymbolAt(int x, int y, int keyFlags) {
    m_pressMetSymbol = HitSelect({x, y}, keyFlags);
}

// The point is ignored here and in the two methods below: the first selected line is the one
// meant, or a null symbol with index -1 when none is selected.
CSymbolEditor::SymbolRef CLineEventsSymbolEditor::SymbolToMove(QPoint) { return FirstSelectedRef(); }

CSymbolEditor::SymbolRef CLineEventsSymbolEditor::SymbolToResize(QPoint) { return FirstSelectedRef(); }

CSymbolEditor::SymbolRef CLineEventsSymbolEditor::SymbolToFinishResize(QPoint) { return FirstSelectedRef(); }
