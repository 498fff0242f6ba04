#pragma once

#include <QCursor>
#include <QRect>
#include <QSize>
#include <Qt>

class CDrawContext;
class QObject;

// The window a symbol editor works in, as the view that hosts the editor gives
// it: the client area, the two scroll positions, redrawing, the mouse cursor and
// the rubber band. All points the editor handles are in this window's client
// coordinates. The view implements it over its widget (the band with a
// QRubberBand); the editor never touches a widget itself.
// User-interface thread only.
class CSymbolEditorWindow {
public:
    virtual ~CSymbolEditorWindow() = default;

    virtual QSize GetClientSize() const = 0;
    virtual int GetHScrollPos() const = 0;
    virtual int GetVScrollPos() const = 0;
    // Sets the position (the window keeps it inside its range) and redraws the
    // scroll bar.
    virtual void SetHScrollPos(int pos) = 0;
    virtual void SetVScrollPos(int pos) = 0;
    // Whether the content is larger than the client area in that direction, so
    // that scrolling can move it.
    virtual bool CanScrollHorizontally() const = 0;
    virtual bool CanScrollVertically() const = 0;
    virtual void Redraw() = 0;
    virtual void SetCursor(const QCursor& cursor) = 0;
    // The rubber band: shown at (or moved to) a normalised rectangle, or hidden.
    virtual void ShowBand(const QRect& band) = 0;
    virtual void HideBand() = 0;
    // The parent of the property dialogs the editor opens.
    virtual QObject* DialogParent() = 0;
    // The drawing context the window shows the song through, in which the
    // editor finds what lies under a point.
    virtual CDrawContext& DrawContext() const = 0;
};

// A window whose content never scrolls: both positions stay 0.
class CUnscrolledEditorWindow : public CSymbolEditorWindow {
public:
    int GetHScrollPos() const override { return 0; }
    int GetVScrollPos() const override { return 0; }
    void SetHScrollPos(int) override {}
    void SetVScrollPos(int) override {}
    bool CanScrollHorizontally() const override { return false; }
    bool CanScrollVertically() const override { return false; }
};
