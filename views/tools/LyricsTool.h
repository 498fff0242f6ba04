#pragma once

#include "views/tools/ScoreTool.h"

// Lyric writing: a click on the rows moves the cursor and the lyric window's
// caret there; a click on a note selects and sounds it.
class CLyricsTool final : public CScoreTool {
public:
    using CScoreTool::CScoreTool;

protected:
    PressEnd Pressed(CScoreToolHost& host, const ScoreMouseEvent& event, bool trackChanged) const override;
    void Released(CScoreToolHost& host, const ScoreMouseEvent& event) const override;
    void Moved(CScoreToolHost& host, const ScoreMouseEvent& event) const override;
    std::optional<QCursor> CursorAt(CScoreToolHost& host, QPoint point) const override;
    void RightPressed(CScoreToolHost& host, const ScoreMouseEvent& event) const override;
};
