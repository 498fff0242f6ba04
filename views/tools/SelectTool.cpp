/*
 * Turns mouse and key input into selection work, with the host's symbolHover flag choosing the
 * route. While the flag is set, press, drag and release go to the symbol editor; otherwise a press
 * looks for a note, and drag and release go to the host's range drag. The three handlers must
 * therefore see the same flag throughout one gesture, and the release ends it.
 */
#include "views/tools/SelectTool.h"

#include "editing/SymbolEditor.h"
#include "shell/ShellServices.h"
#include "shell/ScoreViewPeers.h"

int CSelectTool::OnKey(ScoreKeyAction action, const ScoreKeyPress& press) const {
    switch (action) {
    case ScoreKeyAction::kSemitoneUp:
        // Screen y grows downward, so +1 semitone is paired with dy -1. The octave keys pass dy 0
        // and leave the selected symbol in place.
        Transpose(1, -1);
        return 0;
    case ScoreKeyAction::kSemitoneDown:
        Transpose(-1, 1);
        return 0;
    case ScoreKeyAction::kOctaveUp:
        Transpose(12, 0);
        return 0;
    case ScoreKeyAction::kOctaveDown:
        Transpose(-12, 0);
        return 0;
    default:
        return CScoreTool::OnKey(action, press);
    }
}

void CSelectTool::Transpose(int semitones, int dy) const {
    m_peers.pianoRoll.TransposeSelection(semitones);
    if (dy != 0)
        m_peers.scoreKeys.MoveSelectedSymbol(0, dy);
}

CScoreTool::PressEnd CSelectTool::Pressed(CScoreToolHost& host, const ScoreMouseEvent& event, bool) const {
    if (!host.HasRowForPress())
        return PressEnd::kEnded;
    host.MakeSelectedRowCurrent();
    // Runs before the early returns below, so the range drag learns of the press even when a row
    // or symbol takes it. Anchor is reached only by a press that gets past them.
    host.RangeDrag().Press(event.point);
    if (host.SelectRowUnderPress(event.point))
        return PressEnd::kEnded;
    const ScoreViewHabits& habits = host.Habits();
    if (host.Pointer().symbolHover != 0) {
        host.Editor().OnLButtonDown(event.KeyFlags(), event.point);
        return habits.settlesSymbolPress ? PressEnd::kSettled : PressEnd::kEnded;
    }
    if (habits.refreshesPageOnClick)
        host.Editor().RefreshDocument(1);
    const ScoreHit note = ClickNote(host, event);
    if (note.found)
        AuditionClickedNote(host.SoundingTrack(note));
    else
        host.CursorToX(event.point.x());
    m_peers.chordDialogs.SyncSelectDialogs();
    if (habits.refreshesChordDefinitions)
        m_peers.chordDialogs.RefreshDefineDialogs();
    // Placed after the note click or cursor move, so the seek uses the cursor tick as those calls
    // left it.
    if (host.InRulerBand(event.point))
        host.SeekTo(m_services.Work().CursorTick());
    host.RangeDrag().Anchor(event.point);
    host.Editor().RefreshDocument(0);
    host.Redraw();
    if (!note.found)
        host.ShowCursorPosition();
    return PressEnd::kSettled;
}

void CSelectTool::Released(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    ScorePointer& pointer = host.Pointer();
    if (pointer.symbolHover != 0) {
        host.Editor().OnLButtonUp(event.KeyFlags(), event.point);
        // Cleared only after the editor has had its release; left set, it would send the next
        // press to the editor too.
        pointer.symbolHover = 0;
        host.SymbolReleased();
        return;
    }
    if (pointer.noteHover != 0)
        PlayPreviewNote();
    if (!host.RangeDrag().Release(event.point))
        host.UpdateToolButtons();
}

void CSelectTool::DoubleClicked(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    OpenSymbolDialog(host, event.point);
}

void CSelectTool::Moved(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    HideMeasureWidth(event, host.Habits().commitsMeasureWidthOnMove);
    // With the left button held this handler does not call UpdateHover, so the hover found before
    // the press keeps steering the drag. With no button held and editorFollowsHover off, even a
    // hovered symbol falls through to the last branch, where the hover is worked out anew.
    if (host.Pointer().symbolHover != 0 && (event.LeftHeld() || host.Habits().editorFollowsHover)) {
        host.Editor().OnMouseMove(event.KeyFlags(), event.point);
        host.Redraw();
    } else if (event.LeftHeld()) {
        host.RangeDrag().Drag(event.point);
    } else {
        host.RangeDrag().PointerFree();
        UpdateHover(host, event.point);
    }
}

std::optional<QCursor> CSelectTool::CursorAt(CScoreToolHost& host, QPoint point) const {
    return PointingCursor(host, point);
}

void CSelectTool::RightPressed(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    // A press that aims at a measure width stops here, before the editor or the cursor is touched.
    if (AimMeasureWidth(host, event.point))
        return;
    host.EditorRightPress(event.KeyFlags(), event.point);
    host.UpdateToolButtons();
    if (host.Habits().selectRightPressMovesCursor)
        host.CursorToX(event.point.x());
    host.Redraw();
    SyncChordDialogs();
}

void CSelectTool::RightReleased(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    EditSymbolOrOpenMenu(host, event.point, true);
}
