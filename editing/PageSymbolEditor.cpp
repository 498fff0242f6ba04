/*
 * Handles mouse editing on the page view. Each gesture begins with a hit test at the point, which
 * yields a symbol with its track and index, and the row under the point supplies the coordinates
 * for presses and cursors. The base editor runs the gesture and calls the overrides here to
 * choose, place and commit symbols. A finished move goes through TakeSymbolForEdit or
 * TakeTrackForEdit before RecordEditStep, so a step is recorded only after the symbol or its track
 * has been asked for editing.
 */
#include "editing/PageSymbolEditor.h"

#include "editing/SymbolEditorWindow.h"
#include "layout/MultiRow.h"
#include "layout/SinglePage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolBase.h"
#include "render/HitTests.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "symbols/MultBarCtrl.h"
#include "symbols/RgnSelCtrl.h"

const CSymbolRow* CPageSymbolEditor::RowAt(QPoint point) const {
    const CPageRowAccess* row = CScoreHitTests(DrawContext()).HitTestPageRow(point.x(), point.y());
    return row != nullptr ? &row->AsSymbolRow() : nullptr;
}

const CSymbolRow* CPageSymbolEditor::EditRow() { return Services().Pages().GetSelectedRow(); }

// A label 40 wide and 20 high clicked at (100, 50) gets its corner at (80, 45). Width and height
// are cut to whole numbers before the division.
QPoint CPageSymbolEditor::PlacementCorner(const CSymbolBase& symbol, QPoint point) const {
    if (symbol.GetKind() != kSymbolLabel)
        return CSymbolEditor::PlacementCorner(symbol, point);
    return {point.x() - static_cast<int>(symbol.GetWidth()) / 2, point.y() - static_cast<int>(symbol.GetHeight()) / 4};
}

// Gives a rectangle only for a kSymbolMultiBar symbol clicked inside a system on the current page;
// otherwise the result is empty.
std::optional<platform::Rect> CPageSymbolEditor::ClickPlacedRect(const CSymbolBase& symbol, QPoint point) const {
    const CSinglePage* page = Services().Pages().GetCurrentPage();
    if (symbol.GetKind() != kSymbolMultiBar || page == nullptr)
        return std::nullopt;
    for (const CMultiRow& system : page->GetSystems()) {
        // Both edges belong to the system, so a click exactly on its top or bottom still counts.
        if (point.y() < system.GetTop() || point.y() > system.GetBottom())
            continue;
        // A system whose rows span no height is passed over, and the search goes on with the next
        // one.
        int top = 0;
        int bottom = 0;
        system.GetRowsSpan(top, bottom);
        if (bottom > top)
            return platform::Rect{point.x(), top, point.x() + CMultBarCtrl::kClickedWidth, bottom};
    }
    return std::nullopt;
}

// Takes ownership in every case: when there is neither page placement nor a selected row, the
// symbol is destroyed on return.
void CPageSymbolEditor::InsertAddedSymbol(std::unique_ptr<CSymbolBase> symbol) {
    CPageLayout& pages = Services().Pages();
    if (pages.FreePagePlacement() == 1) {
        symbol->SetOwnMark(true);
        pages.AddPageSymbol(std::move(symbol));
        return;
    }
    // Without a selected row the symbol has nowhere to hang.
    if (pages.GetSelectedRow() == nullptr)
        return;
    InsertIntoCurrentTrack(std::move(symbol));
}

CSymbolEditor::SymbolRef CPageSymbolEditor::DraggedSymbolAt(QPoint point) const {
    SymbolRef ref;
    ref.symbol = CScoreHitTests(DrawContext()).HitTestSymbol(point.x(), point.y(), ref.track, ref.index);
    return ref;
}

CSymbolEditor::SymbolRef CPageSymbolEditor::SymbolToMove(QPoint point) { return DraggedSymbolAt(point); }

CSymbolEditor::SymbolRef CPageSymbolEditor::SymbolToResize(QPoint point) { return DraggedSymbolAt(point); }

CSymbolEditor::SymbolRef CPageSymbolEditor::SymbolToFinishResize(QPoint point) { return DraggedSymbolAt(point); }

// A free note can be resized only while its page role is kOnTick; other kinds need nothing but a
// row.
bool CPageSymbolEditor::CanResize(const CSymbolBase& symbol, const CSymbolRow* row) const {
    return row != nullptr && !(symbol.GetKind() == kSymbolFreeNote && symbol.GetPageRole() != kOnTick);
}

void CPageSymbolEditor::ResizeByHandle(int handle, CSymbolBase* symbol, const CSymbolRow* row, int x, int y) {
    if (symbol != nullptr && CanResize(*symbol, row))
        ResizeByHandleLimits(handle, *symbol, row, x, y);
}

// What lies under the release point decides the result. Empty paper commits the first selected
// symbol of each track, a selected symbol commits its own track, and an unselected symbol commits
// nothing.
void CPageSymbolEditor::CommitMove(QPoint point) {
    CScoreHitTests hits(DrawContext());
    SymbolRef under;
    under.symbol = hits.HitTestPageSymbol(point.x(), point.y(), under.track, under.index);
    if (under.symbol == nullptr) {
        // Over empty paper: each visible track commits its first selected
        // symbol, one step each; the row lives until the views refresh, once.
        CSongDocument* document = Services().Song().Document();
        if (document == nullptr)
            return;
        const CSongDocument::CNotifyOnce refreshOnce(*document);
        const CSymbolRow* row = EditRow();
        const std::vector<SymbolRef> firsts = FirstSelectedOfEachTrack();
        for (const SymbolRef& ref : firsts) {
            // The rectangle is read from the listed symbol and written to the one
            // TakeSymbolForEdit returns, so the code does not depend on both being the same
            // object.
            platform::Rect r = ref.symbol->GetBounds(Scene(), row);
            if (m_settings.snapToGrid) {
                // The whole rectangle shifts by the snap distance of its top left corner, which
                // keeps its size: if a left of 103 snaps to 100, a right of 123 becomes 120.
                const int dx = SnapX(r.left) - r.left;
                const int dy = SnapY(r.top) - r.top;
                r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
            }
            if (CSymbolBase* symbol = TakeSymbolForEdit(ref))
                symbol->SetBoundsInt(Scene(), r.left, r.top, r.right, r.bottom, row);
            RecordEditStep();
        }
        return;
    }
    if (!under.symbol->IsSelected(Scene()))
        return;
    // A negative track means the symbol belongs to no track, so there is no track to take.
    if (under.track >= 0)
        TakeTrackForEdit(under.track);
    RecordEditStep();
}

int CPageSymbolEditor::EditSymbolAt(QPoint point) {
    SymbolRef ref;
    ref.symbol = CScoreHitTests(DrawContext()).HitTestPageSymbol(point.x(), point.y(), ref.track, ref.index);
    if (ref.symbol == nullptr || !ref.symbol->IsSelected(Scene()))
        return 0;
    const SymbolKind kind = ref.symbol->GetKind();
    if ((kind == kSymbolFreeNote || kind == kSymbolFreeStaffNote) && ref.symbol->GetPageRole() == kOnTick) {
        // A free note is edited as the current track holds it.
        CMusicScore* song = Song();
        const int current = song != nullptr ? song->GetCurrentTrack() : -1;
        const midi::CMidiTrack* track = song != nullptr ? song->GetTrack(current) : nullptr;
        // The hit index is looked up in the current track's list, so it must fit that list: with
        // five symbols, 0 to 4 pass and 5 returns 0.
        if (track == nullptr || ref.index < 0 || ref.index >= static_cast<int>(track->GetSymbols().size()))
            return 0;
        ref = {track->GetSymbols()[static_cast<std::size_t>(ref.index)].get(), current, ref.index};
    }
    EditOnCopy(ref);
    return 1;
}

// A symbol may offer no cursor at this point, and the page handles are then asked as they are over
// empty paper.
std::optional<QCursor> CPageSymbolEditor::GetCursorAt(int x, int y) {
    if (m_mode == kModeAdd)
        return QCursor(Qt::CrossCursor);
    int track = -1;
    int index = -1;
    if (const CSymbolBase* symbol = CScoreHitTests(DrawContext()).HitTestPageSymbol(x, y, track, index)) {
        if (const auto cursor = CursorOverSymbol(*symbol, {x, y}, symbol->GetBounds(Scene(), RowAt({x, y}))))
            return cursor;
    }
    return PageHandleCursorAt(x, y);
}

void CPageSymbolEditor::PickSymbolAt(int x, int y, int keyFlags) {
    int track = -1;
    int index = -1;
    CSymbolBase* symbol = CScoreHitTests(DrawContext()).HitTestPageSymbol(x, y, track, index);
    PressOnSymbol(symbol, x, y, keyFlags, RowAt({x, y}));
}

void CPageSymbolEditor::OnRButtonDown(int keyFlags, QPoint point) {
    // A right press first leaves add mode, so that it can select the symbol under it.
    if (m_mode == kModeAdd)
        m_mode = kModeIdle;
    // With Ctrl held the refresh is skipped and the pick acts on the state as it stands. In a mode
    // other than idle, neither runs.
    if (m_mode == kModeIdle) {
        if ((keyFlags & kControlKey) == 0)
            RefreshDocument(1);
        PickSymbolAt(point.x(), point.y(), keyFlags);
    }
    if (m_window != nullptr)
        m_window->Redraw();
    // The mode is reset last, after the pick, so no drag carries on from a right press.
    m_mode = kModeIdle;
    m_addArmed = false;
}
