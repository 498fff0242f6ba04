#pragma once

#include "platform/Rect.h"
#include "render/EmptyScoreHost.h"

#include <QCursor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CMusicScore;
class CSongEdit;
class CSymbolBase;
class CShellServices;
class CSymbolEditorWindow;
class CSymbolRow;
namespace gdi {
class CDcState;
}
namespace midi {
class CMidiTrack;
}

// The mouse editing layer of a score view: selecting score symbols with a press
// or a rubber band, moving and resizing them, and adding the symbol the symbol
// tools hand over. It works on the symbols of the visible tracks of the live
// song and on the page symbols, through the window its view gives it; it owns
// only the symbol waiting to be added.
//
// The press, move and release handlers run one protocol; the concrete editors
// of the page view and the scroll view settle its choices (which symbol a
// gesture acts on, where an added symbol goes, how a move is committed).
//
// Tracks are shared with the undo snapshots: a gesture takes a track for
// editing the first time it changes one of its symbols, and the release records
// the change as one undo step, so the snapshots never change. The gesture's
// edit is the document's lasting edit, so that an edit begun meanwhile finds
// the drag recorded before it, and a recording waits for its end.
// User-interface thread only.
class CSymbolEditor {
public:
    enum Mode : int {
        kModeIdle = 0,
        kModeBand = 1,
        kModeMove = 2,
        kModeResize = 3,
        kModeAdd = 4,
        kModeResizePage = 5,
    };
    // The key flags of a mouse message.
    enum KeyFlag : int { kLeftButton = 0x0001, kRightButton = 0x0002, kShiftKey = 0x0004, kControlKey = 0x0008 };
    // Sub-mode after a glyph or self-defined symbol was placed.
    static constexpr int kSubModePlaced = 1;

    // What the editor can be switched to. The program keeps the defaults: it
    // never snaps, clamps, shows grabbable page handles or keeps adding.
    struct Settings {
        bool keepAdding = false;
        std::uint32_t pageColour = 0xFFFFFF;
        std::uint32_t outerColour = 0xA0A0A0;
        // Width of the bands along the page's right and bottom edges in which a
        // press looks for a page handle.
        int gripWidth = 10;
        bool pageHandlesEnabled = false;
        bool snapToGrid = false;
        int gridStepX = 8;
        int gridStepY = 8;
        // Kept for DrawGrid, which draws no grid.
        std::uint32_t gridColour = 0xC0C0C0;
        std::uint32_t marginPenColour = 0xFF8080;
        // Page margins in pixels at zoom 1.
        int marginLeft = 8;
        int marginTop = 8;
        int marginRight = 8;
        int marginBottom = 16;
        // 0 no clamping, 1 inside the client area, 2 inside the margins.
        int clampMode = 0;
        int handleWidth = 4;
        int handleHeight = 4;
    };

    // A symbol a gesture acts on, with its track and its index in the track's
    // list (both -1 for a symbol of no track).
    struct SymbolRef {
        CSymbolBase* symbol = nullptr;
        int track = -1;
        int index = -1;
    };

    // Until a window is given, the editor's context is one of no song and no
    // views that draws through the painter.
    CSymbolEditor(CShellServices& services, CNotationPainter& painter);
    virtual ~CSymbolEditor();
    CSymbolEditor(const CSymbolEditor&) = delete;
    CSymbolEditor& operator=(const CSymbolEditor&) = delete;

    // The view gives its window when it attaches to the song (null takes it away).
    void SetWindow(CSymbolEditorWindow* window) { m_window = window; }
    // The scene the symbols are edited in: the window's drawing context's.
    const CSymbolScene& Scene() const;
    Settings& GetSettings() { return m_settings; }

    // Band emptied, mode 0, zoom 1, grab offset 0, add disarmed, the symbol to
    // add dropped; both scroll positions 0.
    virtual void Reset();
    virtual void Draw(gdi::CDcState& dc, const QRect& rect);
    // Deselects the track symbols, fills the page and draws the symbols.
    virtual void Paint(gdi::CDcState& dc, const QRect& rect, double zoom);
    virtual void FillOuterArea(gdi::CDcState& dc, const QRect& rect);
    virtual void FillPageArea(gdi::CDcState& dc, const QRect& rect);
    // Draws nothing: the editors show no grid, even while they snap to one.
    virtual void DrawGrid(gdi::CDcState& dc, int left, int top, int right, int bottom, double zoom);
    // A guide line for each margin that is not 0.
    virtual void DrawMarginLines(gdi::CDcState& dc, int left, int top, int right, int bottom, double zoom);
    // Every symbol of every visible track at its bounds.
    virtual void DrawSymbols(gdi::CDcState& dc, double zoom);
    virtual void DrawSizeHandles(gdi::CDcState& dc);
    virtual void SetSymbolRect(CSymbolBase& symbol, const platform::Rect& rect);
    // Takes the symbol the next press places; null disarms adding, except
    // while the bar-line tool is armed, which keeps the editor adding.
    virtual void SetAddSymbol(std::unique_ptr<CSymbolBase> symbol);
    virtual void SelectAll();
    // Deselects every symbol of the visible tracks; with withPage also the
    // title block's items and the current page's symbols.
    virtual void RefreshDocument(int withPage);
    // 9 down to 2 for the page handle under the point, 1 on the page, 0 off it.
    virtual int HitTestPageHandles(int x, int y) const;
    virtual platform::Rect GetPageHandleRect(int handle) const;
    // The cursor for a point; none means the arrow.
    virtual std::optional<QCursor> GetCursorAt(int x, int y);
    virtual Qt::CursorShape GetSizeCursor(int handle) const;
    virtual void SetMode(int mode, int subMode);
    virtual int GetMode() const { return m_mode; }
    // Still owned by the editor.
    virtual CSymbolBase* GetAddSymbol() const { return m_addSymbol.get(); }
    // Negative positions become 0.
    virtual void SetHScrollPos(int pos);
    virtual void SetVScrollPos(int pos);

    QSize GetClientSize() const;
    double GetZoom() const { return m_zoom; }
    QSize GetMinPageSize() const { return {0, 0}; }
    int IsPageSizeLocked() const { return 0; }
    int SnapX(int x) const;
    int SnapY(int y) const;
    void ClampPoint(double& x, double& y) const;
    void ClampRect(double& left, double& top, double& right, double& bottom) const;
    bool IsOutsideEditArea(int x, int y) const;
    void AdjustToEditArea(int& dx, int& dy) const;
    // Scrolls by 10 pixels towards a point outside the client area; the
    // distances actually scrolled.
    QPoint AutoScroll(int x, int y);
    int ScrollHorizontally(int distance);
    int ScrollVertically(int distance);
    // Shows the cursor of the last point; reports the message handled.
    bool OnSetCursor();
    // A press on a symbol: Ctrl toggles its selection and never drags; else it
    // becomes the only selected symbol and a press on its body starts a move,
    // on a handle a resize. The symbol's selected flag.
    int PressOnSymbol(CSymbolBase* symbol, int x, int y, int keyFlags, const CSymbolRow* row);
    // Selects the current track's symbols whose tick lies in [from, to).
    void SelectSymbolsInRange(int from, int to);
    // The track's symbols of a row part (1 numbered notation, 2 staff) that
    // show in the scroll view.
    void DrawRowPartSymbols(gdi::CDcState& dc, midi::CMidiTrack& track, int part);
    static void NormalizeRect(platform::Rect& rect);

    // The mouse protocol.
    virtual void OnLButtonDown(int keyFlags, QPoint point);
    virtual void OnMouseMove(int keyFlags, QPoint point);
    virtual void OnLButtonUp(int keyFlags, QPoint point);

    int GetSubMode() const { return m_subMode; }
    bool IsAddArmed() const { return m_addArmed; }
    // Press point (left, top) and far corner (right, bottom), not normalised.
    const platform::Rect& GetBand() const { return m_band; }
    QPoint GetGrabOffset() const { return m_grabOffset; }
    bool IsInPageHandleZone() const { return m_pageHandleZone; }

protected:
    // The application state's services the editor works on.
    CShellServices& Services() const { return m_services; }
    // The choices of the concrete editors.
    // The argument of the deselection of an adding press and of a band.
    virtual int DeselectScope() const = 0;
    // The row symbols are placed, moved and resized in; null for none.
    virtual const CSymbolRow* EditRow() = 0;
    // The top-left corner of an added symbol for the click point: glyph and
    // self-defined symbols centred on it, others at it.
    virtual QPoint PlacementCorner(const CSymbolBase& symbol, QPoint point) const;
    // The whole rectangle of an added symbol that a click places complete, with
    // no drag to size it; none for one the drag that follows sizes.
    virtual std::optional<platform::Rect> ClickPlacedRect(const CSymbolBase& symbol, QPoint point) const {
        (void)symbol;
        (void)point;
        return std::nullopt;
    }
    // Adds the placed copy of the symbol to add to the song, selected.
    virtual void InsertAddedSymbol(std::unique_ptr<CSymbolBase> symbol) = 0;
    // The symbol under a press in mode 0 goes to PressOnSymbol.
    virtual void PickSymbolAt(int x, int y, int keyFlags) = 0;
    // The point a drag moves or resizes to, from the window's point.
    virtual QPoint DragPoint(QPoint point) const { return point; }
    virtual SymbolRef SymbolToMove(QPoint point) = 0;
    virtual SymbolRef SymbolToResize(QPoint point) = 0;
    virtual SymbolRef SymbolToFinishResize(QPoint point) = 0;
    // Whether a drag may resize the symbol in the row.
    virtual bool CanResize(const CSymbolBase& symbol, const CSymbolRow* row) const {
        (void)symbol;
        (void)row;
        return true;
    }
    // Makes a finished move part of the undo history.
    virtual void CommitMove(QPoint point) = 0;
    // Whether a moved symbol of negative height (its bottom above its top)
    // lands its bottom edge on the point.
    virtual bool LandsNegativeHeightOnPoint() const { return false; }
    // The band changed while the button is held.
    virtual void BandMoved() {}
    virtual void BandReleased() {}
    // Selects what the released band meets (normalised, a click's grown by 1).
    virtual void SelectSymbolsInBand(const platform::Rect& band);
    // The released band: the scope deselected, then what the band meets selected.
    void FinishBand();

    // The resize of one symbol by a handle, with its size limits.
    void ResizeByHandleLimits(int handle, CSymbolBase& symbol, const CSymbolRow* row, double x, double y) const;
    // Over the symbol with its bounds: the cursor of the handle under the point
    // when the symbol is selected, of its body when not; none off the symbol.
    std::optional<QCursor> CursorOverSymbol(const CSymbolBase& symbol, QPoint point,
                                            const platform::Rect& bounds) const;
    // The size cursor of the page handle under the point, after a press in a
    // grip band; none elsewhere.
    std::optional<QCursor> PageHandleCursorAt(int x, int y) const;
    // Inserts an added symbol into a copy of the current track, as one undo
    // step, and selects it there.
    void InsertIntoCurrentTrack(std::unique_ptr<CSymbolBase> symbol);
    // The live song, or null.
    CMusicScore* Song() const;
    // The window's drawing context; one of no song while the editor has no window.
    CDrawContext& DrawContext() const;
    // The track for this gesture's changes: the first call of a gesture
    // replaces it by a copy for editing. Null for an index outside the song.
    midi::CMidiTrack* TakeTrackForEdit(int track);
    // The symbol as it is in the track taken for editing; a symbol of no track
    // is changed where it is, as a change of the song's pages.
    virtual CSymbolBase* TakeSymbolForEdit(const SymbolRef& ref);
    // Commits the gesture's edit: one undo step, the song modified, the views
    // refreshed (at once, or when the caller's notify-once batch ends: rows do
    // not survive a refresh).
    void RecordEditStep();
    // The first selected symbol of each visible track, in track order.
    std::vector<SymbolRef> FirstSelectedOfEachTrack() const;
    // Opens the property dialog of a track's symbol on a copy; on confirmation
    // the track is taken for editing and its symbol takes the copy's content,
    // as one undo step. A symbol of no track takes the content where it is.
    // Whether the dialog confirmed.
    bool EditOnCopy(const SymbolRef& ref);

    CShellServices& m_services;
    CSymbolEditorWindow* m_window = nullptr;
    int m_mode = kModeIdle;
    int m_subMode = 0;
    bool m_addArmed = false;
    bool m_pageHandleZone = false;
    QPoint m_lastPoint;
    QPoint m_pressPoint;
    double m_zoom = 1.0;
    platform::Rect m_band;
    QPoint m_grabOffset;
    Settings m_settings;
    // Whether the press met a symbol: a Ctrl-press on one toggles it and
    // starts no band, whose release would replace the selection again.
    bool m_pressMetSymbol = false;

private:
    void PressInAddMode(QPoint point, bool& done);
    void MoveSymbol(int x, int y);
    void FinishResize(QPoint point);
    // Ends a gesture that changed tracks without an undo step of its own.
    void EndGestureEdit();
    void Redraw() const;

    std::unique_ptr<CSymbolBase> m_addSymbol;
    mutable CDetachedDrawContext m_detached;
    // The gesture's edit of the open song: the document's lasting edit, held
    // by the editor from its first change until the step is recorded or the
    // gesture ends; null without a document. Whether a symbol was changed
    // since the last step.
    CSongEdit* GestureEdit();
    // Drops the gesture's edit when the editor holds it.
    void DropGestureEdit();
    bool m_unrecordedChange = false;
};
