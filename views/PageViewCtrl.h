#pragma once

#include "editing/PageSymbolEditor.h"
#include "editing/SymbolEditorWindow.h"
#include "platform/Rect.h"
#include "views/TimeRulerCtrl.h"

#include <QRect>

#include <memory>

#include <array>
#include <atomic>
#include <functional>

// The page view: one page of the laid-out song as it will print, at a zoom,
// exactly as large as the page with a 2-pixel shadow. It draws the page into
// its cached background (grey around a white page, the page's systems, title
// block, page symbols and number) and the work mode's marks over it, and a
// click selects the row under the pointer and moves the cursor there.
//
// The page container places it and scrolls it; zooming changes the page
// rectangle, which the container is told of through the layout callback.
class CRgnSelCtrl;
class CScoreForm;
class QRubberBand;

// Threads as its base says: OnTick runs on the timer thread and reads only the
// editing-view flag; everything else is the user-interface thread's.
class CPageViewCtrl final : public CTimeRulerCtrl, public CSymbolEditorWindow {
public:
    static constexpr std::array<float, 16> kPageZoomSteps = {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f,
                                                             0.875f, 1.0f,   1.25f,  1.5f, 2.0f,   3.0f,
                                                             4.0f,   8.0f,   8.0f,   0.0f};
    static constexpr int kStartZoomIndex = 7;
    static constexpr int kLargestZoomIndex = 14;

    explicit CPageViewCtrl(midi::CPlaybackEngine& engine, QWidget* parent = nullptr);

    // What a failure while following playback is shown with.
    static constexpr const char* kPageTickErrorText = "OnTickByPageViewCtrl error!";

    // Timer thread: posts the tick message only while the page view is the
    // editing view.
    void OnTick(midi::CMMTimer& timer) override;
    // User-interface thread: whether the page view is the editing view.
    void SetEditingView(bool shown) { m_isEditingView = shown; }

    // The form around the view, whose tool buttons and tempo box follow it (not owned).
    void SetForm(CScoreForm* form) { m_form = form; }
    // The song's tempo shown in the form.
    void UpdateTempoDisplay();

    // Called after the page rectangle changed (the container lays out again).
    void SetLayoutCallback(std::function<void()> callback) { m_layoutChanged = std::move(callback); }

    // The page drawn again whole; unless the song plays, the layout marks its
    // current system and row first.
    void Redraw();
    // One zoom step in or out (within 0.125 and 8): the page rectangle and its
    // systems follow, and the current page is placed again.
    void ZoomIn();
    void ZoomOut();
    int GetZoomIndex() const { return m_zoomIndex; }

    // The mouse (views/PageViewMouse.cpp). Each handler acts by the work mode;
    // a failure inside one is shown in a message box and the view goes on.
    // What a delete-mode click removes under the point, each removal one undo
    // step: 1 a track's or the page's symbol, 2 a note with its note-off, else 0.
    int DeleteAt(int x, int y);
    // The key a note-input pointer at y picks on the selected numbered row:
    // scale steps of the pitch-detect height up from the row's base line.
    int PitchFromInputY(int y) const;
    // The same on a drum track, kept among the drum keys of the key at x.
    int DrumPitchFromInputY(int x, int y) const;
    CPageSymbolEditor& GetSymbolEditor() { return m_editor; }
    // 2 while the pointer is over the selected row's horizontal extent, else 0.
    int GetRowHover() const { return m_rowHover; }
    // Whether a note (a symbol) lay under the pointer at the last move or click.
    int GetNoteHover() const { return m_noteHover; }
    int GetSymbolHover() const { return m_symbolHover; }
    // The band of the range being dragged, and whether its drag has ended.
    const QRect& GetRangeRect() const { return m_rangeRect; }
    bool IsRangeDone() const { return m_rangeDone; }

    // The window the symbol editor works in: the page view, which never scrolls.
    QSize GetClientSize() const override { return size(); }
    int GetHScrollPos() const override { return 0; }
    int GetVScrollPos() const override { return 0; }
    void SetHScrollPos(int) override {}
    void SetVScrollPos(int) override {}
    bool CanScrollHorizontally() const override { return false; }
    bool CanScrollVertically() const override { return false; }
    void SetCursor(const QCursor& cursor) override { setCursor(cursor); }
    void ShowBand(const QRect& band) override;
    void HideBand() override;
    QObject* DialogParent() override { return this; }
    CDrawContext& DrawContext() const override { return CTimeRulerCtrl::DrawContext(); }

protected:
    // While playing, the page shows the row of the tick and keeps it in view.
    void FollowPosition(int tick) override;
    // The position goes back to where the song started, and the frame is refreshed.
    void OnSongFinished() override;
    QString TickErrorText() const override { return QString::fromLatin1(kPageTickErrorText); }
    // A key goes to the application state's key handling by work mode; the
    // page is drawn again.
    void keyPressEvent(QKeyEvent* event) override;
    // Outside symbol adding, a released key of the on-screen keyboard's map
    // releases its note there.
    void keyReleaseEvent(QKeyEvent* event) override;
    void OnDrawBackground(QPainter& painter) override;
    void OnDrawForeground(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void AttachEditor() override;
    // Wheel turns scroll the container.
    void wheelEvent(QWheelEvent* event) override;

private:
    void ZoomTo(int index);

    void OnLButtonDown(int keyFlags, QPoint point);
    void OnLButtonUp(int keyFlags, QPoint point);
    void OnMouseMove(int keyFlags, QPoint point);
    void OnRButtonDown(int keyFlags, QPoint point);
    void OnRButtonUp(QPoint point);
    void OnLButtonDblClk(QPoint point);
    // The note under a press: the hover flag, and the list of clicked notes
    // (kept on without a note while Ctrl is held).
    struct NoteHit {
        bool found = false;
        int track = -1;
        int event = -1;
    };
    NoteHit TakeClickedNote(int keyFlags, QPoint point);
    void AuditionClickedNote(int track);
    void PlayPreviewNote();
    void UpdateToolButtons();
    void ShowContextMenu(QPoint point);
    // In normal mode on an accompaniment track: the cursor's measure framed in red.
    void DrawAccompanimentMeasureFrame(QPainter& painter, const CRgnSelCtrl& row) const;
    // The cursor of the work mode and the hover flags at the pointer.
    void OnSetCursor(QPoint point);
    // Runs a handler; a failure is shown and the gesture forgotten.
    template <class Handler>
    void Guarded(Handler&& handler);
    // The parts the left press of several modes shares.
    void MakeSelectedRowsTrackCurrent();
    // A press on another row selects it and the cursor follows; off the rows
    // (unless a symbol is under the pointer) a side handle may select one, which
    // ends the press: true then.
    bool SelectRowUnderPress(QPoint point);
    void CursorFollows(int x);
    // Whether the press lies in the ruler band above the selected row.
    bool InRulerBand(QPoint point);
    void SeekPlayerTo(int tick);

    CPageSymbolEditor m_editor;
    CScoreForm* m_form = nullptr;
    QRubberBand* m_band = nullptr;
    int m_rowHover = 2;
    int m_noteHover = 0;
    int m_symbolHover = 0;
    QRect m_rangeRect;
    bool m_rangeDone = false;

    int m_zoomIndex = kStartZoomIndex;
    // Written on the user-interface thread, read by OnTick on the timer thread.
    std::atomic<bool> m_isEditingView{false};
    std::function<void()> m_layoutChanged;
};
