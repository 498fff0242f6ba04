#pragma once

#include "editing/SymbolEditor.h"

class CPianoRollEventCtrl;
class CPianoRollModel;

// The piano roll's mouse editing: a press selects a note (Ctrl toggles one),
// grabs the selection, or takes a note's edge; a drag moves the note (its start
// on the 32nd grid under its left edge, its key from the lane under its top),
// moves the whole selection by the grabbed note's steps and keys (held so that
// no note leaves tick 0 or keys 0..127), resizes the note and the selection's
// same edges with it (10 pixels at least), or draws the rubber band whose
// release selects the notes it meets. The editor changes only the note
// symbols of the model; the view writes the changed notes back after the
// release (CPianoRollModel::CommitEdits). After a note-input click the view
// sets add mode, which the next release ends.
//
// It works in the window the view gives it (the band, the cursor, redrawing);
// points are the view's client coordinates, laid out in the model's scene and
// key lanes. User-interface thread only.
class CPianoRollSymbolEditor final : public CSymbolEditor {
public:
    CPianoRollSymbolEditor(CShellServices& services, CPianoRollModel& model);

    // The gesture's press, drag and release.
    void OnLButtonDown(int keyFlags, QPoint point) override;
    void OnMouseMove(int keyFlags, QPoint point) override;
    void OnLButtonUp(int keyFlags, QPoint point) override;
    // The cross in add mode, else the arrow.
    void UpdateCursor();

    // The click on a note: with Ctrl its selection toggles; without, it
    // becomes the only selected note and the note heard, and a press on its
    // body starts a move, on an edge a resize. Whether a note was under the point.
    bool SelectAtPoint(QPoint point, bool control);
    int CountSelected() const;
    bool HasSelection() const { return CountSelected() > 0; }
    // The first selected note and its index; null and -1 when none is.
    CPianoRollEventCtrl* FindFirstSelected(int* index = nullptr) const;
    // The note whose edge is being dragged, the note grabbed for a group move;
    // null when none is.
    const CPianoRollEventCtrl* ResizeNote() const { return m_resizeNote; }
    const CPianoRollEventCtrl* GrabbedNote() const { return m_grabbed; }

protected:
    // The roll's own handlers above replace the base protocol that asks these.
    int DeselectScope() const override { return 0; }
    const CSymbolRow* EditRow() override { return nullptr; }
    void InsertAddedSymbol(std::unique_ptr<CSymbolBase>) override {}
    void PickSymbolAt(int, int, int) override {}
    SymbolRef SymbolToMove(QPoint) override { return {}; }
    SymbolRef SymbolToResize(QPoint) override { return {}; }
    SymbolRef SymbolToFinishResize(QPoint) override { return {}; }
    void CommitMove(QPoint) override {}

private:
    const CSymbolScene& RollScene() const;
    // A press with more than one note selected, on the body of one of them.
    void GrabSelection(QPoint point);
    void MoveNotes(QPoint point);
    void ResizeNotes(QPoint point);
    void DragBand(QPoint point);
    void SelectInBand();
    void RedrawWindow() const;

    CPianoRollModel& m_model;
    CPianoRollEventCtrl* m_resizeNote = nullptr;
    CPianoRollEventCtrl* m_grabbed = nullptr;
    // Whether the press met a note: a Ctrl-press on one toggles it and starts
    // no band, whose release would select it again.
    bool m_pressMetNote = false;
};
