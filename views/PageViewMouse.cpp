// The page view's mouse: what a click, a drag and the pointer do in each work
// mode, the cursors, and deleting under the pointer.
#include "views/PageViewCtrl.h"

#include "render/GridQueries.h"
#include "render/HitTests.h"
#include "render/ScoreRefresh.h"
#include "views/ProgramCursors.h"
#include "views/ScoreViewActions.h"
#include "views/ViewMouse.h"

#include "editing/EditSelection.h"
#include "editing/RowRangeDrag.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "layout/SinglePage.h"
#include "model/MidiEvent.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "platform/MessageBox.h"
#include "playback/PlaybackEngine.h"
#include "shell/Global.h"
#include "shell/ScoreViewPeers.h"
#include "shell/SongDocument.h"
#include "symbols/RgnSelCtrl.h"

#include <QMouseEvent>
#include <QRubberBand>

#include <algorithm>
#include <exception>
#include <optional>

void CPageViewCtrl::AttachEditor() { m_editor.SetWindow(this); }

void CPageViewCtrl::ShowBand(const QRect& band) {
    if (m_band == nullptr)
        m_band = new QRubberBand(QRubberBand::Rectangle, this);
    m_band->setGeometry(band.normalized());
    m_band->show();
}

void CPageViewCtrl::HideBand() {
    if (m_band != nullptr)
        m_band->hide();
}

template <class Handler>
void CPageViewCtrl::Guarded(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        // The gesture is forgotten so that the next one starts afresh.
        m_symbolHover = 0;
        m_noteHover = 0;
        if (CEditSelection* selection = Global::Instance().EditSelection())
            selection->SetDragging(0);
        HideBand();
        view_mouse::ShowFailure(failure);
    }
}

void CPageViewCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Guarded([&] { OnLButtonDown(view_mouse::KeyFlags(*event), at); });
    else if (event->button() == Qt::RightButton)
        Guarded([&] { OnRButtonDown(view_mouse::KeyFlags(*event), at); });
}

void CPageViewCtrl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Guarded([&] { OnLButtonUp(view_mouse::KeyFlags(*event), at); });
    else if (event->button() == Qt::RightButton)
        Guarded([&] { OnRButtonUp(at); });
}

void CPageViewCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Guarded([&] { OnMouseMove(view_mouse::KeyFlags(*event), at); });
}

void CPageViewCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Guarded([&] { OnLButtonDblClk(at); });
}

void CPageViewCtrl::MakeSelectedRowsTrackCurrent() {
    Global& global = Global::Instance();
    const CRgnSelCtrl* row = global.GetSelectedRow();
    CMusicScore& song = global.GetMusicScore();
    if (row != nullptr && row->GetTrackIndex() != song.GetCurrentTrack() && song.GetTrack(row->GetTrackIndex())) {
        song.SetCurrentTrack(row->GetTrackIndex());
        global.SetRowPart(-1);
    }
}

void CPageViewCtrl::CursorFollows(int x) {
    Global& global = Global::Instance();
    const CMultiRow* system = global.GetSelectedMultiRow();
    const CMeasureInfo& grid = global.GetMusicScore().GetMeasureInfo();
    if (system == nullptr || grid.GetMeasureCount() == 0 || x <= system->GetLeft() || x >= system->GetRight())
        return;
    const CRowSystem* geometry = system;
    global.SetCursorTick(XToTick(grid, x, geometry, kTimeAxisOffset, DrawContext().XScale()));
    CScoreRefresh(DrawContext()).SetCurrentPosition(global.CursorTick());
}

bool CPageViewCtrl::SelectRowUnderPress(QPoint point) {
    Global& global = Global::Instance();
    CPagesManager& pages = global.GetPagesManager();
    const CPageRowAccess* hit = CScoreHitTests(DrawContext()).HitTestPageRow(point.x(), point.y());
    const CPageRowAccess* selected = global.GetSelectedRow();
    if (hit != nullptr) {
        if (hit != selected) {
            pages.SelectRowAt(point);
            CursorFollows(point.x());
            Redraw();
        }
        return false;
    }
    if (m_symbolHover == 0 && pages.SelectStaffRowAt(point)) {
        Redraw();
        return true;
    }
    return false;
}

bool CPageViewCtrl::InRulerBand(QPoint point) {
    return CScoreHitTests(DrawContext())
               .HitTestRulerBand(point.x(), point.y(), Global::Instance().GetSelectedRow(), kTimeAxisOffset) > 0;
}

void CPageViewCtrl::SeekPlayerTo(int tick) {
    Engine().Seek(tick);
    Engine().SetStartTick(tick);
}

void CPageViewCtrl::OnLButtonDown(int keyFlags, QPoint point) {
    Global& global = Global::Instance();
    if (global.Document() == nullptr)
        return;
    CMusicScore& song = global.GetMusicScore();
    switch (global.GetWorkMode()) {
    case Global::kWorkNormal: {
        if (global.GetSelectedRow() == nullptr)
            return;
        MakeSelectedRowsTrackCurrent();
        if (CEditSelection* selection = global.EditSelection())
            CRowRangeDrag(song, *selection, DrawContext().XScale()).OnRangeMouseDown(*global.GetSelectedRow(), point);
        if (SelectRowUnderPress(point))
            return;
        if (m_symbolHover != 0) {
            m_editor.OnLButtonDown(keyFlags, point);
            break;
        }
        m_editor.RefreshDocument(1);
        m_symbolHover = 0;
        const NoteHit hit = TakeClickedNote(keyFlags, point);
        if (hit.found)
            AuditionClickedNote(hit.track);
        else
            CursorFollows(point.x());
        if (CChordDialogs* dialogs = global.Peers().chordDialogs) {
            dialogs->SyncSelectDialogs();
            dialogs->RefreshDefineDialogs();
        }
        if (InRulerBand(point))
            SeekPlayerTo(global.CursorTick());
        m_editor.RefreshDocument(0);
        Redraw();
        break;
    }
    case Global::kWorkNoteInput:
        MakeSelectedRowsTrackCurrent();
        if (global.Settings().noteInputMode == 0) {
            if (global.GetPagesManager().SelectStaffRowAt(point)) {
                Redraw();
                return;
            }
            if (CNoteEntryService* entry = global.Peers().noteEntry) {
                entry->InsertNoteAtClick(point.x(), point.y(), 1);
                CScoreRefresh(DrawContext()).RefreshScore(1, 0);
            }
            CursorFollows(point.x());
        } else if (CScoreHitTests(DrawContext()).HitTestPageRow(point.x(), point.y()) != global.GetSelectedRow()) {
            if (global.GetPagesManager().SelectRowAt(point) || global.GetPagesManager().SelectStaffRowAt(point))
                Redraw();
            return;
        } else {
            CursorFollows(point.x());
            global.LateDurationInput().SetState(1);
        }
        Redraw();
        break;
    case Global::kWorkSymbols:
        MakeSelectedRowsTrackCurrent();
        if (SelectRowUnderPress(point))
            return;
        if (global.BarLineToolArmed() != 0) {
            const CMultiRow* system = global.GetSelectedMultiRow();
            if (system != nullptr && song.GetMeasureInfo().GetMeasureCount() > 0) {
                const CRowSystem* geometry = system;
                CSongEdit edit = global.Document()->Edit();
                edit.Song().GetMeasureInfo().SetBarLineAtX(point.x(), geometry, kTimeAxisOffset, DrawContext().XScale(),
                                                           global.CurrentSymbolCode());
                global.SetBarLineToolArmed(0);
                edit.Commit();
            }
        } else {
            m_editor.OnLButtonDown(keyFlags, point);
        }
        TakeClickedNote(keyFlags, point);
        Redraw();
        break;
    case Global::kWorkLyrics: {
        if (SelectRowUnderPress(point))
            return;
        const NoteHit hit = TakeClickedNote(keyFlags, point);
        if (hit.found)
            AuditionClickedNote(hit.track);
        const CMultiRow* system = global.GetSelectedMultiRow();
        if (system != nullptr && point.x() > system->GetLeft() && point.x() < system->GetRight()) {
            CursorFollows(point.x());
            if (CLyricCaret* lyrics = global.Peers().lyricCaret)
                lyrics->MoveCaretToCursor();
            Redraw();
            return;
        }
        break;
    }
    case Global::kWorkDelete:
        if (m_noteHover == 0 && m_symbolHover == 0)
            return;
        DeleteAt(point.x(), point.y());
        break;
    case Global::kWorkPlaying: {
        const CPageRowAccess* hit = CScoreHitTests(DrawContext()).HitTestPageRow(point.x(), point.y());
        if (hit != nullptr && hit != global.GetSelectedRow())
            global.GetPagesManager().SelectRowAt(point);
        const CMultiRow* system = global.GetSelectedMultiRow();
        if (system != nullptr && point.x() > system->GetLeft() && point.x() < system->GetRight()) {
            CursorFollows(point.x());
            SeekPlayerTo(global.CursorTick());
        }
        break;
    }
    default:
        return;
    }
    UpdateTempoDisplay();
    setFocus();
    if (global.GetWorkMode() == Global::kWorkNoteInput && global.Settings().noteInputMode == 1)
        if (CNoteInputWindows* windows = global.Peers().noteInputWindows)
            windows->FocusInput();
}

CPageViewCtrl::NoteHit CPageViewCtrl::TakeClickedNote(int keyFlags, QPoint point) {
    NoteHit hit;
    hit.found = CScoreHitTests(DrawContext()).HitTestPageNote(point.x(), point.y(), hit.track, hit.event);
    m_noteHover = hit.found ? 1 : 0;
    Global& global = Global::Instance();
    const bool ctrl = (keyFlags & CSymbolEditor::kControlKey) != 0;
    if (hit.found)
        global.SelectNote(hit.track, hit.event, ctrl);
    else if (!ctrl)
        global.ClearSelectedNotes();
    return hit;
}

void CPageViewCtrl::AuditionClickedNote(int track) {
    if (CNoteEntryService* entry = Global::Instance().Peers().noteEntry)
        entry->AuditionTrackNote(entry->GetFirstSelectedNote(), track);
}

void CPageViewCtrl::PlayPreviewNote() {
    if (CNoteEntryService* entry = Global::Instance().Peers().noteEntry)
        entry->PlayInputNote();
}

void CPageViewCtrl::UpdateToolButtons() {
    if (m_form != nullptr)
        m_form->UpdateToolButtons();
}

void CPageViewCtrl::OnLButtonUp(int keyFlags, QPoint point) {
    Global& global = Global::Instance();
    global.ViewState().showAnchor = false;
    if (global.Document() == nullptr)
        return;
    switch (global.GetWorkMode()) {
    case Global::kWorkNormal: {
        if (m_symbolHover != 0) {
            m_editor.OnLButtonUp(keyFlags, point);
            m_symbolHover = 0;
            Redraw();
            return;
        }
        if (m_noteHover != 0)
            PlayPreviewNote();
        CEditSelection* selection = global.EditSelection();
        // The row is looked up now: a refresh since the press made the old one stale.
        const CRgnSelCtrl* row = global.GetSelectedRow();
        if (selection != nullptr && selection->IsDragging() != 0 && row != nullptr) {
            CRowRangeDrag(global.GetMusicScore(), *selection, DrawContext().XScale())
                .OnRangeMouseUp(*row, point, m_editor);
            m_rangeDone = true;
            Redraw();
            return;
        }
        // A click without a drag leaves no range selected.
        if (selection != nullptr)
            selection->SetSelected(0);
        UpdateToolButtons();
        break;
    }
    case Global::kWorkNoteInput:
        PlayPreviewNote();
        UpdateToolButtons();
        break;
    case Global::kWorkSymbols:
        m_editor.OnLButtonUp(keyFlags, point);
        Redraw();
        UpdateToolButtons();
        break;
    case Global::kWorkLyrics:
        if (m_noteHover != 0)
            PlayPreviewNote();
        break;
    case Global::kWorkDelete:
        UpdateToolButtons();
        break;
    default:
        break;
    }
}

void CPageViewCtrl::OnMouseMove(int keyFlags, QPoint point) {
    Global& global = Global::Instance();
    if (global.Document() == nullptr)
        return;
    const CRgnSelCtrl* row = global.GetSelectedRow();
    m_rowHover = row != nullptr && point.x() >= row->GetBounds().left && point.x() <= row->GetBounds().right ? 2 : 0;
    int track = -1;
    int event = -1;
    CScoreHitTests hits(DrawContext());
    if (global.GetWorkMode() <= Global::kWorkLyrics)
        if (CMeasureWidthPopup* popup = global.Peers().measureWidth)
            popup->ShowPopup(false);
    switch (global.GetWorkMode()) {
    case Global::kWorkNormal: {
        CEditSelection* selection = global.EditSelection();
        if (m_symbolHover != 0) {
            m_editor.OnMouseMove(keyFlags, point);
            Redraw();
        } else if ((keyFlags & CSymbolEditor::kLeftButton) != 0) {
            if (selection != nullptr && row != nullptr) {
                m_rangeRect = CRowRangeDrag(global.GetMusicScore(), *selection, DrawContext().XScale())
                                  .OnRangeMouseMove(*row, point);
                m_rangeDone = false;
                RepaintAll();
            }
        } else {
            if (selection != nullptr)
                selection->SetDragging(0);
            if (hits.HitTestPageSymbol(point.x(), point.y(), track, event) != nullptr)
                m_symbolHover = 1;
            else
                m_noteHover = hits.HitTestPageNote(point.x(), point.y(), track, event) ? 1 : 0;
        }
        break;
    }
    case Global::kWorkNoteInput: {
        global.SetInputPosition(point.x(), point.y());
        CMusicScore& song = global.GetMusicScore();
        if (song.GetTrack(song.GetCurrentTrack()) == nullptr) {
            if (!song.GetVisibleTracks().empty()) {
                song.SetCurrentTrack(song.GetVisibleTracks().front());
                global.SetRowPart(-1);
            }
            Redraw();
            break;
        }
        if (row != nullptr && row->GetRowKind() == kNumberedRows) {
            global.SetInputPitch(global.IsCurrentTrackDrum() ? DrumPitchFromInputY(point.x(), point.y())
                                                             : PitchFromInputY(point.y()));
        } else if (row != nullptr) {
            if (CNoteEntryService* entry = global.Peers().noteEntry)
                global.SetInputPitch(entry->GetKeyAtInputY(1));
        }
        if (global.Settings().noteInputMode == 0) {
            // Only the marks over the cached page change.
            SetDirtyFlag(0);
            RepaintForeground();
        }
        break;
    }
    case Global::kWorkSymbols:
        m_editor.OnMouseMove(keyFlags, point);
        Redraw();
        break;
    case Global::kWorkLyrics: m_noteHover = hits.HitTestPageNote(point.x(), point.y(), track, event) ? 1 : 0; break;
    case Global::kWorkDelete:
        m_symbolHover = hits.HitTestPageSymbol(point.x(), point.y(), track, event) != nullptr ? 1 : 0;
        if (m_symbolHover == 0)
            m_noteHover = hits.HitTestPageNote(point.x(), point.y(), track, event) ? 1 : 0;
        Redraw();
        break;
    default:
        break;
    }
    OnSetCursor(point);
}

void CPageViewCtrl::OnRButtonDown(int keyFlags, QPoint point) {
    Global& global = Global::Instance();
    if (global.Document() == nullptr || global.GetSelectedMultiRow() == nullptr)
        return;
    CursorFollows(point.x());
    CMusicScore& song = global.GetMusicScore();
    int track = -1;
    int event = -1;
    if (CScoreHitTests(DrawContext()).HitTestPageNote(point.x(), point.y(), track, event) && event >= 0) {
        if (track == song.GetCurrentTrack()) {
            if (score_view::EditNoteProperties(*this, track, event))
                CScoreRefresh(DrawContext()).RefreshScore(1, 0);
        } else if (song.GetTrack(track) != nullptr) {
            song.SetCurrentTrack(track);
            global.SetRowPart(-1);
            Redraw();
        }
        return;
    }
    const int mode = global.GetWorkMode();
    const midi::CMidiTrack* current = global.GetCurrentTrack();
    if (mode <= Global::kWorkLyrics && current != nullptr && !current->IsAccompaniment() && InRulerBand(point)) {
        score_view::ShowMeasureWidthPopup(
            *this, point,
            CScoreHitTests(DrawContext())
                .HitTestRulerBand(point.x(), point.y(), global.GetSelectedRow(), kTimeAxisOffset),
            global.GetSelectedRow());
        return;
    }
    switch (mode) {
    case Global::kWorkNormal:
    case Global::kWorkSymbols:
        m_editor.OnRButtonDown(keyFlags, point);
        UpdateToolButtons();
        if (mode == Global::kWorkNormal) {
            Redraw();
            if (CChordDialogs* dialogs = global.Peers().chordDialogs)
                dialogs->SyncSelectDialogs();
        }
        break;
    case Global::kWorkNoteInput:
        if (CNoteInputWindows* windows = global.Peers().noteInputWindows) {
            windows->CycleDuration((keyFlags & CSymbolEditor::kShiftKey) == 0);
            Redraw();
        }
        break;
    default:
        break;
    }
}

void CPageViewCtrl::ShowContextMenu(QPoint point) {
    if (CScoreContextMenu* menu = Global::Instance().Peers().contextMenu)
        menu->ShowMenu(*this, point, menu->GetPageMenuKind(DrawContext(), point.x(), point.y()));
}

void CPageViewCtrl::OnRButtonUp(QPoint point) {
    Global& global = Global::Instance();
    if (global.Document() == nullptr)
        return;
    const int mode = global.GetWorkMode();
    if (mode != Global::kWorkNormal && mode != Global::kWorkSymbols) {
        ShowContextMenu(point);
        return;
    }
    const midi::CMidiTrack* current = global.GetCurrentTrack();
    if (InRulerBand(point) && (current == nullptr || !current->IsAccompaniment()))
        return;
    if (m_editor.EditSymbolAt(point) == 1) {
        CScoreRefresh(DrawContext()).RefreshScore(0, 0);
        UpdateToolButtons();
    } else {
        ShowContextMenu(point);
    }
}

void CPageViewCtrl::OnLButtonDblClk(QPoint point) {
    const int mode = Global::Instance().GetWorkMode();
    if (Global::Instance().Document() == nullptr || (mode != Global::kWorkNormal && mode != Global::kWorkSymbols))
        return;
    m_editor.EditSymbolAt(point);
    CScoreRefresh(DrawContext()).RefreshScore(0, 0);
    UpdateToolButtons();
}

void CPageViewCtrl::OnSetCursor(QPoint point) {
    const std::optional<QCursor> editorCursor = m_editor.GetCursorAt(point.x(), point.y());
    switch (Global::Instance().GetWorkMode()) {
    case Global::kWorkNormal:
    case Global::kWorkLyrics:
        setCursor(m_noteHover != 0 ? QCursor(Qt::PointingHandCursor) : editorCursor.value_or(Qt::ArrowCursor));
        break;
    case Global::kWorkNoteInput:
        if (Global::Instance().Settings().noteInputMode == 0 && m_rowHover == 2)
            setCursor(MakeProgramCursor(ProgramCursor::kPen));
        else
            setCursor(Qt::ArrowCursor);
        break;
    case Global::kWorkSymbols:
        setCursor(editorCursor.value_or(Qt::ArrowCursor));
        break;
    case Global::kWorkDelete:
        setCursor(MakeProgramCursor(m_noteHover != 0 || m_symbolHover != 0 ? ProgramCursor::kEraserOverTarget
                                                                           : ProgramCursor::kEraser));
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

int CPageViewCtrl::DeleteAt(int x, int y) {
    Global& global = Global::Instance();
    CSongDocument* document = global.Document();
    if (document == nullptr)
        return 0;
    CMusicScore& song = document->Song();
    CScoreHitTests hits(DrawContext());
    int track = -1;
    int index = -1;
    CSymbolBase* symbol = hits.HitTestPageSymbol(x, y, track, index);
    CSongEdit edit = document->Edit();
    if (symbol != nullptr && song.GetTrack(track) != nullptr && index >= 0) {
        song.SetCurrentTrack(track);
        midi::CMidiTrack* edited = edit.CurrentTrack();
        if (edited == nullptr || index >= static_cast<int>(edited->GetSymbols().size()))
            return 0;
        edited->DeleteSymbol(index);
        edit.Commit();
        return 1;
    }
    if (symbol != nullptr) {
        // Only the page's own symbols are deleted; the title block, page number
        // and track names stay.
        CSinglePage* page = global.GetCurrentPage();
        const std::vector<CSymbolBase*> symbols = page != nullptr ? page->GetSymbols() : std::vector<CSymbolBase*>{};
        const auto found = std::find(symbols.begin(), symbols.end(), symbol);
        if (found != symbols.end()) {
            edit.Song();
            page->RemoveSymbolAt(static_cast<int>(found - symbols.begin()));
            edit.Commit();
            return 1;
        }
    }
    int event = -1;
    if (!hits.HitTestPageNote(x, y, track, event) || event < 0 || song.GetTrack(track) == nullptr)
        return 0;
    song.SetCurrentTrack(track);
    midi::CMidiTrack* edited = edit.CurrentTrack();
    if (edited == nullptr || event >= static_cast<int>(edited->GetEvents().size()))
        return 0;
    edited->DeleteNote(event);
    edit.Commit();
    return 2;
}

int CPageViewCtrl::PitchFromInputY(int y) const {
    Global& global = Global::Instance();
    const CRgnSelCtrl* row = global.GetSelectedRow();
    const int baseLine = row != nullptr ? row->GetBottom() - row->GetBaseLineMargin() : y;
    const int stepHeight = std::clamp(global.NumberedStepHeight(), 3, 8);
    const int steps = global.GetCurrentTrack() != nullptr ? (baseLine - y) / stepHeight : 0;
    return midi::CNoteOnMessage::MakeWhiteKeyPitch(global.InputOctaveShift(), steps, global.IsCurrentTrackDrum());
}

int CPageViewCtrl::DrumPitchFromInputY(int x, int y) const {
    const int key = CGridQueries(DrawContext()).GetKeyAtX(x);
    const int keyPitch = std::clamp(midi::CNoteOnMessage::MovableDoToKeyPitch(key, PitchFromInputY(y)), 35, 81);
    return midi::CNoteOnMessage::KeyPitchToMovableDo(key, keyPitch);
}
