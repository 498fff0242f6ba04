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
    CPianoRollSymbolEditor(CShellServices& services, CNotationPainter& painter, CPianoRollModel& model);

    // The gesture's press, drag and release.
    void OnLButtonDown(int keyFlags, QPoint point) override;
    void OnMouseMove(int keyFlags, QPoint point) override;
    void OnLButtonUp(int keyFlags, QPoint point) override;
    // The same gesture run by the base editor's protocol over the notes: it
    // moves and resizes the first selected note alone, and a press in the
    // page's grip bands takes a page handle when the settings show them.
    void OnMouseDownPageAware(int keyFlags, QPoint point);
    void OnMouseMovePageAware(int keyFlags, QPoint point);
    void OnMouseUpSnapAware(int keyFlags, QPoint point);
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
    // The first selected note, else the last note; null when there is none.
    CPianoRollEventCtrl* GetFirstSelected() const;
    // The note whose edge is being dragged, the note grabbed for a group move;
    // null when none is.
    const CPianoRollEventCtrl* ResizeNote() const { return m_resizeNote; }
    const CPianoRollEventCtrl* GrabbedNote() const { return m_grabbed; }

protected:
    // The notes lie in no row and wait for no added symbol: a note-input
    // click puts its note in itself.
    int DeselectScope() const override { return 0; }
    const CSymbolRow* EditRow() override { return nullptr; }
    void InsertAddedSymbol(std::unique_ptr<CSymbolBase>) override {}
    // The roll's document is its notes.
    void RefreshDocument(int withPage) override;
    void PickSymbolAt(int x, int y, int keyFlags) override;
    SymbolRef SymbolToMove(QPoint point) override;
    SymbolRef SymbolToResize(QPoint point) override;
    SymbolRef SymbolToFinishResize(QPoint point) override;
    // The notes are the roll's editing state, changed where they are; the
    // view writes them back after the release.
    CSymbolBase* TakeSymbolForEdit(const SymbolRef& ref) override;
    // The moved notes land on the grid when it snaps.
    void CommitMove(QPoint point) override;
    void BandMoved() override { ShowBand(); }
    void BandReleased() override;
    void SelectSymbolsInBand(const platform::Rect& band) override;

private:
    const CSymbolScene& RollScene() const;
    // A press with more than one note selected, on the body of one of them.
    void GrabSelection(QPoint point);
    void MoveNotes(QPoint point);
    void ResizeNotes(QPoint point);
    void DragBand(QPoint point);
    void ShowBand() const;
    void SelectInBand();
    // The note a resize acts on: the one whose edge was taken, else the
    // first selected; its index in the notes.
    SymbolRef NoteToResize() const;
    void RedrawWindow() const;

    CPianoRollModel& m_model;
    CPianoRollEventCtrl* m_resizeNote = nullptr;
    CPianoRollEventCtrl* m_grabbed = nullptr;
};
