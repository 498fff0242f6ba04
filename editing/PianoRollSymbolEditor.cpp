/*
 * Turns mouse presses, drags and releases into selecting, moving and resizing piano roll notes.
 * The press hit-tests the notes and settles m_mode together with the grab offset, edge or band
 * corner that mode needs; the drag then acts on the mode alone, and the release applies a band and
 * goes back to idle. Notes are edited in place, so m_grabbed and m_resizeNote point into the
 * model's list and are cleared at the start of each press. The page-aware handlers hand the
 * gesture to CSymbolEditor instead, with the overrides near the end supplying the notes.
 */
#include "editing/PianoRollSymbolEditor.h"

#include "editing/PianoRollModel.h"
#include "editing/SymbolEditorWindow.h"

#include <algorithm>

CPianoRollSymbolEditor::CPianoRollSymbolEditor(CShellServices& services, CNotationPainter& painter,
                                               CPianoRollModel& model)
    : CSymbolEditor(services, painter), m_model(model) {}

const CSymbolScene& CPianoRollSymbolEditor::RollScene() const { return m_model.Scene(); }

void CPianoRollSymbolEditor::RedrawWindow() const {
    if (m_window != nullptr)
        m_window->Redraw();
}

int CPianoRollSymbolEditor::CountSelected() const { return m_model.CountSelected(); }

CPianoRollEventCtrl* CPianoRollSymbolEditor::FindFirstSelected(int* index) const {
    const CPianoRollModel::NoteList& notes = m_model.Notes();
    // First means first in the model's list order, not leftmost on screen.
    const auto found =
        std::find_if(notes.begin(), notes.end(), [](const auto& note) { return note->GetSelected() != 0; });
    // The index is written on a miss too, so a caller never reads a stale value.
    if (index != nullptr)
        *index = found != notes.end() ? static_cast<int>(found - notes.begin()) : -1;
    return found != notes.end() ? found->get() : nullptr;
}

CPianoRollEventCtrl* CPianoRollSymbolEditor::GetFirstSelected() const {
    if (CPianoRollEventCtrl* selected = FindFirstSelected())
        return selected;
    const CPianoRollModel::NoteList& notes = m_model.Notes();
    return notes.empty() ? nullptr : notes.back().get();
}

void CPianoRollSymbolEditor::UpdateCursor() {
    if (m_window != nullptr)
        m_window->SetCursor(QCursor(m_mode == kModeAdd ? Qt::CrossCursor : Qt::ArrowCursor));
}

// Looks for a selected note whose body is under the point. The loop doesn't stop at a hit, so
// where notes overlap the last one in the list is grabbed. On a miss the mode stays as it was, and
// the press goes on to the single-note path.
void CPianoRollSymbolEditor::GrabSelection(QPoint point) {
    for (const auto& note : m_model.Notes()) {
        if (note->GetSelected() == 0 || note->HitTestHandles(RollScene(), point) != kHitBody)
            continue;
        const platform::Rect bounds = note->GetBounds(RollScene(), nullptr);
        m_mode = kModeMove;
        m_grabbed = note.get();
        // The smaller of each pair of edges is used, so the offset counts from the top left corner
        // even if the bounds come back swapped: a press at (130, 45) on a note at left 100, top 40
        // gives (30, 5).
        m_grabOffset = {point.x() - std::min(bounds.left, bounds.right),
                        point.y() - std::min(bounds.top, bounds.bottom)};
    }
    if (m_grabbed != nullptr && m_window != nullptr)
        m_window->SetCursor(QCursor(Qt::SizeAllCursor));
}

// Every note under the point is handled in list order. Without Ctrl each hit replaces the one
// before, so the last one ends up selected and sets the mode; with Ctrl all the overlapping notes
// toggle and no drag starts.
bool CPianoRollSymbolEditor::SelectAtPoint(QPoint point, bool control) {
    bool met = false;
    for (const auto& note : m_model.Notes()) {
        const int hit = note->HitTestHandles(RollScene(), point);
        if (hit == kHitNone)
            continue;
        met = true;
        if (control) {
            m_model.SetNoteSelected(*note, note->GetSelected() != 0 ? 0 : 1);
            m_mode = kModeIdle;
            continue;
        }
        // Clearing has to come before selecting, or it would drop the note just picked.
        m_model.DeselectAll();
        m_model.SetNoteSelected(*note, 1);
        m_model.CopyNoteToPreview(*note);
        if (hit == kHitBody) {
            const platform::Rect bounds = note->GetBounds(RollScene(), nullptr);
            if (m_window != nullptr)
                m_window->SetCursor(QCursor(Qt::SizeAllCursor));
            m_mode = kModeMove;
            m_grabOffset = {point.x() - bounds.left, point.y() - bounds.top};
        } else {
            m_mode = kModeResize;
            // ResizeNotes reads this hit code to know which edge follows the pointer.
            m_subMode = hit;
            m_resizeNote = note.get();
        }
    }
    return met;
}

void CPianoRollSymbolEditor::OnLButtonDown(int keyFlags, QPoint point) {
    m_pressPoint = point;
    m_lastPoint = point;
    // Add mode must survive to the branch below, which handles the press that follows a note-input
    // click.
    if (m_mode != kModeAdd)
        SetMode(kModeIdle, 0);
    m_grabbed = nullptr;
    m_resizeNote = nullptr;
    m_pressMetSymbol = false;
    if (!m_model.HasScene())
        return;
    const bool control = (keyFlags & kControlKey) != 0;
    // The group grab has to be tried before the idle branch, because a press there without Ctrl
    // clears the selection and the group would be lost.
    if (CountSelected() > 1 && !control)
        GrabSelection(point);
    if (m_mode == kModeAdd) {
        // The note-input click put its note in already; nothing waits to be added.
        if (IsOutsideEditArea(point.x(), point.y()))
            m_mode = kModeIdle;
        else
            m_model.DeselectAll();
        return;
    }
    // Still idle means that no group was grabbed. With exactly one note selected, its handles are
    // tried first; the comparison relies on the handle codes being numbered from kHitTopLeft up.
    if (m_mode == kModeIdle) {
        CPianoRollEventCtrl* only = CountSelected() == 1 ? FindFirstSelected() : nullptr;
        const int handle = only != nullptr ? only->HitTest(point, only->GetBounds(RollScene(), nullptr)) : kHitNone;
        if (handle >= kHitTopLeft) {
            m_mode = kModeResize;
            m_subMode = handle;
            m_resizeNote = only;
        } else if (!control) {
            m_model.DeselectAll();
        }
        // This runs even after a handle was found. A note it meets sets the mode again, so the
        // handle's resize stands only when it meets none.
        m_pressMetSymbol = SelectAtPoint(point, control);
    }
    // A band starts only from empty space with nothing selected. The m_pressMetSymbol test matters
    // for a Ctrl press that has just deselected the last note: the count is 0, yet the press was
    // on a note.
    if (CountSelected() == 0 && m_mode == kModeIdle && !m_pressMetSymbol) {
        m_band = {point.x(), point.y(), point.x(), point.y()};
        m_mode = kModeBand;
    }
    if (m_mode != kModeIdle)
        RedrawWindow();
}

// A lone note is placed directly at the pointer less the grab offset. A group instead takes one
// tick and key delta from the grabbed note and applies it to every selected note, which keeps
// their spacing.
void CPianoRollSymbolEditor::MoveNotes(QPoint point) {
    const int dx = static_cast<int>(m_grabOffset.x() / m_zoom + 0.5);
    const int dy = static_cast<int>(m_grabOffset.y() / m_zoom + 0.5);
    const int x = point.x() - dx;
    const int y = point.y() - dy;
    if (m_grabbed == nullptr) {
        if (CPianoRollEventCtrl* note = FindFirstSelected())
            note->MoveTo(RollScene(), x, y);
        return;
    }
    int tickDelta = 0;
    int keyDelta = 0;
    m_grabbed->GetMoveDelta(RollScene(), x, y, tickDelta, keyDelta);
    // The group stops where its first note would leave the song.
    m_model.LimitSelectionMove(tickDelta, keyDelta);
    for (const auto& note : m_model.Notes()) {
        if (note->GetSelected() != 0)
            note->ShiftBy(tickDelta, keyDelta);
    }
}

// Moves one edge of the note while the opposite edge stays put, then passes the same change on to
// the other selected notes.
void CPianoRollSymbolEditor::ResizeNotes(QPoint point) {
    CPianoRollEventCtrl* note = m_resizeNote != nullptr ? m_resizeNote : FindFirstSelected();
    if (note == nullptr) {
        AutoScroll(point.x(), point.y());
        return;
    }
    const CSymbolScene& scene = RollScene();
    const platform::Rect before = note->GetBounds(scene, nullptr);
    // A limit of 0 or less means that the width isn't bounded on that side.
    const int minWidth = note->SizeLimits().minWidth;
    const int maxWidth = note->SizeLimits().maxWidth;
    double s = point.x();
    double y = point.y();
    // With the right edge at 200 and a minimum width of 10, a pointer at 195 would leave 5, so the
    // left edge is held at 190. ClampPoint comes after the width limits and so has the last word;
    // the y it gets isn't used afterwards.
    if (m_subMode == kHitLeft) {
        const double right = note->GetRight(scene, nullptr);
        if (minWidth > 0 && right - s < minWidth)
            s = right - minWidth;
        if (maxWidth > 0 && right - s > maxWidth)
            s = right - maxWidth;
        ClampPoint(s, y);
        note->SetBounds(scene, s, note->GetTop(scene, nullptr), right, note->GetBottom(scene, nullptr), nullptr);
    } else if (m_subMode == kHitRight) {
        const double left = note->GetLeft(scene, nullptr);
        if (minWidth > 0 && s - left < minWidth)
            s = left + minWidth;
        if (maxWidth > 0 && s - left > maxWidth)
            s = left + maxWidth;
        ClampPoint(s, y);
        note->SetBounds(scene, left, note->GetTop(scene, nullptr), s, note->GetBottom(scene, nullptr), nullptr);
    } else {
        // Corner, top and bottom handles change nothing here; a resize is horizontal only.
        return;
    }
    // The bounds are read back so that the others follow what the note really took, not where the
    // pointer was.
    const platform::Rect after = note->GetBounds(scene, nullptr);
    if (after == before)
        return;
    // The selection's edges move together.
    for (const auto& other : m_model.Notes()) {
        if (other.get() == note || other->GetSelected() == 0)
            continue;
        // Each edge moves by its own difference: if the dragged note's left goes from 100 to 90, a
        // note spanning 300 to 350 becomes 290 to 350.
        const platform::Rect r = other->GetBounds(scene, nullptr);
        other->SetBounds(scene, r.left + after.left - before.left, r.top + after.top - before.top,
                         r.right + after.right - before.right, r.bottom + after.bottom - before.bottom, nullptr);
    }
}

void CPianoRollSymbolEditor::ShowBand() const {
    // A drag up or to the left puts the second corner before the first, hence the normalizing.
    if (m_window != nullptr)
        m_window->ShowBand(QRect(QPoint(m_band.left, m_band.top), QPoint(m_band.right, m_band.bottom)).normalized());
}

void CPianoRollSymbolEditor::DragBand(QPoint point) {
    ShowBand();
    // The anchor corner shifts against the scroll to stay over the same notes: a scroll of 20
    // takes a left of 100 to 80. The other corner is simply the pointer.
    const QPoint scrolled = AutoScroll(point.x(), point.y());
    m_band.left -= scrolled.x();
    m_band.top -= scrolled.y();
    m_band.right = point.x();
    m_band.bottom = point.y();
}

void CPianoRollSymbolEditor::OnMouseMove(int keyFlags, QPoint point) {
    (void)keyFlags;
    m_lastPoint = point;
    if (!m_model.HasScene())
        return;
    switch (m_mode) {
    case kModeMove:
        MoveNotes(point);
        break;
    case kModeResize:
        ResizeNotes(point);
        break;
    case kModeBand:
        DragBand(point);
        break;
    // Idle and add mode have nothing to drag, so they skip the redraw as well.
    default:
        return;
    }
    RedrawWindow();
}

void CPianoRollSymbolEditor::SelectInBand() {
    // The band replaces the selection; SelectSymbolsInBand by itself only adds to it.
    m_model.DeselectAll();
    platform::Rect band = m_band;
    NormalizeRect(band);
    // A click without a drag selects what lies under it.
    if (band.left == band.right && band.top == band.bottom)
        band = {band.left - 1, band.top - 1, band.right + 1, band.bottom + 1};
    SelectSymbolsInBand(band);
}

// Touching counts as meeting, since the comparisons include the edges: a note ending at x 140 is
// taken by a band starting at 140. Both rectangles must be normalized for this test, and the band
// is expected to arrive that way.
void CPianoRollSymbolEditor::SelectSymbolsInBand(const platform::Rect& band) {
    if (!m_model.HasScene())
        return;
    for (const auto& note : m_model.Notes()) {
        platform::Rect bounds = note->GetBounds(RollScene(), nullptr);
        NormalizeRect(bounds);
        if (bounds.left <= band.right && band.left <= bounds.right && bounds.top <= band.bottom &&
            band.top <= bounds.bottom)
            m_model.SetNoteSelected(*note, 1);
    }
}

void CPianoRollSymbolEditor::OnLButtonUp(int keyFlags, QPoint point) {
    (void)keyFlags;
    // The band must be read before it is collapsed to the release point and before the mode
    // returns to idle.
    if (m_mode == kModeBand && m_model.HasScene())
        SelectInBand();
    m_band = {point.x(), point.y(), point.x(), point.y()};
    if (m_window != nullptr)
        m_window->HideBand();
    RedrawWindow();
    SetMode(kModeIdle, 0);
    m_resizeNote = nullptr;
    m_grabbed = nullptr;
}

void CPianoRollSymbolEditor::RefreshDocument(int /*withPage*/) { m_model.DeselectAll(); }

void CPianoRollSymbolEditor::PickSymbolAt(int x, int y, int keyFlags) {
    m_pressMetSymbol = SelectAtPoint({x, y}, (keyFlags & kControlKey) != 0);
}

CSymbolEditor::SymbolRef CPianoRollSymbolEditor::SymbolToMove(QPoint /*point*/) {
    int index = -1;
    CPianoRollEventCtrl* note = FindFirstSelected(&index);
    return {note, -1, index};
}

// The index is found by comparing addresses in the current list, and is -1 when the note isn't in
// it.
CSymbolEditor::SymbolRef CPianoRollSymbolEditor::NoteToResize() const {
    if (m_resizeNote == nullptr) {
        int index = -1;
        CPianoRollEventCtrl* note = FindFirstSelected(&index);
        return {note, -1, index};
    }
    const CPianoRollModel::NoteList& notes = m_model.Notes();
    const auto found =
        std::find_if(notes.begin(), notes.end(), [this](const auto& note) { return note.get() == m_resizeNote; });
    return {m_resizeNote, -1, found != notes.end() ? static_cast<int>(found - notes.begin()) : -1};
}

CSymbolEditor::SymbolRef CPianoRollSymbolEditor::SymbolToResize(QPoint /*point*/) { return NoteToResize(); }

CSymbolEditor::SymbolRef CPianoRollSymbolEditor::SymbolToFinishResize(QPoint /*point*/) { return NoteToResize(); }

// No copy is made, so the base editor's changes land directly on the model's note.
CSymbolBase* CPianoRollSymbolEditor::TakeSymbolForEdit(const SymbolRef& ref) { return ref.symbol; }

void CPianoRollSymbolEditor::CommitMove(QPoint point) {
    if (!m_model.HasScene())
        return;
    // A release at the press point is a plain click, and snapping then would shift a note the user
    // never dragged.
    const bool snap = m_settings.snapToGrid && point != m_pressPoint;
    for (const auto& note : m_model.Notes()) {
        if (note->GetSelected() == 0)
            continue;
        const platform::Rect bounds = note->GetBounds(RollScene(), nullptr);
        note->MoveTo(RollScene(), snap ? SnapX(bounds.left) : bounds.left, snap ? SnapY(bounds.top) : bounds.top);
    }
}

void CPianoRollSymbolEditor::BandReleased() {
    if (m_window != nullptr)
        m_window->HideBand();
}

void CPianoRollSymbolEditor::OnMouseDownPageAware(int keyFlags, QPoint point) {
    m_lastPoint = point;
    // Cleared before the base handler runs, because PickSymbolAt may store a new resize note
    // during the press.
    m_grabbed = nullptr;
    m_resizeNote = nullptr;
    if (m_model.HasScene())
        CSymbolEditor::OnLButtonDown(keyFlags, point);
}

void CPianoRollSymbolEditor::OnMouseMovePageAware(int keyFlags, QPoint point) {
    if (!m_model.HasScene())
        return;
    CSymbolEditor::OnMouseMove(keyFlags, point);
    if (m_mode != kModeIdle)
        RedrawWindow();
}

void CPianoRollSymbolEditor::OnMouseUpSnapAware(int keyFlags, QPoint point) {
    CSymbolEditor::OnLButtonUp(keyFlags, point);
    m_band = {point.x(), point.y(), point.x(), point.y()};
    // Cleared only after the base release, since SymbolToFinishResize still looks at it.
    m_resizeNote = nullptr;
}
