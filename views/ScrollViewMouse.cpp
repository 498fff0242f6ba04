// The scroll view's mouse: what a click, a drag and the pointer do in each work
// mode, the edge scroll of a range drag, the cursors, deleting under the
// pointer and the pitch a note-input pointer picks.
#include "views/ScrollViewCtrl.h"

#include "render/GridQueries.h"
#include "render/HitTests.h"
#include "render/ScoreRefresh.h"
#include "views/ProgramCursors.h"
#include "views/ScoreViewActions.h"

#include "editing/EditSelection.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"
#include "playback/PlaybackEngine.h"
#include "render/NotationPainter.h"
#include "shell/Global.h"
#include "shell/LateDurationInput.h"
#include "shell/ScoreViewPeers.h"
#include "shell/SongDocument.h"
#include "views/ViewMouse.h"

#include <QMouseEvent>

#include <algorithm>
#include <exception>

namespace {

CNotationPainter& Painter() { return g_NotationPainter(); }

// The pitch-detect step on a numbered row, in pixels.
constexpr int kMinStepHeight = 3;
constexpr int kMaxStepHeight = 8;
// The keys a drum track's pointer picks among.
constexpr int kLowestDrum = 35;
constexpr int kHighestDrum = 81;
// Keyboard input (NOTE_INPUT_MODE 1) and MIDI-keyboard input (2).
constexpr int kKeyboardInput = 1;

} // namespace

template <class Handler>
void CScrollViewCtrl::Guarded(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        // The gesture is forgotten so that the next one starts afresh.
        m_symbolHover = 0;
        m_noteHover = 0;
        m_edgeTimer.stop();
        if (CEditSelection* selection = Global::Instance().EditSelection())
            selection->SetDragging(0);
        HideBand();
        view_mouse::ShowFailure(failure);
    }
}

void CScrollViewCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_leftHeld = true;
        Guarded([&] { OnLButtonDown(view_mouse::KeyFlags(*event), at); });
    }
    else if (event->button() == Qt::RightButton)
        Guarded([&] { OnRButtonDown(view_mouse::KeyFlags(*event), at); });
}

void CScrollViewCtrl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_leftHeld = false;
        Guarded([&] { OnLButtonUp(view_mouse::KeyFlags(*event), at); });
    }
    else if (event->button() == Qt::RightButton)
        Guarded([&] { OnRButtonUp(at); });
}

void CScrollViewCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Guarded([&] { OnMouseMove(view_mouse::KeyFlags(*event), at); });
}

void CScrollViewCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Guarded([&] { OnLButtonDblClk(at); });
}

void CScrollViewCtrl::SelectTrackAt(QPoint point) {
    CScoreHitTests(DrawContext()).SelectTrackRowAt(point);
    RepaintAll();
}

bool CScrollViewCtrl::HitNoteAt(QPoint point, int keyFlags) {
    int track = -1;
    int event = -1;
    m_noteHover = CScoreHitTests(DrawContext()).HitTestScrollNote(point.x(), point.y(), track, event) ? 1 : 0;
    Global& global = Global::Instance();
    const bool ctrl = (keyFlags & CSymbolEditor::kControlKey) != 0;
    if (m_noteHover != 0)
        global.SelectNote(track, event, ctrl);
    else if (!ctrl)
        global.ClearSelectedNotes();
    return m_noteHover != 0;
}

void CScrollViewCtrl::CursorToX(int x) {
    const CMusicScore* song = DrawContext().Song();
    if (song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return;
    Global::Instance().SetCursorTick(
        XToTick(song->GetMeasureInfo(), x, nullptr, kTimeAxisOffset, DrawContext().XScale()));
}

void CScrollViewCtrl::SeekPlayerTo(int tick) {
    Engine().Seek(tick);
    Engine().SetStartTick(tick);
    Global::Instance().SetCursorTick(tick);
    DrawContext().Views().UpdateLineEventsView();
}

void CScrollViewCtrl::UpdateToolButtons() {
    if (m_form != nullptr)
        m_form->UpdateToolButtons();
}

void CScrollViewCtrl::OnLButtonDown(int keyFlags, QPoint point) {
    Global& global = Global::Instance();
    if (global.Document() == nullptr || DrawContext().Song() == nullptr)
        return;
    CMusicScore& song = global.GetMusicScore();
    const int firstBarX =
        song.GetMeasureInfo().GetMeasureCount() > 0
            ? MeasureToX(song.GetMeasureInfo(), GetHorzScrollPos(), nullptr, kTimeAxisOffset, DrawContext().XScale())
            : kTimeAxisOffset;
    const int previousTrack = song.GetCurrentTrack();
    SelectTrackAt(point);
    switch (global.GetWorkMode()) {
    case Global::kWorkNormal: {
        if (m_symbolHover != 0) {
            m_editor.OnLButtonDown(keyFlags, point);
            return;
        }
        const bool onNote = HitNoteAt(point, keyFlags);
        if (onNote) {
            if (CNoteEntryService* entry = global.Peers().noteEntry)
                entry->AuditionTrackNote(entry->GetFirstSelectedNote(), song.GetCurrentTrack());
        } else {
            CursorToX(point.x());
        }
        if (CChordDialogs* chords = global.Peers().chordDialogs)
            chords->SyncSelectDialogs();
        if (point.y() < kRulerBand)
            SeekPlayerTo(global.CursorTick());
        if (CEditSelection* selection = global.EditSelection())
            selection->BeginAtCursor(song, global.CursorTick());
        m_pressY = point.y();
        m_editor.RefreshDocument(0);
        Redraw();
        if (!onNote)
            CScoreRefresh(DrawContext()).SetCurrentPosition(global.CursorTick());
        break;
    }
    case Global::kWorkNoteInput:
        if (point.x() < firstBarX) {
            Redraw();
            break;
        }
        CursorToX(point.x());
        if (CChordDialogs* chords = global.Peers().chordDialogs; chords != nullptr && chords->SyncSelectDialogs() == 1) {
            Redraw();
            return;
        }
        if (global.Settings().noteInputMode == 0) {
            if (CNoteEntryService* entry = global.Peers().noteEntry)
                entry->InsertNoteAtClick(point.x(), point.y(), 0);
            CScoreRefresh(DrawContext()).RefreshScore(1, 0);
        } else {
            global.LateDurationInput().SetState(1);
            RepaintAll();
        }
        break;
    case Global::kWorkSymbols:
        if (point.x() < kTimeAxisOffset) {
            if (song.GetCurrentTrack() != previousTrack)
                Redraw();
            return;
        }
        if (global.BarLineToolArmed() != 0 && song.GetMeasureInfo().GetMeasureCount() > 0) {
            CSongEdit edit = global.Document()->Edit();
            edit.Song().GetMeasureInfo().SetBarLineAtX(point.x(), nullptr, kTimeAxisOffset, DrawContext().XScale(),
                                                       global.CurrentSymbolCode());
            global.SetBarLineToolArmed(0);
            edit.Commit();
        } else {
            m_editor.OnLButtonDown(keyFlags, point);
        }
        if (!HitNoteAt(point, keyFlags))
            CursorToX(point.x());
        Redraw();
        break;
    case Global::kWorkLyrics:
        if (HitNoteAt(point, keyFlags)) {
            if (CNoteEntryService* entry = global.Peers().noteEntry)
                entry->AuditionTrackNote(entry->GetFirstSelectedNote(), song.GetCurrentTrack());
        }
        CursorToX(point.x());
        if (CLyricCaret* caret = global.Peers().lyricCaret)
            caret->MoveCaretToCursor();
        Redraw();
        return;
    case Global::kWorkDelete:
        if (song.GetCurrentTrack() != previousTrack) {
            Redraw();
            break;
        }
        if (m_noteHover == 0 && m_symbolHover == 0)
            return;
        DeleteAt(point.x(), point.y());
        break;
    case Global::kWorkPlaying:
        if (Engine().IsPaused())
            CursorToX(point.x());
        if (point.y() < kRulerBand) {
            CursorToX(point.x());
            SeekPlayerTo(global.CursorTick());
            if (CChordDialogs* chords = global.Peers().chordDialogs)
                chords->SyncSelectDialogs();
        }
        Redraw();
        break;
    default:
        return;
    }
    UpdateTempoDisplay();
    setFocus();
    if (global.GetWorkMode() == Global::kWorkNoteInput && global.Settings().noteInputMode == kKeyboardInput) {
        if (CNoteInputWindows* windows = global.Peers().noteInputWindows)
            windows->FocusInput();
    }
}

void CScrollViewCtrl::OnLButtonUp(int keyFlags, QPoint point) {
    Global& global = Global::Instance();
    global.ViewState().showAnchor = false;
    m_edgeTimer.stop();
    if (global.GetBatchMode() == Global::kBatchNoteDrag)
        global.SetBatchMode(Global::kBatchIdle);
    if (global.Document() == nullptr || DrawContext().Song() == nullptr)
        return;
    CNoteEntryService* entry = global.Peers().noteEntry;
    switch (global.GetWorkMode()) {
    case Global::kWorkNormal: {
        if (m_symbolHover != 0) {
            m_editor.OnLButtonUp(keyFlags, point);
            m_symbolHover = 0;
            return;
        }
        if (m_noteHover != 0 && entry != nullptr)
            entry->PlayInputNote();
        CEditSelection* selection = global.EditSelection();
        if (selection == nullptr)
            break;
        const int wasDragging = selection->IsDragging();
        int tick = global.CursorTick();
        if (global.GetMusicScore().GetMeasureInfo().GetMeasureCount() > 0)
            tick = XToTick(global.GetMusicScore().GetMeasureInfo(), std::max(point.x(), kTimeAxisOffset), nullptr,
                           kTimeAxisOffset, DrawContext().XScale());
        if (wasDragging != 0 && selection->EndDrag(global.GetMusicScore(), tick) != 0) {
            RepaintAll();
            return;
        }
        RepaintAll();
        DrawContext().Views().UpdatePianoRollView();
        break;
    }
    case Global::kWorkNoteInput:
        if (entry != nullptr)
            entry->PlayInputNote();
        break;
    case Global::kWorkSymbols:
        m_editor.OnLButtonUp(keyFlags, point);
        break;
    case Global::kWorkLyrics:
        if (m_noteHover != 0 && entry != nullptr)
            entry->PlayInputNote();
        return;
    default:
        break;
    }
    UpdateToolButtons();
}

void CScrollViewCtrl::UpdateHoverFlags(QPoint point) {
    int track = -1;
    int index = -1;
    m_symbolHover =
        CScoreHitTests(DrawContext()).HitTestTrackSymbol(point.x(), point.y(), track, index) != nullptr ? 1 : 0;
    if (m_symbolHover == 0)
        m_noteHover = CScoreHitTests(DrawContext()).HitTestScrollNote(point.x(), point.y(), track, index) ? 1 : 0;
}

void CScrollViewCtrl::OnMouseMove(int keyFlags, QPoint point) {
    Global& global = Global::Instance();
    CMusicScore* song = DrawContext().Song();
    if (global.Document() == nullptr || song == nullptr)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    const int firstBarX = grid.GetMeasureCount() > 0
                              ? MeasureToX(grid, GetHorzScrollPos(), nullptr, kTimeAxisOffset, DrawContext().XScale())
                              : kTimeAxisOffset;
    m_mouseZone = point.x() < firstBarX && point.y() > kRulerBand ? kZoneHeader
                  : point.y() < kRulerBand                          ? kZoneRuler
                                                                    : kZoneScore;
    CMeasureWidthPopup* widthPopup = global.Peers().measureWidth;
    switch (global.GetWorkMode()) {
    case Global::kWorkNormal:
        if (widthPopup != nullptr) {
            widthPopup->ShowPopup(false);
            widthPopup->CommitPendingChange();
        }
        if (m_symbolHover != 0 && (keyFlags & CSymbolEditor::kLeftButton) != 0) {
            m_editor.OnMouseMove(keyFlags, point);
            Redraw();
        } else if ((keyFlags & CSymbolEditor::kLeftButton) != 0) {
            DragRange(point);
        } else {
            UpdateHoverFlags(point);
        }
        break;
    case Global::kWorkDelete:
        UpdateHoverFlags(point);
        break;
    case Global::kWorkNoteInput: {
        if (widthPopup != nullptr)
            widthPopup->ShowPopup(false);
        global.SetInputPosition(point.x(), point.y());
        if (song->GetTrack(song->GetCurrentTrack()) == nullptr) {
            if (!song->GetVisibleTracks().empty()) {
                song->SetCurrentTrack(song->GetVisibleTracks().front());
                global.SetRowPart(Global::kNumberedRow);
            }
            RepaintAll();
            break;
        }
        const midi::CMidiTrack* track = global.GetCurrentTrack();
        if (track != nullptr && !track->IsAccompaniment()) {
            if (global.RowPart() == Global::kStaffRow) {
                if (CNoteEntryService* entry = global.Peers().noteEntry)
                    global.SetInputPitch(entry->GetKeyAtInputY(0));
            } else {
                int pitch = GetDetectedPitch(point.y());
                if (global.IsCurrentTrackDrum() && grid.GetMeasureCount() > 0) {
                    const int key = CGridQueries(DrawContext()).GetKeyAtX(point.x());
                    pitch = midi::CNoteOnMessage::KeyPitchToMovableDo(
                        key, std::clamp(midi::CNoteOnMessage::MovableDoToKeyPitch(key, pitch), kLowestDrum,
                                        kHighestDrum));
                }
                global.SetInputPitch(pitch);
            }
        }
        if (global.Settings().noteInputMode == 0) {
            // Only the marks over the cached rows change.
            SetDirtyFlag(0);
            RepaintForeground();
        }
        break;
    }
    case Global::kWorkSymbols:
        if (widthPopup != nullptr)
            widthPopup->ShowPopup(false);
        m_editor.OnMouseMove(keyFlags, point);
        Redraw();
        break;
    case Global::kWorkLyrics: {
        if (widthPopup != nullptr)
            widthPopup->ShowPopup(false);
        int track = -1;
        int event = -1;
        m_noteHover = CScoreHitTests(DrawContext()).HitTestScrollNote(point.x(), point.y(), track, event) ? 1 : 0;
        break;
    }
    default:
        break;
    }
    OnSetCursor(point);
}

void CScrollViewCtrl::DragRange(QPoint point) {
    Global& global = Global::Instance();
    CEditSelection* selection = global.EditSelection();
    CMusicScore* song = DrawContext().Song();
    if (selection == nullptr || song == nullptr || song->GetMeasureInfo().GetMeasureCount() == 0)
        return;
    const CMeasureInfo& grid = song->GetMeasureInfo();
    selection->SetDragging(1);
    const int startX =
        TickToX(grid, selection->GetStart(), GridRounding::kNearest, nullptr, kTimeAxisOffset, DrawContext().XScale());
    m_band[0] = startX;
    m_band[1] = m_pressY;
    m_band[2] = point.x();
    m_band[3] = point.y();
    m_edgePoint = point;
    const int firstBar = GetHorzScrollPos();
    const int firstBarX = MeasureToX(grid, firstBar, nullptr, kTimeAxisOffset, DrawContext().XScale());
    // At an edge the strip moves a bar per interval while the pointer stays there.
    if (point.x() > GetClientSize().width() - kEdgeZone && firstBar < song->GetBarCount() - 1)
        m_edgeDirection = 1;
    else if (point.x() < firstBarX - 5 && point.x() > startX && firstBar > 0)
        m_edgeDirection = -1;
    else
        m_edgeDirection = 0;
    if (m_edgeDirection == 0) {
        m_edgeTimer.stop();
        SetDirtyFlag(0);
        RepaintForeground();
    } else if (!m_edgeTimer.isActive()) {
        m_edgeTimer.start();
    }
}

void CScrollViewCtrl::EdgeScrollStep() {
    CMusicScore* song = DrawContext().Song();
    if (m_edgeDirection == 0 || song == nullptr || !RangeDraggingNow()) {
        m_edgeTimer.stop();
        return;
    }
    const int bar = GetHorzScrollPos() + m_edgeDirection;
    if (bar < 0 || bar >= song->GetBarCount() - 1 + (m_edgeDirection < 0 ? 1 : 0)) {
        m_edgeTimer.stop();
        return;
    }
    SetHorzScrollPos(bar);
    song->GetMeasureInfo().SetOriginMeasure(bar);
    CScoreRefresh(DrawContext()).RefreshScore(1, 0);
    UpdateHScrollBar();
    // The band follows the range's start as the strip moves under it.
    DragRange(m_edgePoint);
}

bool CScrollViewCtrl::RangeDraggingNow() const {
    const CEditSelection* selection = Global::Instance().EditSelection();
    return selection != nullptr && selection->IsDragging() != 0 && m_leftHeld;
}

void CScrollViewCtrl::OnRButtonDown(int keyFlags, QPoint point) {
    Global& global = Global::Instance();
    CMusicScore* song = DrawContext().Song();
    if (global.Document() == nullptr || song == nullptr)
        return;
    int track = -1;
    int event = -1;
    if (CScoreHitTests(DrawContext()).HitTestScrollNote(point.x(), point.y(), track, event) && event >= 0) {
        if (track != song->GetCurrentTrack()) {
            if (song->GetTrack(track) != nullptr) {
                song->SetCurrentTrack(track);
                global.SetRowPart(Global::kNumberedRow);
                Redraw();
            }
            return;
        }
        if (score_view::EditNoteProperties(*this, track, event))
            CScoreRefresh(DrawContext()).RefreshScore(0, 0);
        return;
    }
    const int mode = global.GetWorkMode();
    if (mode > Global::kWorkLyrics)
        return;
    if (const int bandPart =
            CScoreHitTests(DrawContext()).HitTestRulerBand(point.x(), point.y(), nullptr, kTimeAxisOffset);
        bandPart > 0) {
        score_view::ShowMeasureWidthPopup(*this, point, bandPart, nullptr);
        return;
    }
    if (mode == Global::kWorkNoteInput) {
        if (CNoteInputWindows* windows = global.Peers().noteInputWindows)
            windows->CycleDuration((keyFlags & CSymbolEditor::kShiftKey) == 0);
        RepaintAll();
        return;
    }
    if (mode == Global::kWorkNormal || mode == Global::kWorkSymbols) {
        m_editor.OnRButtonDown(keyFlags, point);
        UpdateToolButtons();
    }
    if (mode == Global::kWorkNormal) {
        CursorToX(point.x());
        Redraw();
        if (CChordDialogs* chords = global.Peers().chordDialogs)
            chords->SyncSelectDialogs();
    }
}

void CScrollViewCtrl::OnRButtonUp(QPoint point) {
    Global& global = Global::Instance();
    const int mode = global.GetWorkMode();
    if (global.Document() == nullptr || (mode != Global::kWorkNormal && mode != Global::kWorkSymbols))
        return;
    if (point.y() < kRulerBand)
        return;
    if (m_editor.EditSelectedSymbol() == 1) {
        CScoreRefresh(DrawContext()).RefreshScore(0, 0);
        UpdateToolButtons();
        return;
    }
    if (mode != Global::kWorkNormal)
        return;
    if (CScoreContextMenu* menu = global.Peers().contextMenu)
        menu->ShowMenu(*this, point, menu->GetScrollMenuKind(DrawContext(), point.x(), point.y()));
}

void CScrollViewCtrl::OnLButtonDblClk(QPoint /*point*/) {
    const int mode = Global::Instance().GetWorkMode();
    if (Global::Instance().Document() == nullptr || (mode != Global::kWorkNormal && mode != Global::kWorkSymbols))
        return;
    m_editor.EditSelectedSymbol();
    CScoreRefresh(DrawContext()).RefreshScore(0, 0);
    UpdateToolButtons();
}

void CScrollViewCtrl::OnSetCursor(QPoint point) {
    if (m_mouseZone != kZoneScore) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    switch (Global::Instance().GetWorkMode()) {
    case Global::kWorkNormal:
        if (m_noteHover != 0)
            setCursor(Qt::PointingHandCursor);
        else if (m_symbolHover == 0)
            setCursor(Qt::ArrowCursor);
        else
            setCursor(m_editor.GetCursorAt(point.x(), point.y()).value_or(Qt::ArrowCursor));
        break;
    case Global::kWorkSymbols:
        setCursor(m_editor.GetCursorAt(point.x(), point.y()).value_or(Qt::ArrowCursor));
        break;
    case Global::kWorkNoteInput:
        if (Global::Instance().Settings().noteInputMode == 0)
            setCursor(MakeProgramCursor(ProgramCursor::kPen));
        else
            setCursor(Qt::ArrowCursor);
        break;
    case Global::kWorkDelete:
        setCursor(MakeProgramCursor(m_noteHover != 0 || m_symbolHover != 0 ? ProgramCursor::kEraserOverTarget
                                                                           : ProgramCursor::kEraser));
        break;
    default:
        break;
    }
}

int CScrollViewCtrl::DeleteAt(int x, int y) {
    Global& global = Global::Instance();
    CSongDocument* document = global.Document();
    if (document == nullptr)
        return 0;
    CMusicScore& song = document->Song();
    CScoreHitTests hits(DrawContext());
    int track = -1;
    int index = -1;
    int result = 0;
    CSongEdit edit = document->Edit();
    if (hits.HitTestTrackSymbol(x, y, track, index) != nullptr && song.GetTrack(track) != nullptr && index >= 0) {
        song.SetCurrentTrack(track);
        midi::CMidiTrack* edited = edit.CurrentTrack();
        if (edited == nullptr || index >= static_cast<int>(edited->GetSymbols().size()))
            return 0;
        edited->DeleteSymbol(index);
        result = 1;
    } else if (hits.HitTestScrollNote(x, y, track, index) && index >= 0 && song.GetTrack(track) != nullptr) {
        song.SetCurrentTrack(track);
        midi::CMidiTrack* edited = edit.CurrentTrack();
        if (edited == nullptr || index >= static_cast<int>(edited->GetEvents().size()))
            return 0;
        edited->DeleteNote(index);
        result = 2;
    } else {
        return 0;
    }
    edit.Commit();
    return result;
}

int CScrollViewCtrl::GetDetectedPitch(int y) {
    Global& global = Global::Instance();
    LayoutTrackRows(m_vertPos, Painter().FirstTrackTopGap() + kRulerBand);
    const midi::CMidiTrack* track = global.GetCurrentTrack();
    const int stepHeight = std::clamp(global.NumberedStepHeight(), kMinStepHeight, kMaxStepHeight);
    const int steps = track != nullptr ? (track->GetScrollRowMetrics().numberedY - y) / stepHeight : 0;
    const bool keepBlack = global.AccidentalPending() != 0 || global.IsCurrentTrackDrum();
    return midi::CNoteOnMessage::MakeWhiteKeyPitch(global.InputOctaveShift(), steps, keepBlack);
}
