#pragma once

#include "editing/PianoRollSymbolEditor.h"
#include "editing/SymbolEditorWindow.h"
#include "render/PianoKeyColumn.h"
#include "shell/ScoreViewPeers.h"
#include "views/BarScrollPeer.h"
#include "views/TimeRulerCtrl.h"
#include "views/ViewScrollBars.h"

#include <QRect>

#include <cstdint>

class CPianoRollModel;

// The piano roll: the current track's notes as bars in the lanes of a
// vertical piano keyboard (the key column along the left edge, which fixes
// the vertical geometry), under the measure grid of the scroll view, with
// the play line and, in note input, the numbered note a click would enter
// under the pointer.
//
// Horizontally it scrolls in bars together with the scroll view (its first
// visible bar is always the bar grid's origin); vertically in pixels, from
// kInitialVertPos. Lanes, grid, notes and keys are the cached background; the
// play line, the rubber band, the input line and the ghost note are drawn
// over it on every paint, so that following playback repaints only them.
//
// Threads as its base says: OnTick runs on the timer thread and only posts;
// everything else is the user-interface thread's. The key column's listener
// list has its own lock (see CPianoKeyColumn).
class CPianoRollViewCtrl final : public CTimeRulerCtrl,
                                 public CSymbolEditorWindow,
                                 public CBarScrollPeer,
                                 public CPianoRollSelection {
public:
    // What a failure while following playback is shown with.
    static constexpr const char* kRollTickErrorText = "OnTickByPianoRollViewCtrl error!";
    // Where the notes start: right of the key column.
    static constexpr int kNoteAreaX = CPianoKeyColumn::kKeyLength;
    static constexpr int kInitialVertPos = 450;
    // Bars per page of the horizontal scroll bar; pixels per line and page of
    // the vertical one.
    static constexpr int kHPage = 4;
    static constexpr int kVLine = 10;
    static constexpr int kVPage = 128;
    static constexpr std::uint32_t kBackground = 0xF2F0E1;
    // The play line and the input line.
    static constexpr std::uint32_t kLineColour = 0x212328;
    // The rubber band's outline.
    static constexpr std::uint32_t kBandColour = 0x0000FF;

    // The notes are the model's, which outlives the view; the view lays them
    // out in its scene and lanes.
    CPianoRollViewCtrl(CShellServices& services, CNotationPainter& painter, midi::CPlaybackEngine& engine,
                       CPianoRollModel& model, CMeasureWidthPopup& measureWidth, const RunOut& runOut,
                       QWidget* parent = nullptr);
    // The model's notes leave the view's lanes.
    ~CPianoRollViewCtrl() override;
    CPianoRollViewCtrl(const CPianoRollViewCtrl&) = delete;
    CPianoRollViewCtrl& operator=(const CPianoRollViewCtrl&) = delete;

    // The key column over the range, held keys in the colour, across the
    // client width; both scroll bars follow. Whether the column is built.
    bool SetLayout(int lowKey, int highKey, std::uint32_t pressColour);
    CPianoKeyColumn& Keys() { return m_keys; }
    const CPianoKeyColumn& Keys() const { return m_keys; }

    // The notes again from the current track, drawn on the next paint;
    // nothing while the roll is not shown.
    void UpdateFromTrack();
    // Drawn again at once: the cached background too when rebuild is set,
    // else only what lies over it.
    void Redraw(bool rebuild);
    CPianoRollSymbolEditor& Editor() { return m_editor; }

    // Scrolling. The first visible bar is the bar grid's origin.
    int GetFirstVisibleBar() const;
    int GetVertScrollPos() const { return m_vertPos; }
    // A bar scroll of the roll's own: held in 0 .. range less 3 and below the
    // bar count, the grid's origin, and the scroll view follows.
    void ScrollToBar(int bar);
    // The scroll view scrolled: shown from the bar, without telling it back.
    void FollowBarScroll(int bar) override;
    // The view that scrolls in bars with the roll (the scroll view); null for
    // none (not owned).
    void SetBarScrollPeer(CBarScrollPeer* peer) { m_barPeer = peer; }
    // The scroll view showed the strip from another bar by itself (the play
    // position, the cursor): the roll follows the grid's origin on its next paint.
    void FollowGridOrigin();
    // A pixel scroll, held in the vertical range.
    void ScrollVertically(int position);
    // The scroll bars from the bar grid and the key column.
    void UpdateScrollBars();

    // The tick and x the play line was last drawn at.
    int GetPlayLineX() const { return m_playLineX; }
    int GetPlaybackTick() const { return m_playbackTick; }
    // The rubber band outlined over the notes; empty for none.
    QRect GetRubberBand() const { return m_rubberBand; }

    // CPianoRollSelection: Up and Down here and in the score views: the notes
    // rebuilt from the current track, the selected ones moved, one undo step.
    void TransposeSelection(int semitones) override;
    // Every note selected, and drawn so.
    void SelectAll();

    // What the two layers paint, onto any surface (a recording for tests).
    void PaintBackground(gdi::CDcState& dc);
    void PaintForeground(gdi::CDcState& dc);
    // CSymbolEditorWindow: the client area less the scroll bars, scrolled in
    // bars and pixels; the editor's band is the rubber band drawn in red.
    QSize GetClientSize() const override;
    int GetHScrollPos() const override { return GetFirstVisibleBar(); }
    int GetVScrollPos() const override { return m_vertPos; }
    void SetHScrollPos(int pos) override { ScrollToBar(pos); }
    void SetVScrollPos(int pos) override { ScrollVertically(pos); }
    bool CanScrollHorizontally() const override { return true; }
    bool CanScrollVertically() const override { return m_bars.CanScrollVertically(); }
    void Redraw() override { Redraw(true); }
    void SetCursor(const QCursor& cursor) override { setCursor(cursor); }
    void ShowBand(const QRect& band) override;
    void HideBand() override;
    QObject* DialogParent() override { return this; }
    CDrawContext& DrawContext() const override { return CTimeRulerCtrl::DrawContext(); }

protected:
    void FollowPosition(int tick) override;
    void OnSongFinished() override;
    QString TickErrorText() const override { return QString::fromLatin1(kRollTickErrorText); }
    QRegion OwnArea() const override { return m_bars.OwnArea(); }
    void OnDrawBackground(QPainter& painter) override;
    void OnDrawForeground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    // Shown ("钢琴卷帘"): the notes of the track as it is now.
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void AttachEditor() override { m_editor.SetWindow(this); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Shows the strip from the bar, held as ScrollToBar says; the bar shown,
    // -1 without a song.
    int ShowBar(int bar);
    void SetBarsQuietly(int horizontal, int vertical);
    // The x of the cursor, and of the first visible bar.
    int CursorX() const;
    int FirstBarX() const;
    // The key of the lane (or key) under the point held down, the one held
    // before told it went up; all keys let go.
    void PressKeyAt(QPoint point);
    void ReleaseKeys();
    void DrawVerticalLine(gdi::CDcState& dc, int x) const;
    // The model, its notes laid out in this view's scene and lanes.
    CPianoRollModel& Model() const;
    // A press, drag and release by work mode: the editor's gestures or the
    // notes' operations of the mode.
    void OnLButtonDown(int keyFlags, QPoint point);
    void OnMouseMove(int keyFlags, QPoint point);
    void OnLButtonUp(int keyFlags, QPoint point);
    // The controller lane rebuilt, so that the velocity lane shows the notes
    // selected here (it does nothing while the lane is hidden).
    void ShowSelectionInLane();
    // The cursor of the work mode at the point: the pen in note input with the
    // mouse, the eraser in delete mode (crossed over a note).
    void UpdateCursor(QPoint point);
    // The numbered note a click at the pointer would enter, at x.
    void DrawInputCursor(gdi::CDcState& dc, int x) const;

    CPianoKeyColumn m_keys;
    CPianoRollModel& m_model;
    // Moving on in note input ends its pending change.
    CMeasureWidthPopup& m_measureWidth;
    CPianoRollSymbolEditor m_editor;
    // Bars across, kVLine and kVPage pixels down.
    CViewScrollBars m_bars;
    CBarScrollPeer* m_barPeer = nullptr;
    int m_vertPos = kInitialVertPos;
    int m_playbackTick = 0;
    int m_playLineX = kNoteAreaX;
    // The index of the key held down on the column; -1 for none.
    int m_pressedIndex = -1;
    // The pointer in note input; y 0 while none.
    QPoint m_mouse;
    QRect m_rubberBand;
    // The first bar of the cached background.
    int m_drawnFirstBar = -1;
};
