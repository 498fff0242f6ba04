#pragma once

#include "editing/SymbolEditor.h"

// The symbol editor of the scroll view, the strip of all visible tracks:
// symbols are placed without a row, selected with a press or a rubber band,
// the first selected symbol is moved and resized, and added symbols go into the
// current track. Moves and resizes follow the view's vertical scroll.
// User-interface thread only.
class CScrollSymbolEditor final : public CSymbolEditor {
public:
    using CSymbolEditor::CSymbolEditor;

    // Selects exactly the symbols whose body is under the point and leaves add
    // mode (the symbol to add stays held).
    void OnRButtonDown(int keyFlags, QPoint point);
    // Opens the property dialog of the first selected symbol; 1 when a dialog
    // was opened. A symbol of another track makes that track current first and
    // gives 0, so that the next request opens it.
    int EditSelectedSymbol();
    std::optional<QCursor> GetCursorAt(int x, int y) override;
    // The cursor of the symbols of the track row under the point.
    std::optional<QCursor> GetSymbolCursorAt(int x, int y);
    // The symbol under the point goes to PressOnSymbol; its track becomes current.
    void PickSymbolAt(int x, int y, int keyFlags) override;
    void OnLButtonUp(int keyFlags, QPoint point) override;

protected:
    int DeselectScope() const override { return 0; }
    const CSymbolRow* EditRow() override { return nullptr; }
    void InsertAddedSymbol(std::unique_ptr<CSymbolBase> symbol) override;
    QPoint DragPoint(QPoint point) const override;
    SymbolRef SymbolToMove(QPoint point) override;
    SymbolRef SymbolToResize(QPoint point) override;
    SymbolRef SymbolToFinishResize(QPoint point) override;
    bool LandsNegativeHeightOnPoint() const override { return true; }
    void CommitMove(QPoint point) override;
    void BandMoved() override;
    void BandReleased() override;

private:
    SymbolRef FirstSelectedSymbol() const;
};
