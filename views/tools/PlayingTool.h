#pragma once

#include "views/tools/ScoreTool.h"

// While playing: a press on the time axis moves the cursor there and the
// player seeks to it; the arrow keys step by measures and go to either end.
class CPlayingTool final : public CScoreTool {
public:
    using CScoreTool::CScoreTool;
    int OnKey(ScoreKeyAction action, const ScoreKeyPress& press) const override;

protected:
    PressEnd Pressed(CScoreToolHost& host, const ScoreMouseEvent& event, bool trackChanged) const override;
};
