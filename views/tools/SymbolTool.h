#pragma once

#include "views/tools/ScoreTool.h"

// Symbol adding: a press hands the symbol editor the palette's symbol to place
// (or a symbol to select and move), a click on a note lists it for smart
// adding, and the palette's shortcut keys choose a symbol and add it to the
// listed notes.
class CSymbolTool : public CScoreTool {
public:
    using CScoreTool::CScoreTool;
    int OnKey(ScoreKeyAction action, const ScoreKeyPress& press) const override;

protected:
    PressEnd Pressed(CScoreToolHost& host, const ScoreMouseEvent& event, bool trackChanged) const final;
    void Released(CScoreToolHost& host, const ScoreMouseEvent& event) const final;
    void DoubleClicked(CScoreToolHost& host, const ScoreMouseEvent& event) const final;
    void Moved(CScoreToolHost& host, const ScoreMouseEvent& event) const final;
    std::optional<QCursor> CursorAt(CScoreToolHost& host, QPoint point) const final;
    void RightPressed(CScoreToolHost& host, const ScoreMouseEvent& event) const final;
    void RightReleased(CScoreToolHost& host, const ScoreMouseEvent& event) const final;
    // What a press on the score places: the symbol editor's press.
    virtual void PlaceAt(CScoreToolHost& host, const ScoreMouseEvent& event) const;

private:
    // The palette's shortcut key, and the chosen symbol added to the listed
    // notes on Space or its shortcut. A palette failure leaves the key
    // without effect.
    void OnPaletteKey(int key) const;
};

// The bar-line tool, armed from the palette in symbol adding: the next press
// sets the palette's bar line at the bar grid's point under it, as one edit,
// and disarms the tool.
class CBarLineTool final : public CSymbolTool {
public:
    using CSymbolTool::CSymbolTool;

protected:
    void PlaceAt(CScoreToolHost& host, const ScoreMouseEvent& event) const override;
};
