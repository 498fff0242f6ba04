/*
 * Supplies the choices that the base editor's mouse gestures leave open, for a view that scrolls
 * vertically: which symbol a drag acts on, how a pointer position maps to the scrolled content,
 * and how a finished move is recorded. The base class drives the order: a press reaches
 * PickSymbolAt, mouse moves call SymbolToMove or SymbolToResize, and the release may end in
 * CommitMove or BandReleased. Drag targets come from the selection and not from the point, so the
 * press has to select before a drag can act.
 */
#include "editing/ScrollSymbolEditor.h"

#include "editing/SymbolEditorWindow.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolBase.h"
#include "render/HitTests.h"
#include "shell/ShellServices.h"

CSymbolEditor::SymbolRef CScrollSymbolEditor::FirstSelectedSymbol() const {
    SymbolRef ref;
    ref.symbol = CScoreHitTests(DrawContext()).FindSelectedTrackSymbol(ref.track, ref.index);
    return ref;
}

void CScrollSymbolEditor::InsertAddedSymbol(std::unique_ptr<CSymbolBase> symbol) {
    InsertIntoCurrentTrack(std::move(symbol));
}

QPoint CScrollSymbolEditor::DragPoint(QPoint point) const {
    // A pointer at y 100 with the view scrolled down by 40 gives y 140; without a window the point
    // stays as it is.
    const int scroll = m_window != nullptr ? m_window->GetVScrollPos() : 0;
    return {point.x(), point.y() + scroll};
}

CSymbolEditor::SymbolRef CScrollSymbolEditor::SymbolToMove(QPoint /*point*/) {
    // The view follows a drag as it follows dragged notes.
    Services().Work().SetBatchMode(CWorkState::kBatchNoteDrag);
    return FirstSelectedSymbol();
}

CSymbolEditor::SymbolRef CScrollSymbolEditor::SymbolToResize(QPoint /*point*/) { return FirstSelectedSymbol(); }

CSymbolEditor::SymbolRef CScrollSymbolEditor::SymbolToFinishResize(QPoint /*point*/) { return FirstSelectedSymbol(); }

void CScrollSymbolEditor::CommitMove(QPoint /*point*/) {
    CMusicScore* song = Song();
    if (song == nullptr)
        return;
    // A track with a selected symbol gets a step of its own. Recording clears the unrecorded mark,
    // so EndGestureEdit then adds no further step.
    for (const SymbolRef& ref : FirstSelectedOfEachTrack()) {
        TakeTrackForEdit(ref.track);
        RecordEditStep();
    }
}

void CScrollSymbolEditor::OnLButtonUp(int keyFlags, QPoint point) {
    // Read before the base call, which puts m_mode back and would hide that a move was under way.
    const bool moved = m_mode == kModeMove;
    CSymbolEditor::OnLButtonUp(keyFlags, point);
    if (moved)
        Services().Work().SetBatchMode(CWorkState::kBatchIdle);
}

void CScrollSymbolEditor::BandMoved() {
    if (m_window == nullptr)
        return;
    platform::Rect band = m_band;
    NormalizeRect(band);
    // A band without width or height is hidden, since there is no area to show.
    if (band.right > band.left && band.bottom > band.top)
        m_window->ShowBand(QRect(band.left, band.top, band.right - band.left, band.bottom - band.top));
    else
        m_window->HideBand();
}

void CScrollSymbolEditor::BandReleased() {
    if (m_window != nullptr)
        m_window->HideBand();
}

void CScrollSymbolEditor::OnRButtonDown(int /*keyFlags*/, QPoint point) {
    if (CMusicScore* song = Song()) {
        for (int index : song->GetVisibleTracks()) {
            if (const midi::CMidiTrack* track = song->GetTrack(index)) {
                // The hit result is passed on as the flag, so one pass both marks the symbols hit
                // and unmarks the others.
                for (const auto& symbol : track->GetSymbols())
                    song->Selection().Select(*track, *symbol, symbol->HitTestPoint(Scene(), point) == kHitBody);
            }
        }
    }
    if (m_window != nullptr)
        m_window->Redraw();
    m_mode = kModeIdle;
    m_addArmed = false;
}

int CScrollSymbolEditor::EditSelectedSymbol() {
    const SymbolRef ref = FirstSelectedSymbol();
    if (ref.symbol == nullptr)
        return 0;
    CMusicScore* song = Song();
    if (song != nullptr && ref.track != song->GetCurrentTrack()) {
        song->SetCurrentTrack(ref.track);
        if (m_window != nullptr)
            m_window->Redraw();
        return 0;
    }
    EditOnCopy(ref);
    // Also 1 when the dialog kept nothing, because the result of EditOnCopy is not looked at.
    return 1;
}

std::optional<QCursor> CScrollSymbolEditor::GetCursorAt(int x, int y) {
    if (m_mode == kModeAdd)
        return QCursor(Qt::CrossCursor);
    return GetSymbolCursorAt(x, y);
}

std::optional<QCursor> CScrollSymbolEditor::GetSymbolCursorAt(int x, int y) {
    CScoreHitTests hits(DrawContext());
    int track = -1;
    int first = -1;
    int last = -1;
    if (!hits.GetTrackSymbolRange(x, y, track, first, last))
        return std::nullopt;
    const auto& symbols = Song()->GetTrack(track)->GetSymbols();
    // The first symbol in list order that offers a cursor wins; the page handles are asked only
    // when none does.
    for (int i = first; i <= last && i < static_cast<int>(symbols.size()); ++i) {
        const CSymbolBase& symbol = *symbols[static_cast<std::size_t>(i)];
        if (const auto cursor = CursorOverSymbol(symbol, {x, y}, symbol.GetBounds(Scene(), nullptr)))
            return cursor;
    }
    return PageHandleCursorAt(x, y);
}

void CScrollSymbolEditor::PickSymbolAt(int x, int y, int keyFlags) {
    int track = -1;
    int index = -1;
    CSymbolBase* symbol = CScoreHitTests(DrawContext()).HitTestTrackSymbol(x, y, track, index);
    PressOnSymbol(symbol, x, y, keyFlags, nullptr);
    CMusicScore* song = Song();
    if (symbol != nullptr && song != nullptr && track != song->GetCurrentTrack()) {
        // A press that met no symbol leaves the current track as it was.
        song->SetCurrentTrack(track);
        if (m_window != nullptr)
            m_window->Redraw();
    }
}
