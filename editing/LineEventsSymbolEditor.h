#pragma once

#include "editing/SymbolEditor.h"

class CLineEventCtrl;
class CLineEventsModel;

// The controller lane's mouse editing of its values: a press on a value's
// line selects it (Ctrl toggles it instead) and takes its top, which the drag
// then moves, setting the value from the height and the tick from x; a press
// beside every line draws the rubber band, whose release selects the values it
// meets. A pitch bend is dragged over the whole value area, below its centre
// too; the other kinds stop just above their zero line. The editor changes
// only the model's lane values; the lane view writes them back after the
// release.
//
// It works in the window the view gives it (the band, the cursor, redrawing);
// points are the view's client coordinates, laid out in the model's scene and
// lane area. User-interface thread only.
class CLineEventsSymbolEditor final : public CSymbolEditor {
public:
    CLineEventsSymbolEditor(CShellServices& services, CNotationPainter& painter, CLineEventsModel& model);

    // The gesture's press, drag and release.
    void OnLButtonDown(int keyFlags, QPoint point) override;
    void OnMouseMove(int keyFlags, QPoint point) override;
    void OnLButtonUp(int keyFlags, QPoint point) override;

    // Every value under the point in turn: with Ctrl its selection toggles
    // and the editor stays idle; without, it becomes the only selected value
    // and the editor resizes it by the handle hit, so the last one hit wins.
    // Whether a value was under the point.
    bool HitSelect(QPoint point, int keyFlags);
    // Exactly the values whose line passes the point selected, the editor idle.
    void SelectAtPoint(QPoint point);
    // The first selected value and its index; null and -1 when none is.
    CLineEventCtrl* FindFirstSelected(int* index = nullptr) const;

protected:
    // The values lie in no row, and nothing is added to the lane by placing.
    int DeselectScope() const override { return 0; }
    const CSymbolRow* EditRow() override { return nullptr; }
    void InsertAddedSymbol(std::unique_ptr<CSymbolBase>) override {}
    void PickSymbolAt(int x, int y, int keyFlags) override;
    SymbolRef SymbolToMove(QPoint point) override;
    SymbolRef SymbolToResize(QPoint point) override;
    SymbolRef SymbolToFinishResize(QPoint point) override;
    // The values are the lane's editing state, changed where they are; the
    // view writes them back after the release.
    CSymbolBase* TakeSymbolForEdit(const SymbolRef& ref) override { return ref.symbol; }
    void CommitMove(QPoint) override {}
    // A band's release starts from no value selected.
    void RefreshDocument(int) override;
    void SelectSymbolsInBand(const platform::Rect& band) override;
    void BandReleased() override;

private:
    // The selected value's top (handle 2) follows the point; its bottom
    // (handle 7) is the zero line, which a value does not store.
    void DragValue(QPoint point);
    void DragBand(QPoint point);
    // The selected values on the grid, when it snaps.
    void SnapSelected();
    SymbolRef FirstSelectedRef() const;
    void RedrawWindow() const;

    CLineEventsModel& m_model;
    // The value a press took, as it was: several values and ticks share a
    // pixel, so one dragged back to where it was taken is given back its own.
    struct Taken {
        int value = 0;
        int tick = 0;
        platform::Rect bounds;
    };
    Taken m_taken;
};
