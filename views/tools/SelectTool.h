#pragma once

#include "views/tools/ScoreTool.h"

// Normal editing: a click selects a note (and sounds it) or moves the cursor,
// a press on a symbol hands the gesture to the symbol editor, a drag marks a
// range, a press in the ruler band seeks; the arrow keys move the selected
// symbol and transpose the piano roll's selection.
class CSelectTool final : public CScoreTool {
public:
    using CScoreTool::CScoreTool;
    int OnKey(ScoreKeyAction action, const ScoreKeyPress& press) const override;

protected:
    PressEnd Pressed(CScoreToolHost& host, const ScoreMouseEvent& event, bool trackChanged) const override;
    void Released(CScoreToolHost& host, const ScoreMouseEvent& event) const override;
    void DoubleClicked(CScoreToolHost& host, const ScoreMouseEvent& event) const override;
    void Moved(CScoreToolHost& host, const ScoreMouseEvent& event) const override;
    std::optional<QCursor> CursorAt(CScoreToolHost& host, QPoint point) const override;
    void RightPressed(CScoreToolHost& host, const ScoreMouseEvent& event) const override;
    void RightReleased(CScoreToolHost& host, const ScoreMouseEvent& event) const override;

private:
    // The piano roll's selection by the semitones, then the selected symbol a
    // pixel the other way up (dy 0 for none).
    void Transpose(int semitones, int dy) const;
};
