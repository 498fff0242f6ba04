/*
 * Places the lyric caret from clicks on the score and sounds the notes clicked. A press first
 * settles the track, then any note under it, and last moves the cursor with the caret following.
 * The hover mark set in Moved decides whether Released plays the preview note.
 */
#include "views/tools/LyricsTool.h"

#include "model/MusicScore.h"
#include "shell/ScoreViewPeers.h"
#include "shell/ShellServices.h"

CScoreTool::PressEnd CLyricsTool::Pressed(CScoreToolHost& host, const ScoreMouseEvent& event,
                                          bool trackChanged) const {
    CLyricCaret& caret = m_peers.lyricCaret;
    // Another track's row pressed: its lyrics are the ones written from now.
    if (trackChanged)
        caret.SelectTrack(m_services.Song().GetMusicScore().GetCurrentTrack());
    if (host.SelectRowUnderPress(event.point))
        return PressEnd::kEnded;
    const ScoreHit note = ClickNote(host, event);
    if (note.found)
        AuditionClickedNote(host.SoundingTrack(note));
    if (!host.OnTimeAxis(event.point.x()))
        return PressEnd::kSettled;
    // The caret call takes no position and goes to the cursor, so the cursor has to move first.
    host.CursorToX(event.point.x());
    caret.MoveCaretToCursor();
    host.Redraw();
    return PressEnd::kEnded;
}

void CLyricsTool::Released(CScoreToolHost& host, const ScoreMouseEvent&) const {
    if (host.Pointer().noteHover != 0)
        PlayPreviewNote();
}

void CLyricsTool::Moved(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    HideMeasureWidth(event, false);
    host.Pointer().noteHover = host.NoteAt(event.point).found ? 1 : 0;
}

std::optional<QCursor> CLyricsTool::CursorAt(CScoreToolHost& host, QPoint point) const {
    // No cursor of the tool's own is given unless the habits of the view ask for one in every
    // mode.
    if (!host.Habits().cursorInEveryMode)
        return std::nullopt;
    return PointingCursor(host, point);
}

void CLyricsTool::RightPressed(CScoreToolHost& host, const ScoreMouseEvent& event) const {
    AimMeasureWidth(host, event.point);
}
