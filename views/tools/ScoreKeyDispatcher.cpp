/*
 * Maps a key press to an action and hands both to the tool of the press's own work mode.
 */
#include "views/tools/ScoreKeyDispatcher.h"

#include "shell/ScoreKeyMap.h"
#include "views/tools/ScoreTools.h"

int CScoreKeyDispatcher::OnScoreKey(const ScoreKeyPress& press) {
    const ScoreKeyAction action = MapScoreKey(press);
    if (action == ScoreKeyAction::kNone)
        return 0;
    return m_tools.ForMode(press.workMode).OnKey(action, press);
}
