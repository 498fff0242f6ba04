/*
 * Runs the mouse gestures and keys that the work modes share. The public entry points check for a
 * song, do the common steps and then call virtual steps, whose defaults here do little or follow
 * the view's habits. Tools are const and keep no gesture state: the hover flags live in the host's
 * pointer record, which clicks and moves write and the cursor choice reads. The protected helpers
 * are building blocks for the modes that override the steps.
 */
#include "views/tools/ScoreTool.h"

#include "model/MusicScore.h"
#include "shell/ShellServices.h"
#include "shell/TransportControl.h"
#include "shell/ScoreViewPeers.h"
#include "views/ScoreViewActions.h"

#include <QWidget>

void CScoreTool::Press(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    if (!host.HasSong())
        return;
    // The track is picked before the mode's own step, so that step already works on the new
    // current track and is told whether it changed.
    const bool trackChanged = host.SelectTrackUnderPress(event.point);
    if (Pressed(host, event, trackChanged) == PressEnd::kSettled)
        Settle(host);
}

void CScoreTool::Release(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    // The anchor flag and whatever the host holds for a drag are let go before the song check, so
    // a release without a song still ends the drag.
    m_services.Work().ViewState().showAnchor = false;
    host.LetGo();
    if (host.HasSong())
        Released(host, event);
}

void CScoreTool::DoubleClick(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    if (m_services.Song().Document() != nullptr)
        DoubleClicked(host, event);
}

void CScoreTool::Move(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    if (!host.HasSong())
        return;
    host.TrackPointer(event.point);
    Moved(host, event);
    // Asked after Moved, so CursorAt sees hover flags that this same move may have updated. The
    // host's cursor wins over the mode's, and when neither gives one the window keeps what it has.
    std::optional<QCursor> cursor = host.OffScoreCursor();
    if (!cursor)
        cursor = CursorAt(host, event.point);
    if (cursor)
        host.Window().setCursor(*cursor);
}

void CScoreTool::RightPress(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    if (!host.HasSong() || !host.PrepareRightPress(event.point))
        return;
    // A note under the press uses it up; the mode's own step runs only when there was none.
    if (!EditOrPickNote(host, event.point))
        RightPressed(host, event);
}

void CScoreTool::RightRelease(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    if (m_services.Song().Document() != nullptr)
        RightReleased(host, event);
}

int CScoreTool::OnKey(ScoreKeyAction action, const ScoreKeyPress&) const {
    using Action = ScoreKeyAction;
    using Command = CScoreKeyCommands::Command;
    CScoreKeyCommands& commands = m_peers.scoreKeys;
    // The edit commands' results are dropped except for Undo and Redo, so a caller sees 0 both for
    // the other handled actions and for an unhandled one.
    const auto run = [&commands](Command command) { return commands.RunEditCommand(command); };
    const auto move = [&commands](int dx, int dy) { commands.MoveSelectedSymbol(dx, dy); };
    switch (action) {
    case Action::kCopy:
        run(Command::kCopy);
        break;
    case Action::kPaste:
        run(Command::kPaste);
        break;
    case Action::kCut:
        run(Command::kCut);
        break;
    case Action::kUndo:
        return run(Command::kUndo);
    case Action::kRedo:
        return run(Command::kRedo);
    case Action::kDelete:
        run(Command::kDelete);
        break;
    case Action::kTogglePlay:
        m_peers.transport.TogglePlayback();
        break;
    case Action::kSymbolLeft:
        move(-1, 0);
        break;
    case Action::kSymbolRight:
        move(1, 0);
        break;
    case Action::kSymbolUp:
        move(0, -1);
        break;
    case Action::kSymbolDown:
        move(0, 1);
        break;
    default:
        break;
    }
    return 0;
}

// Ending without settling makes Press skip Settle, so a mode that doesn't override this leaves the
// tempo display and the focus alone.
CScoreTool::PressEnd CScoreTool::Pressed(CScoreToolHost&, const ScoreMouseEvent&, bool) const {
    return PressEnd::kEnded;
}

void CScoreTool::Released(CScoreToolHost& host, const ScoreMouseEvent&) const {
    if (host.Habits().buttonsFollowEveryRelease)
        host.UpdateToolButtons();
}

void CScoreTool::DoubleClicked(CScoreToolHost&, const ScoreMouseEvent&) const {}

void CScoreTool::Moved(CScoreToolHost&, const ScoreMouseEvent&) const {}

std::optional<QCursor> CScoreTool::CursorAt(CScoreToolHost& host, QPoint) const {
    if (host.Habits().cursorInEveryMode)
        return QCursor(Qt::ArrowCursor);
    return std::nullopt;
}

void CScoreTool::RightPressed(CScoreToolHost&, const ScoreMouseEvent&) const {}

void CScoreTool::RightReleased(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    if (host.Habits().contextMenuInEveryMode)
        host.ShowContextMenu(event.point);
}

void CScoreTool::Settle(CScoreToolHost& host) const {
    host.UpdateTempoDisplay();
    host.Window().setFocus();
}

ScoreHit CScoreTool::ClickNote(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    const ScoreHit note = host.NoteAt(event.point);
    host.Pointer().noteHover = note.found ? 1 : 0;
    // Ctrl is passed on with a hit and also guards the clearing: a plain click beside the notes
    // empties the list, while a Ctrl click there keeps it.
    if (note.found)
        m_services.SelectedNotes().SelectNote(note.track, note.index, event.Ctrl());
    else if (!event.Ctrl())
        m_services.SelectedNotes().ClearSelectedNotes();
    return note;
}

void CScoreTool::UpdateHover(CScoreToolHost& host, QPoint point) {
    ScorePointer& pointer = host.Pointer();
    pointer.symbolHover = host.SymbolAt(point).symbol != nullptr ? 1 : 0;
    if (pointer.symbolHover == 0)
        pointer.noteHover = host.NoteAt(point).found ? 1 : 0;
}

// Relies on hover flags set earlier, normally by UpdateHover in the same move. With noteHover 1
// the hand wins without asking the editor. With both flags 0 the editor is asked only if the
// view's habit lets it follow the hover, and the arrow stands in when it has no cursor to give.
std::optional<QCursor> CScoreTool::PointingCursor(CScoreToolHost& host, QPoint point) {
    const ScorePointer& pointer = host.Pointer();
    if (pointer.noteHover != 0)
        return QCursor(Qt::PointingHandCursor);
    if (pointer.symbolHover == 0 && !host.Habits().editorFollowsHover)
        return QCursor(Qt::ArrowCursor);
    return host.Editor().GetCursorAt(point.x(), point.y()).value_or(QCursor(Qt::ArrowCursor));
}

void CScoreTool::AuditionClickedNote(int track) const {
    m_peers.noteEntry.AuditionTrackNote(m_peers.noteEntry.GetFirstSelectedNote(), track);
}

void CScoreTool::PlayPreviewNote() const {
    m_peers.noteEntry.PlayInputNote();
}

void CScoreTool::HideMeasureWidth(const ScoreMouseEvent& move, bool commit) const {
    if (move.RightHeld())
        return;
    m_peers.measureWidth.ShowPopup(false);
    if (commit)
        m_peers.measureWidth.CommitPendingChange();
}

int CScoreTool::SyncChordDialogs() const {
    return m_peers.chordDialogs.SyncSelectDialogs();
}

bool CScoreTool::AimMeasureWidth(CScoreToolHost& host, QPoint point) const {
    const int bandPart = host.MeasureWidthBandAt(point);
    if (bandPart <= 0)
        return false;
    // The hit test used score coordinates, so the popup gets a converter to window coordinates
    // along with the point.
    score_view::ShowMeasureWidthPopup(m_peers.measureWidth, host.Window(), point, bandPart, host.RulerRow(),
                                      [&host](QPoint at) { return host.ToWindow(at); });
    return true;
}

void CScoreTool::OpenSymbolDialog(CScoreToolHost& host, QPoint point) {
    // The result is not looked at: the score and buttons are refreshed even if no dialog opened,
    // unlike in EditSymbolOrOpenMenu.
    host.EditSymbolAt(point);
    host.RefreshScore(0);
    host.UpdateToolButtons();
}

void CScoreTool::EditSymbolOrOpenMenu(CScoreToolHost& host, QPoint point, bool menu) {
    if (host.RightReleaseInRulerBand(point))
        return;
    if (host.EditSymbolAt(point) == 1) {
        host.RefreshScore(0);
        host.UpdateToolButtons();
    } else if (menu) {
        host.ShowContextMenu(point);
    }
}

bool CScoreTool::EditOrPickNote(CScoreToolHost& host, QPoint point) const {
    const ScoreHit note = host.NoteAt(point);
    // A negative index counts as no note, so the code below can use the index directly.
    if (!note.found || note.index < 0)
        return false;
    CMusicScore& song = m_services.Song().GetMusicScore();
    if (note.track == song.GetCurrentTrack()) {
        // The score is refreshed only when the property editor returns true; the argument 1 limits
        // that to the current track, 0 takes every visible one.
        if (score_view::EditNoteProperties(m_services.Song(), m_peers.noteProperties, host.Window(), note.track, note.index))
            host.RefreshScore(host.Habits().noteEditRefreshesCurrentTrack ? 1 : 0);
    } else if (song.GetTrack(note.track) != nullptr) {
        // Only the current track and its row part change here, not the notes, so a redraw is
        // enough.
        song.SetCurrentTrack(note.track);
        m_services.Work().SetRowPart(host.Habits().rowPartOfPickedTrack);
        host.Redraw();
    }
    // True for any note found, even if its dialog changed nothing, so RightPress does not go on to
    // the mode's step.
    return true;
}
