#pragma once

#include "editing/SymbolEditor.h"

// The symbol editor of the page view: it selects, moves and resizes the
// symbols of the current page and of the tracks shown on it, in the page
// view's client coordinates, and adds symbols to the current track relative to
// the selected row, or to the current page while new symbols go on the page.
// User-interface thread only.
class CPageSymbolEditor final : public CSymbolEditor {
public:
    using CSymbolEditor::CSymbolEditor;

    // Leaves add mode (the symbol to add stays held); without a button held
    // the symbol under the point is pressed on.
    void OnRButtonDown(int keyFlags, QPoint point);
    // Opens the property dialog of the selected symbol under the point; 1 when
    // a dialog was opened, else 0 (the view then shows its context menu).
    int EditSymbolAt(QPoint point);
    std::optional<QCursor> GetCursorAt(int x, int y) override;
    // The symbol under the point goes to PressOnSymbol with the row under it.
    void PickSymbolAt(int x, int y, int keyFlags) override;
    // Resizes a symbol by a handle in the row; nothing without a symbol or a
    // row, or for a free note placed on the page.
    void ResizeByHandle(int handle, CSymbolBase* symbol, const CSymbolRow* row, int x, int y);

protected:
    int DeselectScope() const override { return 1; }
    // The selected row of the current page.
    const CSymbolRow* EditRow() override;
    // A label stands with its horizontal centre and its upper quarter line on
    // the point.
    QPoint PlacementCorner(const CSymbolBase& symbol, QPoint point) const override;
    // A staff bracket clicked in a system of the current page spans its rows
    // as the system's instrument-group bracket does, at the clicked x.
    std::optional<platform::Rect> ClickPlacedRect(const CSymbolBase& symbol, QPoint point) const override;
    void InsertAddedSymbol(std::unique_ptr<CSymbolBase> symbol) override;
    SymbolRef SymbolToMove(QPoint point) override;
    SymbolRef SymbolToResize(QPoint point) override;
    SymbolRef SymbolToFinishResize(QPoint point) override;
    bool CanResize(const CSymbolBase& symbol, const CSymbolRow* row) const override;
    void CommitMove(QPoint point) override;

private:
    // The symbol a press in the page view drags: a title item under the point,
    // else the first selected symbol of the page or of the row under it.
    SymbolRef DraggedSymbolAt(QPoint point) const;
    // The row under the point as its symbols see it; null off the rows.
    const CSymbolRow* RowAt(QPoint point) const;
};
