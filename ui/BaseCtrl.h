#pragma once

#include <QBasicTimer>
#include <QFont>
#include <QPen>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cstdint>

class QPainter;
class QPaintEvent;

// The base of the program's custom-drawn controls (piano keyboards, the time
// ruler and the views built on it, font samples, plug-in controls). It paints in
// two layers: a background that changes seldom, drawn into a cached surface only
// when the cache is out of date, and a foreground drawn on every paint into a
// copy of that surface, which then reaches the window in one transfer. A control
// whose foreground alone changed (a playback cursor) repaints without redrawing
// its background, and the window is never seen half drawn.
//
// The cache is out of date after every paint unless the control clears the dirty
// flag first (RepaintForeground), when the size changed, or when the control
// forces a rebuild (RepaintAll). A rebuild nothing forced draws again only
// what the control names stale (StaleBackground) over the surface it holds. A hidden control gives its surface back (a
// view's is as large as the view) and rebuilds it when it next paints; so does
// a control that has not painted for kIdleReleaseMs while no mouse button is
// held (a playback cursor or a drag repaints far more often), as an idle window
// needs no surface of its own beside the window's backing store.
//
// Colours are COLORREF values (0x00BBGGRR).
class CBaseCtrl : public QWidget {
public:
    static constexpr int kIdleReleaseMs = 2000;

    explicit CBaseCtrl(QWidget* parent = nullptr);

    // Puts the control where a placeholder widget of a dialog sits: the same
    // geometry in the same parent, shown. The placeholder is deleted in every
    // case; its object name is not taken over, so the parent reaches the control
    // through the object. False when the placeholder has no parent to place the
    // control in.
    bool CreateInPlaceOf(QWidget* placeholder);

    // Each setter repaints the whole control at once when `redraw` is true.
    void SetBkColor(std::uint32_t colour, bool redraw);
    void SetTextColor(std::uint32_t colour, bool redraw);
    // Qt resolves every description to a font (a missing face is substituted),
    // so this succeeds whenever it is called.
    bool SetFont(const QFont& font, bool redraw);
    // The control font with another face, same size and weight.
    void SetFontFaceName(const QString& face, bool redraw);
    // Whether the control has painted, so that its drawing can be taken; it
    // stays so while the control is hidden and its surface is given back.
    bool HasSurface() const { return m_painted; }
    // Whether the background surface is held now.
    bool HoldsBackground() const { return !m_background.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    // Draws a new background surface at the client size.
    virtual void RebuildBackground();
    // What of the held surface a rebuild that nothing forced draws again: the
    // whole control, unless the control knows that less changed since it drew.
    virtual QRegion StaleBackground() { return rect(); }
    // What the control's own repaints cover: the whole control, less what a
    // control leaves to child widgets that repaint themselves (scroll bars).
    virtual QRegion OwnArea() const { return rect(); }
    // The painter holds the background colour fill, the line pen, the control
    // font and antialiasing. A painter draws text with its pen: text takes
    // TextColor().
    virtual void OnDrawBackground(QPainter& painter);
    // The background within the area alone, on a painter set up as above
    // whose surface holds no more than the area: by default all of it is drawn.
    virtual void OnDrawBackgroundPart(QPainter& painter, const QRect& area);
    // The painter works on a copy of the background and starts in its default
    // state (antialiased); nothing set up for the background is in effect.
    virtual void OnDrawForeground(QPainter& painter);

    // A synchronous repaint that reuses the cached background.
    void RepaintForeground();
    // A synchronous repaint that rebuilds the background even if the dirty flag
    // was cleared.
    void RepaintAll();
    // On the next paint Qt schedules, what StaleBackground names drawn again
    // even when the control repaints its foreground alone.
    void InvalidateStale();
    // The same rebuild on the next paint Qt schedules. Inside a resize a
    // synchronous repaint draws into a backing store about to be replaced, and
    // the newly exposed area stays blank on screen.
    void InvalidateAll();

    int GetDirtyFlag() const { return m_bDirty; }
    void SetDirtyFlag(int dirty) { m_bDirty = dirty; }
    int GetForceRebuildFlag() const { return m_bForceRebuild; }

    QColor TextColor() const;
    const QFont& ControlFont() const { return m_font; }
    // The control font's character height in pixels.
    int ControlFontHeight() const { return m_fontHeight; }

private:
    void RepaintIf(bool redraw);
    // The held surface drawn again within the stale area alone.
    void RedrawBackground(const QRegion& stale);
    // The fill, pen and font the background is drawn on.
    void PrepareBackground(QPainter& painter) const;
    // The surface goes; the next paint draws a new one.
    void ReleaseBackground();

    std::uint32_t m_clrText;
    std::uint32_t m_clrLine = 0;
    std::uint32_t m_clrBack = 0xD8E9EC;
    QPen m_pen;
    QRect m_rcClient;   // the client rectangle of the last rebuild
    int m_bDirty = 1;
    int m_bForceRebuild = 0;
    bool m_stalePending = false;
    QPixmap m_background;
    // Runs from the last paint while the surface is held.
    QBasicTimer m_idle;
    bool m_painted = false;
    QFont m_font;
    int m_fontHeight = 0;
};
