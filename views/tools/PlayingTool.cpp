/*
 * Handles left presses and the stepping keys while the player runs. A press first lets the view
 * follow the row under it; inside the seek band it moves the cursor and then sends the player
 * there. A stepping key picks one transport call, and other keys go to the base tool.
 */
#include "views/tools/PlayingTool.h"

#include "shell/ShellServices.h"
#include "shell/TransportControl.h"

CScoreTool::PressEnd CPlayingTool::Pressed(CScoreToolHost& host, const ScoreMouseEvent& event, bool) const {
    const int x = event.point.x();
    host.FollowRowUnderPress(event.point);
    if (host.Habits().pausedPressMovesCursor && host.PlayerPaused())
        host.CursorToX(x);
    if (host.SeekBandAt(event.point)) {
        host.CursorToX(x);
        // The target tick is read back from the application state, so the cursor has to move
        // first.
        host.SeekTo(m_services.Work().CursorTick());
        if (host.Habits().seekSyncsChords)
            SyncChordDialogs();
    }
    host.Redraw();
    return PressEnd::kSettled;
}

int CPlayingTool::OnKey(ScoreKeyAction action, const ScoreKeyPress& press) const {
    void (CTransportControl::*step)() = nullptr;
    switch (action) {
    case ScoreKeyAction::kPrevMeasure:
        step = &CTransportControl::PrevMeasure;
        break;
    case ScoreKeyAction::kNextMeasure:
        step = &CTransportControl::NextMeasure;
        break;
    case ScoreKeyAction::kGoToStart:
        step = &CTransportControl::GoToStart;
        break;
    case ScoreKeyAction::kGoToEnd:
        step = &CTransportControl::GoToEnd;
        break;
    default:
        return CScoreTool::OnKey(action, press);
    }
    (m_peers.transport.*step)();
    return 0;
}
