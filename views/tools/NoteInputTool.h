#pragma once

#include "views/tools/ScoreTool.h"

// Note input: with the mouse (input mode 0) a click on a row puts a note in
// at the pointer's key and the move picks the key; from a keyboard a click
// places the cursor for the next note's late duration. Keys choose durations,
// dots, triplets and accidentals and step the cursor.
class CNoteInputTool final : public CScoreTool {
public:
    using CScoreTool::CScoreTool;
    int OnKey(ScoreKeyAction action, const ScoreKeyPress& press) const override;

protected:
    PressEnd Pressed(CScoreToolHost& host, const ScoreMouseEvent& event, bool trackChanged) const override;
    void Released(CScoreToolHost& host, const ScoreMouseEvent& event) const override;
    void Moved(CScoreToolHost& host, const ScoreMouseEvent& event) const override;
    std::optional<QCursor> CursorAt(CScoreToolHost& host, QPoint point) const override;
    void RightPressed(CScoreToolHost& host, const ScoreMouseEvent& event) const override;
    // Typing from the computer keyboard goes on in its input window.
    void Settle(CScoreToolHost& host) const override;

private:
    // Notes come from the mouse and the palette (input mode 0).
    bool MouseInput() const;
    // A note-input key: durations, accidentals, dots, triplets, chords and
    // rests; a keypad key by the keypad's table.
    void OnNoteInputKey(int key, bool keypad) const;
};
