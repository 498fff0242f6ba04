#pragma once

#include "views/tools/ScoreTool.h"

// Erasing: a click removes the symbol, else the note (with its note-off),
// under the pointer, each removal one edit.
class CEraseTool final : public CScoreTool {
public:
    using CScoreTool::CScoreTool;

protected:
    PressEnd Pressed(CScoreToolHost& host, const ScoreMouseEvent& event, bool trackChanged) const override;
    void Released(CScoreToolHost& host, const ScoreMouseEvent& event) const override;
    void Moved(CScoreToolHost& host, const ScoreMouseEvent& event) const override;
    std::optional<QCursor> CursorAt(CScoreToolHost& host, QPoint point) const override;

private:
    // A track's symbol or the view's own under the point removed, else the
    // note there.
    void EraseAt(CScoreToolHost& host, QPoint point) const;
};
