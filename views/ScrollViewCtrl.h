#pragma once

#include "editing/ScrollSymbolEditor.h"
#include "editing/SymbolEditorWindow.h"
#include "views/BarScrollPeer.h"
#include "views/ScrollRangeDrag.h"
#include "views/ScrollRowPainter.h"
#include "views/ScrollRowsDamage.h"
#include "views/ScrollViewMarks.h"
#include "views/ScoreViewServices.h"
#include "views/TimeRulerCtrl.h"
#include "views/ViewScrollBars.h"
#include "views/tools/ScoreToolHost.h"
#include "views/tools/ScoreToolMouse.h"

#include <QRect>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

class CChordLane;
class CScoreForm;
class CStyleToolbarWindow;
class CScoreTools;
class QRubberBand;
class QScrollBar;

// The scroll view: the song as one continuous strip. Every visible track is a
// row (numbered notation, staff, or both stacked, by the score type) and the
// rows stand one under the other in the order of the visible-track list, bars
// running left to right from the first visible bar. The time ruler band lies
// across the top (y below kRulerBand) and a header column with each track's
// number, name, key and time signature along the left edge (x below
// kTimeAxisOffset). It is where notes are put in, symbols placed, notes
// selected and deleted, and where a play line follows playback.
//
// Horizontally it scrolls in bars (the first visible bar, mirrored in the bar
// grid's origin), vertically in pixels; the two scroll bars are its own, along
// its right and bottom edges, outside its client area.
//
// The mouse goes to the tool of the work mode, which the view hosts.
//
// Threads as its base says: OnTick runs on the timer thread and reads only the
// editing-view flag; everything else is the user-interface thread's.
class CScrollViewCtrl final : public CTimeRulerCtrl,
                              public CSymbolEditorWindow,
                              public CScoreToolHost,
                              public CBarScrollPeer {
public:
    // The ruler band's height.
    static constexpr int kRulerBand = 32;
    // What a failure while following playback is shown with.
    static constexpr const char* kScrollTickErrorText = "OnTickByScrollViewCtrl error!";
    // Pixels per wheel notch, per line and per page of the vertical scroll bar.
    static constexpr int kWheelStep = 40;
    static constexpr int kVLine = 10;
    static constexpr int kVPage = 40;
    // Bars per page of the horizontal scroll bar.
    static constexpr int kHPage = 4;

    // Where the pointer is: the header column under the ruler band, the band,
    // or the score area.
    enum MouseZone : int { kZoneHeader = 0, kZoneRuler = 1, kZoneScore = 2 };

    // The tools the mouse goes to and the peers outlive the view.
    CScrollViewCtrl(CShellServices& services, CNotationPainter& painter, midi::CPlaybackEngine& engine,
                    const CScoreTools& tools, const ScoreViewServices& peers, QWidget* parent = nullptr);

    // Timer thread: posts the tick message only while the scroll view is the
    // editing view.
    void OnTick(midi::CMMTimer& timer) override;
    // User-interface thread: whether the scroll view is the editing view.
    void SetEditingView(bool shown) { m_isEditingView = shown; }
    // The form that hosts the view, for its tool buttons and tempo box; null
    // for none (not owned).
    void SetForm(CScoreForm* form) { m_form = form; }

    // The rows and ruler drawn again whole at once; the scroll bars follow the
    // grid's bar count and the rows' height, and the first visible bar the
    // grid's origin, which the painting may have clamped.
    void Redraw() override;
    // The same on the next paint: for resizes (see CBaseCtrl::InvalidateAll),
    // and so that the redraws one event asks for come to one paint.
    void RedrawLater();
    // The marks of the cursor and note input drawn again on the next paint:
    // they lie over the rows, which stay drawn unless something else made them stale.
    void RedrawMarksLater() { update(OwnArea()); }
    // An edit changed the notes of these tracks alone: on the next paint their
    // rows are drawn again over the cached drawing when every row stands where
    // it was drawn; else, as after RedrawLater, all of it.
    void RedrawEditedTracks(const std::vector<int>& tracks);
    // The area the next paint draws again when less than the whole view (see
    // CScrollRowsDamage::StaleArea); the rows are laid out for it.
    std::optional<QRegion> StaleRowsArea();
    // The refresh after an edit: the current track's analysis (1) or every
    // visible track's (0), then both views.
    void RefreshAllViews(int currentOnly);
    // The tone-colour dialog of the current track at the cursor; nothing
    // without a current track.
    void OnTrackSound();
    // Puts the cursor at (bar, beat, step); when its x falls outside the view
    // the bar becomes the first visible one. Nothing at all when any of the
    // three is negative.
    void ScrollToPosition(int bar, int beat, int step, int refresh);
    // Back to the top.
    void ResetVScroll();
    // The vertical range for the rows as they are laid out, without a repaint.
    void UpdateVScrollBar();
    // The one row layout (see LayoutScrollTrackRows), with the rows frozen while
    // notes or a range are dragged; returns the bottom of the rows.
    int LayoutTrackRows(int scrollPosition, int top);

    // The cached background: the header column, the rows and the ruler band;
    // with an area, only what reaches into it.
    void PaintBackground(gdi::CDcState& dc, const QRect* area = nullptr);
    // The row painter, with the visible bars and tracks of the last painting.
    const CScrollRowPainter& GetRowPainter() const { return m_rows; }

    // The first visible bar and the vertical position in pixels.
    int GetFirstVisibleBar() const { return GetHorzScrollPos(); }
    int GetVertScrollPos() const { return m_vertPos; }
    // A bar scroll as the scroll bar makes it: to the bar, held in 0 .. range
    // less 3 and below the bar count; the bar-scroll peer follows.
    void ScrollToBar(int bar);
    // Scrolled to the bar, or on to the tick's bar when the view does not show
    // the tick from there (a negative tick: the bar alone).
    void ScrollToBarShowing(int bar, int tick);
    // The view that scrolls in bars with this one (the piano roll); null for
    // none (not owned).
    void SetBarScrollPeer(CBarScrollPeer* peer) { m_barPeer = peer; }
    // The peer scrolled: the strip shown from the grid's origin, without
    // telling the peer back.
    void FollowBarScroll(int bar) override;
    // A pixel scroll, held in the vertical range.
    void ScrollVertically(int position);
    // Following the play position: whether the next repaint rebuilds the rows,
    // and the strip shown from the bar (the grid's origin already there), at
    // once unless a whole redraw is already due.
    void SetFullRepaint(bool full) { SetDirtyFlag(full ? 1 : 0); }
    void ShowFromBar(int bar);

    // The chord strip drawn in the ruler, which takes the clicks first, and
    // the section-edit toolbar it opens; null for none (neither owned).
    void SetChordLane(CChordLane* lane);
    CChordLane* ChordLane() const { return m_chordLane; }
    // The chord strip's section bar; asked with make false only to hide it, so
    // a bar never shown need not be made.
    using StyleToolbarSource = std::function<CStyleToolbarWindow*(bool make)>;
    void SetStyleToolbar(StyleToolbarSource toolbar) { m_styleToolbar = std::move(toolbar); }
    // With 1 the toolbar is placed just under the strip at x, at least 300
    // pixels left of the view's right edge, 195 pixels wide and as tall as it
    // is (the first time as tall as its layout asks), and opened for the bar
    // under the click; anything else hides it.
    void ShowStyleToolbar(int show, int x, int y);
    // The edit selection's drag flag cleared: a click the strip took starts no range.
    void ClearSelectionDrag();
    // What of the strip the pointer is over (CChordLane::Hover).
    int GetLaneHover() const { return m_laneHover; }

    // The mouse (views/ScrollViewMouse.cpp).
    // The key a note-input pointer at y picks on the current track's numbered
    // row: scale steps of the pitch-detect height up from the row's y.
    int GetDetectedPitch(int y);
    CScrollSymbolEditor& GetSymbolEditor() { return m_editor; }
    int GetMouseZone() const { return m_mouseZone; }
    int GetNoteHover() const { return m_pointer.noteHover; }
    int GetSymbolHover() const { return m_pointer.symbolHover; }
    // The rubber band of a range drag: the x of the range's start, the press y,
    // and the pointer.
    QRect GetRubberBand() const { return m_rangeDrag.Band(); }
    // The x the play line was last drawn at.
    int GetPlayLineX() const { return m_marks.PlayLineX(); }
    bool IsEdgeScrolling() const { return m_rangeDrag.IsEdgeScrolling(); }
    // The left button went down in the view and is not yet up.
    bool IsLeftHeld() const { return m_leftHeld; }
    // The strip one bar on at the edge of a range drag: the first visible bar
    // and the grid's origin, the score refreshed.
    void StepStripTo(int bar);
    // Developer dump: the notation structure the rows are drawn from, every
    // track's, as text in the file; nothing without a song.
    void DumpDrawing(const std::filesystem::path& path) const;

    // CScoreToolHost: the strip of track rows under the ruler band, right of
    // the header column.
    bool HasSong() const override;
    ScorePointer& Pointer() override { return m_pointer; }
    const ScoreViewHabits& Habits() const override;
    CSymbolEditor& Editor() override { return m_editor; }
    CScoreRangeDrag& RangeDrag() override { return m_rangeDrag; }
    QWidget& Window() override { return *this; }
    ScoreHit NoteAt(QPoint point) override;
    ScoreHit SymbolAt(QPoint point) override;
    // The current track, which the press made the row's.
    int SoundingTrack(const ScoreHit& note) override;
    bool InRulerBand(QPoint point) override { return point.y() < kRulerBand; }
    int MeasureWidthBandAt(QPoint point) override;
    bool RightReleaseInRulerBand(QPoint point) override { return InRulerBand(point); }
    bool OnTimeAxis(int) override { return true; }
    bool SeekBandAt(QPoint point) override { return InRulerBand(point); }
    std::optional<ScoreTimeAxis> TimeAxis() override;
    bool InHeaderColumn(QPoint point) override { return point.x() < kTimeAxisOffset; }
    bool BeforeFirstBar(QPoint point) override { return point.x() < FirstBarX(); }
    std::optional<int> InputPitchAt(QPoint point) override;
    std::optional<QCursor> OffScoreCursor() const override;
    bool SelectTrackUnderPress(QPoint point) override;
    void LetGo() override;
    void CursorToX(int x) override;
    void ShowCursorPosition() override;
    void SeekTo(int tick) override;
    bool PlayerPaused() const override;
    void RefreshScore(int currentTrackOnly) override;
    void RepaintWhole() override { RepaintAll(); }
    void RepaintMarks() override;
    void TrackPointer(QPoint point) override;
    void UpdateToolButtons() override;
    void UpdateTempoDisplay() override;
    int EditSymbolAt(QPoint) override { return m_editor.EditSelectedSymbol(); }
    void EditorRightPress(int keyFlags, QPoint point) override { m_editor.OnRButtonDown(keyFlags, point); }
    void ShowContextMenu(QPoint point) override;
    void ForgetGesture() override;

    // The window the symbol editor works in.
    QSize GetClientSize() const override;
    int GetHScrollPos() const override { return GetHorzScrollPos(); }
    int GetVScrollPos() const override { return m_vertPos; }
    void SetHScrollPos(int pos) override { ScrollToBar(pos); }
    void SetVScrollPos(int pos) override { ScrollVertically(pos); }
    bool CanScrollHorizontally() const override { return true; }
    bool CanScrollVertically() const override { return m_bars.CanScrollVertically(); }
    void SetCursor(const QCursor& cursor) override { setCursor(cursor); }
    void ShowBand(const QRect& band) override;
    void HideBand() override;
    QObject* DialogParent() override { return this; }
    CDrawContext& DrawContext() const override { return CTimeRulerCtrl::DrawContext(); }

protected:
    void FollowPosition(int tick) override;
    void OnSongFinished() override;
    QString TickErrorText() const override { return QString::fromLatin1(kScrollTickErrorText); }
    void AttachEditor() override;
    void OnDrawBackground(QPainter& painter) override;
    QRegion StaleBackground() override;
    void OnDrawBackgroundPart(QPainter& painter, const QRect& area) override;
    void OnDrawForeground(QPainter& painter) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // A row layout made: from the vertical position and the top given, the
    // bottom of the rows.
    struct RowsLayout {
        int position = 0;
        int top = 0;
        int bottom = 0;
    };
    // The first visible bar from the grid's origin, both scroll bars to match;
    // the vertical range from a layout just made, when one is given for the
    // view's position.
    void SyncScrollBars(const std::optional<RowsLayout>& laidOut = std::nullopt);
    // Everything but the scroll bars, which repaint themselves when they change.
    QRegion OwnArea() const override { return m_bars.OwnArea(); }
    void UpdateVScrollBar(const std::optional<RowsLayout>& laidOut);
    void UpdateHScrollBar();
    int CursorX() const;
    // The strip from the bar, clamped as ScrollToBar says; the first bar shown.
    int ShowBar(int bar);

    // The x of the first visible bar.
    int FirstBarX() const;
    // What the rows stand on now, as they are laid out.
    ScrollRowsFrame CurrentFrame() const;
    // The bottom of the ruler band, or of the chord strip under it when it shows chords.
    int RulerBottom() const;
    // A repaint that draws again what is stale of the cached drawing: all of
    // it unless an edit told which tracks alone changed.
    void RepaintRows();

    const ScoreViewServices m_peers;
    CScrollSymbolEditor m_editor;
    ScorePointer m_pointer;
    CScrollRangeDrag m_rangeDrag;
    CScoreToolMouse m_mouse;
    CScrollRowPainter m_rows;
    CScrollRowsDamage m_damage;
    CScrollViewMarks m_marks;
    // Bars across, kVLine and kVPage pixels down.
    CViewScrollBars m_bars;
    QRubberBand* m_symbolBand = nullptr;
    CScoreForm* m_form = nullptr;
    CBarScrollPeer* m_barPeer = nullptr;
    CChordLane* m_chordLane = nullptr;
    StyleToolbarSource m_styleToolbar;
    int m_laneHover = 0;
    int m_vertPos = 0;
    int m_mouseZone = kZoneScore;
    bool m_leftHeld = false;
    // The last row layout LayoutTrackRows made.
    std::optional<RowsLayout> m_lastLayout;
    // Written on the user-interface thread, read by OnTick on the timer thread.
    std::atomic<bool> m_isEditingView{false};
};
